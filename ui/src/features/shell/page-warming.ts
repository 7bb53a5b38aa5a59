// Page warming: the code of a page is fetched before the user goes there. Two seconds after
// the page changes, the related pages of the new one are requested; pointing at a link to a
// page of the application requests that page. Each page is requested once (again only if the
// request failed). Installed by the workspace frame; page event loop.
import { useEffect } from "react";
import { useLocation } from "react-router";
import { relatedBuiltRoutes, type PageLoader } from "./commands";

export const kWarmDelayMs = 2000;

export type LoaderLookup = (path: string) => PageLoader | undefined;

export class PageWarmer {
  private readonly requested = new Set<PageLoader>();

  constructor(private readonly loaderFor: LoaderLookup) {}

  // Requests the page of `path` unless it was already requested; unknown paths are ignored.
  warm(path: string): void {
    const load = this.loaderFor(path);
    if (!load || this.requested.has(load)) return;
    this.requested.add(load);
    load().catch((error) => {
      this.requested.delete(load);
      console.warn("[Warm] Could not load the page of " + path + ":", error);
    });
  }
}

// The path of a link to this application's own origin, or null for any other address.
export function internalPath(href: string, origin: string): string | null {
  try {
    const url = new URL(href, origin);
    return url.origin === origin ? url.pathname : null;
  } catch {
    return null;
  }
}

let sharedWarmer: PageWarmer | null = null;

export function usePageWarming(loaderFor: LoaderLookup): void {
  const { pathname } = useLocation();
  sharedWarmer ??= new PageWarmer(loaderFor);
  const warmer = sharedWarmer;

  useEffect(() => {
    const timer = setTimeout(() => relatedBuiltRoutes(pathname).forEach((route) => warmer.warm(route)), kWarmDelayMs);
    return () => clearTimeout(timer);
  }, [pathname, warmer]);

  useEffect(() => {
    const onPointerOver = (event: PointerEvent) => {
      const link = (event.target as Element | null)?.closest?.("a[href]");
      const path = link && internalPath(link.getAttribute("href") ?? "", window.location.origin);
      if (path) warmer.warm(path);
    };
    document.addEventListener("pointerover", onPointerOver);
    return () => document.removeEventListener("pointerover", onPointerOver);
  }, [warmer]);
}
