#pragma once

// The scene viewer: the OpenGL view in which the scene, the level being
// edited, the camera stand and the previews are shown and in which the
// drawing tools are used. One lives in every viewer panel, in the combined
// viewer and in the locator.
//
// Its code is spread over several files by concern: the object, its wiring
// and view transforms (sceneviewer.cpp), pointer routing
// (sceneviewerevents.cpp), keys, wheel, context menu and drops
// (sceneviewerkeys.cpp), gestures (sceneviewergestures.cpp), the drawing pass
// and the scene (sceneviewerdraw.cpp), the overlays and indicators
// (scenevieweroverlay.cpp) and the preview (sceneviewerpreview.cpp).

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QTouchDevice>

#include "activeviewer.h"
#include "flipconsole.h"
#include "imagepainter.h"
#include "previewer.h"
#include "tgldisplaylistsmanager.h"
#include "timage.h"
#include "traster.h"
#include "tstopwatch.h"

class LutCalibrator;
class QGestureEvent;
class QOpenGLFramebufferObject;
class QTouchEvent;
class Ruler;
class StopMotionLiveView;
class QKeyEvent;
class QTabletEvent;
class QResizeEvent;
class TMouseEvent;
class TTool;
struct T3DPointD;
namespace ImageUtils {
class FullScreenWidget;
}

class SceneViewer final : public ActiveViewer, public Previewer::Listener {
  Q_OBJECT

public:
  enum ReferenceMode {
    NORMAL_REFERENCE   = 1,
    CAMERA3D_REFERENCE = 2,
    CAMERA_REFERENCE   = 3,
    LEVEL_MODE         = 128
  };
  // Index into the two view matrices.
  enum ViewMode { SCENE_VIEWMODE = 0, LEVEL_VIEWMODE = 1 };
  enum PreviewMode { NO_PREVIEW = 0, FULL_PREVIEW = 1, SUBCAMERA_PREVIEW = 2 };
  enum FreezedStatus { NO_FREEZED = 0, NORMAL_FREEZED = 1, UPDATE_FREEZED = 2 };
  // The 3D view handle under the pointer.
  enum Device3D { NONE = 0, SIDE_LEFT_3D = 1, SIDE_RIGHT_3D = 2, TOP_3D = 3 };
  // Stroke state of the pen, and of the mouse.
  enum TabletState { None = 0, Touched = 1, StartStroke = 2, OnStroke = 3, Released = 4 };

  // ==== The object, its state and wiring (sceneviewer.cpp) ====
  explicit SceneViewer(ImageUtils::FullScreenWidget *parent);
  ~SceneViewer() override;

  void setBGColor(const QColor &color) { m_bgColor = color; }
  QColor getBGColor() const { return m_bgColor; }
  void setPreviewBGColor(const QColor &color) { m_previewBgColor = color; }
  QColor getPreviewBGColor() const { return m_previewBgColor; }
  void setRulers(Ruler *v, Ruler *h) {
    m_vRuler = v;
    m_hRuler = h;
  }
  void setIsLocator() { m_isLocator = true; }
  void setIsStyleShortcutSwitchable() { m_isStyleShortcutSwitchable = true; }
  void setEditPreviewSubcamera(bool on) { m_editPreviewSubCamera = on; }
  bool isEditPreviewSubcamera() const { return m_editPreviewSubCamera; }
  int getPreviewMode() const { return m_previewMode; }
  bool isPreviewEnabled() const { return m_previewMode != NO_PREVIEW; }
  int getFPS() const { return m_FPS; }
  TPointD getPan3D() const { return m_pan3D; }
  double getZoomScale3D() const { return m_zoomScale3D; }
  bool getIsFlippedX() const override { return m_isFlippedX; }
  bool getIsFlippedY() const override { return m_isFlippedY; }
  TPointD getDpiScale() const override { return m_dpiScale; }
  double getPixelSize() const override { return m_pixelSize; }
  int getReferenceMode() const { return m_referenceMode; }
  int getViewMode() const { return m_viewMode; }
  const QString &getToolDisableReason() const { return m_toolDisableReason; }
  Ruler *getHRuler() const { return m_hRuler; }
  Ruler *getVRuler() const { return m_vRuler; }

  void invalidateToolStatus() override;
  int getVGuideCount() override;
  int getHGuideCount() override;
  double getHGuide(int index) override;
  double getVGuide(int index) override;
  void resetInputMethod() override;
  void setFocus() override;
  TRectD getCameraRect() const override;

  // ---- view transforms ----
  TAffine getViewMatrix() const override;
  TAffine getSceneMatrix() const;
  void setViewMatrix(const TAffine &aff, int viewMode);
  bool is3DView() const override;
  void mult3DMatrix();
  double projectToZ(const TPointD &delta) override;
  void zoomQt(bool forward, bool reset);
  void zoomQt(const QPoint &center, double factor);
  void zoom(const TPointD &center, double factor) override;
  void panQt(const QPointF &delta);
  void pan(const TPointD &delta) override;
  void navigatorPan(const QPoint &delta);
  void rotate(const TPointD &center, double angle) override;
  void rotate3D(double dPhi, double dTheta) override;
  double getDpiFactor();
  TAffine getNormalZoomScale();
  double getZoomScaleFittingWithScreen();
  void set3DLeftSideView();
  void set3DRightSideView();
  void set3DTopView();
  bool canSwapCompared() const;

  // ---- point mapping and picking ----
  TPointD winToWorld(const QPointF &pos) const;
  TPointD winToWorld(const TPointD &winPos) const override;
  TPointD worldToPos(const TPointD &worldPos) const override;
  TRectD getGeometry() const override;
  int pick(const TPointD &point) override;
  void posToColumnIndexes(const TPointD &p, std::vector<int> &indexes, double distance,
                          bool includeInvisible = true) const override;
  int posToColumnIndex(const TPointD &p, double distance,
                       bool includeInvisible = true) const override;
  int posToRow(const TPointD &p, double distance, bool includeInvisible = true,
               bool currentColumnOnly = false) const override;
  // The entry of m_viewAff that getViewMatrix reads: the level view while a
  // level is edited.
  int viewMatrixIndex() const;
  // The device pixel corner, y up from the bottom left, where the view's
  // origin lies: the integer half size, a whole pixel at any size, so that
  // at Actual Pixel Size the picture's pixels fall on the screen's.
  QPoint originPixel() const;
  // The base transform of every repaint: the origin there, y up, one unit a
  // device pixel.
  void loadBaseTransform() const;
  // A Qt window position (device pixels, y down) as an offset from the
  // view's origin, y up.
  TPointD centreOffset(const QPointF &pos) const;
  // ((W - 1) / 2, (H - 1) / 2): the point the step zooms and fits keep.
  QPoint widgetMiddle() const;
  // The widget point of the view's origin (centreOffset gives it (0, 0)):
  // fits zoom about it, so that the camera lands on whole pixels.
  QPoint viewOrigin() const;
  // The camera box through the current view, in centred window units; false
  // when the camera rectangle is empty.
  bool cameraBoxInView(TRectD &box) const;
  // The zoom that makes the box fill the widget; 0 when it has no extent.
  double fitFactor(const TRectD &box) const;
  // m_dpiScale for the current tool and level.
  void updateDpiScale();
  // (owner v1: add declarations of the object, transforms and picking above)

  // ==== Pointer routing, event dispatch, temporary tools and gestures
  //      (sceneviewerevents.cpp, sceneviewergestures.cpp) ====
  void resetNavigation() override;
  bool isDragging() const override { return m_dragging; }
  // Stage position given to the tool for a pointer position in device
  // pixels (y down): through the tool's matrix, over the level's dpi scale
  // for the level tools.
  TPointD toolPosition(TTool *tool, const QPointF &devicePos) const;
  // During a rotation drag, a cross at the centre of the turn; drawn in the
  // overlay pass, in the base transform.
  void drawRotationCentre();
  // (owner v2: add declarations above)

  // ==== The drawing pass and the scene (sceneviewerdraw.cpp) ====
  void invalidateAll() override;
  void GLInvalidateAll() override;
  void GLInvalidateRect(const TRectD &rect) override;
  void bindFBO() override;
  void releaseFBO() override;
  TRect getActualClipRect(const TAffine &aff);
  // (owner v4: add declarations above)

  // ==== The preview (sceneviewerpreview.cpp) ====
  TRectD getPreviewRect() const override;
  void onRenderStarted(int frame) override;
  void onRenderCompleted(int frame) override;
  void onPreviewUpdate() override;
  void setVisual(const ImagePainter::VisualSettings &settings);
  // The frames to render when a preview starts: the current frame and the
  // following ones of the range r0..r1 at the step, then those before it.
  // No range (r0 > r1) means the whole scene; a step of 0 or less counts as 1.
  static std::vector<int> previewQueueOrder(int current, int r0, int r1, int step,
                                            int frameCount);
  // (owner v6: add declarations above)

public slots:
  // ---- sceneviewer.cpp ----
  void resetSceneViewer();
  void resetZoom();
  void resetRotation();
  void resetPosition();
  void setActualPixelSize();
  void flipX();
  void flipY();
  void zoomIn();
  void zoomOut();
  void fitToCamera();
  void fitToCameraOutline();
  void swapCompared();
  void onXsheetChanged();
  void onObjectSwitched();
  void onToolChanged();
  void onSceneChanged();
  void onLevelChanged();
  void onLevelSwitched();
  void onFrameSwitched();
  void onOnionSkinMaskChanged();
  void setReferenceMode(int mode);
  void doDeleteSubCamera();
  void onNewStopMotionImageReady();
  void onStopMotionLiveViewStopped();
  void onPreferenceChanged(const QString &prefName);
  // (owner v1: add slots above)

  // ---- sceneviewerevents.cpp ----
  void onToolSwitched();
  void resetTabletStatus();
  void releaseBusyOnTabletMove();
  // (owner v2: add slots above)

  // ---- sceneviewerkeys.cpp ----
  void onButtonPressed(FlipConsole::EGadget button);
  // (owner v3: add slots above)

  // ---- sceneviewerdraw.cpp ----
  void onContextAboutToBeDestroyed();
  // (owner v4: add slots above)

  // ---- sceneviewerpreview.cpp ----
  void enablePreview(int previewMode);
  void freeze(bool on);
  void regeneratePreviewFrame();
  void regeneratePreview();
  // (owner v6: add slots above)

signals:
  void onZoomChanged();
  void onFlipHChanged(bool);
  void onFlipVChanged(bool);
  void freezeStateChanged(bool);
  void previewStatusChanged();
  void refreshNavi();
  void previewToggled();
  void viewerDestructing();

protected:
  // ---- sceneviewer.cpp ----
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // (owner v1: add declarations above)

  // ---- sceneviewerevents.cpp ----
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void tabletEvent(QTabletEvent *event) override;
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  void onPress(const TMouseEvent &event);
  void onMove(const TMouseEvent &event);
  void onRelease(const TMouseEvent &event);
  void mousePan(const TMouseEvent &event);
  void mouseZoom(const TMouseEvent &event);
  void mouseRotate(const TMouseEvent &event);
  void mouseScrub(const TMouseEvent &event);
  void onEnter();
  void onLeave();
  void doQuit();
  // ---- sceneviewergestures.cpp ----
  bool event(QEvent *e) override;
  void touchEvent(QTouchEvent *e, int type);
  void gestureEvent(QGestureEvent *e);
  TMouseEvent tabletToolEvent(const QTabletEvent *event, bool highFrequency);
  void bindTool(TTool *tool);
  // Serves a held tool shortcut (hand, zoom, rotate, scrub) as a temporary
  // navigation mode; true when the event was taken.
  bool armTemporaryTool(QKeyEvent *event);
  // The current tool's cursor again after a navigation key (forbidden
  // without a usable tool).
  void restoreToolCursor();
  // (owner v2: add declarations above)

  // ---- sceneviewerkeys.cpp ----
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void onContextMenu(const QPoint &pos, const QPoint &globalPos);
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  // (owner v3: add declarations above)

  // ---- sceneviewerdraw.cpp ----
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void registerContext();
  void drawEnableScissor();
  void drawDisableScissor();
  void drawBuildVars();
  void drawBackground();
  void drawCameraStand();
  void drawScene();
  void drawSceneOverlay();
  void enableCamera3D();
  // (owner v4: add declarations above)

  // ---- scenevieweroverlay.cpp ----
  void drawOverlay();
  void drawViewerIndicators();
  // The overlay tests run these two passes alone, into a framebuffer of their own.
  friend class OverlayPassRunner;
  // (owner v5: add declarations above)

  // ---- sceneviewerpreview.cpp ----
  void drawPreview();
  // (owner v6: add declarations above)

public:
  // ==== State. Fields of the whole viewer, in one place: every file of the
  //      viewer and its drawing routines read them. ====
  QColor m_bgColor, m_previewBgColor;
  double m_pressure = 0, m_tiltX = 0, m_tiltY = 0, m_rotation = 0;
  QPointF m_lastMousePos;  // device pixels, y down
  QPointF m_pos;           // of the current press or drag step
  Qt::MouseButton m_mouseButton = Qt::NoButton;
  bool m_tabletEvent            = false;
  bool m_tabletMove             = false;
  TabletState m_tabletState     = None;
  TabletState m_mouseState      = None;
  bool m_buttonClicked          = false;
  bool m_toolSwitched           = false;
  bool m_shownOnce              = false;
  bool m_gestureActive          = false;
  bool m_touchActive            = false;
  QTouchDevice::DeviceType m_touchDevice = QTouchDevice::TouchScreen;
  bool m_rotating = false, m_zooming = false, m_panning = false;
  int m_touchPoints = 0;  // most points seen; 100 once the sequence did something
  // Temporary navigation modes: 0 off, 1 armed by a key, 2 dragging.
  int m_mouseRotating = 0, m_mouseZooming = 0, m_mousePanning = 0, m_mouseScrubbing = 0;
  bool m_resetOnRelease = false;
  // The navigation mode of this drag comes from the current tool (Hand, Zoom
  // or Rotate), not from a held key: the release ends it.
  bool m_navigatingByTool = false;
  TStopWatch m_sw;  // throttles navigation drags
  TPointD m_oldPos;
  TPointD m_center;
  bool m_dragging = false;
  double m_oldY   = 0;
  double m_angle  = 0;
  TPointD m_oldMousePos;
  QPointF m_firstPanPoint;
  QPointF m_undoPoint;
  double m_scaleFactor   = 0;
  double m_rotationDelta = 0;
  int m_referenceMode    = NORMAL_REFERENCE;
  int m_previewMode      = NO_PREVIEW;
  bool m_isMouseEntered  = false;
  bool m_isFlippedX = false, m_isFlippedY = false;
  FreezedStatus m_freezedStatus = NO_FREEZED;
  TRaster32P m_viewGrabImage;
  int m_FPS = 0;
  ImagePainter::CompareSettings m_compareSettings;
  Ruler *m_hRuler = nullptr, *m_vRuler = nullptr;
  TPointD m_pan3D;
  double m_zoomScale3D = 1.0;
  double m_phi3D       = 30;
  double m_theta3D     = 20;
  double m_minZ        = 0;
  TAffine m_viewAff[2];
  int m_viewMode = SCENE_VIEWMODE;
  TPointD m_dpiScale = TPointD(1, 1);
  int m_tableDLId    = -1;
  double m_pixelSize = 1;
  bool m_eraserPointerOn = false;
  QString m_backupTool;
  TRectD m_clipRect = TRectD(0, 0, 0, 0);
  bool m_isPicking  = false;
  bool m_canShowPerspectiveGrids = false;
  bool m_showViewerIndicators    = true;
  TRaster32P m_3DSideL, m_3DSideR, m_3DTop;
  TRasterImageP m_stopMotionImage, m_stopMotionLineUpImage;
  StopMotionLiveView *m_stopMotion = nullptr;
  bool m_hasStopMotionImage = false, m_hasStopMotionLineUpImage = false;
  TPointD m_sideRasterPos, m_topRasterPos;
  QString m_toolDisableReason;
  bool m_editPreviewSubCamera        = false;
  QOpenGLFramebufferObject *m_fbo    = nullptr;
  LutCalibrator *m_lutCalibrator     = nullptr;
  Device3D m_current3DDevice         = NONE;
  bool m_isLocator                   = false;
  bool m_isStyleShortcutSwitchable   = false;
  bool m_isBusyOnTabletMove          = false;
  QMatrix4x4 m_projectionMatrix;
  TGlContext m_currentContext = nullptr;
  TRectD m_guidedDrawingBBox  = TRectD(0, 0, 0, 0);
  double m_rotationAngle[2]   = {0, 0};
  bool m_firstInitialized     = true;
  // Per-repaint values of the drawing pass.
  TAffine m_drawCameraAff, m_drawTableAff;
  bool m_draw3DMode = false, m_drawCameraTest = false, m_drawIsTableVisible = false,
       m_drawEditingLevel = false;
  TRect m_actualClipRect = TRect(0, 0, -1, -1);

  // -- fields of sceneviewer.cpp (v1 adds above this line) --

  // -- fields of sceneviewerevents.cpp and sceneviewergestures.cpp (v2) --

  // -- fields of sceneviewerkeys.cpp (v3) --

  // -- fields of sceneviewerdraw.cpp (v4) --

  // -- fields of scenevieweroverlay.cpp (v5) --

  // -- fields of sceneviewerpreview.cpp (v6) --
};

// Repaints the icons after the display checks changed (sceneviewerdraw.cpp).
void invalidateIcons();

// Moves a 3D view handle: the stage point (-x, -y, z) of start3DPos is
// projected to the window with the given GL matrices and viewport, moved by
// delta2D (GL window pixels) into new2dPos, and unprojected at the far depth
// into the returned point. new2dPos is then turned to Qt orientation and
// lifted by 20 device-independent pixels, where the handle's icon is drawn.
T3DPointD computeNew3DPosition(T3DPointD start3DPos, TPointD delta2D, TPointD &new2dPos,
                               double *modelView3D, double *projection3D, int *viewport3D,
                               int devPixRatio);
