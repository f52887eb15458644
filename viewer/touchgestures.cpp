#include "touchgestures.h"

#include <cmath>
#include <utility>

namespace ViewerInput {

TStopWatch &moveClock() {
  static TStopWatch clock("viewer mouse moves");
  return clock;
}

TStopWatch &touchClock() {
  static TStopWatch clock("viewer touch");
  return clock;
}

void setClock(TStopWatch::Clock clock) {
  moveClock().setClock(clock);
  touchClock().setClock(std::move(clock));
}

bool acceptMove() {
  TStopWatch &clock = moveClock();
  if (clock.isRunning() && clock.getTotalTime() < kMoveIntervalMs) return false;
  clock.start(true);
  return true;
}

void notePress() { moveClock().start(true); }

double dampPinchScale(double s) {
  if (s > 1) return 1 + (s - 1) / 1.5;
  if (s < 1) return 1 - (1 - s) / 1.5;
  return s;
}

PinchAction stepPinch(PinchState &state, const PinchInput &input) {
  PinchAction action;
  if (input.scaleChanged) {
    const double s = dampPinchScale(input.scale);
    if (!state.zooming) {
      state.scaleFactor += s - 1;
      if (std::abs(state.scaleFactor) > 0.2) state.zooming = true;
    }
    if (state.zooming) {
      action.zoom       = true;
      action.zoomFactor = s;
    }
  }
  if (input.rotationChanged) {
    double d = input.rotation - input.lastRotation;
    if (input.mirrored) d = -d;
    if (!state.rotating) {
      state.rotationDelta += d;
      if (std::abs(state.rotationDelta) >= 10) state.rotating = true;
    }
    if (state.rotating) {
      action.rotate      = true;
      action.rotateAngle = -d;
    }
  }
  if (input.centreChanged) {
    const QPointF moved = (input.centre - input.lastCentre) * input.devicePixelRatio;
    if (std::abs(moved.x()) + std::abs(moved.y()) > 10) action.centreMoved = true;
  }
  return action;
}

TouchCommand tapCommand(int fingers, int undoMethod, int redoMethod) {
  if (fingers == 2 && undoMethod == 0) return TouchCommand::Undo;
  if (fingers == 3 && redoMethod == 0) return TouchCommand::Redo;
  return TouchCommand::None;
}

TouchCommand swipeCommand(double undoPointX, double x, int undoMethod, int redoMethod) {
  if (undoPointX - x > 100 && undoMethod == 1) return TouchCommand::Undo;
  if (x - undoPointX > 100 && redoMethod == 1) return TouchCommand::Redo;
  return TouchCommand::None;
}

bool touchPanStarts(const QPointF &firstPoint, const QPointF &point, bool zooming, bool rotating) {
  if (zooming || rotating) return false;
  const QPointF d = point - firstPoint;
  return std::abs(d.x()) + std::abs(d.y()) > 100;
}

bool isTouchPan(int points, bool touchPad) { return touchPad ? points == 2 : points == 1; }

int scrubStep(double dx) {
  if (std::abs(dx) < 20) return 0;
  return dx > 0 ? 1 : -1;
}

double dragZoomFactor(double dy) { return std::exp(0.01 * dy); }

double rotationStep(const TPointD &a, const TPointD &b) {
  const double la = std::sqrt(a.x * a.x + a.y * a.y);
  const double lb = std::sqrt(b.x * b.x + b.y * b.y);
  if (la == 0 || lb == 0) return 0;
  double sine = (b.x * a.y - b.y * a.x) / (la * lb);
  // Rounding can take the quotient a hair past 1.
  if (sine > 1) sine = 1;
  if (sine < -1) sine = -1;
  return std::asin(sine) * 57.29577951308232;
}

}  // namespace ViewerInput
