// The note toolbar's file buttons: "Exporter en Markdown" downloads the note's Markdown as
// "<title>.md"; "Importer du Markdown" reads a chosen Markdown or text file and hands its text
// to `onImport`, which adds it to the document. Failures end in one toast.
import { useRef, type ChangeEvent } from "react";
import { Download, Upload } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { saveFile } from "../../lib/save-file";
import { kImportAccept, markdownFileName, readMarkdownFile } from "./markdown-file";

export interface MarkdownFileButtonsProps {
  title: string;
  markdown: string;
  // Adds the imported text to the document; throws when it cannot.
  onImport: (markdown: string) => void;
}

export function MarkdownFileButtons({ title, markdown, onImport }: MarkdownFileButtonsProps) {
  const input = useRef<HTMLInputElement>(null);

  function exportMarkdown() {
    saveFile(markdownFileName(title), "text/markdown", markdown);
  }

  async function importFile(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    let text: string;
    try {
      text = await readMarkdownFile(file);
    } catch (error) {
      toast.error((error as Error).message);
      return;
    }
    try {
      onImport(text);
      toast.success("Markdown importé");
    } catch {
      toast.error("Impossible d'importer ce fichier dans la note");
    }
  }

  return (
    <>
      <Button variant="ghost" title="Exporter en Markdown" aria-label="Exporter en Markdown" onClick={exportMarkdown}>
        <Download aria-hidden className="h-4 w-4" />
      </Button>
      <Button variant="ghost" title="Importer du Markdown" aria-label="Importer du Markdown" onClick={() => input.current?.click()}>
        <Upload aria-hidden className="h-4 w-4" />
      </Button>
      <input ref={input} type="file" accept={kImportAccept} hidden aria-hidden tabIndex={-1}
        data-testid="markdown-import" onChange={(event) => void importFile(event)} />
    </>
  );
}
