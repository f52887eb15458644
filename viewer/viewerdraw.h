#pragma once

// What the scene viewer draws besides the scene: the camera frame, the table
// disk, the colour card, the field guide, the safe area, the camera mask, the
// guides and grids, and the 3D stand. Every routine draws with the current GL
// context into the model-view matrix the caller set.

#include "tcubic.h"
#include "tgeometry.h"
#include "tpixel.h"
#include "tstopwatch.h"

#include "safearea.h"
#include "viewersettings.h"

#include <QList>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class Ruler;
class SceneViewer;

// The settings read here ("SafeAreaName" as EnvSafeAreaName,
// "CameraViewTransparency", "ShowRuleOfThirds", "ShowGoldenRatio",
// "ShowFieldGuide", "GuideOpacity") are defined with the title bars that
// write them.
namespace ViewerDraw {

enum CameraFlags {
  CAMERA_REFERENCE = 1,
  CAMERA_3D        = 2,
  SAFE_AREA        = 4,
  SOLID_LINE       = 8,
  SUBCAMERA        = 16
};

// The stage rectangle of the cleanup camera when the cleanup preview or the
// camera test is on, else of the current camera.
TRectD getCameraRect();

void drawCamera(unsigned long flags, double pixelSize);
void draw3DCamera(unsigned long flags, double zmin, double phi);
void draw3DFrame(double minZ, double phi);
void drawCameraMask(SceneViewer *viewer);
void drawCameraOverlays(const SceneViewer *viewer, double pixelSize);
void drawGridAndGuides(SceneViewer *viewer, double scale, Ruler *vRuler, Ruler *hRuler,
                       bool gridEnabled);
void drawGridsAndOverlays(SceneViewer *viewer, double pixelSize);
void drawColorcard(unsigned char channel);
// Compiles the table disk into a new display list and returns its id.
unsigned int createDiskDisplayList();
// The table disk through a display list, rebuilt (its id stored back) when
// the id is -1 or the table colour changed.
void drawDisk(int &displayListId);
void drawFieldGuide();
bool getShowFieldGuide();
void drawSafeArea();

// ---- The geometry of the routines above, without GL ----

using Segment = std::pair<TPointD, TPointD>;

// The bounding box of the viewport (width x height device pixels) mapped
// back through the model-view matrix: the visible area in its units.
TRectD visibleBounds(const TAffine &modelView, double width, double height);

// The parts of the visible area outside the camera rectangle, as bands that
// never overlap (left, right, then bottom and top between them), so the mask
// has one opacity; a camera wholly off screen gives the visible area alone.
std::vector<TRectD> cameraMaskBands(const TRectD &camera, const TRectD &visible);

// The rule-of-thirds and golden-ratio lines over the camera rectangle.
std::vector<Segment> compositionGuideLines(const TRectD &camera, bool ruleOfThirds,
                                           bool goldenRatio);

// The field guide of a scene: fieldGuideSize fields (at least 4) across,
// its grid lines and diagonals, and the number labels with their positions.
struct FieldGuideShape {
  int fields = 0;
  double fieldWidth = 0, fieldHeight = 0;
  std::vector<Segment> lines;
  std::vector<std::pair<TPointD, int>> labels;
};
FieldGuideShape fieldGuideShape(int fieldGuideSize, double aspectRatio);

// The spacing the ruler guides' extent is rounded to at view scale sc: 10
// stage units, times 5 while it spans under 4 pixels, times 0.2 while over 20.
double guideStep(double scale);
// The extent of the ruler guide lines: a frame about 15 pixels beyond the
// viewport (width x height device pixels) on every side, mapped back through
// the view matrix and rounded outwards to the step of guideStep(scale).
TRectD guideExtent(const TAffine &viewMatrix, int width, int height, double scale);

// A safe-area rectangle, centred on the camera's origin, in its colour.
struct SafeAreaRect {
  TRectD rect;
  TPixel32 color;
};
// The rectangles of the safe-area entries over the camera rectangle; an entry
// of fewer than two numbers is skipped, one of five numbers has its colour.
std::vector<SafeAreaRect> safeAreaRects(const TRectD &camera, const QList<QList<double>> &entries);

// The depths of the 3D camera cage, ascending: near the camera, the stage
// plane (when in front of the camera), zmin and the current column's depth
// (when there is one) when they lie in front of the near level.
std::vector<double> cameraCageLevels(double cameraZ, double zmin, bool hasColumn, double columnZ);
// The camera's corners scaled about their centre for the cage level at z.
std::array<TPointD, 4> cameraCageCorners(const std::array<TPointD, 4> &corners, double cameraZ,
                                         double z);

}  // namespace ViewerDraw

// ---- The overlay pass and the motion paths (scenevieweroverlay.cpp) ----

// The motion paths of the stage objects, under the view matrix; camera3d in
// the 3D view. The clip rectangle is not used.
void drawSpline(const TAffine &viewMatrix, const TRect &clipRect, bool camera3d, double pixelSize);

// The y of the cubic's point whose x is x, by bisection of the parameter
// between s0 and s1 (the caller's values are left alone).
double getCubicYfromX(TCubic c, double x, double &s0, double &s1);

// The colour (red, green, blue in 0..1) of a motion path's colour index. The
// index comes from scene files: one outside 0..10 takes the nearest entry.
std::array<double, 3> getMotionPathColor(int colorIndex);

// The texts of the viewer's top-left corner, in display order, translated:
// frozen, motion path selected, then the display checks (none in a preview).
QStringList getViewerIndicatorTexts(const SceneViewer *viewer);

// The playback frame-rate meter shared by every viewer: each tick counts a
// frame; about once a second the rate is worked out from the frames counted.
class FrameRateMeter {
public:
  static FrameRateMeter &instance();

  // Counts one frame and returns the rate last worked out.
  int tick();
  // Tests drive the meter with their own clock.
  void setClock(TStopWatch::Clock clock) { m_stopWatch.setClock(std::move(clock)); }
  void reset();

private:
  TStopWatch m_stopWatch;
  int m_frames = 0;
  double m_rate = 0;
};
