// The wide header's menus: "Pages" (the navigation entries, the current one highlighted),
// "Nouveau" (what can be created), "Outils" (credits, connection, synchronisation, theme,
// install) and the account menu ("Mon compte", the e-mail, "Profil", "Se déconnecter").
import { ChevronDown, LogOut, Plus, User, Wrench } from "lucide-react";
import { useLocation } from "react-router";
import { Menu, MenuItem, MenuLabel, MenuSeparator } from "../../components/ui/menu";
import { Avatar } from "../profile/avatar";
import { isCurrentRoute, liveNewItems, navigationEntries, pageForPath } from "./commands";
import { ToolRows, wideToolLabels } from "./tool-rows";

const headerButton = "text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800";

export function PagesMenu() {
  const { pathname } = useLocation();
  const entries = navigationEntries();
  const current = pageForPath(pathname, entries);
  return (
    <Menu label="Pages" buttonClassName={headerButton}
      button={<>{current?.label ?? "Pages"}<ChevronDown aria-hidden className="h-4 w-4" /></>}>
      <MenuLabel>Navigation</MenuLabel>
      {entries.map((entry) => (
        <MenuItem key={entry.route} to={entry.route} current={isCurrentRoute(entry.route, pathname)}>{entry.label}</MenuItem>
      ))}
    </Menu>
  );
}

export function NewMenu() {
  return (
    <Menu label="Nouveau" buttonClassName={headerButton}
      button={<><Plus aria-hidden className="h-4 w-4" />Nouveau<ChevronDown aria-hidden className="h-4 w-4" /></>}>
      {liveNewItems().map((item) => <MenuItem key={item.route} to={item.route}>{item.label}</MenuItem>)}
    </Menu>
  );
}

export function ToolsMenu({ drawn }: { drawn: boolean }) {
  return (
    <Menu kind="panel" label="Outils" align="end" buttonTitle="Outils" buttonLabel="Outils" className="w-80"
      buttonClassName={headerButton} button={<Wrench aria-hidden className="h-4 w-4" />}>
      <MenuLabel>Outils</MenuLabel>
      <ToolRows labels={wideToolLabels} drawn={drawn} />
    </Menu>
  );
}

export function AccountMenu({ email }: { email: string | null }) {
  return (
    <Menu label="Mon compte" align="end" buttonLabel="Mon compte" buttonClassName={"rounded-full p-0.5 " + headerButton}
      button={email ? <Avatar email={email} size={32} /> : <User aria-hidden className="h-5 w-5" />}>
      <div role="presentation" className="px-2 py-1.5">
        <p className="text-sm font-semibold text-slate-900 dark:text-slate-100">Mon compte</p>
        {email && <p className="truncate text-xs text-slate-500 dark:text-slate-400">{email}</p>}
      </div>
      <MenuSeparator />
      <MenuItem to="/profile"><User aria-hidden className="h-4 w-4" />Profil</MenuItem>
      <MenuItem to="/logout" tone="danger"><LogOut aria-hidden className="h-4 w-4" />Se déconnecter</MenuItem>
    </Menu>
  );
}
