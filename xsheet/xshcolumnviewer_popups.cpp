// The column settings popups (opacity, colour filter, clipping mask, volume)
// and the pegbar parent and handle choosers of the column headers.

#include "xshcolumnviewer.h"

#include <QPoint>

namespace XsheetGUI {

void ColumnArea::createChoosers() {}
void ColumnArea::openSettingsPopup(int, const QPoint &) {}
void ColumnArea::openParentChooser(int) {}
void ColumnArea::openHandleChooser(int) {}
void ColumnArea::openTransparencyPopup() {}
void ColumnArea::openSoundColumnPopup() {}

}  // namespace XsheetGUI
