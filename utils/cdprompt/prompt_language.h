#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

// The prompt in the user's language. US English is the source; the
// translations are the program's translation files, chosen by locale.
namespace cdprompt {

// The locale the user reads messages in: the first of LC_ALL, LC_MESSAGES
// and LANG that is set, as the C library takes them (null when unset). None,
// "C" or an unknown language give US English.
QLocale UserLocale(const char* lcAll, const char* lcMessages, const char* lang);

// Loads the prompt's translation and Qt's own (the OK button) for `locale`;
// a language without a translation keeps US English. A country without a
// file of its own takes its language's.
void InstallTranslations(QCoreApplication& application, const QLocale& locale);

// String 100: what the prompt asks.
QString PromptText();

}  // namespace cdprompt
