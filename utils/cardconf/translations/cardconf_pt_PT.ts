<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Definições de recursos ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Acerca de Definições de recursos ZQ...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Deteção automática</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Definições de recursos ZQ só pode ser utilizado no Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Sistema operativo inválido</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Tem de encerrar e reiniciar o Windows NT para que as alterações tenham efeito.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Não foi possível guardar as definições. Nada foi alterado.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>Endereço de &amp;E/S:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ:</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>Acerca de Definições de recursos ZQ</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Versão 1.5 para a placa ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Guarda o intervalo de E/S e a IRQ da placa para o controlador do Windows NT.</translation>
    </message>
</context>
</TS>
