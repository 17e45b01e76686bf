<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Paramètres des ressources ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>À &amp;propos de Paramètres des ressources ZQ...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Détection automatique</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Paramètres des ressources ZQ ne peut être utilisé que sous Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Système d&apos;exploitation non valide</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Vous devez arrêter et redémarrer Windows NT pour que les modifications prennent effet.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés. Rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>Adresse d&apos;&amp;E/S :</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ :</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>À propos de Paramètres des ressources ZQ</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Version 1.5 pour la carte ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Conserve la plage d&apos;E/S et l&apos;IRQ de la carte pour son pilote Windows NT.</translation>
    </message>
</context>
</TS>
