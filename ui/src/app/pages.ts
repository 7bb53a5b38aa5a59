// Every page of the application and how its code is loaded: each page is its own chunk,
// fetched when it is first shown or warmed. Workspace pages come from the command registry;
// the pages outside the workspace are listed here.
import { lazy, type ComponentType, type LazyExoticComponent } from "react";
import { builtPages, pageForPath, type PageLoader } from "../features/shell/commands";

export interface RoutedPage {
  route: string;
  load: PageLoader;
}

export const publicPages: RoutedPage[] = [
  { route: "/", load: () => import("../features/landing/landing-page").then((m) => ({ default: m.LandingPage })) },
  { route: "/login", load: () => import("../features/auth/login-page").then((m) => ({ default: m.LoginPage })) },
  { route: "/signup", load: () => import("../features/auth/signup-page").then((m) => ({ default: m.SignupPage })) },
  { route: "/verify-email", load: () => import("../features/auth/verify-email-page").then((m) => ({ default: m.VerifyEmailPage })) },
  { route: "/auth/callback", load: () => import("../features/auth/auth-callback-page").then((m) => ({ default: m.AuthCallbackPage })) },
  { route: "/logout", load: () => import("../features/auth/logout-page").then((m) => ({ default: m.LogoutPage })) },
  { route: "/privacy", load: () => import("../features/legal/privacy-page").then((m) => ({ default: m.PrivacyPage })) },
  { route: "/cookies", load: () => import("../features/legal/cookies-page").then((m) => ({ default: m.CookiesPage })) },
  { route: "/terms", load: () => import("../features/legal/terms-page").then((m) => ({ default: m.TermsPage })) },
  { route: "/offline", load: () => import("../features/offline/offline-page").then((m) => ({ default: m.OfflinePage })) },
];

// Pages for a signed-in user that are shown without the workspace around them.
export const standalonePages: RoutedPage[] = [
  { route: "/quick-capture", load: () => import("../features/quick-capture/quick-capture-page").then((m) => ({ default: m.QuickCapturePage })) },
];

export const workspaceRoutes = builtPages();

const components = new Map<PageLoader, LazyExoticComponent<ComponentType>>();

// The component that shows the page once its code is there (one per page).
export function lazyPage(load: PageLoader): LazyExoticComponent<ComponentType> {
  let component = components.get(load);
  if (!component) {
    component = lazy(load);
    components.set(load, component);
  }
  return component;
}

// The loader of the page a path shows, or undefined for an unknown path.
export function loaderForPath(path: string): PageLoader | undefined {
  const exact = publicPages.find((page) => page.route === path);
  return exact?.load ?? pageForPath(path, workspaceRoutes)?.load;
}
