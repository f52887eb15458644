#pragma once

// What the view commands and the keyboard zoomer tests compare: the view
// state of a scene viewer and the signals it sent, taken from two viewers
// of the same size, one reached directly and one through the command.

#include "commandmanager.h"
#include "fullscreenwidget.h"
#include "sceneviewer.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The view state a command or key may change, as text.
inline QString viewStateText(const SceneViewer *viewer) {
  QStringList parts;
  for (const TAffine &a : viewer->m_viewAff)
    parts << QString("aff(%1 %2 %3 %4 %5 %6)")
                 .arg(a.a11, 0, 'g', 9)
                 .arg(a.a12, 0, 'g', 9)
                 .arg(a.a13, 0, 'g', 9)
                 .arg(a.a21, 0, 'g', 9)
                 .arg(a.a22, 0, 'g', 9)
                 .arg(a.a23, 0, 'g', 9);
  parts << QString("rot(%1 %2)").arg(viewer->m_rotationAngle[0]).arg(viewer->m_rotationAngle[1]);
  parts << QString("flip(%1 %2)").arg(viewer->m_isFlippedX).arg(viewer->m_isFlippedY);
  return parts.join(' ');
}

// Out of the rest state (zoomed, panned, rotated, mirrored), so that every
// view operation changes it.
inline void moveViewAway(SceneViewer *viewer) {
  for (TAffine &aff : viewer->m_viewAff)
    aff = TTranslation(37, -21) * TScale(2.5) * TRotation(30);
  viewer->m_rotationAngle[0] = viewer->m_rotationAngle[1] = 30;
  viewer->m_isFlippedX                                     = true;
  viewer->m_isFlippedY                                     = false;
}

// The view commands without a default shortcut get one, as a user gives
// them; false when one is refused.
inline bool giveViewShortcuts() {
  CommandManager *commands = CommandManager::instance();
  return commands->setShortcut("T_FlipX", "Shift+H") &&
         commands->setShortcut("T_FlipY", "Shift+V") &&
         commands->setShortcut("T_ZoomReset", "Shift+Z") &&
         commands->setShortcut("T_RotateReset", "Shift+R") &&
         commands->setShortcut("T_PositionReset", "Shift+P");
}

// A viewer in its host, not shown, at a fixed size, put out of its rest
// state (zoomed, panned, rotated, mirrored) so that every reset changes it.
class StateViewer {
public:
  std::unique_ptr<ImageUtils::FullScreenWidget> host;
  SceneViewer *viewer = nullptr;
  std::unique_ptr<QSignalSpy> zoomSpy, flipHSpy, flipVSpy, naviSpy;

  StateViewer() : host(new ImageUtils::FullScreenWidget()) {
    viewer = new SceneViewer(host.get());
    host->setWidget(viewer);
    host->resize(400, 300);
    viewer->resize(400, 300);
    moveViewAway(viewer);
    zoomSpy.reset(new QSignalSpy(viewer, &SceneViewer::onZoomChanged));
    flipHSpy.reset(new QSignalSpy(viewer, &SceneViewer::onFlipHChanged));
    flipVSpy.reset(new QSignalSpy(viewer, &SceneViewer::onFlipVChanged));
    naviSpy.reset(new QSignalSpy(viewer, &SceneViewer::refreshNavi));
  }

  // The view state and the signal counts, as text, for comparison.
  QString state() const {
    return viewStateText(viewer) + QString(" signals(%1 %2 %3 %4)")
                                       .arg(zoomSpy->count())
                                       .arg(flipHSpy->count())
                                       .arg(flipVSpy->count())
                                       .arg(naviSpy->count());
  }
};
