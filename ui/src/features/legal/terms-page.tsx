// "/terms": the conditions of use of the application.
import { LegalLayout, LegalList, LegalSection } from "./legal-layout";

export function TermsPage() {
  return (
    <LegalLayout heading="Conditions d'Utilisation" documentTitle="Conditions d'Utilisation | Quillmark">
      <LegalSection title="Objet">
        <p>
          Quillmark est un assistant de productivité (notes, tâches, tableaux, calendrier, minuteur) qui fonctionne
          d'abord sur votre appareil et se synchronise avec le serveur que vous avez configuré. En l'utilisant, vous
          acceptez les présentes conditions.
        </p>
      </LegalSection>

      <LegalSection title="Votre compte">
        <LegalList
          items={[
            "Vous fournissez une adresse e-mail valide et gardez votre mot de passe confidentiel.",
            "Vous êtes responsable des actions effectuées depuis votre compte et des appareils sur lesquels vous restez connecté.",
            "L'administrateur du serveur que vous utilisez peut fixer ses propres règles d'inscription et de conservation.",
          ]}
        />
      </LegalSection>

      <LegalSection title="Votre contenu">
        <p>
          Vous restez propriétaire de tout ce que vous créez. Votre contenu est conservé sur votre appareil et sur le
          serveur configuré, uniquement pour vous le rendre disponible et pour les partages que vous décidez. Vous
          vous engagez à ne pas y stocker ni partager de contenu illicite.
        </p>
      </LegalSection>

      <LegalSection title="Fonctionnement hors ligne et synchronisation">
        <p>
          Les modifications faites sans connexion sont enregistrées localement et envoyées au serveur dès qu'il est
          joignable. Lorsqu'un même élément a été modifié ailleurs entre-temps, l'application vous demande quelle
          version conserver. Nous vous recommandons de synchroniser régulièrement et de conserver vos propres
          sauvegardes.
        </p>
      </LegalSection>

      <LegalSection title="Fonctions d'intelligence artificielle">
        <p>
          Les suggestions produites par le service d'IA configuré sont fournies à titre indicatif : vérifiez-les avant
          de vous y fier. Le texte que vous soumettez à ces fonctions est transmis à ce service.
        </p>
      </LegalSection>

      <LegalSection title="Responsabilité">
        <p>
          L'application est fournie en l'état. Nous faisons notre possible pour qu'aucune donnée ne soit perdue, mais
          ne pouvons garantir un fonctionnement sans interruption, notamment lorsque le serveur configuré n'est pas
          joignable.
        </p>
      </LegalSection>

      <LegalSection title="Évolution des conditions">
        <p>
          Ces conditions peuvent évoluer ; la date de dernière mise à jour figure en haut de cette page.
        </p>
      </LegalSection>
    </LegalLayout>
  );
}
