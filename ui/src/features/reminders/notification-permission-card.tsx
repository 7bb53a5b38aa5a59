// The notification permission card at the top of the dashboard: says whether task reminders
// can be shown and, while the user has not been asked, offers to ask.
import { Bell, BellOff } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { reminderNotifier, type Permission } from "./reminder-notifier";

type CardState = Permission | "unsupported";

const texts: Record<CardState, { title: string; text: string }> = {
  unsupported: { title: "Notifications non disponibles", text: "Votre navigateur ne supporte pas les notifications push" },
  denied: {
    title: "Notifications bloquées",
    text: "Vous avez refusé les notifications. Pour les activer, modifiez les paramètres de votre navigateur.",
  },
  granted: { title: "Notifications activées", text: "Vous recevrez des rappels pour vos tâches importantes" },
  default: { title: "Activer les notifications", text: "Recevez des rappels pour ne jamais oublier vos tâches importantes" },
};

function currentState(): CardState {
  return reminderNotifier.isSupported() ? reminderNotifier.getPermission() : "unsupported";
}

export function NotificationPermissionCard() {
  const [state, setState] = useState<CardState>(currentState);
  const [asking, setAsking] = useState(false);
  const { title, text } = texts[state];
  const Icon = state === "granted" ? Bell : BellOff;

  const ask = async () => {
    setAsking(true);
    const permission = await reminderNotifier.requestPermission();
    setAsking(false);
    setState(permission);
    if (permission === "granted") toast.success("Notifications activées avec succès");
    else if (permission === "denied") toast.error("Permission refusée");
  };

  return (
    <Card
      className="mb-6"
      title={<span className="inline-flex items-center gap-2"><Icon aria-hidden className="size-5" />{title}</span>}
      description={text}
      actions={state === "default" && (
        <Button disabled={asking} onClick={() => void ask()}>Autoriser les notifications</Button>
      )}
    />
  );
}
