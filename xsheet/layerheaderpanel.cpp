#include "layerheaderpanel.h"

#include "orientation.h"
#include "xsheetviewer.h"

LayerHeaderPanel::LayerHeaderPanel(XsheetViewer *viewer, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(viewer) {
  setObjectName("layerHeaderPanel");
}

LayerHeaderPanel::~LayerHeaderPanel() {}

void LayerHeaderPanel::showOrHide(const Orientation *o) {
  QRect rect = o->rect(PredefinedRect::LAYER_HEADER_PANEL);
  setVisible(!(rect.right() < rect.left() || rect.bottom() < rect.top()));
}

void LayerHeaderPanel::toggleColumnVisibility(int) {}

void LayerHeaderPanel::onPreviewClicked() { toggleColumnVisibility(2); }
void LayerHeaderPanel::onCamstandClicked() { toggleColumnVisibility(1); }
void LayerHeaderPanel::onLockClicked() { toggleColumnVisibility(3); }
