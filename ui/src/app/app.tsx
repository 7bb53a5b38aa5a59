// The route table of the application inside the root frame (session provider and toast
// surface). Unknown paths show the landing page.
import { BrowserRouter, Route, Routes } from "react-router";
import { Toaster } from "sonner";
import { AuthCallbackPage } from "../features/auth/auth-callback-page";
import { LoginPage } from "../features/auth/login-page";
import { LogoutPage } from "../features/auth/logout-page";
import { SessionProvider } from "../features/auth/session-provider";
import { SignupPage } from "../features/auth/signup-page";
import { VerifyEmailPage } from "../features/auth/verify-email-page";
import { DashboardPage } from "../features/dashboard/dashboard-page";
import { LandingPage } from "../features/landing/landing-page";
import { NotesPage } from "../features/notes/notes-page";
import { WorkspaceFrame } from "./workspace-frame";

export function App() {
  return (
    <BrowserRouter>
      <SessionProvider>
        <Routes>
          <Route path="/" element={<LandingPage />} />
          <Route path="/login" element={<LoginPage />} />
          <Route path="/signup" element={<SignupPage />} />
          <Route path="/verify-email" element={<VerifyEmailPage />} />
          <Route path="/auth/callback" element={<AuthCallbackPage />} />
          <Route path="/logout" element={<LogoutPage />} />
          <Route element={<WorkspaceFrame />}>
            <Route path="/dashboard" element={<DashboardPage />} />
            <Route path="/notes" element={<NotesPage />} />
          </Route>
          <Route path="*" element={<LandingPage />} />
        </Routes>
        <Toaster />
      </SessionProvider>
    </BrowserRouter>
  );
}
