// "/cookies": every cookie and local-storage key the application sets, and what each is for.
import { LegalLayout, LegalSection } from "./legal-layout";

const storedItems: { name: string; kind: string; purpose: string }[] = [
  { name: "quill_ws", kind: "Cookie (version web)", purpose: "Relie votre navigateur à votre espace de travail. Inaccessible aux scripts de la page, envoyé uniquement à ce site ; durée : un an." },
  { name: "quill_csrf", kind: "Cookie (version web)", purpose: "Jeton de protection contre la falsification de requêtes, renvoyé avec chaque action ; envoyé uniquement à ce site ; durée : un an." },
  { name: "theme", kind: "Stockage local", purpose: "Le thème choisi : clair, sombre ou celui du système." },
  { name: "quillmark-cookie-consent", kind: "Stockage local", purpose: "Indique que vous avez fait un choix concernant les cookies." },
  { name: "quillmark-cookie-preferences", kind: "Stockage local", purpose: "Votre choix par catégorie (essentiels, analytiques, marketing)." },
  { name: "pwa-install-dismissed", kind: "Stockage local", purpose: "La date à laquelle vous avez masqué l'offre d'installation, pour ne pas la reproposer avant 7 jours." },
];

export function CookiesPage() {
  return (
    <LegalLayout heading="Politique des Cookies" documentTitle="Politique des Cookies | Quillmark">
      <LegalSection title="Ce que nous utilisons">
        <p>
          Quillmark n'utilise que des cookies et des clés de stockage local essentiels à son fonctionnement. Aucun
          script de mesure d'audience ni de publicité n'est chargé, et aucune donnée n'est transmise à des tiers à des
          fins publicitaires.
        </p>
        <dl className="divide-y divide-slate-200 border-y border-slate-200 dark:divide-slate-700 dark:border-slate-700">
          {storedItems.map((item) => (
            <div key={item.name} className="py-3">
              <dt className="flex flex-wrap items-baseline gap-x-3">
                <code className="font-mono text-sm font-semibold text-slate-900 dark:text-slate-100">{item.name}</code>
                <span className="text-xs text-slate-500 dark:text-slate-400">{item.kind}</span>
              </dt>
              <dd className="mt-1 text-sm">{item.purpose}</dd>
            </div>
          ))}
        </dl>
      </LegalSection>

      <LegalSection title="Vos données de travail">
        <p>
          Vos notes, tâches et autres contenus ne sont pas des cookies : ils sont enregistrés dans la base de données
          locale de l'application puis synchronisés avec le serveur configuré.
        </p>
      </LegalSection>

      <LegalSection title="Catégories analytiques et marketing">
        <p>
          La bannière de consentement vous permet d'accepter ou de refuser les cookies analytiques et marketing. Votre
          choix est enregistré et respecté ; à ce jour, l'application ne dépose aucun cookie de ces catégories.
        </p>
      </LegalSection>

      <LegalSection title="Modifier votre choix">
        <p>
          Pour revenir sur votre choix, supprimez les données de ce site dans les réglages de votre navigateur : la
          bannière vous sera proposée de nouveau à la prochaine ouverture. Supprimer les cookies de la version web vous
          déconnecte de votre espace de travail dans ce navigateur.
        </p>
      </LegalSection>
    </LegalLayout>
  );
}
