<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>请插入 ZQ Scanning 软件光盘，然后单击“确定”。</translation>
    </message>
</context>
</TS>
