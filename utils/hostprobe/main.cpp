// hostprobe: reports on the machine's USB host controller in a window, or
// with --report on the standard output.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/display.h"
#include "platform/qt/single_instance.h"
#include "utils/hostprobe/machine_report.h"
#include "utils/hostprobe/main_window.h"

namespace {

constexpr char kUsage[] =
    "usage: hostprobe [--report]\n"
    "Reports on the USB host controller: the BIOS, the system, the south bridge\n"
    "and its USB function, and the other USB devices on the PCI bus.\n"
    "  (none)    show the report in a window\n"
    "  --report  print the report on the standard output; needs no display\n"
    "  --help    print this text\n";

}  // namespace

int main(int argc, char** argv) {
  // The exact count matters: "--report" followed by another argument leaves this false and ends in
  // the usage error below.
  const bool report = argc == 2 && std::strcmp(argv[1], "--report") == 0;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage << std::flush;
    // The flush comes before the stream is tested, so text that could not be written gives exit
    // status 1 instead of 0.
    return std::cout ? 0 : 1;
  }
  if (argc > 2 || (argc == 2 && !report)) {
    // With two or more arguments the second is named, so "hostprobe --report x" complains about x;
    // a single unknown argument is named itself.
    std::fprintf(stderr, "hostprobe: unknown argument %s\n%s", argv[argc > 2 ? 2 : 1], kUsage);
    return 2;
  }
  if (report) {
    std::cout << hostprobe::MachineReport() << std::flush;
    return std::cout ? 0 : 1;
  }
  // Without a display Qt would abort; the report itself needs none.
  if (!platform::DisplayAvailable()) {
    std::fputs("hostprobe: no display to show the window on; run 'hostprobe --report' to print the report here\n",
               stderr);
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("HostProbe");
  platform::SingleInstance instance("HostProbe");
  // A refused claim ends with status 0 before the report is built, so no device is read for a
  // window that will not be shown.
  if (!instance.Claim()) return 0;

  hostprobe::MainWindow window(QString::fromStdString(hostprobe::MachineReport()));
  instance.SetWindow(&window);
  window.show();
  return application.exec();
}
