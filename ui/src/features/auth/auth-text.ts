// Small auth rules with no I/O: the greeting name of a user and where a sign-in may send
// the browser afterwards.
export const kUnexpectedError = "Une erreur inattendue s'est produite. Veuillez réessayer.";

// The part of the e-mail before "@", or "there" when there is none.
export function displayName(email: string | null | undefined): string {
  const name = (email ?? "").split("@")[0];
  return name ? name : "there";
}

// The "redirect" target when it is a path of this application, else "/dashboard". Anything
// that could leave the origin ("//host", "https://...", "/\\host") is refused.
export function safeRedirect(target: string | null): string {
  if (!target || !target.startsWith("/") || target.startsWith("//") || target.includes("\\")) {
    return "/dashboard";
  }
  return target;
}
