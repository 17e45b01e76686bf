#pragma once

#include "app/qt/template_dialog.h"

// The wrong-model dialog: its OK button accepts (the program ends); Escape
// and the close box reject (the program goes on).
class WrongModelDialog : public TemplateDialog {
  Q_OBJECT

 public:
  explicit WrongModelDialog(const ResourceLibrary& resources, QWidget* parent = nullptr);
};
