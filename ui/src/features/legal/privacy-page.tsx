// "/privacy": what the application keeps about its user, where, and who it is sent to.
import { Link } from "react-router";
import { LegalLayout, LegalList, LegalSection } from "./legal-layout";

export function PrivacyPage() {
  return (
    <LegalLayout heading="Politique de Confidentialité" documentTitle="Politique de Confidentialité | Quillmark">
      <LegalSection title="En bref">
        <p>
          Quillmark fonctionne d'abord sur votre appareil. Vos notes, tâches, tableaux et plannings sont enregistrés
          dans une base de données locale, puis synchronisés avec le serveur que vous avez configuré (celui de votre
          organisation, le vôtre, ou le serveur intégré à l'application de bureau). Nous ne vendons, ne louons et ne
          partageons aucune donnée, et l'application ne charge aucun script de mesure d'audience ni de publicité.
        </p>
      </LegalSection>

      <LegalSection title="Les données traitées">
        <LegalList
          items={[
            "Votre compte : adresse e-mail, mot de passe (conservé uniquement sous forme d'empreinte par le serveur), date de création et de confirmation.",
            "Votre contenu : notes, tâches, dossiers, étiquettes, tableaux, blocs de temps, notes vocales et commentaires que vous créez.",
            "L'historique de connexion : date, adresse réseau et navigateur de chaque connexion, conservés par le serveur pour protéger votre compte.",
            "Les réglages de l'interface : thème, choix relatif aux cookies, masquage de l'offre d'installation.",
          ]}
        />
      </LegalSection>

      <LegalSection title="Où vos données sont conservées">
        <p>
          Une copie de travail complète reste sur votre appareil, ce qui vous permet de continuer à travailler sans
          connexion. Les modifications faites hors ligne sont mises en file d'attente et envoyées au serveur dès qu'il
          est de nouveau joignable. Le serveur configuré conserve vos données pour les synchroniser entre vos appareils
          et pour les partages que vous décidez. Sur l'application de bureau, la session de connexion est gardée dans le
          trousseau du système lorsqu'il est disponible.
        </p>
      </LegalSection>

      <LegalSection title="Fonctions d'intelligence artificielle">
        <p>
          Lorsque vous utilisez une fonction d'assistance (génération de sous-tâches, commandes sur une note,
          transcription vocale, recherche sémantique, modèles de projet), le texte ou l'enregistrement concerné est
          envoyé au service d'IA configuré pour votre installation, et uniquement à ce moment-là. Rien n'est envoyé si
          vous n'utilisez pas ces fonctions.
        </p>
      </LegalSection>

      <LegalSection title="Cookies et stockage local">
        <p>
          Seuls des cookies et des clés de stockage local nécessaires au fonctionnement sont utilisés. Le détail
          figure dans notre <Link to="/cookies" className="underline underline-offset-2">Politique des cookies</Link>.
        </p>
      </LegalSection>

      <LegalSection title="Vos droits">
        <p>
          Vous pouvez consulter, corriger et supprimer votre contenu depuis l'application. Pour toute demande
          d'accès, de rectification ou d'effacement des données conservées par le serveur, adressez-vous à
          l'administrateur du serveur que vous utilisez. Vous pouvez à tout moment effacer les données locales en
          supprimant les données du site dans votre navigateur ou le dossier de données de l'application de bureau.
        </p>
      </LegalSection>
    </LegalLayout>
  );
}
