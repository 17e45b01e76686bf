<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>Bitte legen Sie die CD mit der ZQ Scanning Software ein und klicken Sie auf OK.</translation>
    </message>
</context>
</TS>
