#pragma once

// Renders fx trees on worker threads. A render is a list of frames, each
// with the fx to compute and its own copy of the settings; frames are
// computed in parallel (up to the thread count) and their rasters reach the
// ports on the GUI thread. A render is cancelled through the settings'
// m_isCanceled flag, which the computations test between columns.

#include "tfx.h"
#include "trenderport.h"
#include "trendersettings.h"

#include <memory>
#include <vector>

class TRenderer {
public:
  // One frame to render: its fx, the frame and the settings (copied).
  struct RenderData {
    double m_frame = 0;
    TRenderSettings m_info;
    TFxP m_fx;  // a TRasterFx; the others render nothing
    RenderData() = default;
    RenderData(double frame, const TRenderSettings &info, const TFxP &fx)
        : m_frame(frame), m_info(info), m_fx(fx) {}
  };
  typedef std::vector<RenderData> RenderDataVector;

  explicit TRenderer(int nThreads = 1);
  ~TRenderer();
  TRenderer(const TRenderer &)            = delete;
  TRenderer &operator=(const TRenderer &) = delete;

  void addPort(TRenderPort *port);
  void removePort(TRenderPort *port);

  void setThreadsCount(int nThreads);
  int getThreadsCount() const;

  // Starts a render of the frames, in this order; returns its id (the ports'
  // RenderData::m_renderId).
  unsigned long startRendering(const RenderDataVector &frames);
  // Cancels one render; its frames not begun are dropped, those under way
  // stop at their next column.
  void abortRendering(unsigned long renderId);
  bool isAborted(unsigned long renderId) const;
  // Cancels every render; with wait, returns once no frame is computing.
  void stopRendering(bool waitForCompleteStop = false);
  bool isRendering() const;

  // Computes one frame on the calling thread: a raster of the settings'
  // camera box (m_cameraBox, render space) size, transparent where nothing
  // is drawn; null when cancelled.
  static TRasterP renderFrame(const TFxP &fx, double frame, const TRenderSettings &info);

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;
};
