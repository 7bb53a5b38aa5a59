// ESLint for the UI (`npm run lint`, warnings fail too): the JavaScript and TypeScript
// recommended rules, including those that read types (floating promises, unsafe `any`), and the
// Rules of React from eslint-plugin-react-hooks. Node runs this file; it is not bundled.
import Module, { createRequire } from "node:module";
import path from "node:path";
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";

// typescript-eslint reads code through TypeScript's JavaScript API. This project's `typescript`
// package is the native TypeScript 7 compiler (`tsc --noEmit`), which has no such API, so every
// `typescript` or `typescript/...` that a package asks for while ESLint runs is answered from
// TypeScript 6 (@typescript/typescript6). The "overrides" entry of package.json lets
// typescript-eslint install next to TypeScript 7.
const require = createRequire(import.meta.url);
const typescript6 = path.dirname(require.resolve("@typescript/typescript6/package.json"));
const resolveFilename = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return resolveFilename.call(this, request.replace(/^typescript(?=\/|$)/, typescript6), ...rest);
};
const { default: tseslint } = await import("typescript-eslint");

export default defineConfig([
  globalIgnores(["dist/"]),
  js.configs.recommended,
  tseslint.configs.recommendedTypeChecked,
  reactHooks.configs.flat.recommended,
  {
    languageOptions: {
      globals: globals.browser,
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      // An `async` function without `await` is how the fakes in tests return a promise, and how
      // a function turns a `throw` into a rejected promise; this rule flags exactly those.
      "@typescript-eslint/require-await": "off",
    },
  },
  {
    files: ["**/*.js"],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: globals.node },
  },
]);
