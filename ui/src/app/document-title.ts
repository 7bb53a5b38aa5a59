// The browser tab's title: every page shows the application's title unless it names its own,
// which holds while that page is shown.
import { useEffect } from "react";

export const APP_TITLE = "Quillmark - Assistant Productivité IA";

export function useDocumentTitle(title: string): void {
  useEffect(() => {
    document.title = title;
    return () => {
      document.title = APP_TITLE;
    };
  }, [title]);
}
