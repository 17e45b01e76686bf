/*
 * Looks up each text when its function is called, with the context "cardconf" and the English
 * wording as the key. InstallTranslations therefore has to run before the texts are fetched, and a
 * text without a translation comes back in English. Rewording a text here also changes its key, so
 * the translation files must follow.
 */
#include "utils/cardconf/texts.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace cardconf::texts {
QString Title() { return QCoreApplication::translate("cardconf", "ZQ Resource Settings"); }
// The "&" marks the next letter as the keyboard shortcut; a translation places its own.
QString AboutItem() { return QCoreApplication::translate("cardconf", "&About ZQ Resource Settings..."); }
QString Autodetect() { return QCoreApplication::translate("cardconf", "Autodetect"); }
QString OnlyOnWindowsNt() {
  return QCoreApplication::translate("cardconf", "ZQ Resource Settings can only be used in Windows NT.");
}
QString InvalidSystem() { return QCoreApplication::translate("cardconf", "Invalid Operating System"); }
QString RestartNeeded() {
  return QCoreApplication::translate(
      "cardconf", "You will need to shutdown and restart Windows NT before the changes can take effect.");
}
QString NotSaved() {
  return QCoreApplication::translate("cardconf", "The settings could not be saved. Nothing was changed.");
}
QString IoLabel() { return QCoreApplication::translate("cardconf", "&I/O Address:"); }
QString IrqLabel() { return QCoreApplication::translate("cardconf", "I&RQ:"); }
QString AboutTitle() { return QCoreApplication::translate("cardconf", "About ZQ Resource Settings"); }
QString AboutVersion() { return QCoreApplication::translate("cardconf", "Version 1.5 for the ZQ K7350 card"); }
QString AboutNotice() {
  return QCoreApplication::translate("cardconf", "Keeps the card's I/O range and IRQ for its Windows NT driver.");
}

void InstallTranslations(QCoreApplication& application, const QLocale& locale) {
  // The application owns the translator as its parent, because installing one does not transfer
  // ownership. It has to outlive this function to keep serving lookups.
  auto* own = new QTranslator(&application);
  if (own->load(locale, "cardconf", "_", ":/i18n")) QCoreApplication::installTranslator(own);
  auto* qt = new QTranslator(&application);
  // Loaded independently of the program's own texts, so either set can be missing without holding
  // back the other.
  if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}

}  // namespace cardconf::texts
