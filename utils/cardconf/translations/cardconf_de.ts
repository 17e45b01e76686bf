<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ Ressourceneinstellungen</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Info über ZQ Ressourceneinstellungen...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Automatisch erkennen</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ Ressourceneinstellungen kann nur unter Windows NT verwendet werden.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Ungültiges Betriebssystem</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Sie müssen Windows NT herunterfahren und neu starten, damit die Änderungen wirksam werden.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>&amp;E/A-Adresse:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ:</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>Info über ZQ Ressourceneinstellungen</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Version 1.5 für die ZQ K7350-Karte</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Speichert den E/A-Bereich und den IRQ der Karte für ihren Windows NT-Treiber.</translation>
    </message>
</context>
</TS>
