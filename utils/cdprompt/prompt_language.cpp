/*
 * Picks a locale from three environment values, installs matching translators and looks the prompt
 * text up through them, so InstallTranslations has to run before PromptText for a translated
 * result.
 */
#include "utils/cdprompt/prompt_language.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <initializer_list>

namespace cdprompt {

QLocale UserLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value && *value) return QLocale(QString::fromLocal8Bit(value));
  }
  return QLocale::c();
}

void InstallTranslations(QCoreApplication& application, const QLocale& locale) {
  // The application is the parent and deletes the translator with itself, even one whose load
  // failed and was never installed.
  auto* own = new QTranslator(&application);
  if (own->load(locale, "cdprompt", "_", ":/i18n")) QCoreApplication::installTranslator(own);
  auto* qt = new QTranslator(&application);
  if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}

QString PromptText() {
  return QCoreApplication::translate("cdprompt", "Please insert the ZQ Scanning Software CD and click OK.");
}

}  // namespace cdprompt
