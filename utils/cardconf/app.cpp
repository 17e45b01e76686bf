/*
 * Creates the settings before the dialog, which keeps a reference to them, and returns 0 however
 * the dialog closes; 1 means a refused system, for which the registry is not touched.
 */
#include "utils/cardconf/app.h"

#include <QMessageBox>

#include "utils/cardconf/card_dialog.h"
#include "utils/cardconf/card_settings.h"
#include "utils/cardconf/texts.h"

namespace cardconf {

int RunCardConf(const platform::OsVersion& system, platform::Registry& registry) {
  if (system.platform != platform::OsPlatform::WindowsNT) {
    QMessageBox(QMessageBox::NoIcon, texts::InvalidSystem(), texts::OnlyOnWindowsNt(), QMessageBox::Ok).exec();
    return 1;
  }
  CardSettings settings(registry, texts::Autodetect().toStdString());
  CardDialog dialog(settings);
  dialog.exec();
  return 0;
}

}  // namespace cardconf
