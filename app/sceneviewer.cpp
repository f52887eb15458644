#include "sceneviewer.h"

#include "tapp.h"
#include "toolhandle.h"

#include <QMouseEvent>

SceneViewer::SceneViewer(QWidget *parent) : TTool::Viewer(parent) {
  setObjectName("SceneViewer");
}

SceneViewer::~SceneViewer() {
  if (TApp::instance()->getActiveViewer() == this) TApp::instance()->setActiveViewer(nullptr);
}

void SceneViewer::resetNavigation() {
  if (m_dragging) {
    m_resetOnRelease = true;
    return;
  }
  m_panning  = false;
  m_rotating = false;
  TApp::instance()->getCurrentTool()->setTempToolActive(false);
  TApp::instance()->refreshStatusBar();
}

void SceneViewer::showEvent(QShowEvent *event) {
  TTool::Viewer::showEvent(event);
  TApp::instance()->setActiveViewer(this);
}

void SceneViewer::enterEvent(QEvent *event) {
  TTool::Viewer::enterEvent(event);
  TApp::instance()->setActiveViewer(this);
}

void SceneViewer::mousePressEvent(QMouseEvent *event) {
  m_dragging = true;
  TTool::Viewer::mousePressEvent(event);
}

void SceneViewer::mouseReleaseEvent(QMouseEvent *event) {
  m_dragging = false;
  TTool::Viewer::mouseReleaseEvent(event);
  if (m_resetOnRelease) {
    m_resetOnRelease = false;
    resetNavigation();
  }
}
