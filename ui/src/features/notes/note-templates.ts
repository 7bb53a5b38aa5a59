// The note templates offered by the template picker: id (kept as the note's template_type),
// name, description, default title and default Markdown text.
export interface NoteTemplate {
  id: string;
  name: string;
  description: string;
  defaultTitle: () => string;
  defaultContent: () => string;
}

export const noteTemplates: NoteTemplate[] = [
  {
    id: "blank",
    name: "Note vierge",
    description: "Commencez avec une note vide",
    defaultTitle: () => "",
    defaultContent: () => "",
  },
];
