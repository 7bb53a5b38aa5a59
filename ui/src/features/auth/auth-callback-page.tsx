// "/auth/callback": the return point of the confirmation link. An "error" parameter goes back
// to the login page with a toast; a "code" cannot be exchanged by the core yet, so it takes
// the failed-exchange path; otherwise the current session decides between dashboard and login.
import { useEffect } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { invoke } from "../../bridge";

export function AuthCallbackPage() {
  const [params] = useSearchParams();
  const navigate = useNavigate();

  useEffect(() => {
    const error = params.get("error");
    if (error) {
      const description = params.get("error_description") || error;
      toast.error("Authentication Error", { description });
      navigate("/login?error=" + encodeURIComponent(description), { replace: true });
      return;
    }
    if (params.get("code")) {
      console.error("Exchange error:", "code exchange is not supported by this version");
      toast.error("Authentication Failed", { description: "Failed to exchange authentication code." });
      navigate("/login?error=auth_code_exchange_failed", { replace: true });
      return;
    }
    invoke("auth.getSession")
      .then(({ session }) => navigate(session?.user ? "/dashboard" : "/login", { replace: true }))
      .catch((failure) => {
        console.error("Callback error:", failure);
        navigate("/login?error=unexpected_error", { replace: true });
      });
  }, [params, navigate]);

  return (
    <main className="flex min-h-screen items-center justify-center">
      <p role="status" className="text-slate-700">Authenticating...</p>
    </main>
  );
}
