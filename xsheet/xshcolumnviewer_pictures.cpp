// Pictures of the column headers: thumbnails, filter colour chips, clipping
// mask badges, the sound icon with its volume scale and the folder arrows.

#include "xshcolumnviewer.h"

#include <QPixmap>

namespace XsheetGUI {

QPixmap ColumnArea::getColumnIcon(int) { return QPixmap(); }

void ColumnArea::DrawHeader::drawThumbnail(QPixmap &) const {}
void ColumnArea::DrawHeader::drawSoundIcon(bool) const {}
void ColumnArea::DrawHeader::drawVolumeControl(double) const {}
void ColumnArea::DrawHeader::drawFolderStatusIcon(bool) const {}
void ColumnArea::DrawHeader::drawFilterColor() const {}
void ColumnArea::DrawHeader::drawClippingMask() const {}

}  // namespace XsheetGUI
