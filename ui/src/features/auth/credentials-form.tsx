// The e-mail + password form shared by sign-in and sign-up, with its error box, busy state
// and the link to the other page below it.
import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "../../components/ui/button";
import { Field, type FieldProps } from "../../components/ui/field";
import { ErrorBox } from "./auth-layout";
import type { useCredentialsForm } from "./use-credentials-form";

export interface CredentialsFormProps {
  form: ReturnType<typeof useCredentialsForm>;
  passwordField: Partial<FieldProps>;
  submitLabel: string;
  busyLabel: string;
  footer: { text: string; link: string; to: string };
}

export function CredentialsForm({ form, passwordField, submitLabel, busyLabel, footer }: CredentialsFormProps): ReactNode {
  const { email, setEmail, password, setPassword, error, busy, submit } = form;
  return (
    <>
      <form onSubmit={(event) => void submit(event)}>
        <fieldset disabled={busy} className="flex flex-col gap-4">
          <Field label="Email" type="email" required autoComplete="email" placeholder="vous@exemple.fr"
            value={email} onChange={(e) => setEmail(e.target.value)} />
          <Field label="Mot de passe" type="password" required placeholder="••••••••" {...passwordField}
            value={password} onChange={(e) => setPassword(e.target.value)} />
          <ErrorBox message={error} />
          <Button type="submit">{busy ? busyLabel : submitLabel}</Button>
        </fieldset>
      </form>
      <p className="mt-6 text-center text-sm text-slate-600 dark:text-slate-400">
        {footer.text}{" "}
        <Link to={footer.to} className="font-medium text-blue-700 underline dark:text-blue-300">{footer.link}</Link>
      </p>
    </>
  );
}
