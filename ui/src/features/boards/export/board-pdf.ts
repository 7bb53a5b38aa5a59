// Writes the PDF of a board picture: one page as wide as the bitmap (in px), landscape when wider
// than tall. A white band above the picture carries the board's title (20 pt) and description
// (12 pt, at most three lines) as real text, so the PDF can be searched; the bitmap fills the
// rest of the page. jsPDF is loaded on first use only.
export interface BoardBitmap {
  // A PNG data URL.
  dataUrl: string;
  width: number;
  height: number;
}

const margin = 24;
const lineHeight = 1.2;
const pxPerPt = 4 / 3;
const titlePt = 20;
const descriptionPt = 12;
const maxDescriptionLines = 3;

export async function boardPdf(bitmap: BoardBitmap, title: string, description?: string | null): Promise<Uint8Array<ArrayBuffer>> {
  const { jsPDF } = await import("jspdf");
  const width = bitmap.width;
  // Measured on a scratch document, since the page size depends on the description's lines.
  const measure = new jsPDF({ unit: "px", hotfixes: ["px_scaling"] });
  measure.setFontSize(descriptionPt);
  const descriptionLines = description
    ? (measure.splitTextToSize(description, Math.max(width - 2 * margin, 1)) as string[]).slice(0, maxDescriptionLines)
    : [];
  const titleHeight = titlePt * pxPerPt * lineHeight;
  const descriptionHeight = descriptionLines.length * descriptionPt * pxPerPt * lineHeight;
  const band = margin + titleHeight + descriptionHeight + margin;
  const height = band + bitmap.height;

  const pdf = new jsPDF({
    orientation: width > height ? "landscape" : "portrait",
    unit: "px",
    format: [width, height],
    hotfixes: ["px_scaling"],
  });
  pdf.setFont("helvetica", "bold");
  pdf.setFontSize(titlePt);
  pdf.text(title, margin, margin, { baseline: "top" });
  if (descriptionLines.length > 0) {
    pdf.setFont("helvetica", "normal");
    pdf.setFontSize(descriptionPt);
    pdf.setTextColor(71, 85, 105);
    pdf.text(descriptionLines, margin, margin + titleHeight, { baseline: "top", lineHeightFactor: lineHeight });
  }
  pdf.addImage(bitmap.dataUrl, "PNG", 0, band, width, bitmap.height, undefined, "FAST");
  return new Uint8Array(pdf.output("arraybuffer"));
}
