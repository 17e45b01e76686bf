// hostprobe: reports on the machine's USB host controller in a window, or
// with --report on the standard output.
#include <QApplication>
#include <cstring>
#include <iostream>

#include "platform/qt/single_instance.h"
#include "utils/hostprobe/machine_report.h"
#include "utils/hostprobe/main_window.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--report") == 0) {
    std::cout << hostprobe::MachineReport() << std::flush;
    return std::cout ? 0 : 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("HostProbe");
  platform::SingleInstance instance("HostProbe");
  if (!instance.Claim()) return 0;

  hostprobe::MainWindow window(QString::fromStdString(hostprobe::MachineReport()));
  instance.SetWindow(&window);
  window.show();
  return application.exec();
}
