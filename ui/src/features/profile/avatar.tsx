// The picture of an e-mail address from the avatar service (asked for by the MD5 digest of the
// address trimmed and lower-cased, at the given size, with generated patterns for unknown
// addresses); a round placeholder with a person glyph of the same size when it cannot load.
import { useState } from "react";
import { User } from "lucide-react";
import { avatarServiceUrl } from "../../app/config";
import { md5 } from "../../lib/md5";

export function avatarUrl(email: string, size: number): string {
  return avatarServiceUrl + md5(email.trim().toLowerCase()) + "?s=" + size + "&d=identicon";
}

export function Avatar({ email, size = 64 }: { email: string; size?: number }) {
  const src = avatarUrl(email, size);
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  const label = "Avatar de " + email;
  if (failedSrc === src) {
    return (
      <span role="img" aria-label={label} style={{ width: size, height: size }}
        className="inline-flex shrink-0 items-center justify-center rounded-full bg-slate-200 text-slate-500 dark:bg-slate-700 dark:text-slate-300">
        <User aria-hidden style={{ width: size * 0.6, height: size * 0.6 }} />
      </span>
    );
  }
  return (
    <img src={src} alt={label} width={size} height={size} onError={() => setFailedSrc(src)}
      className="shrink-0 rounded-full bg-slate-200 dark:bg-slate-700" style={{ width: size, height: size }} />
  );
}
