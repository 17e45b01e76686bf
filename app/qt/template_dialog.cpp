/*
 * Builds the child widgets of a dialog from a layout record. The constructor first sets the font
 * and measures it, since every later position and size is scaled by those two measures. It then
 * makes one widget per item and files it under its id, the key by which derived dialogs and the
 * picture functions find it again.
 */
#include "app/qt/template_dialog.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "app/qt/clip_player.h"

TemplateDialog::TemplateDialog(const ResourceLibrary& resources, int dialogId, QWidget* parent)
    : QDialog(parent), m_resources(resources) {
  const ScanvetResDialogTemplate* layout = resources.Dialog(dialogId);
  // Without a layout the dialog stays empty and each lookup by id gives null.
  if (!layout) return;
  setWindowTitle(QString::fromUtf8(layout->title));
  QFont font(QString::fromUtf8(layout->font_name), layout->font_points);
  setFont(font);
  // Dialog units as the system defines them: the average width over the
  // alphabet, rounded up, and the character height, in whole pixels.
  const QFontMetrics metrics(font);
  // The whole-number division by 26 gives twice the average, and adding 1 before halving rounds a
  // half up: 390 pixels give 15, then 16 / 2 = 8.
  m_charWidth = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  m_charHeight = metrics.height();
  setFixedSize(ToPixels(0, 0, layout->width, layout->height).size());

  QWidget* groupBox = nullptr;
  for (int i = 0; i < layout->item_count; ++i) {
    QWidget* widget = MakeItem(layout->items[i]);
    if (layout->items[i].kind == SCANVET_RES_GROUP_BOX) groupBox = widget;
  }
  // The frame lies behind the lines and pictures it surrounds.
  if (groupBox) groupBox->lower();
}

QRect TemplateDialog::ToPixels(int x, int y, int width, int height) const {
  // The measures are doubles, so nothing is cut off before rounding: 50 units at a width of 7 are
  // 87.5, which becomes 88.
  auto px = [this](int dlu) { return static_cast<int>(std::lround(dlu * m_charWidth / 4)); };
  auto py = [this](int dlu) { return static_cast<int>(std::lround(dlu * m_charHeight / 8)); };
  return QRect(px(x), py(y), px(width), py(height));
}

QWidget* TemplateDialog::MakeItem(const ScanvetResDialogItem& item) {
  const QString text = QString::fromUtf8(item.text);
  QWidget* widget = nullptr;
  switch (item.kind) {
    case SCANVET_RES_STATIC_TEXT: {
      auto* label = new QLabel(text, this);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      widget = label;
      break;
    }
    case SCANVET_RES_PUSH_BUTTON:
    case SCANVET_RES_DEFAULT_PUSH_BUTTON: {
      auto* button = new QPushButton(text, this);
      // Qt makes buttons in a dialog auto-default, which would let a focused button take Enter
      // from the one the layout chose.
      button->setAutoDefault(false);
      button->setDefault(item.kind == SCANVET_RES_DEFAULT_PUSH_BUTTON);
      widget = button;
      break;
    }
    case SCANVET_RES_PICTURE:
    case SCANVET_RES_ICON: {
      auto* label = new QLabel(this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      widget = label;
      break;
    }
    case SCANVET_RES_ANIMATION:
      widget = new ClipPlayer(this);
      break;
    case SCANVET_RES_LIST_BOX:
      widget = new QListWidget(this);
      break;
    case SCANVET_RES_GROUP_BOX:
      widget = new QGroupBox(text, this);
      break;
    default:
      // An unknown kind gets no widget and no entry in the map.
      return nullptr;
  }
  widget->setObjectName(QString::number(item.id));
  widget->setGeometry(ToPixels(item.x, item.y, item.width, item.height));
  widget->setVisible((item.flags & SCANVET_RES_VISIBLE) != 0);
  // The entry must be there before ShowImage, which looks the label up by its id.
  m_items[item.id] = widget;
  if (item.resource != 0) ShowImage(*this, item.id, item.resource);
  return widget;
}

QWidget* TemplateDialog::Item(int id) const {
  auto found = m_items.find(id);
  return found == m_items.end() ? nullptr : found->second;
}

QPixmap TemplateDialog::Image(int id) const {
  QPixmap pixmap;
  // Data that does not decode leaves the pixmap null, just as a missing picture does.
  if (auto png = m_resources.Image(id)) pixmap.loadFromData(png->data(), static_cast<uint>(png->size()), "PNG");
  return pixmap;
}

void ShowImage(const TemplateDialog& dialog, int labelId, int imageId) {
  auto* label = dialog.ItemAs<QLabel>(labelId);
  if (!label) return;
  if (imageId == 0) {
    label->clear();
    return;
  }
  // A picture control takes the size of its picture.
  const QPixmap pixmap = dialog.Image(imageId);
  // A null pixmap shrinks the label to nothing in the next step.
  label->setPixmap(pixmap);
  label->resize(pixmap.size());
}
