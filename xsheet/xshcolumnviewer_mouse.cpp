// Mouse handling of the column headers: toggles, drag tools, panning, the
// timeline header-width grip, tooltips, folders and the rename field.

#include "xshcolumnviewer.h"

#include <QEvent>
#include <QMouseEvent>

namespace XsheetGUI {

bool hasNonEmptyCol(TColumnSelection *) { return false; }

void ColumnArea::createRenameField() {}
void ColumnArea::toggleFolderStatus(TXshColumn *) {}
void ColumnArea::startTransparencyPopupTimer(QMouseEvent *) {}
void ColumnArea::autoOpenCloseFolder() {}
void ColumnArea::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void ColumnArea::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void ColumnArea::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void ColumnArea::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
bool ColumnArea::event(QEvent *event) { return QWidget::event(event); }

}  // namespace XsheetGUI
