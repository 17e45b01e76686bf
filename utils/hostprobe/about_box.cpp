/*
 * Builds the About dialog as a grid, with the values in column 1, the label of the system row in
 * column 0 and the OK button below them across both columns.
 */
#include "utils/hostprobe/about_box.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>

#include "utils/hostprobe/about_info.h"

namespace hostprobe {
namespace {

QFont FieldFont(int pixelHeight) {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFixedPitch(false);
  font.setPixelSize(pixelHeight);
  return font;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  const VersionInfo& version = ProgramVersion();
  setWindowTitle(QString("About ") + version.productName);

  const QString system = QString::fromStdString(SystemText(platform::GetOsVersion()));
  // Fields 400 to 405; the fifth shows the system, with its label beside it.
  const QString fields[] = {version.companyName, version.fileDescription, version.productVersion,
                            version.legalCopyright, system, version.legalTrademarks};
  auto* layout = new QGridLayout(this);
  int row = 0;
  for (const QString& text : fields) {
    auto* field = new QLabel(text, this);
    // Rows 0 to 5 give the names field400 to field405.
    field->setObjectName(QString("field%1").arg(400 + row));
    // Row 5, the trademarks, is set smaller than the other rows.
    field->setFont(FieldFont(row == 5 ? 11 : 14));
    layout->addWidget(field, row, 1);
    ++row;
  }
  auto* runningOn = new QLabel("Running on:", this);
  runningOn->setObjectName("field406");
  // Row 4 is the place of `system` in `fields`, so the two have to change together.
  layout->addWidget(runningOn, 4, 0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // After the loop `row` is 6, the first free row.
  layout->addWidget(buttons, row, 0, 1, 2);
}

}  // namespace hostprobe
