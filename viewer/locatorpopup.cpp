#include "locatorpopup.h"

#include "sceneviewer.h"

#include "fullscreenwidget.h"
#include "tapp.h"

#include <QVBoxLayout>

LocatorPopup::LocatorPopup(QWidget *parent) : QDialog(parent) {
  setObjectName("LocatorPopup");
  setWindowTitle(tr("Locator"));
  m_host   = new ImageUtils::FullScreenWidget(this);
  m_viewer = new SceneViewer(m_host);
  m_host->setWidget(m_viewer);
  m_viewer->setIsLocator();

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_host);
  resize(400, 300);
}

LocatorPopup::~LocatorPopup() {
  if (TApp::instance()->getActiveLocator() == this) TApp::instance()->setActiveLocator(nullptr);
}

void LocatorPopup::onChangeViewAff(const TPointD &pos) {
  const TAffine scene = m_viewer->getSceneMatrix();
  const TAffine centred(scene.a11, 0, -pos.x * scene.a11, 0, scene.a22, -pos.y * scene.a22);
  m_viewer->m_viewAff[SceneViewer::SCENE_VIEWMODE] = centred;
  m_viewer->m_viewAff[SceneViewer::LEVEL_VIEWMODE] = centred;
  m_viewer->update();
}

void LocatorPopup::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  TApp::instance()->setActiveLocator(this);
}

void LocatorPopup::hideEvent(QHideEvent *event) {
  if (TApp::instance()->getActiveLocator() == this) TApp::instance()->setActiveLocator(nullptr);
  QDialog::hideEvent(event);
}
