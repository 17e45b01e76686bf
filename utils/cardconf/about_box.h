#pragma once

#include <QDialog>

namespace cardconf {

// The program's name and version, reached from the dialog's menu.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace cardconf
