#include "xsheetviewercontent.h"

#include "orientation.h"
#include "xsheetcommands.h"
#include "xsheetviewer.h"

void XsheetViewerContent::install() {
  static XsheetViewerContent content;
  XsheetPanelContent::install(&content);
  XsheetGUI::installXsheetCommands();
}

QWidget *XsheetViewerContent::createViewer(QWidget *parent) { return new XsheetViewer(parent); }

bool XsheetViewerContent::isVertical(const QWidget *viewer) const {
  const XsheetViewer *xsheetViewer = qobject_cast<const XsheetViewer *>(viewer);
  return !xsheetViewer || xsheetViewer->orientation()->isVerticalTimeline();
}

void XsheetViewerContent::flipOrientation(QWidget *viewer) {
  if (XsheetViewer *xsheetViewer = qobject_cast<XsheetViewer *>(viewer))
    xsheetViewer->flipOrientation();
}
