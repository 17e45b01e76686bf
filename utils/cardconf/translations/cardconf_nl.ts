<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ Resource-instellingen</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Info over ZQ Resource-instellingen...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Automatisch detecteren</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ Resource-instellingen kan alleen in Windows NT worden gebruikt.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Ongeldig besturingssysteem</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>U moet Windows NT afsluiten en opnieuw starten voordat de wijzigingen van kracht worden.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>De instellingen konden niet worden opgeslagen. Er is niets gewijzigd.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>&amp;I/O-adres:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ:</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>Info over ZQ Resource-instellingen</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Versie 1.5 voor de ZQ K7350-kaart</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Bewaart het I/O-bereik en de IRQ van de kaart voor het Windows NT-stuurprogramma.</translation>
    </message>
</context>
</TS>
