// Takes the picture of the board view: the page element "kanban-board-export" rendered at twice
// its size on white (on the page's own background in the dark theme, whose text is light),
// whole even when it is wider or taller than the window. The board scrolls
// inside itself (the row of columns sideways, each column down), so the picture is taken of a
// copy laid out off screen at the element's width, in which every scrolled area shows all it
// holds; the copy is removed afterwards. Long columns draw all their cards meanwhile.
import { toCanvas } from "html-to-image";
import { withAllCardsDrawn } from "../draw-all-cards";

export const boardElementId = "kanban-board-export";

export function captureBoard(): Promise<HTMLCanvasElement> {
  if (!document.getElementById(boardElementId)) return Promise.reject(new Error("Board element not found"));
  return withAllCardsDrawn(captureDrawnBoard);
}

async function captureDrawnBoard(): Promise<HTMLCanvasElement> {
  const element = document.getElementById(boardElementId);
  if (!element) throw new Error("Board element not found");
  const stage = document.createElement("div");
  stage.setAttribute("aria-hidden", "true");
  stage.style.cssText = `position: fixed; left: -100000px; top: 0; width: ${element.clientWidth}px; pointer-events: none;`;
  const copy = unfoldedCopy(element);
  stage.appendChild(copy);
  document.body.appendChild(stage);
  try {
    const { width, height } = fullSize(copy);
    return await toCanvas(copy, { pixelRatio: 2, backgroundColor: pictureBackground(), width, height });
  } finally {
    stage.remove();
  }
}

function pictureBackground(): string {
  if (!document.documentElement.classList.contains("dark")) return "#ffffff";
  return getComputedStyle(document.body).backgroundColor || "#020617";
}

// A copy of the element in which each area that scrolls on the page no longer clips nor limits
// its height.
function unfoldedCopy(element: HTMLElement): HTMLElement {
  const copy = element.cloneNode(true) as HTMLElement;
  copy.removeAttribute("id");
  const originals = [element, ...element.querySelectorAll<HTMLElement>("*")];
  const copies = [copy, ...copy.querySelectorAll<HTMLElement>("*")];
  // Off screen, cards drawn only when visible would be left empty.
  for (const inner of copies) inner.style.contentVisibility = "visible";
  originals.forEach((original, index) => {
    const scrolls = original.scrollWidth > original.clientWidth || original.scrollHeight > original.clientHeight;
    if (!scrolls || !copies[index]?.style) return;
    Object.assign(copies[index].style, { overflow: "visible", maxWidth: "none", maxHeight: "none" });
  });
  copy.style.overflow = "visible";
  // Its children's margins stay inside it, where the picture's frame can see them.
  if (getComputedStyle(element).display === "block") copy.style.display = "flow-root";
  return copy;
}

// The size of the element with everything that overflows it, in CSS pixels. Elements placed
// against the window (the drag layer's screen-reader texts) are not part of the board.
function fullSize(element: HTMLElement): { width: number; height: number } {
  const box = element.getBoundingClientRect();
  let right = box.left + element.scrollWidth;
  let bottom = box.top + element.scrollHeight;
  for (const inner of element.querySelectorAll("*")) {
    if (getComputedStyle(inner).position === "fixed") continue;
    const rect = inner.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) continue;
    right = Math.max(right, rect.right);
    bottom = Math.max(bottom, rect.bottom);
  }
  return { width: Math.ceil(right - box.left), height: Math.ceil(bottom - box.top) };
}
