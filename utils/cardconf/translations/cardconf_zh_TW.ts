<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ 資源設定</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>關於 ZQ 資源設定(&amp;A)...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>自動偵測</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ 資源設定只能在 Windows NT 中使用。</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>無效的作業系統</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>您必須關閉並重新啟動 Windows NT，變更才會生效。</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>無法儲存設定。未做任何變更。</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>I/O 位址(&amp;I):</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>IRQ(&amp;R):</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>關於 ZQ 資源設定</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>適用於 ZQ K7350 卡的 1.5 版</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>為 Windows NT 驅動程式儲存此卡的 I/O 範圍和 IRQ。</translation>
    </message>
</context>
</TS>
