<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>Inserte el CD del software ZQ Scanning y haga clic en Aceptar.</translation>
    </message>
</context>
</TS>
