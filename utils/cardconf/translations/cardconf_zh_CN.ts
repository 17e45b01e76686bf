<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ 资源设置</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>关于 ZQ 资源设置(&amp;A)...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>自动检测</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ 资源设置只能在 Windows NT 中使用。</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>无效的操作系统</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>您需要关闭并重新启动 Windows NT，更改才能生效。</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>无法保存设置。未做任何更改。</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>I/O 地址(&amp;I):</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>IRQ(&amp;R):</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>关于 ZQ 资源设置</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>适用于 ZQ K7350 卡的 1.5 版</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>为 Windows NT 驱动程序保存该卡的 I/O 范围和 IRQ。</translation>
    </message>
</context>
</TS>
