#pragma once

// The scene previewers as the viewers see them: the camera previewer and the
// sub-camera previewer render frames of the current scene on worker threads
// and tell their listeners on the GUI thread. The flipbook folder installs
// the implementation; until then the previewers render nothing.

#include <vector>

#include <QObject>

#include "tgeometry.h"
#include "traster.h"

class QTimer;

class Previewer : public QObject {
  Q_OBJECT

public:
  // What a viewer implements to be told about renders.
  class Listener {
  public:
    Listener();
    virtual ~Listener();

    // The visible part of the listener in camera pixels.
    virtual TRectD getPreviewRect() const = 0;
    virtual void onRenderStarted(int frame) {}
    virtual void onRenderCompleted(int frame) {}
    virtual void onRenderFailed(int frame) {}
    virtual void onPreviewUpdate() {}

    // Starts the listener's single-shot refresh timer: the previewer is
    // updated once the view stops changing.
    void requestTimedRefresh();
    // How long the view must stay unchanged before the refresh.
    static const int kPreviewerRefreshDelayMs;

  private:
    QTimer *m_refreshTimer = nullptr;
  };

  // The camera previewer (false) or the sub-camera previewer (true).
  static Previewer *instance(bool subcamera = false);
  // What the flipbook folder installs; null restores the previewers that
  // render nothing.
  static void install(Previewer *camera, Previewer *subcamera);

  ~Previewer() override;

  virtual void addListener(Listener *listener);
  virtual void removeListener(Listener *listener);
  // The rendered raster of a frame; null when not ready. With the flag set a
  // missing frame is queued.
  virtual TRaster32P getRaster(int frame, bool renderIfNeeded = true) const;
  virtual bool isFrameReady(int frame) const;
  virtual bool isBusy() const;
  virtual void addFramesToRenderQueue(const std::vector<int> &frames);
  virtual void clear();
  virtual void clear(int frame);
  virtual void clearAllUnfinishedFrames();
  // Refreshes range, settings, camera and rectangle and tells the listeners.
  virtual void update();
  // The same as update(), under the name the viewer panels use.
  void updateView() { update(); }
  // Asks where to save the rendered frames and saves them; a previewer that
  // rendered nothing has nothing to save.
  virtual void saveRenderedFrames();
  // The render state of each frame, for the playback console's slider; empty
  // while nothing is rendered. One entry per frame of the scene:
  enum FrameStatus : unsigned char {
    FrameNotRendered = 0,
    FrameRendering   = 1,
    FrameRendered    = 2,
    FrameFailed      = 3
  };
  virtual const std::vector<unsigned char> *getProgressBarStatus() const {
    return &m_progressBarStatus;
  }

  // Drops the previews of both previewers and refreshes them.
  static void clearAll();
  // While suspended no frame is queued; suspending stops the renders under
  // way in both previewers.
  static void suspendRendering(bool suspend);
  static bool isRenderingSuspended();

  const std::vector<Listener *> &listeners() const { return m_listeners; }

protected:
  Previewer();

protected:
  std::vector<unsigned char> m_progressBarStatus;

private:
  std::vector<Listener *> m_listeners;
};
