// The scene viewer's general event handler: the live-view keys of stop-motion
// capture, touch and gestures, tool shortcuts held as temporary navigation
// tools (hand, zoom, rotate, scrub), the shortcut overrides the current tool
// keeps, and the thinning of mouse moves. What it does not take goes on to
// the widget's own handlers.

#include "sceneviewer.h"

#include "commandmanager.h"
#include "preferences.h"
#include "stopmotionliveview.h"
#include "tapp.h"
#include "toolcursor.h"
#include "toolhandle.h"
#include "touchgestures.h"
#include "ttool.h"
#include "viewereventlogpopup.h"
#include "viewerzoomer.h"

#include <QAction>
#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QPinchGesture>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {

bool gesturesIsCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The current tool, enabled, is the type tool taking text.
bool gesturesIsTyping() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  return tool && tool->isEnabled() && tool->getName() == "T_Type" && tool->isActive();
}

bool gesturesIsLoggedEvent(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::Enter:
  case QEvent::Leave:
  case QEvent::TabletMove:
  case QEvent::TabletPress:
  case QEvent::TabletRelease:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TouchCancel:
  case QEvent::Gesture:
    return true;
  default:
    return false;
  }
}

// Hands the event to the event-log window when it is open.
void gesturesLogEvent(QEvent *event) {
  if (ViewerEventLogManager *log = ViewerEventLogManager::instance()) log->addEventMessage(event);
}

void gesturesRunCommand(const char *id) { CommandManager::instance()->execute(id); }

}  // namespace

bool SceneViewer::event(QEvent *e) {
  const QEvent::Type type = e->type();
  if (gesturesIsLoggedEvent(type)) gesturesLogEvent(e);

  // Keys of the stop-motion live view.
  if (type == QEvent::KeyPress && m_stopMotion) {
    QKeyEvent *keyEvent       = static_cast<QKeyEvent *>(e);
    const int key             = keyEvent->key();
    StopMotionLiveView *live  = m_stopMotion;
    const bool picking        = live->isPickLiveViewZoom();
    if (picking || live->isZooming()) {
      int dx = 0, dy = 0;
      bool moves = true;
      switch (key) {
      case Qt::Key_Left:
      case Qt::Key_4:
        dx = -10;
        break;
      case Qt::Key_Right:
      case Qt::Key_6:
        dx = 10;
        break;
      case Qt::Key_Up:
      case Qt::Key_8:
        dy = 10;
        break;
      case Qt::Key_Down:
      case Qt::Key_2:
        dy = -10;
        break;
      default:
        moves = false;
      }
      if (moves) {
        if (live->isLiveViewZoomReadyToPick()) live->adjustLiveViewZoomPickPoint(dx, dy);
        if (live->isZooming()) live->setZoomPoint();
        live->calculateZoomPoint();
        e->accept();
        return true;
      }
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!picking && live->m_liveViewStatus == StopMotionLiveView::LiveViewOpen && enter) {
      live->captureImage();
      e->accept();
      return true;
    }
    if (picking && (enter || key == Qt::Key_Escape)) {
      live->toggleZoomPicking();
      e->accept();
      return true;
    }
  }

  // Touch and gestures, when touch control is on.
  const bool touchControl = gesturesIsCommandChecked("MI_TouchGestureControl");
  if (touchControl && type == QEvent::Gesture) {
    gestureEvent(static_cast<QGestureEvent *>(e));
    return true;
  }
  if (touchControl && (type == QEvent::TouchBegin || type == QEvent::TouchUpdate ||
                       type == QEvent::TouchEnd || type == QEvent::TouchCancel)) {
    touchEvent(static_cast<QTouchEvent *>(e), type);
    m_gestureActive = true;
    return true;
  }

  const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                     type == QEvent::ShortcutOverride;
  if (isKey && gesturesIsTyping()) {
    // Typed text is no shortcut: the key goes to the tool.
    if (type == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
  } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
    if (armTemporaryTool(static_cast<QKeyEvent *>(e))) return true;
    if (type == QEvent::ShortcutOverride) {
      TTool *tool = TApp::instance()->getCurrentTool()->getTool();
      // The zoom, fit, flip and reset keys are the viewer's own (keyPressEvent):
      // their commands have no handler and would only say they work in a viewer.
      bool accept = tool && m_freezedStatus == NO_FREEZED &&
                    ViewerZoomer::commandOf(static_cast<QKeyEvent *>(e)) >= 0;
      if (!accept) accept = tool && tool->isEventAcceptable(e);
      if (!accept && gesturesIsCommandChecked("MI_ShiftTrace")) {
        TTool *shiftTrace = TTool::getTool("T_ShiftTrace", ToolHandle::KravoImage);
        accept            = shiftTrace && shiftTrace->isEventAcceptable(e);
      }
      if (!accept && tool && tool->isDragging()) accept = true;
      e->setAccepted(accept);
      return true;
    }
  } else if (type == QEvent::KeyRelease) {
    QKeyEvent *keyEvent    = static_cast<QKeyEvent *>(e);
    ToolHandle *toolHandle = TApp::instance()->getCurrentTool();
    if (toolHandle->isTempToolActive()) {
      if (!keyEvent->isAutoRepeat()) {
        if (m_dragging)
          // Let go during a drag: the modes end with the button.
          m_resetOnRelease = true;
        else {
          m_mousePanning = m_mouseZooming = m_mouseRotating = m_mouseScrubbing = 0;
          toolHandle->setTempToolActive(false);
          restoreToolCursor();
          invalidateToolStatus();
        }
      }
      e->accept();
      return true;
    }
    if (!keyEvent->isAutoRepeat()) {
      QWidget *focus = QApplication::focusWidget();
      if (!focus || QString(focus->metaObject()->className()) == "SceneViewer")
        toolHandle->restoreTool();
    }
  }

  // Thin the mouse moves: one per 10 ms.
  if (type == QEvent::MouseButtonPress)
    ViewerInput::notePress();
  else if (type == QEvent::MouseMove && !ViewerInput::acceptMove()) {
    e->accept();
    return true;
  }

  return ActiveViewer::event(e);
}

bool SceneViewer::armTemporaryTool(QKeyEvent *event) {
  ToolHandle *toolHandle = TApp::instance()->getCurrentTool();
  if (!event->isAutoRepeat()) toolHandle->storeTool();
  const QString keys = CommandManager::shortcutOfKey(event->key(), event->modifiers());
  if (keys.isEmpty()) return false;
  CommandManager *commands = CommandManager::instance();
  QAction *action          = commands->getActionFromShortcut(keys);
  const char *id           = action ? commands->getIdFromAction(action) : nullptr;
  if (!id) return false;
  const QString name(id);
  int *mode  = nullptr;
  int cursor = ToolCursor::CURSOR_ARROW;
  if (name == "T_Hand") {
    mode   = &m_mousePanning;
    cursor = ToolCursor::PanCursor;
  } else if (name == "T_Zoom") {
    mode   = &m_mouseZooming;
    cursor = ToolCursor::ZoomCursor;
  } else if (name == "T_Rotate") {
    mode   = &m_mouseRotating;
    cursor = ToolCursor::RotateCursor;
  } else if (name == "T_Scrub") {
    mode   = &m_mouseScrubbing;
    cursor = ToolCursor::ScrubCursor;
  }
  if (!mode) return false;
  if (*mode == 0) {
    *mode = 1;
    setToolCursor(this, cursor);
    toolHandle->setTempToolActive(true);
  }
  event->accept();
  return true;
}

void SceneViewer::resetNavigation() {
  if (m_dragging) {
    // The button release ends the modes (onRelease).
    m_resetOnRelease = true;
    return;
  }
  m_mousePanning = m_mouseZooming = m_mouseRotating = m_mouseScrubbing = 0;
  ActiveViewer::resetNavigation();
  restoreToolCursor();
  invalidateToolStatus();
}

void SceneViewer::restoreToolCursor() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (tool && tool->isEnabled())
    setToolCursor(this, tool->getCursorId());
  else
    setToolCursor(this, ToolCursor::ForbiddenCursor);
}

void SceneViewer::touchEvent(QTouchEvent *e, int type) {
  const QList<QTouchEvent::TouchPoint> &points = e->touchPoints();
  if (type == QEvent::TouchBegin) {
    if (m_tabletEvent || points.isEmpty()) {
      e->ignore();
      return;
    }
    m_touchActive   = true;
    m_touchPoints   = std::max(m_touchPoints, int(points.size()));
    m_firstPanPoint = m_undoPoint = points.first().pos();
    if (e->device()) m_touchDevice = e->device()->type();
    ViewerInput::touchClock().start(true);
    e->accept();
    return;
  }

  if (m_touchActive && !points.isEmpty()) {
    const int n = points.size();
    m_touchPoints                          = std::max(m_touchPoints, n);
    const QTouchEvent::TouchPoint &first   = points.first();
    if (n == 3) {
      Preferences *prefs = Preferences::instance();
      const ViewerInput::TouchCommand command =
          ViewerInput::swipeCommand(m_undoPoint.x(), first.pos().x(),
                                    prefs->getIntValue(gestureUndoMethod),
                                    prefs->getIntValue(gestureRedoMethod));
      if (command != ViewerInput::TouchCommand::None) {
        gesturesRunCommand(command == ViewerInput::TouchCommand::Undo ? "MI_Undo" : "MI_Redo");
        m_undoPoint   = first.pos();
        m_touchPoints = 100;
      }
    }
    if (ViewerInput::isTouchPan(n, m_touchDevice == QTouchDevice::TouchPad)) {
      if (!m_panning &&
          ViewerInput::touchPanStarts(m_firstPanPoint, first.pos(), m_zooming, m_rotating))
        m_panning = true;
      if (m_panning) {
        const QPointF d = (first.pos() - first.lastPos()) * getDevPixRatio();
        panQt(QPointF(std::round(d.x()), std::round(d.y())));
        m_touchPoints = 100;
      }
    }
  }

  if (type == QEvent::TouchEnd || type == QEvent::TouchCancel) {
    m_touchActive    = false;
    m_panning        = false;
    TStopWatch &clock = ViewerInput::touchClock();
    if (clock.isRunning() && clock.getTotalTime() > ViewerInput::kTapMaxMs && m_touchPoints > 1)
      m_touchPoints = 100;  // a long touch is no tap
  }
  e->accept();
}

void SceneViewer::gestureEvent(QGestureEvent *e) {
  m_gestureActive = e->gesture(Qt::SwipeGesture) || e->gesture(Qt::PanGesture) ||
                    e->gesture(Qt::TapGesture);

  if (QGesture *gesture = e->gesture(Qt::PinchGesture)) {
    QPinchGesture *pinch = static_cast<QPinchGesture *>(gesture);
    const bool screen    = m_touchDevice == QTouchDevice::TouchScreen;
    auto toWidget        = [&](const QPointF &p) {
      const QPoint rounded(qRound(p.x()), qRound(p.y()));
      return QPointF(screen ? mapFromGlobal(rounded) : rounded);
    };
    const QPointF centre = toWidget(pinch->centerPoint());

    if (pinch->state() == Qt::GestureStarted)
      m_gestureActive = true;
    else if (pinch->state() == Qt::GestureFinished) {
      m_gestureActive = m_rotating = m_zooming = false;
      m_scaleFactor = m_rotationDelta = 0;
    } else {
      const QPinchGesture::ChangeFlags changed = pinch->changeFlags();
      ViewerInput::PinchInput input;
      input.scaleChanged     = changed & QPinchGesture::ScaleFactorChanged;
      input.scale            = pinch->scaleFactor();
      input.rotationChanged  = changed & QPinchGesture::RotationAngleChanged;
      input.rotation         = pinch->rotationAngle();
      input.lastRotation     = pinch->lastRotationAngle();
      input.mirrored         = m_isFlippedX != m_isFlippedY;
      input.centreChanged    = changed & QPinchGesture::CenterPointChanged;
      input.centre           = centre;
      input.lastCentre       = toWidget(pinch->lastCenterPoint());
      input.devicePixelRatio = getDevPixRatio();

      ViewerInput::PinchState state;
      state.zooming       = m_zooming;
      state.rotating      = m_rotating;
      state.scaleFactor   = m_scaleFactor;
      state.rotationDelta = m_rotationDelta;
      const ViewerInput::PinchAction action = ViewerInput::stepPinch(state, input);
      m_zooming       = state.zooming;
      m_rotating      = state.rotating;
      m_scaleFactor   = state.scaleFactor;
      m_rotationDelta = state.rotationDelta;

      if (action.zoom) {
        const QPointF at = centre * getDevPixRatio();
        zoomQt(QPoint(qRound(at.x()), qRound(at.y())), action.zoomFactor);
        m_panning       = false;
        m_gestureActive = true;
      }
      if (action.rotate) {
        const TPointD turnCentre = getViewMatrix().inv() * TPointD(0, 0);
        rotate(turnCentre, action.rotateAngle);
      }
      if (action.centreMoved) m_gestureActive = true;
      if (action.acted()) m_touchPoints = 100;
    }
  }
  e->accept();
}
