// The root frame of every page: theme mode, session, install prompt, cookie notice, toast
// surface, and the route table. Each page is its own chunk (see pages.ts); the workspace pages
// sit inside the workspace frame, whose unknown paths show the not-found page; quick capture
// has the session gate alone. The landing page is only at "/".
import { Suspense } from "react";
import { BrowserRouter, Route, Routes } from "react-router";
import { Toaster } from "sonner";
import { SessionProvider } from "../features/auth/session-provider";
import { CookieBanner } from "../features/consent/cookie-banner";
import { PWAInstaller } from "../features/pwa/pwa-installer";
import { QuickCaptureLoading } from "../features/quick-capture/quick-capture-loading";
import { NotFoundPage } from "../features/shell/not-found-page";
import { PageLoading } from "../features/shell/page-loading";
import { ThemeProvider } from "../features/theme/theme-provider";
import { useTheme } from "../features/theme/use-theme";
import { lazyPage, publicPages, standalonePages, workspaceRoutes } from "./pages";
import { StandaloneFrame, WorkspaceFrame } from "./workspace-frame";

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} />;
}

function routeOf({ route, load }: (typeof publicPages)[number]) {
  const Page = lazyPage(load);
  return <Route key={route} path={route} element={<Page />} />;
}

export function App() {
  return (
    <BrowserRouter>
      <ThemeProvider>
        <SessionProvider>
          <PWAInstaller />
          <Suspense fallback={<PageLoading />}>
            <Routes>
              {publicPages.map(routeOf)}
              <Route element={<StandaloneFrame loading={<QuickCaptureLoading />} />}>
                {standalonePages.map(routeOf)}
              </Route>
              <Route element={<WorkspaceFrame />}>
                {workspaceRoutes.map(routeOf)}
                <Route path="*" element={<NotFoundPage />} />
              </Route>
            </Routes>
          </Suspense>
          <CookieBanner />
          <ThemedToaster />
        </SessionProvider>
      </ThemeProvider>
    </BrowserRouter>
  );
}
