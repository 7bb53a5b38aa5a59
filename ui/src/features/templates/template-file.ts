// The template files: an export is saved as "<name>.json" ("template.json" for a nameless
// template) in JSON; the import accepts ".json" files.
export const templateFileType = "application/json";
export const templateFileAccept = ".json";

export function exportFileName(name: string | null | undefined): string {
  return (name || "template") + ".json";
}
