/*
 * Shows the program's name, version and notice beside an icon, above an OK button that closes the
 * dialog. Labels and layouts are created without a parent; the outer layout, built on the dialog,
 * passes them to it.
 */
#include "utils/cardconf/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "utils/cardconf/texts.h"

namespace cardconf {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(texts::AboutTitle());
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  auto* lines = new QVBoxLayout;
  for (const QString& line : {texts::Title(), texts::AboutVersion(), texts::AboutNotice()})
    lines->addWidget(new QLabel(line));
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(lines);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Ties the box to its size hint, so it fits longer translated lines and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace cardconf
