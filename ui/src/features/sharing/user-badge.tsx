// How a user appears in the share dialog and the comment thread: a round badge with the
// initials of their address, their name (or address) and, under a name, the address.
import type { ReactNode } from "react";
import type { DirectoryUser } from "../../stores/record-types";
import { displayName, initials } from "./directory";

export function UserInitials({ user }: { user: Pick<DirectoryUser, "email"> }) {
  return (
    <span aria-hidden
      className="inline-flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-blue-100 text-xs font-semibold text-blue-800 dark:bg-blue-900 dark:text-blue-100">
      {initials(user)}
    </span>
  );
}

// The badge, the name and the address under it; `aside` goes under them (a time, a level).
export function UserLabel({ user, aside }: { user: DirectoryUser; aside?: ReactNode }) {
  const name = displayName(user);
  return (
    <span className="flex min-w-0 items-center gap-2">
      <UserInitials user={user} />
      <span className="flex min-w-0 flex-col text-left">
        <span className="truncate text-sm font-medium text-slate-900 dark:text-slate-100">{name}</span>
        {name !== user.email && <span className="truncate text-xs text-slate-500 dark:text-slate-400">{user.email}</span>}
        {aside}
      </span>
    </span>
  );
}
