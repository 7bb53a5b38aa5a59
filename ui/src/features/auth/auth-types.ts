// Shapes of the auth records the core sends: the backend's user and the session summary
// (tokens never leave the core).
export interface User {
  id: string;
  email?: string | null;
  email_confirmed_at?: string | null;
  created_at?: string;
  [field: string]: unknown;
}

export interface Session {
  user: User;
  expires_at?: number | string | null;
}

export type AuthEvent = "SIGNED_IN" | "SIGNED_OUT" | "TOKEN_REFRESHED" | "USER_UPDATED" | "PASSWORD_RECOVERY";

export interface AuthChange {
  event: AuthEvent;
  session: Session | null;
}
