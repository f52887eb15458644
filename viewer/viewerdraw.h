#pragma once

// What the scene viewer draws besides the scene: the camera frame, the table
// disk, the colour card, the field guide, the safe area, the camera mask, the
// guides and grids, and the 3D stand. Every routine draws with the current GL
// context into the model-view matrix the caller set.

#include "tcubic.h"
#include "tgeometry.h"
#include "tstopwatch.h"

#include <QList>
#include <QStringList>

#include <array>

class Ruler;
class SceneViewer;

namespace TEnv {
class IntVar;
class StringVar;
}  // namespace TEnv

// The settings of the viewer's drawing (kept from one run to the next):
// "SafeAreaName" the safe-area set drawn, "CameraViewTransparency" the camera
// mask's opacity in percent, "ShowRuleOfThirds", "ShowGoldenRatio" and
// "ShowFieldGuide" switch the composition lines and the field guide,
// "GuideOpacity" the lines' opacity in percent.
extern TEnv::StringVar EnvSafeAreaName;
extern TEnv::IntVar CameraViewTransparency;
extern TEnv::IntVar ShowRuleOfThirds;
extern TEnv::IntVar ShowGoldenRatio;
extern TEnv::IntVar ShowFieldGuide;
extern TEnv::IntVar GuideOpacity;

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

}  // namespace ViewerDraw

// The rectangles of the safe-area set named by the setting "SafeAreaName",
// from "safearea.ini": each [width %, height %] or [width %, height %, red,
// green, blue]. Empty without the file; 80% and 90% when the file lacks the set.
void getSafeAreaSizeList(QList<QList<double>> &sizeList);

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
