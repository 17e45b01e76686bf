/*
 * Builds the window around CardSettings. The constructor fills both lists from the settings and
 * selects what they found; from then on the user's choice lives only in the combo boxes. accept()
 * copies the choice back and lets the settings decide whether to store it, and their outcome
 * decides whether a message appears and whether the dialog closes. Cancel goes straight to
 * reject(), so the settings see nothing of the choice.
 */
#include "utils/cardconf/card_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "utils/cardconf/about_box.h"
#include "utils/cardconf/card_settings.h"
#include "utils/cardconf/texts.h"

namespace cardconf {
namespace {

QComboBox* MakeList(const std::vector<std::string>& items, int selection) {
  auto* list = new QComboBox;
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  // Set after the items are added: an index into an empty list would select nothing.
  list->setCurrentIndex(selection);
  return list;
}

}  // namespace

CardDialog::CardDialog(CardSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_io(MakeList(settings.IoItems(), settings.IoSelection())),
      m_irq(MakeList(CardSettings::IrqItems(), settings.IrqSelection())) {
  setWindowTitle(texts::Title());

  auto* form = new QFormLayout;
  auto* ioLabel = new QLabel(texts::IoLabel());
  // The buddy lets a mnemonic in the label's text move the focus to the list.
  ioLabel->setBuddy(m_io);
  auto* irqLabel = new QLabel(texts::IrqLabel());
  irqLabel->setBuddy(m_irq);
  form->addRow(ioLabel, m_io);
  form->addRow(irqLabel, m_irq);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
  connect(buttons, &QDialogButtonBox::accepted, this, &CardDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* separator = new QAction(this);
  separator->setSeparator(true);
  auto* about = new QAction(texts::AboutItem(), this);
  connect(about, &QAction::triggered, this, &CardDialog::ShowAbout);
  addActions({separator, about});
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

// A list without a selection passes -1, which the settings ignore, keeping their earlier choice.
void CardDialog::accept() {
  m_settings.SelectIo(m_io->currentIndex());
  m_settings.SelectIrq(m_irq->currentIndex());
  switch (m_settings.Accept()) {
    case CardSettings::Outcome::Unchanged:
      break;
    case CardSettings::Outcome::Saved:
      ShowMessage(QMessageBox::NoIcon, texts::RestartNeeded());
      break;
    case CardSettings::Outcome::NotSaved:
      // Stays open: the user may try another choice or cancel.
      ShowMessage(QMessageBox::Warning, texts::NotSaved());
      return;
  }
  QDialog::accept();
}

void CardDialog::ShowAbout() { AboutBox(this).exec(); }

void CardDialog::ShowMessage(QMessageBox::Icon icon, const QString& text) {
  QMessageBox(icon, texts::Title(), text, QMessageBox::Ok, this).exec();
}

}  // namespace cardconf
