<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>Veuillez insérer le CD du logiciel ZQ Scanning et cliquer sur OK.</translation>
    </message>
</context>
</TS>
