#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <map>

#include "app/resource_library.h"

// A dialog built from a layout of the resource library: the title, the font,
// and every item at its place, dialog units turned into pixels through the
// dialog font (x px = dlu * average character width / 4, y px = dlu *
// character height / 8). Items are found by their id, which is also their
// object name.
class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // The layout must exist: start-up checks every dialog the program needs.
  TemplateDialog(const ResourceLibrary& resources, int dialogId, QWidget* parent = nullptr);

  QWidget* Item(int id) const;
  template <typename T>
  T* ItemAs(int id) const {
    return qobject_cast<T*>(Item(id));
  }

  // A picture or icon of the library at its own size; null when it has none.
  QPixmap Image(int id) const;

 protected:
  QRect ToPixels(int x, int y, int width, int height) const;
  const ResourceLibrary& Resources() const { return m_resources; }

 private:
  QWidget* MakeItem(const ScanvetResDialogItem& item);

  const ResourceLibrary& m_resources;
  double m_charWidth = 0;
  double m_charHeight = 0;
  std::map<int, QWidget*> m_items;
};

// Shows `label` the picture `id` (none for 0).
void ShowImage(const TemplateDialog& dialog, int labelId, int imageId);
