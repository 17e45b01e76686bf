#pragma once

#include <QDialog>

// The About box: the program's version values and the system it runs on.
namespace hostprobe {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace hostprobe
