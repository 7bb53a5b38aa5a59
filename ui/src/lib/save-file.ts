// Hands a file made in the page to the browser as a download: a Blob behind a temporary
// object URL, clicked through a hidden <a download>, the URL revoked once the click is done.
// The content is text, bytes or a Blob (re-typed with `mimeType`).
export type FileContent = string | Blob | Uint8Array<ArrayBuffer>;

export function saveFile(name: string, mimeType: string, content: FileContent): void {
  const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.style.display = "none";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The download starts from the click's task; revoking on the next one keeps it valid.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
