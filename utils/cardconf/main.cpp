#include <QApplication>
#include <QLocale>

#include "platform/os_version.h"
#include "platform/registry.h"
#include "utils/cardconf/app.h"
#include "utils/cardconf/texts.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  cardconf::texts::InstallTranslations(application, QLocale::system());
  std::unique_ptr<platform::Registry> registry = platform::OpenRegistry();
  return cardconf::RunCardConf(platform::GetOsVersion(), *registry);
}
