#include "filebrowser.h"

#include <QMenu>

// The browser's context menu.

QMenu *FileBrowser::getContextMenu(QWidget *parent, int index) {
  Q_UNUSED(parent);
  Q_UNUSED(index);
  return nullptr;
}
