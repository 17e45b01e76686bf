<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>cardconf</name>
    <message>
        <source>ZQ Resource Settings</source>
        <translation>Параметры ресурсов ZQ</translation>
    </message>
    <message>
        <source>&amp;About ZQ Resource Settings...</source>
        <translation>&amp;О программе «Параметры ресурсов ZQ»...</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Автоопределение</translation>
    </message>
    <message>
        <source>ZQ Resource Settings can only be used in Windows NT.</source>
        <translation>Программу «Параметры ресурсов ZQ» можно использовать только в Windows NT.</translation>
    </message>
    <message>
        <source>Invalid Operating System</source>
        <translation>Недопустимая операционная система</translation>
    </message>
    <message>
        <source>You will need to shutdown and restart Windows NT before the changes can take effect.</source>
        <translation>Чтобы изменения вступили в силу, необходимо завершить работу Windows NT и перезапустить её.</translation>
    </message>
    <message>
        <source>The settings could not be saved. Nothing was changed.</source>
        <translation>Не удалось сохранить параметры. Ничего не изменено.</translation>
    </message>
    <message>
        <source>&amp;I/O Address:</source>
        <translation>&amp;Адрес ввода-вывода:</translation>
    </message>
    <message>
        <source>I&amp;RQ:</source>
        <translation>&amp;Прерывание (IRQ):</translation>
    </message>
    <message>
        <source>About ZQ Resource Settings</source>
        <translation>О программе «Параметры ресурсов ZQ»</translation>
    </message>
    <message>
        <source>Version 1.5 for the ZQ K7350 card</source>
        <translation>Версия 1.5 для платы ZQ K7350</translation>
    </message>
    <message>
        <source>Keeps the card&apos;s I/O range and IRQ for its Windows NT driver.</source>
        <translation>Хранит диапазон ввода-вывода и IRQ платы для её драйвера Windows NT.</translation>
    </message>
</context>
</TS>
