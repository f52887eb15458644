#include "layerheaderpanel.h"

#include "iconutils.h"
#include "orientation.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "xsheetviewer.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

enum LayerHeaderToggle { CamstandToggle = 1, PreviewToggle = 2, LockToggle = 3 };

QToolButton *layerHeaderButton(QWidget *parent, const char *name, const char *icon) {
  Preferences *prefs = Preferences::instance();
  const bool minimum = !prefs->getBoolValue(showDragBars) &&
                       prefs->getStringValue(timelineLayoutPreference) == "NoDragMinimum";
  QToolButton *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setStyleSheet("QToolButton { padding: 0px; margin: 0px; }");
  button->setFixedSize(minimum ? QSize(18, 18) : QSize(20, 20));
  button->setIconSize(minimum ? QSize(14, 14) : QSize(16, 16));
  button->setIcon(createQIcon(icon));
  return button;
}

}  // namespace

LayerHeaderPanel::LayerHeaderPanel(XsheetViewer *viewer, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(viewer) {
  setObjectName("layerHeaderPanel");
  m_previewButton  = layerHeaderButton(this, "previewButton", "preview");
  m_camstandButton = layerHeaderButton(this, "camstandButton", "table");
  m_lockButton     = layerHeaderButton(this, "lockButton", "lock_on");

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_previewButton);
  layout->addWidget(m_camstandButton);
  layout->addWidget(m_lockButton);
  layout->addStretch();

  connect(m_previewButton, &QToolButton::clicked, this, &LayerHeaderPanel::onPreviewClicked);
  connect(m_camstandButton, &QToolButton::clicked, this, &LayerHeaderPanel::onCamstandClicked);
  connect(m_lockButton, &QToolButton::clicked, this, &LayerHeaderPanel::onLockClicked);
}

LayerHeaderPanel::~LayerHeaderPanel() {}

void LayerHeaderPanel::showOrHide(const Orientation *o) {
  setVisible(!o->rect(PredefinedRect::LAYER_HEADER_PANEL).isEmpty());
}

void LayerHeaderPanel::onPreviewClicked() { toggleColumnVisibility(PreviewToggle); }

void LayerHeaderPanel::onCamstandClicked() { toggleColumnVisibility(CamstandToggle); }

void LayerHeaderPanel::onLockClicked() { toggleColumnVisibility(LockToggle); }

void LayerHeaderPanel::toggleColumnVisibility(int visibilityFlag) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (xsh && xsh->getColumnCount() > 0) {
    const int first = Preferences::instance()->isXsheetCameraColumnVisible() ? -1 : 0;
    bool soundCamstandChanged = false;
    for (int col = first; col < xsh->getColumnCount(); ++col) {
      if (col >= 0 && xsh->isColumnEmpty(col)) continue;
      TXshColumn *column = xsh->getColumn(col);
      if (!column) continue;
      // Each column flips by itself, so mixed states stay mixed.
      switch (visibilityFlag) {
      case PreviewToggle:
        column->setPreviewVisible(!column->isPreviewVisible(true));
        break;
      case CamstandToggle:
        column->setCamstandVisible(!column->isCamstandVisible(true));
        if (column->getSoundColumn()) soundCamstandChanged = true;
        break;
      case LockToggle:
        column->lock(!column->isLocked(true));
        break;
      }
    }
    TApp *app = TApp::instance();
    if (soundCamstandChanged) app->getCurrentXsheet()->notifyXsheetSoundChanged();
    app->getCurrentScene()->notifySceneChanged();
    app->getCurrentXsheet()->notifyXsheetChanged();
  }
  m_viewer->updateColumnArea();
  update();
}
