// Pointer input of the scene viewer: every mouse and pen event becomes one
// tool event and passes the viewer's own handlers (navigation drags, 3D view
// handles, the preview sub-camera, the compare lines, the live-view zoom
// point) before the current tool gets it. The pen runs through a small state
// machine (None, Touched, StartStroke, OnStroke, Released) so that a lost or
// doubled event never leaves a stroke open.

#include "sceneviewer.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "locatorpopup.h"
#include "preferences.h"
#include "subcameramanager.h"
#include "stopmotionliveview.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tgl.h"
#include "tmouseevent.h"
#include "tobjecthandle.h"
#include "toolcursor.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "touchgestures.h"
#include "ttool.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTimer>
#include <qopengl.h>

#include <cmath>

namespace {

bool eventsIsLevelTool(const TTool *tool) {
  return tool->getToolType() & (TTool::LevelReadTool | TTool::LevelWriteTool);
}

// The current tool when it can take events, else null.
TTool *eventsEnabledTool() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  return tool && tool->isEnabled() ? tool : nullptr;
}

void eventsSetToolBusy(bool busy) { TApp::instance()->getCurrentTool()->setToolBusy(busy); }

void eventsRunCommand(const char *id) { CommandManager::instance()->execute(id); }

bool eventsIsCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The preview sub-camera editor's press; false when it consumed the press.
bool eventsSubCameraPress(SceneViewer *viewer, const TMouseEvent &event) {
  return PreviewSubCameraManager::instance()->mousePressEvent(viewer, event);
}
// Its move; true only when the viewer should go on (the middle button pans).
bool eventsSubCameraMove(SceneViewer *viewer, const TMouseEvent &event) {
  return PreviewSubCameraManager::instance()->mouseMoveEvent(viewer, event);
}
// Its release; false when it consumed the release.
bool eventsSubCameraRelease(SceneViewer *viewer) {
  return PreviewSubCameraManager::instance()->mouseReleaseEvent(viewer);
}
// Centres the active locator's viewer on the stage point.
void eventsLocatorFollow(const TPointD &pos) {
  if (LocatorPopup *locator = TApp::instance()->getActiveLocator()) locator->onChangeViewAff(pos);
}

}  // namespace

// ---------------------------------------------------------------------------
// Building the tool events

namespace {

TMouseEvent eventsFromMouse(SceneViewer *viewer, const QMouseEvent *event) {
  const double r = viewer->getDevPixRatio();
  const double H = viewer->getDevPixHeight();
  const double x = std::round(event->localPos().x());
  const double y = std::round(event->localPos().y());
  TMouseEvent e;
  e.m_pos      = TPointD(r * x, (H - 1) - r * y);
  e.m_mousePos = QPointF(x, y);
  e.m_pressure = 1.0;
  e.setModifiers(event->modifiers());
  e.m_buttons = event->buttons();
  e.m_button  = event->button();
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Qt mouse events

void SceneViewer::mousePressEvent(QMouseEvent *event) {
  // A real mouse press after the pen only hovered: the pen is done, the
  // press is the mouse's own (else the first click after a hover is lost).
  if (m_tabletEvent && event->source() == Qt::MouseEventNotSynthesized &&
      (m_tabletState == None || m_tabletState == Released))
    m_tabletEvent = false;
  if (m_tabletEvent) return;
  if (m_gestureActive && m_touchDevice == QTouchDevice::TouchScreen) return;
  m_mouseState = Touched;
  onPress(eventsFromMouse(this, event));
}

void SceneViewer::mouseMoveEvent(QMouseEvent *event) {
  if (m_tabletEvent) return;
  if (m_gestureActive && m_touchDevice == QTouchDevice::TouchScreen) return;
  // Buttons held but no press seen: the press went elsewhere.
  if (event->buttons() != Qt::NoButton && m_mouseButton == Qt::NoButton) return;
  onMove(eventsFromMouse(this, event));
}

void SceneViewer::mouseReleaseEvent(QMouseEvent *event) {
  if (m_tabletEvent) {
    // The mouse events Qt makes from the pen: the pen's own release did the
    // work; once the stroke is over the mouse path opens again.
    if (m_tabletState == None || m_tabletState == Released) m_tabletEvent = false;
    return;
  }
  if (m_gestureActive && m_touchDevice == QTouchDevice::TouchScreen) {
    // The end of a tap.
    Preferences *prefs = Preferences::instance();
    switch (ViewerInput::tapCommand(m_touchPoints, prefs->getIntValue(gestureUndoMethod),
                                    prefs->getIntValue(gestureRedoMethod))) {
    case ViewerInput::TouchCommand::Undo:
      eventsRunCommand("MI_Undo");
      break;
    case ViewerInput::TouchCommand::Redo:
      eventsRunCommand("MI_Redo");
      break;
    case ViewerInput::TouchCommand::None:
      break;
    }
    m_gestureActive = false;
    m_touchPoints   = 0;
    m_rotating = m_zooming = m_panning = false;
    m_scaleFactor   = 0;
    m_rotationDelta = 0;
    return;
  }
  if (m_mouseState != None) m_mouseState = Released;
  onRelease(eventsFromMouse(this, event));
}

void SceneViewer::mouseDoubleClickEvent(QMouseEvent *event) {
  if (m_gestureActive) {
    fitToCamera();
    m_gestureActive = false;
    return;
  }
  if (m_freezedStatus != NO_FREEZED) return;
  if (TApp::instance()->getCurrentFrame()->getFrame() == -1) return;
  TTool *tool = eventsEnabledTool();
  if (!tool || event->button() != Qt::LeftButton) return;
  const double r = getDevPixRatio();
  const QPointF pos(std::round(event->localPos().x()) * r, std::round(event->localPos().y()) * r);
  const TMouseEvent e = eventsFromMouse(this, event);
  tool->setViewer(this);
  tool->onSetViewer();
  tool->leftButtonDoubleClick(toolPosition(tool, pos), e);
}

// ---------------------------------------------------------------------------
// Pen events

TMouseEvent SceneViewer::tabletToolEvent(const QTabletEvent *event, bool highFrequency) {
  const float r = float(getDevPixRatio());
  const float H = float(getDevPixHeight());
  const QPointF pos = event->posF();
  TMouseEvent e;
  e.m_pos      = TPointD(r * float(pos.x()), (H - 1.0f) - r * float(pos.y()));
  e.m_mousePos = pos;
  e.m_pressure = m_pressure;
  e.m_tiltX    = m_tiltX;
  e.m_tiltY    = m_tiltY;
  e.m_rotation = m_rotation;
  e.setModifiers(event->modifiers());
  e.m_buttons        = event->buttons();
  e.m_button         = event->button();
  e.m_isTablet       = true;
  e.m_isHighFrequent = highFrequency;
  if ((e.m_buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) && e.m_pressure != 0)
    eventsSetToolBusy(true);
  return e;
}

void SceneViewer::tabletEvent(QTabletEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;
  m_tabletEvent = true;
  if (m_tabletState != None) {
    m_pressure = event->pressure();
    m_tiltX    = event->xTilt();
    m_tiltY    = event->yTilt();
    m_rotation = event->rotation();
  }
  m_tabletMove = false;

  // The eraser end of the pen selects the eraser while it is used.
  ToolHandle *toolHandle = TApp::instance()->getCurrentTool();
  if (event->pointerType() == QTabletEvent::Eraser) {
    if (!m_eraserPointerOn && toolHandle->getToolName() != "T_Eraser") {
      m_backupTool = toolHandle->getToolName();
      toolHandle->setTool("T_Eraser");
      m_eraserPointerOn = true;
    }
  } else if (m_eraserPointerOn) {
    toolHandle->setTool(m_backupTool);
    m_eraserPointerOn = false;
  }

  switch (event->type()) {
  case QEvent::TabletPress:
    if (event->button() == Qt::LeftButton) {
      if (m_tabletState == None || m_tabletState == Released) {
        const TMouseEvent e = tabletToolEvent(event, false);
        m_tabletState       = Touched;
        onPress(e);
      } else if (m_tabletState == Touched)
        m_tabletState = StartStroke;
    } else {
      m_tabletEvent = false;
      if (event->button() == Qt::RightButton) {
        m_mouseButton = Qt::NoButton;
        const QPoint pos(qRound(event->posF().x()), qRound(event->posF().y()));
        const QPoint globalPos(qRound(event->globalPosF().x()), qRound(event->globalPosF().y()));
        onContextMenu(pos, globalPos);
      }
    }
    event->accept();
    break;
  case QEvent::TabletRelease:
    if (m_tabletState == StartStroke || m_tabletState == OnStroke) {
      m_tabletState       = Released;
      const TMouseEvent e = tabletToolEvent(event, false);
      onRelease(e);
    } else
      m_tabletEvent = false;
    event->accept();
    break;
  case QEvent::TabletMove: {
    const QPointF pos = event->posF() * getDevPixRatio();
    if (pos != m_lastMousePos) {
      TMouseEvent e = tabletToolEvent(event, m_isBusyOnTabletMove);
      if (!m_isBusyOnTabletMove) {
        m_isBusyOnTabletMove = true;
        QTimer::singleShot(20, this, &SceneViewer::releaseBusyOnTabletMove);
      }
      if (m_tabletState == OnStroke && event->pressure() == 0) {
        // The pen left the surface without a release: close the stroke.
        m_tabletState = Released;
        e.m_button    = Qt::LeftButton;
        onRelease(e);
      } else {
        m_tabletMove = true;
        onMove(e);
      }
    }
    // A hover stays unaccepted so that it also reaches the mouse path.
    if (event->buttons() != Qt::NoButton)
      event->accept();
    else
      event->ignore();
    break;
  }
  default:
    break;
  }
}

// ---------------------------------------------------------------------------
// The stroke itself

TPointD SceneViewer::toolPosition(TTool *tool, const QPointF &devicePos) const {
  const TPointD world = winToWorld(devicePos);
  TPointD p           = tool->getMatrix().inv() * world;
  if (eventsIsLevelTool(tool) && !TApp::instance()->getCurrentObject()->isSpline()) {
    if (m_dpiScale.x != 0) p.x /= m_dpiScale.x;
    if (m_dpiScale.y != 0) p.y /= m_dpiScale.y;
  }
  return p;
}

void SceneViewer::bindTool(TTool *tool) {
  tool->setViewer(this);
  tool->onSetViewer();
}

void SceneViewer::onPress(const TMouseEvent &event) {
  m_dragging     = true;
  const double r = getDevPixRatio();

  // The navigation tools move the view and draw nothing: a left drag with
  // one of them current navigates as with its key held.
  if (event.m_button == Qt::LeftButton && m_mousePanning == 0 && m_mouseZooming == 0 &&
      m_mouseRotating == 0 && m_mouseScrubbing == 0 && m_freezedStatus == NO_FREEZED) {
    const QString tool = TApp::instance()->getCurrentTool()->getToolName();
    int *mode          = tool == "T_Hand"     ? &m_mousePanning
                         : tool == "T_Zoom"   ? &m_mouseZooming
                         : tool == "T_Rotate" ? &m_mouseRotating
                                              : nullptr;
    if (mode) {
      *mode              = 1;
      m_navigatingByTool = true;
    }
  }

  // A held navigation key: the press only records the button, the drag
  // navigates.
  if (m_mousePanning > 0 || m_mouseZooming > 0 || m_mouseRotating > 0 || m_mouseScrubbing > 0) {
    m_mouseButton   = event.m_button;
    m_buttonClicked = true;
    m_pos           = event.m_mousePos * r;
    if (m_tabletState == Touched)
      m_tabletState = StartStroke;
    else if (event.m_button == Qt::LeftButton)
      m_mouseState = StartStroke;
    return;
  }

  if (m_mouseButton != Qt::NoButton) {
    if (event.m_isTablet && m_mouseState != None)
      m_mouseState = None;
    else {
      // The release of the last press never came: finish that stroke first.
      TMouseEvent lost = event;
      lost.m_button    = m_mouseButton;
      onRelease(lost);
      m_dragging = true;
      if (m_buttonClicked) return;
    }
  } else if (m_buttonClicked)
    return;

  m_buttonClicked = true;
  m_toolSwitched  = false;
  if (m_freezedStatus != NO_FREEZED) return;

  m_mouseButton = event.m_button;
  m_pos         = event.m_mousePos * r;

  if (event.m_isTablet && event.m_button == Qt::MiddleButton &&
      (event.m_buttons & Qt::LeftButton))
    return;

  if (m_mouseButton == Qt::LeftButton) {
    if (is3DView() && m_current3DDevice != NONE) return;  // the release switches the view
    if (m_editPreviewSubCamera) {
      if (!eventsSubCameraPress(this, event)) {
        if (m_tabletState == Touched) m_tabletState = StartStroke;
        return;
      }
    } else if (m_visualSettings.m_doCompare) {
      const double W = getDevPixWidth(), H = getDevPixHeight();
      if (std::abs(m_pos.x() - W * m_compareSettings.m_compareX) < 20) {
        m_compareSettings.m_dragCompareX = true;
        m_compareSettings.m_compareY     = 0.01;
        invalidateAll();
        m_tabletEvent = false;
        m_tabletState = None;
        return;
      }
      if (std::abs((H - m_pos.y()) - H * m_compareSettings.m_compareY) < 20) {
        m_compareSettings.m_dragCompareY = true;
        m_compareSettings.m_compareX     = 0.01;
        invalidateAll();
        m_tabletEvent = false;
        m_tabletState = None;
        return;
      }
      m_compareSettings.m_dragCompareX = m_compareSettings.m_dragCompareY = false;
    }
  }

  if (m_freezedStatus != NO_FREEZED) return;

  if (m_stopMotion && m_stopMotion->isPickLiveViewZoom()) {
    m_stopMotion->makeZoomPoint(winToWorld(m_pos));
    return;
  }

  TTool *tool = eventsEnabledTool();
  if (!tool) {
    m_tabletEvent = false;
    m_tabletState = None;
    return;
  }
  bindTool(tool);
  if (m_mouseButton == Qt::LeftButton && tool->preLeftButtonDown()) {
    // The tool handed over to another one.
    tool = eventsEnabledTool();
    if (!tool) {
      m_tabletEvent = false;
      m_tabletState = None;
      return;
    }
    bindTool(tool);
  }

  const TPointD p = toolPosition(tool, m_pos);
  if (event.m_isTablet && m_tabletState == Touched) {
    eventsSetToolBusy(true);
    tool->setCanUndo(false);
    m_tabletState = StartStroke;
    tool->leftButtonDown(p, event);
  } else if (m_mouseButton == Qt::LeftButton) {
    m_mouseState = StartStroke;
    eventsSetToolBusy(true);
    tool->setCanUndo(false);
    tool->leftButtonDown(p, event);
  }
  if (m_mouseButton == Qt::RightButton) tool->rightButtonDown(p, event);
}

void SceneViewer::onMove(const TMouseEvent &event) {
  if (m_freezedStatus != NO_FREEZED) return;
  if (m_mouseButton != Qt::NoButton && event.m_buttons == Qt::NoButton) {
    // The button came up where the release was not seen.
    TMouseEvent lost = event;
    lost.m_button    = m_mouseButton;
    onRelease(lost);
  }

  const double r  = getDevPixRatio();
  const QPointF q = event.m_mousePos * r;
  m_lastMousePos  = q;

  // Navigation drags armed by a held key.
  if (event.m_buttons == Qt::LeftButton) {
    if (m_mouseRotating > 0) {
      if (m_mouseRotating == 1) {
        m_mouseRotating = 2;
        m_oldPos        = winToWorld(q);
        m_angle         = 0;
        m_oldMousePos   = event.m_pos;
        m_dragging      = true;
        m_sw.start(true);
      } else
        mouseRotate(event);
      return;
    }
    if (m_mouseZooming > 0) {
      if (m_mouseZooming == 1) {
        m_mouseZooming = 2;
        m_oldY         = event.m_pos.y;
        m_center       = event.m_pos;
      } else
        mouseZoom(event);
      return;
    }
    if (m_mousePanning > 0) {
      if (m_mousePanning == 1) {
        m_mousePanning = 2;
        m_oldPos       = event.m_pos;
        m_sw.start(true);
      } else
        mousePan(event);
      return;
    }
    if (m_mouseScrubbing > 0) {
      if (m_mouseScrubbing == 1) {
        m_mouseScrubbing = 2;
        m_oldPos         = event.m_pos;
      } else
        mouseScrub(event);
      setToolCursor(this, ToolCursor::ScrubCursor);
      return;
    }
  } else {
    if (m_mouseZooming > 0) {
      setToolCursor(this, ToolCursor::ZoomCursor);
      return;
    }
    if (m_mouseRotating > 0) {
      setToolCursor(this, ToolCursor::RotateCursor);
      return;
    }
  }
  if (m_mousePanning > 0) {
    setToolCursor(this, ToolCursor::PanCursor);
    return;
  }
  if (m_mouseScrubbing > 0) {
    setToolCursor(this, ToolCursor::ScrubCursor);
    return;
  }

  if (m_editPreviewSubCamera) {
    if (!eventsSubCameraMove(this, event)) {
      if (m_tabletState == StartStroke && m_tabletMove) m_tabletState = OnStroke;
      return;
    }
  }

  // The compare lines of the preview.
  if (m_visualSettings.m_doCompare && isPreviewEnabled()) {
    const double W = getDevPixWidth(), H = getDevPixHeight();
    if (std::abs(q.x() - W * m_compareSettings.m_compareX) < 20)
      setToolCursor(this, ToolCursor::ScaleHCursor);
    else if (std::abs((H - q.y()) - H * m_compareSettings.m_compareY) < 20)
      setToolCursor(this, ToolCursor::ScaleVCursor);
    if (m_compareSettings.m_dragCompareX || m_compareSettings.m_dragCompareY) {
      if (m_compareSettings.m_dragCompareX)
        m_compareSettings.m_compareX += (q.x() - m_pos.x()) / W;
      else
        m_compareSettings.m_compareY -= (q.y() - m_pos.y()) / H;
      m_compareSettings.m_compareX = std::min(1.0, std::max(0.0, m_compareSettings.m_compareX));
      m_compareSettings.m_compareY = std::min(1.0, std::max(0.0, m_compareSettings.m_compareY));
      invalidateAll();
      m_pos = q;
    }
    return;
  }

  if (m_mouseButton == Qt::NoButton || m_mouseButton == Qt::LeftButton) {
    bool handleCursor = false;
    if (is3DView()) {
      if (m_current3DDevice != NONE && m_mouseButton == Qt::LeftButton) return;
      if (m_mouseButton == Qt::NoButton) {
        const double side = 20 * r;
        auto over         = [&](const TPointD &at) {
          return q.x() >= at.x && q.x() <= at.x + side && q.y() >= at.y && q.y() <= at.y + side;
        };
        if (over(m_topRasterPos)) {
          m_current3DDevice = TOP_3D;
          handleCursor      = true;
        } else if (over(m_sideRasterPos)) {
          m_current3DDevice = m_phi3D > 0 ? SIDE_RIGHT_3D : SIDE_LEFT_3D;
          handleCursor      = true;
        } else
          m_current3DDevice = NONE;
        if (handleCursor) setToolCursor(this, ToolCursor::CURSOR_ARROW);
      }
    }

    if (event.m_buttons & Qt::MiddleButton) {
      const QPointF d = q - m_pos;
      // A first move far from nowhere is a jump, not a drag.
      if (!(m_pos == QPointF(0, 0) && std::abs(d.x()) + std::abs(d.y()) > 300)) {
        panQt(d);
        m_pos = q;
      }
      return;
    }

    if ((event.m_buttons & Qt::LeftButton) && m_stopMotion && m_stopMotion->isPickLiveViewZoom()) {
      m_stopMotion->makeZoomPoint(winToWorld(q));
      return;
    }
    TTool *tool = eventsEnabledTool();
    if (!tool) {
      m_tabletEvent = false;
      return;
    }
    bindTool(tool);
    const TPointD p = toolPosition(tool, q);
    if (!m_isLocator) eventsLocatorFollow(winToWorld(q));
    if ((m_tabletState == StartStroke || m_tabletState == OnStroke) && m_tabletMove) {
      if (m_toolSwitched) tool->leftButtonDown(p, event);
      tool->leftButtonDrag(p, event);
      m_tabletState = OnStroke;
    } else if (m_mouseButton == Qt::LeftButton) {
      if (m_toolSwitched) tool->leftButtonDown(p, event);
      tool->leftButtonDrag(p, event);
      m_mouseState = OnStroke;
    } else if (m_pressure == 0)
      tool->mouseMove(p, event);
    if (!handleCursor) setToolCursor(this, tool->getCursorId());
    if (m_stopMotion && m_stopMotion->isPickLiveViewZoom())
      setToolCursor(this, ToolCursor::ZoomCursor);
    m_tabletMove   = false;
    m_toolSwitched = false;
    m_pos          = q;
    return;
  }

  if (m_mouseButton == Qt::MiddleButton) {
    if (event.m_buttons & Qt::MiddleButton) {
      if (event.isShiftPressed() && event.isCtrlPressed()) {
        if (q.x() > m_pos.x())
          eventsRunCommand("MI_NextFrame");
        else if (q.x() < m_pos.x())
          eventsRunCommand("MI_PrevFrame");
      } else
        panQt(q - m_pos);
    } else
      m_mouseButton = Qt::NoButton;
    m_pos = q;
  }
}

void SceneViewer::onRelease(const TMouseEvent &event) {
  m_dragging         = false;
  ToolHandle *handle = TApp::instance()->getCurrentTool();

  if (m_mousePanning > 0 || m_mouseZooming > 0 || m_mouseRotating > 0 || m_mouseScrubbing > 0) {
    if (m_resetOnRelease) {
      m_mousePanning = m_mouseZooming = m_mouseRotating = m_mouseScrubbing = 0;
      handle->setTempToolActive(false);
      m_resetOnRelease   = false;
      m_navigatingByTool = false;
    } else if (m_navigatingByTool) {
      m_mousePanning = m_mouseZooming = m_mouseRotating = m_mouseScrubbing = 0;
      m_navigatingByTool = false;
    } else {
      if (m_mousePanning == 2) m_mousePanning = 1;
      if (m_mouseZooming == 2) m_mouseZooming = 1;
      if (m_mouseRotating == 2) m_mouseRotating = 1;
      if (m_mouseScrubbing == 2) m_mouseScrubbing = 1;
    }
    m_sw.stop();
    invalidateAll();
    invalidateToolStatus();
    m_buttonClicked = false;
    handle->setToolBusy(false);
    if (TTool *tool = handle->getTool()) tool->setCanUndo(true);
    doQuit();
    return;
  }

  if (!m_buttonClicked) {
    doQuit();
    return;
  }
  m_buttonClicked = false;
  if (m_stopMotion && m_stopMotion->isPickLiveViewZoom()) {
    doQuit();
    return;
  }

  TTool *tool = eventsEnabledTool();
  if (event.m_button == Qt::LeftButton && !tool && !m_editPreviewSubCamera &&
      !m_toolDisableReason.isEmpty())
    RkGui::warning(m_toolDisableReason);

  if (m_freezedStatus != NO_FREEZED || event.m_button != m_mouseButton) return;

  if (m_current3DDevice != NONE) {
    m_mouseButton = Qt::NoButton;
    m_tabletEvent = false;
    m_pressure = m_tiltX = m_tiltY = m_rotation = 0;
    switch (m_current3DDevice) {
    case SIDE_LEFT_3D:
      set3DLeftSideView();
      break;
    case SIDE_RIGHT_3D:
      set3DRightSideView();
      break;
    case TOP_3D:
      set3DTopView();
      break;
    default:
      break;
    }
    return;
  }

  // A sub-camera editor that consumed the release leaves the tool out.
  if (m_mouseButton == Qt::LeftButton && m_editPreviewSubCamera && !eventsSubCameraRelease(this)) {
    doQuit();
    return;
  }

  if (m_compareSettings.m_dragCompareX || m_compareSettings.m_dragCompareY) {
    m_compareSettings.m_dragCompareX = m_compareSettings.m_dragCompareY = false;
  } else {
    m_pos = QPointF(0, 0);
    if (tool) {
      bindTool(tool);
      const TPointD p = toolPosition(tool, m_lastMousePos);
      if (m_mouseButton == Qt::LeftButton || m_tabletState == Released) {
        if (!m_toolSwitched) tool->leftButtonUp(p, event);
        handle->setToolBusy(false);
        tool->setCanUndo(true);
      }
    }
  }
  doQuit();
}

void SceneViewer::doQuit() {
  m_mouseButton = Qt::NoButton;
  if (m_tabletState == Released) {
    m_tabletState = None;
    m_tabletEvent = false;
  } else if (m_tabletState != Touched)
    m_tabletState = None;
  m_mouseState = None;
  m_tabletMove = false;
  m_pressure = m_tiltX = m_tiltY = m_rotation = 0;
}

// ---------------------------------------------------------------------------
// Navigation drags

void SceneViewer::mousePan(const TMouseEvent &event) {
  if (m_sw.getTotalTime() < 10) return;
  m_sw.start(true);
  panQt(QPointF(event.m_pos.x - m_oldPos.x, -(event.m_pos.y - m_oldPos.y)));
  m_oldPos = event.m_pos;
}

void SceneViewer::mouseZoom(const TMouseEvent &event) {
  const double factor = ViewerInput::dragZoomFactor(event.m_pos.y - m_oldY);
  m_oldY              = event.m_pos.y;
  zoom(m_center, factor);
}

void SceneViewer::mouseRotate(const TMouseEvent &event) {
  if (m_sw.getTotalTime() <= 49) return;
  TAffine inv = getViewMatrix().inv();
  inv         = inv * TScale(m_isFlippedX ? -1 : 1, m_isFlippedY ? -1 : 1);
  m_center    = inv * TPointD(0, 0);
  m_sw.start(true);
  const TPointD w = winToWorld(event.m_mousePos * getDevPixRatio());
  if (is3DView()) {
    rotate3D((event.m_pos.x - m_oldMousePos.x) * 0.5, (event.m_pos.y - m_oldMousePos.y) * -0.5);
    m_oldMousePos = event.m_pos;
  } else {
    const double step = ViewerInput::rotationStep(w - m_center, m_oldPos - m_center);
    if (step != 0) {
      m_angle += step;
      rotate(m_center, m_angle);
    }
  }
  m_oldPos = w;
  // The next repaint shows the centre of the turn (drawRotationCentre).
  invalidateAll();
}

void SceneViewer::drawRotationCentre() {
  if (m_mouseRotating != 2 || is3DView()) return;
  TAffine inv = getViewMatrix().inv();
  inv         = inv * TScale(m_isFlippedX ? -1 : 1, m_isFlippedY ? -1 : 1);
  const double arm = 50 * std::sqrt(std::abs(inv.det()));
  const TAffine v  = getViewMatrix();
  glPushMatrix();
  tglMultMatrix(v);
  glLineWidth(GLfloat(getDevPixRatio()));
  glColor3d(0.2, 0.2, 0.2);
  glBegin(GL_LINES);
  glVertex2d(m_center.x - arm, m_center.y);
  glVertex2d(m_center.x + arm, m_center.y);
  glVertex2d(m_center.x, m_center.y - arm);
  glVertex2d(m_center.x, m_center.y + arm);
  glEnd();
  glLineWidth(1);
  glPopMatrix();
}

void SceneViewer::mouseScrub(const TMouseEvent &event) {
  const double dx = event.m_pos.x - m_oldPos.x;
  const int step  = ViewerInput::scrubStep(dx);
  if (step == 0) return;
  eventsRunCommand(step > 0 ? "MI_NextFrame" : "MI_PrevFrame");
  m_oldPos = event.m_pos;
}

// ---------------------------------------------------------------------------
// Enter and leave, tool switch, lost tablet

void SceneViewer::enterEvent(QEvent *) { onEnter(); }

void SceneViewer::leaveEvent(QEvent *) { onLeave(); }

void SceneViewer::onEnter() {
  if (m_isMouseEntered) return;
  m_isMouseEntered = true;
  TApp::instance()->setActiveViewer(this);
  updateDpiScale();
  if (m_freezedStatus != NO_FREEZED) return;
  invalidateToolStatus();
  if (TTool *tool = eventsEnabledTool()) {
    bindTool(tool);
    tool->updateMatrix();
    tool->onEnter();
  }
  if (!qobject_cast<QLineEdit *>(QApplication::focusWidget())) setFocus();
  invalidateAll();
}

void SceneViewer::onLeave() {
  if (!m_isMouseEntered) return;
  m_isMouseEntered = false;
  if (m_freezedStatus != NO_FREEZED) return;
  if (TTool *tool = eventsEnabledTool()) tool->onLeave();
  if (eventsIsCommandChecked("MI_ShiftTrace")) {
    if (TTool *shiftTrace = TTool::getTool("T_ShiftTrace", ToolHandle::KravoImage))
      shiftTrace->onLeave();
  }
  invalidateAll();
}

void SceneViewer::onToolSwitched() {
  m_toolSwitched = true;
  invalidateToolStatus();
  if (TTool *tool = TApp::instance()->getCurrentTool()->getTool()) {
    tool->updateMatrix();
    if (TTool::Viewer *viewer = tool->getViewer()) viewer->setGuidedStrokePickerMode(0);
  }
  onLevelChanged();
  invalidateAll();
}

void SceneViewer::resetTabletStatus() {
  if (!m_buttonClicked) return;
  m_buttonClicked = false;
  m_mouseButton   = Qt::NoButton;
  m_tabletState   = None;
  m_tabletEvent   = false;
  m_tabletMove    = false;
  m_pressure = m_tiltX = m_tiltY = m_rotation = 0;
  ToolHandle *handle = TApp::instance()->getCurrentTool();
  if (handle->isToolBusy()) handle->setToolBusy(false);
  if (TTool *tool = handle->getTool()) tool->setCanUndo(true);
}

void SceneViewer::releaseBusyOnTabletMove() { m_isBusyOnTabletMove = false; }

// ---------------------------------------------------------------------------
// Input-method text

void SceneViewer::inputMethodEvent(QInputMethodEvent *event) {
  TTool *tool = eventsEnabledTool();
  if (!tool) return;
  tool->onInputText(event->preeditString().toStdWString(), event->commitString().toStdWString(),
                    event->replacementStart(), event->replacementLength());
}
