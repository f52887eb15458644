#include "breadcrumbarea.h"
#include "xsheetcommands.h"

#include "xsheetviewer.h"

namespace XsheetGUI {

BreadcrumbArea::BreadcrumbArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_viewer(parent) {
  setObjectName("breadcrumbArea");
}

void BreadcrumbArea::showBreadcrumbs(bool show) { setVisible(show); }

void BreadcrumbArea::updateBreadcrumbs() {}

}  // namespace XsheetGUI

void XsheetGUI::installBreadcrumbCommand() {}
