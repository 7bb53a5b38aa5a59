// "/profile": the signed-in user's account in one scrolling page of sections (overview,
// password, security audit, activity history, AI keys, usage and model, custom themes,
// application updates, data export, account deletion) with a side list of anchors, or on narrow
// screens a "Navigation" button that opens it in a panel. Nobody signed in: the login page.
// Each section loads on its own.
import { useEffect, useState } from "react";
import { Menu } from "lucide-react";
import { useLocation, useNavigate } from "react-router";
import { invoke } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Sheet } from "../../components/ui/sheet";
import type { User } from "../auth/auth-types";
import { useSessionStore } from "../auth/use-session-store";
import { AiKeysSection } from "../settings/ai-keys-section";
import { AiModelSection } from "../settings/ai-model-section";
import { AiUsageSection } from "../settings/ai-usage-section";
import { CustomThemesSection } from "../settings/custom-themes-section";
import { UpdateSection } from "../settings/update-section";
import { ActivitySection } from "./activity-section";
import { DangerSection } from "./danger-section";
import { ExportSection } from "./export-section";
import { OverviewSection } from "./overview-section";
import { PasswordSection } from "./password-section";
import { ProfileNav } from "./profile-nav";
import { activeAnchor } from "./profile-sections";
import { SecuritySection } from "./security-section";
import { kAnchorClass } from "./section-styles";

// The signed-in user: the session's, else the core's answer; null while asking. Nobody signed
// in, or a failed question, goes to the login page.
function useSignedInUser(): User | null {
  const sessionUser = useSessionStore((state) => state.session?.user ?? null);
  const [askedUser, setAskedUser] = useState<User | null>(null);
  const navigate = useNavigate();
  useEffect(() => {
    if (sessionUser) return;
    let current = true;
    invoke("auth.getUser")
      .then(({ user }) => {
        if (!current) return;
        if (user) setAskedUser(user);
        else void navigate("/login", { replace: true });
      })
      .catch((error) => {
        console.error("[Profile] Error reading the signed-in user:", error);
        if (current) void navigate("/login", { replace: true });
      });
    return () => { current = false; };
  }, [sessionUser, navigate]);
  return sessionUser ?? askedUser;
}

function scrollToAnchor(anchor: string, smooth: boolean): void {
  document.getElementById(anchor)?.scrollIntoView({ behavior: smooth ? "smooth" : "auto", block: "start" });
}

export function ProfilePage() {
  const user = useSignedInUser();
  if (!user) return <p role="status" className="text-slate-600 dark:text-slate-400">Chargement...</p>;
  return <Profile user={user} />;
}

function Profile({ user }: { user: User }) {
  const location = useLocation();
  const navigate = useNavigate();
  const [panelOpen, setPanelOpen] = useState(false);
  const active = activeAnchor(location.hash);

  // A fragment in the address on opening scrolls to its section once the page is laid out.
  useEffect(() => {
    if (window.location.hash) scrollToAnchor(activeAnchor(window.location.hash), false);
  }, []);

  function select(anchor: string) {
    setPanelOpen(false);
    void navigate({ hash: anchor }, { replace: true });
    // After the panel has closed and given the focus back, so that does not scroll the page.
    requestAnimationFrame(() => scrollToAnchor(anchor, true));
  }

  return (
    <div>
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Mon Profil</h1>
          <p className="text-slate-600 dark:text-slate-400">Gérez vos informations personnelles et préférences</p>
        </div>
        <Button variant="secondary" className="lg:hidden" onClick={() => setPanelOpen(true)}>
          <Menu aria-hidden className="h-4 w-4" />
          Navigation
        </Button>
      </header>
      <div className="mt-6 lg:grid lg:grid-cols-[14rem_minmax(0,1fr)] lg:gap-8">
        <aside className="hidden lg:block">
          <div className="sticky top-[72px]">
            <ProfileNav active={active} onSelect={select} label="Sections du profil" />
          </div>
        </aside>
        <div className="min-w-0 space-y-6">
          <OverviewSection user={user} />
          <div id="security" className={"space-y-6 " + kAnchorClass}>
            <PasswordSection />
            <SecuritySection />
            <ActivitySection />
          </div>
          <div id="ai" className={"space-y-6 " + kAnchorClass}>
            <AiKeysSection />
            <AiUsageSection />
            <AiModelSection />
          </div>
          <CustomThemesSection />
          <UpdateSection />
          <ExportSection />
          <DangerSection />
        </div>
      </div>
      <Sheet open={panelOpen} title="Navigation Profil" side="left" onClose={() => setPanelOpen(false)}>
        <ProfileNav active={active} onSelect={select} label="Navigation Profil" />
      </Sheet>
    </div>
  );
}
