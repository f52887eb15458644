#pragma once

// The decisions of the scene viewer's touch, pinch and drag navigation, kept
// apart from the widget: each takes the points and the values accumulated so
// far and answers what the viewer should do. The viewer applies the answer.
// Also the two clocks all viewers share: one thins mouse moves, one times
// touch sequences.

#include <QPointF>

#include "tgeometry.h"
#include "tstopwatch.h"

namespace ViewerInput {

// ---- shared clocks ----

// Times the mouse moves let through: a move within 10 ms of the last press
// or passed move is dropped.
TStopWatch &moveClock();
// Times a touch sequence from its first touch: 250 ms separate a tap from a
// long touch.
TStopWatch &touchClock();
// Gives both clocks the time source (an empty one: the monotonic clock).
void setClock(TStopWatch::Clock clock);

const int kMoveIntervalMs = 10;
const int kTapMaxMs       = 250;

// True when a mouse move that comes now goes through; the clock restarts
// then. A press always restarts it (notePress).
bool acceptMove();
void notePress();

// ---- pinch ----

// What the pinch has done so far in the sequence.
struct PinchState {
  bool zooming         = false;
  bool rotating        = false;
  double scaleFactor   = 0;  // scale accumulated before the zoom starts
  double rotationDelta = 0;  // degrees accumulated before the turn starts
};

// One update of a pinch: which parts changed, with the gesture's values.
struct PinchInput {
  bool scaleChanged     = false;
  double scale          = 1;  // the gesture's scale factor of this step
  bool rotationChanged  = false;
  double rotation       = 0;  // the gesture's rotation angle, degrees
  double lastRotation   = 0;  // its angle at the previous step
  bool mirrored         = false;  // the view is mirrored in exactly one axis
  bool centreChanged    = false;
  QPointF centre, lastCentre;     // pixels
  double devicePixelRatio = 1;
};

// What the viewer does for it.
struct PinchAction {
  bool zoom          = false;
  double zoomFactor  = 1;  // about the pinch centre
  bool rotate        = false;
  double rotateAngle = 0;  // degrees, about the stage point at the view centre
  bool centreMoved   = false;  // the fingers moved together more than 10 pixels
  // The sequence did something (zoomed, turned or moved): no tap at its end.
  bool acted() const { return zoom || rotate || centreMoved; }
};

// A pinch scale softened, so fingers that spread do not zoom too fast:
// 1 + (s - 1)/1.5 above 1, 1 - (1 - s)/1.5 below.
double dampPinchScale(double s);

// The zoom starts once the damped scale changes add up to more than 0.2
// either way, the turn once the rotation adds up to 10 degrees; until then
// nothing moves. A centre that moved more than 10 pixels counts as acting.
PinchAction stepPinch(PinchState &state, const PinchInput &input);

// ---- touch ----

enum class TouchCommand { None, Undo, Redo };

// A finished tap of `fingers` fingers: two undo with the undo method "two
// finger tap" (0), three redo with the redo method "three finger tap" (0).
TouchCommand tapCommand(int fingers, int undoMethod, int redoMethod);

// A three-finger drag: more than 100 pixels left of the last undo point
// undoes with the undo method "drag left" (1), more than 100 right redoes
// with the redo method "drag right" (1). The caller moves the undo point to
// x after a command.
TouchCommand swipeCommand(double undoPointX, double x, int undoMethod, int redoMethod);

// Whether a touch pan starts: the first point moved more than 100 pixels
// (sum of the x and y distances) and no pinch zoom or turn has started.
bool touchPanStarts(const QPointF &firstPoint, const QPointF &point, bool zooming, bool rotating);

// Whether the fingers `touchPoints` (most seen) make a pan for the device:
// one on a touch screen, two on a touch pad.
bool isTouchPan(int points, bool touchPad);

// ---- mouse navigation drags ----

// A scrub drag of dx pixels since the last step: +1 next frame, -1 previous
// frame, 0 below 20 pixels (the move accumulates).
int scrubStep(double dx);

// The zoom factor of a zoom drag that moved dy pixels up.
double dragZoomFactor(double dy);

// The signed angle in degrees that turns the arm b (from the centre to the
// last point) onto the arm a (to the new point); 0 when either is null.
double rotationStep(const TPointD &a, const TPointD &b);

}  // namespace ViewerInput
