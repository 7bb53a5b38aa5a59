// The page policy in the browser: every page carries it, a note whose text holds a script tag and
// an image with an error handler opens without running either, and an inline script added to the
// page at run time is refused by the policy, which reports the violation.
import assert from "node:assert/strict";
import { test } from "node:test";
import { callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

test("scripts inside note content never run and inline scripts are refused by the page policy", async (t) => withPage(t, context, "page-policy", async (page) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "politique");
  const answer = await page.goto(stack.url + "/notes");
  const headers = answer.headers();
  assert.match(headers["content-security-policy"], /script-src 'self'/);
  assert.match(headers["content-security-policy"], /frame-ancestors 'none'/);
  assert.equal(headers["x-content-type-options"], "nosniff");
  assert.equal(headers["referrer-policy"], "no-referrer");

  const note = await callCore(page, "notes.addNote", {
    note: {
      title: "Contenu piégé",
      content: "Texte visible\n\n<script>window.__pwned = 'script'</script>\n\n<img src=\"x\" onerror=\"window.__pwned = 'image'\">\n\n[lien](javascript:window.__pwned='lien')",
    },
    wait: true,
  });
  await page.goto(stack.url + "/notes?id=" + note.id);
  await page.getByLabel("Contenu de la note").getByText("Texte visible").waitFor();
  assert.equal(await page.evaluate(() => window.__pwned), undefined);

  await page.evaluate(() => {
    window.__violations = [];
    document.addEventListener("securitypolicyviolation", (event) => window.__violations.push(event.effectiveDirective));
    const script = document.createElement("script");
    script.textContent = "window.__injected = true";
    document.body.appendChild(script);
  });
  const violations = await until("the policy's report", () => page.evaluate(() => (window.__violations.length ? window.__violations : null)));
  assert.ok(violations.some((directive) => directive.startsWith("script-src")), violations.join(", "));
  assert.equal(await page.evaluate(() => window.__injected), undefined);
}));
