#pragma once

#include <QDialog>
#include <QMessageBox>

class QComboBox;

namespace cardconf {

class CardSettings;

// Shows the presenter's two lists and hands it the user's choice on OK. The
// About item sits in the dialog's context menu, where a Qt window can offer it
// (the system menu belongs to the window manager).
class CardDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CardDialog(CardSettings& settings, QWidget* parent = nullptr);

  QComboBox* IoList() const { return m_io; }
  QComboBox* IrqList() const { return m_irq; }

 public slots:
  void accept() override;
  void ShowAbout();

 protected:
  virtual void ShowMessage(QMessageBox::Icon icon, const QString& text);

 private:
  CardSettings& m_settings;
  QComboBox* m_io;
  QComboBox* m_irq;
};

}  // namespace cardconf
