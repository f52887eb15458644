#pragma once

// The stop-motion capture engine as the scene viewer sees it: the camera's
// live image, the line-up image and the live-view zoom point. The
// stop-motion folder installs the engine; until then live view is closed.

#include <QObject>

#include "tgeometry.h"
#include "traster.h"

class TXshSimpleLevel;

class StopMotionLiveView : public QObject {
  Q_OBJECT

public:
  enum LiveViewStatus {
    LiveViewClosed   = 0,
    LiveViewStarting = 1,
    LiveViewOpen     = 2,
    LiveViewPaused   = 3
  };

  // The installed engine, else the one the provider builds, else a closed one.
  static StopMotionLiveView *instance();
  static void install(StopMotionLiveView *engine);
  // The engine is built on first use, once the application exists.
  typedef StopMotionLiveView *(*Provider)();
  static void setProvider(Provider provider);

  // Fields the viewer reads.
  int m_liveViewStatus          = LiveViewClosed;
  int m_xSheetFrameNumber       = 1;  // 1-based exposure-sheet frame of the camera
  bool m_alwaysUseLiveViewImages = false;
  bool m_showLineUpImage        = false;
  int m_opacity                 = 255;  // of the live image over the line-up image
  // The level the captures go to, exposed in the scene; not owned, null
  // while there is none.
  TXshSimpleLevel *m_sl = nullptr;

  // The current images and their dpi; null rasters when there is none.
  virtual TRaster32P getLiveViewImage() const { return TRaster32P(); }
  virtual TRaster32P getLineUpImage() const { return TRaster32P(); }
  virtual TPointD getLiveViewDpi() const { return TPointD(); }
  virtual bool isReviewing() const { return false; }  // a capture is being reviewed

  virtual bool loadLiveViewImage(int row, TRaster32P &raster) { return false; }
  virtual TRect getZoomRect() const { return TRect(0, 0, 0, 0); }
  virtual bool isZooming() const { return false; }
  virtual bool isPickLiveViewZoom() const { return false; }
  virtual bool isLiveViewZoomReadyToPick() const { return false; }
  virtual void toggleZoomPicking() {}
  virtual void makeZoomPoint(const TPointD &stagePos) {}
  virtual void adjustLiveViewZoomPickPoint(int dx, int dy) {}
  virtual void calculateZoomPoint() {}
  virtual void setZoomPoint() {}
  virtual void captureImage() {}

signals:
  void newLiveViewImageReady();
  void liveViewStopped();
};
