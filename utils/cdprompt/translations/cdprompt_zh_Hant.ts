<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>請插入 ZQ Scanning 軟體光碟，然後按一下「確定」。</translation>
    </message>
</context>
</TS>
