// The rules of a new password and the reason a password change cannot be sent yet. Only the
// ASCII letters A-Z and a-z count as capitals and small letters (an accented letter counts as
// neither). Pure.

export interface PasswordCriterion {
  label: string;
  met: boolean;
}

export const kMinPasswordLength = 8;

export function passwordCriteria(password: string): PasswordCriterion[] {
  return [
    { label: "Au moins 8 caractères", met: [...password].length >= kMinPasswordLength },
    { label: "Une majuscule", met: /[A-Z]/.test(password) },
    { label: "Une minuscule", met: /[a-z]/.test(password) },
    { label: "Un chiffre", met: /[0-9]/.test(password) },
  ];
}

export const kWeakPassword = "Le mot de passe ne respecte pas tous les critères de sécurité";
export const kPasswordsDiffer = "Les mots de passe ne correspondent pas";
export const kCurrentPasswordMissing = "Saisissez votre mot de passe actuel";

// Why the change cannot be sent, or null when it can.
export function passwordChangeProblem(current: string, next: string, confirmation: string): string | null {
  if (!passwordCriteria(next).every((criterion) => criterion.met)) return kWeakPassword;
  if (next !== confirmation) return kPasswordsDiffer;
  if (current === "") return kCurrentPasswordMissing;
  return null;
}
