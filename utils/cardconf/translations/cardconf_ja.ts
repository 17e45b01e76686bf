<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>ZQ リソース設定</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>ZQ リソース設定のバージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>自動検出</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>ZQ リソース設定は Windows NT でのみ使用できます。</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>無効なオペレーティング システム</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>変更を有効にするには、Windows NT をシャットダウンして再起動する必要があります。</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>設定を保存できませんでした。何も変更されていません。</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>I/O アドレス(&amp;I):</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>IRQ(&amp;R):</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>ZQ リソース設定のバージョン情報</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>ZQ K7350 カード用 バージョン 1.5</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>カードの I/O 範囲と IRQ を Windows NT ドライバ用に保存します。</translation>
    </message>
</context>
</TS>
