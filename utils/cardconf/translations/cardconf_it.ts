<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Impostazioni risorse ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Informazioni su Impostazioni risorse ZQ...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Rilevamento automatico</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Impostazioni risorse ZQ può essere utilizzato solo in Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Sistema operativo non valido</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Per rendere effettive le modifiche è necessario arrestare e riavviare Windows NT.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Impossibile salvare le impostazioni. Non è stato modificato nulla.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>Indirizzo &amp;I/O:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ:</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>Informazioni su Impostazioni risorse ZQ</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Versione 1.5 per la scheda ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Conserva l&apos;intervallo di I/O e l&apos;IRQ della scheda per il relativo driver di Windows NT.</translation>
    </message>
</context>
</TS>
