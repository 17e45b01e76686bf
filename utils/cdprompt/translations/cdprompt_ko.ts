<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>cdprompt</name>
    <message>
        <source>Please insert the ZQ Scanning Software CD and click OK.</source>
        <translation>ZQ Scanning 소프트웨어 CD를 넣고 [확인]을 클릭하십시오.</translation>
    </message>
</context>
</TS>
