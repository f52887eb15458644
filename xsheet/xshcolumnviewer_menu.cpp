// The column header context menus, the camera column's popup and camera
// switch, and the subsampling of raster levels.

#include "xshcolumnviewer.h"

#include <QContextMenuEvent>
#include <QPoint>

namespace XsheetGUI {

void ColumnArea::createMenuActions() {}
void ColumnArea::contextMenuEvent(QContextMenuEvent *event) { QWidget::contextMenuEvent(event); }
void ColumnArea::openCameraColumnPopup(QPoint) {}
void ColumnArea::onSubSampling(QAction *) {}
void ColumnArea::onCameraColumnChangedTriggered() {}
void ColumnArea::onCameraColumnLockToggled(bool) {}
void ColumnArea::onXsheetCameraChange(int) {}
void ColumnArea::onMenuAboutToHide() {}
void ColumnArea::onResetContextMenuTarget() {}

}  // namespace XsheetGUI
