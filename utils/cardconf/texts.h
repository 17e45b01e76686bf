#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

// Every text the user sees, translated through the program's translation files
// (US English is the source).
namespace cardconf::texts {

QString Title();
QString AboutItem();
QString Autodetect();
QString OnlyOnWindowsNt();
QString InvalidSystem();
QString RestartNeeded();
QString NotSaved();
QString IoLabel();
QString IrqLabel();
QString AboutTitle();
QString AboutVersion();
QString AboutNotice();

// Loads the program's texts and Qt's own (button texts) for `locale`.
void InstallTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace cardconf::texts
