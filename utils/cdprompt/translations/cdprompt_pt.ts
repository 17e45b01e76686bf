<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>Insira o CD do software ZQ Scanning e clique em OK.</translation>
    </message>
</context>
</TS>
