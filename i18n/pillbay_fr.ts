<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA" sourcelanguage="en">
<context>
    <name>AllocationRefresh</name>
    <message>
        <source>Updating allocation, please wait</source>
        <translation>Mise à jour de l&apos;allocation, veuillez patienter</translation>
    </message>
    <message>
        <source>No territories defined</source>
        <translation>Aucun territoire défini</translation>
    </message>
    <message>
        <source>Please Reload Data</source>
        <translation>Veuillez recharger les données</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>Idle Session</source>
        <translation>Session inactive</translation>
    </message>
    <message>
        <source>Session has expired due to inactivity</source>
        <translation>La session a expiré pour cause d&apos;inactivité</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Data on this device damaged</source>
        <translation>Données de l&apos;appareil endommagées</translation>
    </message>
    <message>
        <source>The data stored on this device is damaged and part of it could not be read. Orders waiting to be sent may not have been read. Sync while online, and call support before you sign out.</source>
        <translation>Les données enregistrées sur cet appareil sont endommagées et une partie n&apos;a pu être lue. Des commandes en attente d&apos;envoi n&apos;ont peut-être pas été lues. Synchronisez en ligne et appelez le soutien avant de vous déconnecter.</translation>
    </message>
    <message>
        <source>The data stored on this device could not be read. It has been kept aside and the app starts again with empty data: orders that were waiting to be sent could not be read. Sign in online and sync to get your data back.</source>
        <translation>Les données enregistrées sur cet appareil n&apos;ont pu être lues. Elles ont été mises de côté et l&apos;application repart avec des données vides : les commandes en attente d&apos;envoi n&apos;ont pu être lues. Connectez-vous en ligne et synchronisez pour récupérer vos données.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CallReportRows</name>
    <message>
        <source>HCP Found</source>
        <translation>PS trouvé</translation>
    </message>
    <message>
        <source>HCP Already Added</source>
        <translation>PS déjà ajouté</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CallReportViewController</name>
    <message>
        <source>Orders</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Attach Orders</source>
        <translation>Joindre des commandes</translation>
    </message>
    <message>
        <source>Attach HCP</source>
        <translation>Joindre un PS</translation>
    </message>
    <message>
        <source>No order attached yet.</source>
        <translation>Aucune commande jointe pour l’instant.</translation>
    </message>
    <message>
        <source>No HCP attached yet.</source>
        <translation>Aucun PS joint pour l’instant.</translation>
    </message>
    <message>
        <source>Call Report in Preparation</source>
        <translation>Rapport de visite en préparation</translation>
    </message>
    <message>
        <source>Attached on this device for the call report being prepared. Nothing here has been sent.</source>
        <translation>Joint sur cet appareil pour le rapport de visite en préparation. Rien de ceci n’a été envoyé.</translation>
    </message>
    <message>
        <source>Detach</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Orders attached on this device</source>
        <translation>Commandes jointes sur cet appareil</translation>
    </message>
    <message>
        <source>HCPs attached on this device</source>
        <translation>PS joints sur cet appareil</translation>
    </message>
</context>
<context>
    <name>CheckingInternet</name>
    <message>
        <source>Updating network status</source>
        <translation>Mise à jour de l&apos;état du réseau</translation>
    </message>
</context>
<context>
    <name>DeleteButton</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>HcpAdditionalDetails</name>
    <message>
        <source>HCP Additional Details</source>
        <translation>Renseignements supplémentaires du PS</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Address Type:</source>
        <translation>Type d&apos;adresse :</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Facility Name:</source>
        <translation>Nom de l&apos;établissement :</translation>
    </message>
    <message>
        <source>Address 1:</source>
        <translation>Adresse 1 :</translation>
    </message>
    <message>
        <source>Address 2:</source>
        <translation>Adresse 2 :</translation>
    </message>
    <message>
        <source>Address 3:</source>
        <translation>Adresse 3 :</translation>
    </message>
    <message>
        <source>Province:</source>
        <translation>Province :</translation>
    </message>
    <message>
        <source>City:</source>
        <translation>Ville :</translation>
    </message>
    <message>
        <source>Postal:</source>
        <translation>Code postal :</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Courriel :</translation>
    </message>
    <message>
        <source>Telephone:</source>
        <translation>Téléphone :</translation>
    </message>
    <message>
        <source>Extension:</source>
        <translation>Poste :</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Télécopieur :</translation>
    </message>
</context>
<context>
    <name>HcpChoice</name>
    <message>
        <source>Select HCP</source>
        <translation>Choisir un PS</translation>
    </message>
    <message>
        <source>Search HCPs</source>
        <translation>Rechercher des PS</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No Selection Was Made</source>
        <translation>Aucune sélection n&apos;a été faite</translation>
    </message>
    <message>
        <source>You Did Not Select an Hcp.</source>
        <translation>Vous n&apos;avez pas choisi de PS.</translation>
    </message>
    <message>
        <source>HCP Cannot Be Selected</source>
        <translation>Ce PS ne peut pas être choisi</translation>
    </message>
    <message>
        <source>A Current Draft Is In Progress for this HCP.</source>
        <translation>Un brouillon est déjà en cours pour ce PS.</translation>
    </message>
    <message>
        <source>New HCP Territory Selected</source>
        <translation>Nouveau territoire de PS choisi</translation>
    </message>
    <message>
        <source>This may reset previous products/qty&apos;s</source>
        <translation>Cela peut réinitialiser les produits et quantités choisis</translation>
    </message>
</context>
<context>
    <name>HcpDetailController</name>
    <message>
        <source>HCP Details</source>
        <translation>Détails du PS</translation>
    </message>
    <message>
        <source>HCPs</source>
        <translation>PS</translation>
    </message>
    <message>
        <source>New Request</source>
        <translation>Nouvelle demande</translation>
    </message>
    <message>
        <source>Additional Details</source>
        <translation>Renseignements supplémentaires</translation>
    </message>
    <message>
        <source>HCP Cannot Be Selected</source>
        <translation>Ce PS ne peut pas être choisi</translation>
    </message>
    <message>
        <source>A Current Draft Is In Progress for this HCP.</source>
        <translation>Un brouillon est déjà en cours pour ce PS.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Select Request Type:</source>
        <translation>Choisir le type de demande :</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Aucune connexion Internet</translation>
    </message>
    <message>
        <source>Internet connection is required to view reporting</source>
        <translation>Une connexion Internet est requise pour consulter les rapports</translation>
    </message>
    <message>
        <source>Loading Orders...</source>
        <translation>Chargement des commandes...</translation>
    </message>
    <message>
        <source>Loading POL Orders...</source>
        <translation>Chargement des commandes POL...</translation>
    </message>
    <message>
        <source>Days Ago</source>
        <translation>jours</translation>
    </message>
    <message>
        <source>Show Previous Orders</source>
        <translation>Afficher les commandes précédentes</translation>
    </message>
    <message>
        <source>Show Previous POL Orders</source>
        <translation>Afficher les commandes POL précédentes</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Order History</source>
        <translation>Historique des commandes</translation>
    </message>
    <message>
        <source>POL Order History</source>
        <translation>Historique des commandes POL</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Prénom :</translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Gender:</source>
        <translation>Sexe :</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Specialty:</source>
        <translation>Spécialité :</translation>
    </message>
    <message>
        <source>Specialty2:</source>
        <translation>Spécialité 2 :</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Courriel :</translation>
    </message>
    <message>
        <source>Telephone:</source>
        <translation>Téléphone :</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Télécopieur :</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>HcpListViewController</name>
    <message>
        <source>Healthcare Professionals</source>
        <translation>Professionnels de la santé</translation>
    </message>
    <message>
        <source>Search HCPs</source>
        <translation>Rechercher des PS</translation>
    </message>
    <message>
        <source>HCP Cannot Be Selected</source>
        <translation>Ce PS ne peut pas être choisi</translation>
    </message>
    <message>
        <source>A Current Draft Is In Progress for this HCP.</source>
        <translation>Un brouillon est déjà en cours pour ce PS.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HcpSectionIndex</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>HealthCareProfessional</name>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>QA - Environment</source>
        <translation>Environnement AQ</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Build Number</source>
        <translation>Numéro de compilation</translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <source>Useful websites</source>
        <translation>Sites utiles</translation>
    </message>
    <message>
        <source>Courier</source>
        <translation>Messager</translation>
    </message>
    <message>
        <source>Pillbay</source>
        <translation>Pillbay</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>In Progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Shipped</source>
        <translation>Expédiée</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulée</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Disbursements</source>
        <translation>Distributions</translation>
    </message>
    <message>
        <source>Working in</source>
        <translation>Travail en</translation>
    </message>
    <message>
        <source>Offline Mode</source>
        <translation>mode hors ligne</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Lot Code</source>
        <translation>Code de lot</translation>
    </message>
    <message>
        <source>Virtual 
 inventory</source>
        <translation>Inventaire 
 virtuel</translation>
    </message>
    <message>
        <source>Maximum 
 to order</source>
        <translation>Maximum 
 à commander</translation>
    </message>
    <message>
        <source>Available 
 allocation</source>
        <translation>Allocation 
 disponible</translation>
    </message>
    <message>
        <source>Available 
 inventory</source>
        <translation>Inventaire 
 disponible</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Aucune connexion Internet</translation>
    </message>
    <message>
        <source>Internet connection is required to view reporting</source>
        <translation>Une connexion Internet est requise pour consulter les rapports</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Loading Products...</source>
        <translation>Chargement des produits...</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>ImageChooser</name>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png *.bmp *.gif)</source>
        <translation>Images (*.jpg *.jpeg *.png *.bmp *.gif)</translation>
    </message>
</context>
<context>
    <name>ListedReport</name>
    <message>
        <source>Completing Process...</source>
        <translation>Finalisation en cours...</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>User Name</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation>Se souvenir de moi</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <extracomment>The link to the English page: it stays in English beside its French twin.</extracomment>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>Politique de confidentialité</source>
        <extracomment>The link to the French page: it stays in French in every language.</extracomment>
        <translation>Politique de confidentialité</translation>
    </message>
</context>
<context>
    <name>LoginViewController</name>
    <message>
        <source>Loading client configuration</source>
        <translation>Chargement de la configuration du client</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>Unsent Orders</source>
        <translation>Commandes non envoyées</translation>
    </message>
    <message numerus="yes">
        <source>%n order(s) on this device have not been sent yet. Signing in as a new user removes them. Continue?</source>
        <translation>
            <numerusform>%n commande de cet appareil n&apos;a pas encore été envoyée. La connexion d&apos;un nouvel utilisateur la supprime. Continuer?</numerusform>
            <numerusform>%n commandes de cet appareil n&apos;ont pas encore été envoyées. La connexion d&apos;un nouvel utilisateur les supprime. Continuer?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>Bienvenue!</translation>
    </message>
    <message>
        <source>Bienvenue!</source>
        <translation>Bienvenue!</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur!</translation>
    </message>
    <message>
        <source>Connection is not available</source>
        <translation>La connexion n&apos;est pas disponible</translation>
    </message>
    <message>
        <source>Invalid data</source>
        <translation>Données invalides</translation>
    </message>
    <message>
        <source>Invalid client data</source>
        <translation>Données du client invalides</translation>
    </message>
    <message>
        <source>Error reading Client&apos;s Data from file</source>
        <translation>Erreur de lecture des données du client du fichier</translation>
    </message>
    <message>
        <source>Client&apos;s Data from file could not be validated</source>
        <translation>Les données du client du fichier n&apos;ont pas pu être validées</translation>
    </message>
    <message>
        <source>Invalid Login</source>
        <translation>Connexion invalide</translation>
    </message>
    <message>
        <source>Login requires valid User Credentials</source>
        <translation>La connexion exige des identifiants valides</translation>
    </message>
    <message>
        <source>Offline Login requires previous User Credentials</source>
        <translation>La connexion hors ligne exige des identifiants déjà utilisés</translation>
    </message>
    <message>
        <source>User not found</source>
        <translation>Utilisateur introuvable</translation>
    </message>
    <message>
        <source>Your sign-in could not be stored on this device, please try again</source>
        <translation>Votre connexion n&apos;a pas pu être enregistrée sur cet appareil, veuillez réessayer</translation>
    </message>
    <message>
        <source>Invalid User Name or Password</source>
        <translation>Nom d&apos;utilisateur ou mot de passe invalide</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>HCPs</source>
        <translation>PS</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchro</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Pillbay</source>
        <translation>Pillbay</translation>
    </message>
</context>
<context>
    <name>NvMenuViewController</name>
    <message>
        <source>My Usage</source>
        <translation>Mon utilisation</translation>
    </message>
    <message>
        <source>Territory Allocation</source>
        <translation>Allocation du territoire</translation>
    </message>
    <message>
        <source>My Team</source>
        <translation>Mon équipe</translation>
    </message>
    <message>
        <source>Orders by Facility</source>
        <translation>Commandes par établissement</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Aucune connexion Internet</translation>
    </message>
    <message>
        <source>Internet connection is required to view reporting</source>
        <translation>Une connexion Internet est requise pour consulter les rapports</translation>
    </message>
    <message>
        <source>Product usage this year, this allocation and by month</source>
        <comment>MyUsageDescription</comment>
        <translation>Utilisation des produits cette année, pour cette allocation et par mois</translation>
    </message>
    <message>
        <source>Allocation used and left for each product, by territory</source>
        <comment>TerritoryAllocationDescription</comment>
        <translation>Allocation utilisée et restante de chaque produit, par territoire</translation>
    </message>
    <message>
        <source>Team members and phone numbers, by territory</source>
        <comment>MyTeamDescription</comment>
        <translation>Membres de l&apos;équipe et numéros de téléphone, par territoire</translation>
    </message>
    <message>
        <source>Order lines for your products, by facility</source>
        <comment>MyOrdersByFacilityDescription</comment>
        <translation>Lignes de commande de vos produits, par établissement</translation>
    </message>
</context>
<context>
    <name>OfflineToolbar</name>
    <message>
        <source>Sync</source>
        <translation>Synchro</translation>
    </message>
</context>
<context>
    <name>OrderDetail</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Save Draft</source>
        <translation>Enregistrer le brouillon</translation>
    </message>
    <message>
        <source>Sample Request</source>
        <translation>Demande d&apos;échantillons</translation>
    </message>
    <message>
        <source>Order Details</source>
        <translation>Détails de la commande</translation>
    </message>
    <message>
        <source>Template -</source>
        <translation>Modèle -</translation>
    </message>
    <message>
        <source>Draft Mode</source>
        <translation>Mode brouillon</translation>
    </message>
    <message>
        <source>Disbursement Request</source>
        <translation>Demande de remise</translation>
    </message>
    <message>
        <source>Disbursement Details</source>
        <translation>Détails de la remise</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>Date de création</translation>
    </message>
    <message>
        <source>Date Released</source>
        <translation>Date de lancement</translation>
    </message>
    <message>
        <source>Date Shipped</source>
        <translation>Date d&apos;expédition</translation>
    </message>
    <message>
        <source>Date Signed</source>
        <translation>Date de signature</translation>
    </message>
    <message>
        <source>Ref.#</source>
        <translation>Réf. n°</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Tracking #:</source>
        <translation>N° de suivi :</translation>
    </message>
    <message>
        <source>Reason:</source>
        <translation>Motif :</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>Téléphone :</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Télécopieur :</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Courriel :</translation>
    </message>
    <message>
        <source>EMAIL SHIPPING CONFIRMATION SENT TO:</source>
        <translation>CONFIRMATION D&apos;EXPÉDITION ENVOYÉE PAR COURRIEL À :</translation>
    </message>
    <message>
        <source>SMS SHIPPING CONFIRMATION SENT TO:</source>
        <translation>CONFIRMATION D&apos;EXPÉDITION ENVOYÉE PAR SMS AU :</translation>
    </message>
    <message>
        <source>SIGNATURE REQUESTED TO EMAIL:</source>
        <translation>SIGNATURE DEMANDÉE AU COURRIEL :</translation>
    </message>
    <message>
        <source>SIGNATURE REQUESTED TO PHONE:</source>
        <translation>SIGNATURE DEMANDÉE AU TÉLÉPHONE :</translation>
    </message>
    <message>
        <source>SIGNATURE REQUESTED TO FAX:</source>
        <translation>SIGNATURE DEMANDÉE AU TÉLÉCOPIEUR :</translation>
    </message>
    <message>
        <source>New Product</source>
        <translation>Nouveau produit</translation>
    </message>
    <message>
        <source>Shipping Instructions</source>
        <translation>Instructions de livraison</translation>
    </message>
    <message>
        <source>RVX Ground</source>
        <translation>RVX Terrestre</translation>
    </message>
    <message>
        <source>RVX Air</source>
        <translation>RVX Aérien</translation>
    </message>
    <message>
        <source>Estimated days until delivery</source>
        <translation>Jours estimés avant la livraison</translation>
    </message>
    <message>
        <source>Shipping notification</source>
        <translation>Avis d&apos;expédition</translation>
    </message>
    <message>
        <source>Add new notification email (up to 3)</source>
        <translation>Ajouter un courriel d&apos;avis (jusqu&apos;à 3)</translation>
    </message>
    <message>
        <source>Repeat: additional orders every</source>
        <translation>Répéter : commandes supplémentaires tous les</translation>
    </message>
    <message>
        <source>months for the next</source>
        <translation>mois pendant les</translation>
    </message>
    <message>
        <source>months</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Signature request</source>
        <translation>Demande de signature</translation>
    </message>
    <message>
        <source>Tap To Enter Signature</source>
        <translation>Touchez pour signer</translation>
    </message>
    <message>
        <source>Signature on File %1 %2</source>
        <extracomment>%1 the signing date and time, %2 the zone&apos;s abbreviation</extracomment>
        <translation>Signature au dossier %1 %2</translation>
    </message>
    <message>
        <source>Requested Physician</source>
        <translation>Médecin demandeur</translation>
    </message>
    <message>
        <source>To be delivered to Physician</source>
        <translation>À livrer au médecin</translation>
    </message>
    <message>
        <source>Disbursed directly to Physician</source>
        <translation>Remis directement au médecin</translation>
    </message>
    <message>
        <source>Delivery Instructions</source>
        <translation>Instructions de livraison</translation>
    </message>
    <message>
        <source>Shipping Carrier</source>
        <translation>Transporteur</translation>
    </message>
    <message>
        <source>Related orders</source>
        <translation>Commandes liées</translation>
    </message>
    <message>
        <source>Repeat order options</source>
        <translation>Options de commande répétée</translation>
    </message>
    <message>
        <source>Signature Options</source>
        <translation>Options de signature</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>PM</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The requested quantity has been replaced with the maximum allowed value</source>
        <translation>La quantité demandée a été remplacée par la valeur maximale permise</translation>
    </message>
    <message>
        <source>There is no inventory available</source>
        <translation>Aucun inventaire disponible</translation>
    </message>
    <message>
        <source>There is no allocation available</source>
        <translation>Aucune allocation disponible</translation>
    </message>
    <message>
        <source>This product has reached a low level of inventory</source>
        <translation>Ce produit a atteint un niveau d&apos;inventaire bas</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Not valid method of notification detected</source>
        <translation>Méthode d&apos;avis non valide</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Not valid Email for Shipping Notification</source>
        <translation>Courriel non valide pour l&apos;avis d&apos;expédition</translation>
    </message>
    <message>
        <source>month</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>Signature Entry Mode</source>
        <translation>Mode de saisie de la signature</translation>
    </message>
    <message>
        <source>Not valid quantity</source>
        <translation>Quantité non valide</translation>
    </message>
    <message>
        <source>Signature Not Accepted</source>
        <translation>Signature non acceptée</translation>
    </message>
    <message>
        <source>Signature Invalid</source>
        <translation>Signature non valide</translation>
    </message>
    <message>
        <source>Signature does not meet minimum size requirement, please try again.</source>
        <translation>La signature n&apos;atteint pas la taille minimale, veuillez réessayer.</translation>
    </message>
    <message>
        <source>Please confirm</source>
        <translation>Veuillez confirmer</translation>
    </message>
    <message>
        <source>Are you sure you want to discard the last signature?</source>
        <translation>Voulez-vous vraiment effacer la dernière signature?</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NON</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>OUI</translation>
    </message>
    <message>
        <source>The camera was not found</source>
        <translation>L&apos;appareil photo est introuvable</translation>
    </message>
    <message>
        <source>Not valid Email for Signature Request</source>
        <translation>Courriel non valide pour la demande de signature</translation>
    </message>
    <message>
        <source>Not valid Mobile Number for Signature Request</source>
        <translation>Numéro de cellulaire non valide pour la demande de signature</translation>
    </message>
    <message>
        <source>Not valid Fax Number for Signature Request</source>
        <translation>Numéro de télécopieur non valide pour la demande de signature</translation>
    </message>
    <message>
        <source>Saving order...</source>
        <translation>Enregistrement de la commande...</translation>
    </message>
    <message>
        <source>Must select a product</source>
        <translation>Un produit doit être choisi</translation>
    </message>
    <message>
        <source>Must enter a quantity to create request</source>
        <translation>Une quantité doit être saisie pour créer la demande</translation>
    </message>
    <message>
        <source>Signature required</source>
        <translation>Signature requise</translation>
    </message>
    <message>
        <source>The order needs a signature or a signature request before it is sent</source>
        <translation>La commande doit avoir une signature ou une demande de signature avant d&apos;être envoyée</translation>
    </message>
    <message>
        <source>Order has been saved to Offline Mode and can be submitted at a later time</source>
        <translation>La commande a été enregistrée en mode hors ligne et pourra être soumise plus tard</translation>
    </message>
    <message>
        <source>Server could not be contacted.  Order has been saved to Offline Mode and can be submitted at a later time</source>
        <translation>Le serveur n&apos;a pu être joint.  La commande a été enregistrée en mode hors ligne et pourra être soumise plus tard</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>Order %1 has been successfully submitted for processing</source>
        <translation>La commande %1 a été soumise pour traitement</translation>
    </message>
    <message>
        <source>Disbursement %1 has been successfully submitted for processing</source>
        <translation>La remise %1 a été soumise pour traitement</translation>
    </message>
    <message>
        <source>Order has been duplicated, it can&apos;t be registered</source>
        <translation>La commande est en double, elle ne peut être enregistrée</translation>
    </message>
    <message>
        <source>Choose a photo of the signature</source>
        <translation>Choisir une photo de la signature</translation>
    </message>
    <message>
        <source>No HCP Selected</source>
        <translation>Aucun PS choisi</translation>
    </message>
    <message>
        <source>Must Select HCP To Save Draft!</source>
        <translation>Vous devez choisir un PS pour enregistrer le brouillon!</translation>
    </message>
    <message>
        <source>Action not completed</source>
        <translation>Action non terminée</translation>
    </message>
    <message>
        <source>Save Template</source>
        <translation>Enregistrer le modèle</translation>
    </message>
    <message>
        <source>Must Select HCP To Save Template!</source>
        <translation>Vous devez choisir un PS pour enregistrer le modèle!</translation>
    </message>
    <message>
        <source>Load Template</source>
        <translation>Charger un modèle</translation>
    </message>
    <message>
        <source>Template Loading Unavailable</source>
        <translation>Chargement de modèle non disponible</translation>
    </message>
    <message>
        <source>You Must Load Template Before Selecting HCP</source>
        <translation>Vous devez charger le modèle avant de choisir le PS</translation>
    </message>
    <message>
        <source>Please select the following:</source>
        <translation>Veuillez choisir :</translation>
    </message>
    <message>
        <source>Template Name</source>
        <translation>Nom du modèle</translation>
    </message>
    <message>
        <source>chose your template name</source>
        <translation>choisissez le nom de votre modèle</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Invalid Template</source>
        <translation>Modèle non valide</translation>
    </message>
    <message>
        <source>Your Template must have a valid name...</source>
        <translation>Votre modèle doit avoir un nom valide...</translation>
    </message>
    <message>
        <source>Name In Use</source>
        <translation>Nom déjà utilisé</translation>
    </message>
    <message>
        <source>Your Template Not Created Because That Current Name is in Usage</source>
        <translation>Votre modèle n&apos;a pas été créé, car ce nom est déjà utilisé</translation>
    </message>
    <message>
        <source>The template was saved successfully</source>
        <translation>Le modèle a été enregistré</translation>
    </message>
    <message>
        <source>The service did not accept the order: %1  Order has been saved to Offline Mode and can be submitted at a later time</source>
        <translation>Le service n&apos;a pas accepté la commande : %1  La commande a été enregistrée en mode hors ligne et pourra être soumise plus tard</translation>
    </message>
    <message>
        <source>it answered with status %1.</source>
        <translation>il a répondu avec le statut %1.</translation>
    </message>
    <message>
        <source>Discard this order?</source>
        <translation>Abandonner cette commande?</translation>
    </message>
    <message>
        <source>The changes made since the draft was saved will be lost.</source>
        <translation>Les modifications faites depuis l’enregistrement du brouillon seront perdues.</translation>
    </message>
    <message>
        <source>The quantities, signature and choices of this order will be lost.</source>
        <translation>Les quantités, la signature et les choix de cette commande seront perdus.</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Shipping Notification</source>
        <translation>Avis d&apos;expédition</translation>
    </message>
    <message>
        <source>With a signature request by e-mail, the shipping confirmations go to %1 only. They will not go to: %2</source>
        <translation>Avec une demande de signature par courriel, les confirmations d&apos;expédition vont à %1 seulement. Elles n&apos;iront pas à : %2</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Revenir</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>OrderDetailView</name>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
</context>
<context>
    <name>OrderEntry</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>This shipment will be sent by RVX Air</source>
        <translation>Cet envoi sera expédié par RVX Air</translation>
    </message>
    <message>
        <source>Air</source>
        <translation>Aérien</translation>
    </message>
    <message>
        <source>Ground</source>
        <translation>Terrestre</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>jour(s)</translation>
    </message>
    <message>
        <source>Error Loading Allocation</source>
        <translation>Erreur de chargement de l&apos;allocation</translation>
    </message>
    <message>
        <source>Please Reload Data</source>
        <translation>Veuillez recharger les données</translation>
    </message>
</context>
<context>
    <name>OrderHeaderPrototypes</name>
    <message>
        <source>Choose the HCP</source>
        <translation>Choisir le PS</translation>
    </message>
</context>
<context>
    <name>OrderSelectView</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>OrderSelectViewController</name>
    <message>
        <source>Select orders</source>
        <translation>Choisir des commandes</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Order Found</source>
        <translation>Commande trouvée</translation>
    </message>
    <message>
        <source>Order Already Added</source>
        <translation>Commande déjà ajoutée</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OrderSignaturePrototypes</name>
    <message>
        <source>Signature</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil photo</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Photothèque</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Courriel</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Télécopieur</translation>
    </message>
</context>
<context>
    <name>OrderStart</name>
    <message>
        <source>Invalid HCP Selection</source>
        <translation>Sélection de PS invalide</translation>
    </message>
    <message>
        <source>This HCP is not available in your territory.</source>
        <translation>Ce PS n&apos;est pas disponible dans votre territoire.</translation>
    </message>
</context>
<context>
    <name>OrderStatus</name>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>ReadyForShipping</source>
        <translation>Prête pour l’expédition</translation>
    </message>
    <message>
        <source>SentToWarehouse</source>
        <translation>Envoyée à l’entrepôt</translation>
    </message>
    <message>
        <source>OnHold</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Shipped</source>
        <translation>Expédiée</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulée</translation>
    </message>
    <message>
        <source>DRAFT</source>
        <translation>BROUILLON</translation>
    </message>
    <message>
        <source>Disbursement</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>CallReport</source>
        <translation>Rapport de visite</translation>
    </message>
</context>
<context>
    <name>OrderView</name>
    <message>
        <source>New Request</source>
        <translation>Nouvelle demande</translation>
    </message>
</context>
<context>
    <name>OrderViewController</name>
    <message>
        <source>View Details</source>
        <translation>Voir les détails</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Shipped</source>
        <translation>Expédiées</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulées</translation>
    </message>
    <message>
        <source>**Draft**</source>
        <translation>**Brouillon**</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Search By Order # or HCP Name</source>
        <translation>Rechercher par n° de commande ou nom du PS</translation>
    </message>
    <message>
        <source>Select request type:</source>
        <translation>Choisir le type de demande :</translation>
    </message>
</context>
<context>
    <name>PendingScreen</name>
    <message>
        <source>Not available in this version</source>
        <translation>Non disponible dans cette version</translation>
    </message>
</context>
<context>
    <name>Pickers</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>ProductCell</name>
    <message>
        <source>YES</source>
        <translation>OUI</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NON</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Produit</translation>
    </message>
</context>
<context>
    <name>ProductChoice</name>
    <message>
        <source>Select Product</source>
        <translation>Choisir un produit</translation>
    </message>
    <message>
        <source>Search Products</source>
        <translation>Rechercher des produits</translation>
    </message>
    <message>
        <source>Product Cannot Be Added</source>
        <translation>Le produit ne peut pas être ajouté</translation>
    </message>
    <message>
        <source>Product Already Exists</source>
        <translation>Le produit est déjà dans la commande</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RecoveryView</name>
    <message>
        <source>Recover your password</source>
        <translation>Récupérer votre mot de passe</translation>
    </message>
    <message>
        <source>Firstname (required)</source>
        <translation>Prénom (obligatoire)</translation>
    </message>
    <message>
        <source>Lastname (required)</source>
        <translation>Nom (obligatoire)</translation>
    </message>
    <message>
        <source>Email Address (required)</source>
        <translation>Adresse courriel (obligatoire)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Request change</source>
        <translation>Demander le changement</translation>
    </message>
    <message>
        <source>Need support? Contact us</source>
        <translation>Besoin d&apos;aide? Contactez-nous</translation>
    </message>
</context>
<context>
    <name>RecoveryViewController</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Email copied to the clipboard</source>
        <translation>Courriel copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>Network issue</source>
        <translation>Problème de réseau</translation>
    </message>
    <message>
        <source>No internet detected, plase try again later</source>
        <translation>Aucune connexion Internet détectée, veuillez réessayer plus tard</translation>
    </message>
    <message>
        <source>Invalid data</source>
        <translation>Données invalides</translation>
    </message>
    <message>
        <source>Please provide all the required information</source>
        <translation>Veuillez fournir tous les renseignements obligatoires</translation>
    </message>
    <message>
        <source>User not found!</source>
        <translation>Utilisateur introuvable!</translation>
    </message>
    <message>
        <source>It was not possible to find this user, please review your data and try again</source>
        <translation>Impossible de trouver cet utilisateur, veuillez vérifier vos données et réessayer</translation>
    </message>
    <message>
        <source>Succeeded!</source>
        <translation>Réussi!</translation>
    </message>
    <message>
        <source>User found, we have sent you an email to your account to complete your request</source>
        <translation>Utilisateur trouvé, nous vous avons envoyé un courriel pour terminer votre demande</translation>
    </message>
    <message>
        <source>Unknown Response!</source>
        <translation>Réponse inconnue!</translation>
    </message>
    <message>
        <source>It was not possible to get a response from the server, please try again later</source>
        <translation>Impossible d&apos;obtenir une réponse du serveur, veuillez réessayer plus tard</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur!</translation>
    </message>
    <message>
        <source>An error has occurred, please try again later</source>
        <translation>Une erreur s&apos;est produite, veuillez réessayer plus tard</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ReportScreen</name>
    <message>
        <source>Reports</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>RequestTypeSheet</name>
    <message>
        <source>Please click to select request type.</source>
        <translation>Veuillez toucher pour choisir le type de demande.</translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation>Livraison</translation>
    </message>
    <message>
        <source>Disbursement</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SearchListViewController</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SharedUi</name>
    <message>
        <source>Ended Session</source>
        <translation>Session terminée</translation>
    </message>
    <message>
        <source>Session has expired</source>
        <translation>La session a expiré</translation>
    </message>
    <message>
        <source>Loading Complete!</source>
        <translation>Chargement terminé!</translation>
    </message>
    <message>
        <source>No Orders Found!</source>
        <translation>Aucune commande trouvée!</translation>
    </message>
    <message>
        <source>No Records Found!</source>
        <translation>Aucun enregistrement trouvé!</translation>
    </message>
    <message>
        <source>Failed With Error</source>
        <translation>Échec avec erreur</translation>
    </message>
    <message>
        <source>Failed with Error</source>
        <translation>Échec avec erreur</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Server could not be contacted in this moment. Please try later</source>
        <translation>Le serveur ne peut pas être joint pour le moment. Veuillez réessayer plus tard</translation>
    </message>
    <message>
        <source>The service&apos;s identity could not be verified. Please try later</source>
        <translation>L&apos;identité du service n&apos;a pas pu être vérifiée. Veuillez réessayer plus tard</translation>
    </message>
</context>
<context>
    <name>SyncView</name>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soutien</translation>
    </message>
</context>
<context>
    <name>SyncViewController_iPad</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>No Territories defined</source>
        <translation>Aucun territoire défini</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>Reload(Old)</source>
        <translation>Recharger(Ancien)</translation>
    </message>
    <message>
        <source>LAST HCP UPDATE</source>
        <translation>DERNIÈRE MISE À JOUR DES PS</translation>
    </message>
    <message>
        <source>LAST DATA SYNC UPDATE</source>
        <translation>DERNIÈRE SYNCHRONISATION DES DONNÉES</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchro</translation>
    </message>
    <message>
        <source>Syncing of Data Requires An Internet Connection</source>
        <translation>La synchronisation des données exige une connexion Internet</translation>
    </message>
    <message>
        <source>Internet connection is required to load data</source>
        <translation>Une connexion Internet est requise pour charger les données</translation>
    </message>
    <message>
        <source>Initial Load Requires An Internet Connection</source>
        <translation>Le chargement initial exige une connexion Internet</translation>
    </message>
    <message>
        <source>Please load data to enable features</source>
        <translation>Veuillez charger les données pour activer les fonctions</translation>
    </message>
    <message>
        <source>Initial Setup Requires Loading of Data</source>
        <translation>La configuration initiale exige le chargement des données</translation>
    </message>
    <message>
        <source>Synchronization required</source>
        <translation>Synchronisation requise</translation>
    </message>
    <message>
        <source>Offline orders have been detected, the synchronization process is required</source>
        <translation>Des commandes hors ligne ont été détectées, la synchronisation est requise</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Aucune connexion Internet</translation>
    </message>
    <message>
        <source>Internet connection is required to sync orders</source>
        <translation>Une connexion Internet est requise pour synchroniser les commandes</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>DAYS OUTSTANDING</source>
        <translation>JOURS EN ATTENTE</translation>
    </message>
    <message>
        <source>Warning! No Allocation Records Recieved.</source>
        <translation>Attention! Aucune allocation reçue.</translation>
    </message>
    <message>
        <source>Data Load Complete</source>
        <translation>Chargement des données terminé</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion en cours</translation>
    </message>
    <message>
        <source>Sending Order</source>
        <translation>Envoi de la commande</translation>
    </message>
    <message>
        <source>Updating Data...</source>
        <translation>Mise à jour des données...</translation>
    </message>
    <message>
        <source>Syncing New Data...</source>
        <translation>Synchronisation des nouvelles données...</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>Downloading info</source>
        <translation>Téléchargement des renseignements</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>INTERRUPTED CONNECTION</source>
        <translation>CONNEXION INTERROMPUE</translation>
    </message>
    <message>
        <source>Data sync could not complete - Please try again</source>
        <translation>La synchronisation des données n&apos;a pu se terminer - Veuillez réessayer</translation>
    </message>
    <message>
        <source>Connection Required</source>
        <translation>Connexion requise</translation>
    </message>
    <message>
        <source>Internet connection is required to use this app!</source>
        <translation>Une connexion Internet est requise pour utiliser cette application!</translation>
    </message>
    <message>
        <source>The data received could not be saved on this device. The last sync date is left as it was: please sync again.</source>
        <translation>Les données reçues n&apos;ont pu être enregistrées sur cet appareil. La date de la dernière synchronisation reste inchangée : veuillez synchroniser de nouveau.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Reload Initiated</source>
        <translation>Rechargement lancé</translation>
    </message>
    <message>
        <source>%1 sec</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>hcp</source>
        <translation>ps</translation>
    </message>
    <message>
        <source>order</source>
        <translation>commandes</translation>
    </message>
    <message>
        <source>client</source>
        <translation>client</translation>
    </message>
    <message>
        <source>product</source>
        <translation>produits</translation>
    </message>
    <message>
        <source>alloc</source>
        <translation>allocations</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>terr</source>
        <translation>territoires</translation>
    </message>
    <message>
        <source>fsa</source>
        <translation>rta</translation>
    </message>
    <message>
        <source>disb</source>
        <translation>distributions</translation>
    </message>
    <message>
        <source>repinv</source>
        <translation>inventaire du représentant</translation>
    </message>
    <message>
        <source>populating client</source>
        <translation>préparation du client</translation>
    </message>
    <message>
        <source>Total Time:%1(s)
Hcp(s):%2
Product(s):%3
Territory(s):%4
Allocated Product(s):%5
Order(s):%6</source>
        <translation>Durée totale : %1 s
PS : %2
Produits : %3
Territoires : %4
Produits alloués : %5
Commandes : %6</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>OUI</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NON</translation>
    </message>
    <message>
        <source>SETTINGS

CLIENT NAME:  %1
ENVIRONMENT:  %2
BACKORDER ACTIVE:  %3
DISBURSEMENT ACTIVE:%4 
WEB-SUPPORT ACTIVE:%5

</source>
        <translation>PARAMÈTRES

NOM DU CLIENT :  %1
ENVIRONNEMENT :  %2
COMMANDES EN SOUFFRANCE ACTIVES :  %3
DISTRIBUTIONS ACTIVES :%4 
SOUTIEN WEB ACTIF :%5

</translation>
    </message>
    <message>
        <source>PROFILE INFORMATION

REP-TERRITORY(S):  %1

</source>
        <translation>RENSEIGNEMENTS DU PROFIL

TERRITOIRE(S) DU REPRÉSENTANT :  %1

</translation>
    </message>
    <message>
        <source>RECORDS RECIEVED

 LAST SYNC:  Time: %1
</source>
        <translation>ENREGISTREMENTS REÇUS

 DERNIÈRE SYNCHRONISATION :  Heure : %1
</translation>
    </message>
    <message>
        <source>hcps: %1</source>
        <translation>PS : %1</translation>
    </message>
    <message>
        <source>products: %1</source>
        <translation>produits : %1</translation>
    </message>
    <message>
        <source>territory(s): %1</source>
        <translation>territoires : %1</translation>
    </message>
    <message>
        <source>allocated product: %1</source>
        <translation>produits alloués : %1</translation>
    </message>
    <message>
        <source>orders: %1</source>
        <translation>commandes : %1</translation>
    </message>
    <message>
        <source>disbursement: %1</source>
        <translation>distributions : %1</translation>
    </message>
</context>
<context>
    <name>TemplateSelection</name>
    <message>
        <source>Order Templates</source>
        <translation>Modèles de commande</translation>
    </message>
    <message>
        <source>Search Templates</source>
        <translation>Rechercher des modèles</translation>
    </message>
    <message>
        <source>of</source>
        <translation>de</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>modèles</translation>
    </message>
    <message>
        <source>created on</source>
        <translation>créé le</translation>
    </message>
    <message>
        <source>No Template Selected</source>
        <translation>Aucun modèle choisi</translation>
    </message>
    <message>
        <source>You Must Select a Template</source>
        <translation>Vous devez choisir un modèle</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TranslucentOverlay</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>myAllocationViewController</name>
    <message>
        <source>YES</source>
        <translation>OUI</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NON</translation>
    </message>
    <message>
        <source>Territory Allocation</source>
        <translation>Allocation du territoire</translation>
    </message>
    <message>
        <source>Updating allocation, please wait</source>
        <translation>Mise à jour de l&apos;allocation, veuillez patienter</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Utilisée</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Restante</translation>
    </message>
    <message>
        <source>% Used</source>
        <translation>% utilisé</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>Stock</translation>
    </message>
</context>
<context>
    <name>myFacilityViewController</name>
    <message>
        <source>Facility Name</source>
        <translation>Nom de l&apos;établissement</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>Nom du produit</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>Date de création</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Référence</translation>
    </message>
    <message>
        <source>Territory Name</source>
        <translation>Nom du territoire</translation>
    </message>
    <message>
        <source>Product Code</source>
        <translation>Code du produit</translation>
    </message>
    <message>
        <source>Product Desc</source>
        <translation>Description du produit</translation>
    </message>
    <message>
        <source>Qty Ordered</source>
        <translation>Qté commandée</translation>
    </message>
    <message>
        <source>ShipName</source>
        <translation>Nom d&apos;expédition</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>ID client</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Shippping Address1</source>
        <translation>Adresse d&apos;expédition 1</translation>
    </message>
    <message>
        <source>Shippping Address2</source>
        <translation>Adresse d&apos;expédition 2</translation>
    </message>
    <message>
        <source>Shippping Address3</source>
        <translation>Adresse d&apos;expédition 3</translation>
    </message>
    <message>
        <source>Shippping City</source>
        <translation>Ville d&apos;expédition</translation>
    </message>
    <message>
        <source>Shippping Province</source>
        <translation>Province d&apos;expédition</translation>
    </message>
    <message>
        <source>Shipping Postal Code</source>
        <translation>Code postal d&apos;expédition</translation>
    </message>
    <message>
        <source>Orders by Facility</source>
        <translation>Commandes par établissement</translation>
    </message>
</context>
<context>
    <name>myTeamViewController</name>
    <message>
        <source>My Team</source>
        <translation>Mon équipe</translation>
    </message>
    <message>
        <source>Loading Team...</source>
        <translation>Chargement de l&apos;équipe...</translation>
    </message>
</context>
<context>
    <name>myUsageViewController</name>
    <message>
        <source>YTD</source>
        <translation>Cumul annuel</translation>
    </message>
    <message>
        <source>My Usage</source>
        <translation>Mon utilisation</translation>
    </message>
    <message>
        <source>Loading Usage...</source>
        <translation>Chargement de l&apos;utilisation...</translation>
    </message>
</context>
<context>
    <name>selectReport</name>
    <message>
        <source>SELECT REPORT</source>
        <translation>CHOISISSEZ UN RAPPORT</translation>
    </message>
</context>
</TS>
