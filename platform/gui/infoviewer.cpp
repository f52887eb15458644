#include "infoviewer.h"

#include "tfilepath.h"

InfoViewer::InfoViewer(QWidget *parent) : QDialog(parent) {}

InfoViewer::~InfoViewer() {}

bool InfoViewer::setItem(TXshLevel *level, TPalette *palette, const TFilePath &path) {
  Q_UNUSED(level);
  Q_UNUSED(palette);
  Q_UNUSED(path);
  return false;
}
