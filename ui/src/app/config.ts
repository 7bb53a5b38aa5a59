// Addresses the interface uses that a build may change: set VITE_DOCUMENTATION_URL or
// VITE_AVATAR_URL when building the bundle; the defaults are the public services.
export const documentationUrl: string =
  (import.meta.env.VITE_DOCUMENTATION_URL as string | undefined) ?? "https://github.com/quillmarke/quillmarke#readme";

// Picture service for e-mail avatars: `${avatarServiceUrl}${md5}?s=<size>&d=identicon`.
export const avatarServiceUrl: string =
  (import.meta.env.VITE_AVATAR_URL as string | undefined) ?? "https://www.gravatar.com/avatar/";
