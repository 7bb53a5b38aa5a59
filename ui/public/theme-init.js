// Applies the stored theme mode to <html> before the first paint, so a dark page never
// flashes light. Loaded synchronously from index.html's <head>; ThemeProvider takes over once
// the application runs and keeps the same rules (key "theme"; absent or unknown: "system").
(function () {
  var choice;
  try {
    choice = window.localStorage.getItem("theme");
  } catch {
    choice = null;
  }
  if (choice !== "light" && choice !== "dark") {
    var prefersDark = window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches;
    choice = prefersDark ? "dark" : "light";
  }
  var root = document.documentElement;
  root.classList.add(choice);
  root.style.colorScheme = choice;
})();
