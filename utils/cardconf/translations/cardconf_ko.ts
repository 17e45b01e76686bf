<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ 리소스 설정</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>ZQ 리소스 설정 정보(&amp;A)...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>자동 감지</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ 리소스 설정은 Windows NT에서만 사용할 수 있습니다.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>잘못된 운영 체제</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>변경 내용을 적용하려면 Windows NT를 종료한 후 다시 시작해야 합니다.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>설정을 저장할 수 없습니다. 아무것도 변경되지 않았습니다.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>I/O 주소(&amp;I):</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>IRQ(&amp;R):</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>ZQ 리소스 설정 정보</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>ZQ K7350 카드용 버전 1.5</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>카드의 I/O 범위와 IRQ를 Windows NT 드라이버용으로 저장합니다.</translation>
    </message>
</context>
</TS>
