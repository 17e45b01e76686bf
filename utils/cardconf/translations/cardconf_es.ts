<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Configuración de recursos ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;Acerca de Configuración de recursos ZQ...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Detección automática</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Configuración de recursos ZQ solo se puede usar en Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Sistema operativo no válido</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Debe apagar y reiniciar Windows NT para que los cambios surtan efecto.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>No se pudo guardar la configuración. No se cambió nada.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>Dirección de &amp;E/S:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>I&amp;RQ:</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>Acerca de Configuración de recursos ZQ</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Versión 1.5 para la tarjeta ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Guarda el intervalo de E/S y la IRQ de la tarjeta para su controlador de Windows NT.</translation>
    </message>
</context>
</TS>
