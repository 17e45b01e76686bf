<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Configurações de recursos ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Sobre Configurações de recursos ZQ...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Detecção automática</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Configurações de recursos ZQ só pode ser usado no Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Sistema operacional inválido</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Você precisa desligar e reiniciar o Windows NT para que as alterações entrem em vigor.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Não foi possível salvar as configurações. Nada foi alterado.</translation>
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
        <translation>Sobre Configurações de recursos ZQ</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Versão 1.5 para a placa ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Guarda o intervalo de E/S e a IRQ da placa para o driver do Windows NT.</translation>
    </message>
</context>
</TS>
