/*
 * Builds the dialog from its layout and makes the OK button both the default and the one that
 * accepts.
 */
#include "app/qt/wrong_model_dialog.h"

#include <QPushButton>

#include "app/resource_ids.h"

namespace {

constexpr int kOkButton = 1169;

}  // namespace

WrongModelDialog::WrongModelDialog(const ResourceLibrary& resources, QWidget* parent)
    : TemplateDialog(resources, res::kWrongModelDialog, parent) {
  // Null when the layout has no push button with this id; nothing is connected then.
  if (auto* ok = ItemAs<QPushButton>(kOkButton)) {
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
}
