<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>Вставьте компакт-диск с программным обеспечением ZQ Scanning и нажмите кнопку OK.</translation>
    </message>
</context>
</TS>
