// "Personnes sur cette note": the others present on a shared note, each a chip in their colour
// with their name; nothing while this user is alone.
import type { CollabPeer } from "../../stores/record-types";

export function PresenceList({ peers }: { peers: CollabPeer[] }) {
  if (peers.length === 0) return null;
  return (
    <ul aria-label="Personnes sur cette note" className="flex flex-wrap items-center gap-2">
      {peers.map((peer) => (
        <li key={peer.user_id} title={peer.can_edit ? peer.name : peer.name + " (lecture seule)"}
          className="flex max-w-48 items-center gap-1.5 rounded-full border border-slate-200 bg-white py-0.5 pr-2.5 pl-1 text-xs text-slate-700 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-300">
          <span aria-hidden className="h-4 w-4 shrink-0 rounded-full" style={{ backgroundColor: peer.color }} />
          <span className="truncate">{peer.name}</span>
        </li>
      ))}
    </ul>
  );
}
