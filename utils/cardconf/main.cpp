/*
 * Starts the dialog program. Arguments and the display are checked before the application object
 * exists, so --help works without a desktop. The exit code is 2 for wrong arguments and 1 for a
 * failed help output, a missing display or a refused system.
 */
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/display.h"
#include "platform/os_version.h"
#include "platform/registry.h"
#include "utils/cardconf/app.h"
#include "utils/cardconf/texts.h"

namespace {

constexpr char kUsage[] =
    "usage: cardconf\n"
    "Sets the I/O address range and the IRQ of the ZQ K7350 SCSI card in a dialog\n"
    "and keeps them in the registry file for the card's driver (SCANVET_REGISTRY,\n"
    "else scanvet/registry.txt below $XDG_CONFIG_HOME or ~/.config).\n"
    "  --help    print this text\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    // The flush brings a failed write to light before the stream's state becomes the exit code.
    std::cout << kUsage << std::flush;
    return std::cout ? 0 : 1;
  }
  if (argc > 1) {
    std::fprintf(stderr, "cardconf: unknown argument %s\n%s", argv[argc > 2 ? 2 : 1], kUsage);
    return 2;
  }
  // Without a display Qt would abort; the program is its dialog.
  if (!platform::DisplayAvailable()) {
    std::fputs("cardconf: no display to show the dialog on; start it in a desktop session\n", stderr);
    return 1;
  }
  QApplication application(argc, argv);
  // Has to come before RunCardConf, which fetches the translated autodetect text once, when it
  // creates the settings.
  cardconf::texts::InstallTranslations(application, QLocale::system());
  std::unique_ptr<platform::Registry> registry = platform::OpenRegistry();
  return cardconf::RunCardConf(platform::GetOsVersion(), *registry);
}
