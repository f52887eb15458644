#pragma once

// The histogram of what the scene viewer shows at the current frame: the
// preview of the active viewer when it shows one, the current level's frame
// while a level is edited, otherwise the current sheet's row as the camera
// sees it. It follows the frame, the sheet and the previews while shown.

#include "histogrampopup.h"
#include "tpixel.h"
#include "trenderport.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

class SceneViewer;
class TRenderer;

class ViewerHistogramPopup final : public HistogramPopup, public TRenderPort {
  Q_OBJECT

public:
  ViewerHistogramPopup();
  ~ViewerHistogramPopup() override;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

  void onRenderRasterCompleted(const RenderData &data) override;
  void onRenderFailure(const RenderData &data, TException &e) override;

private:
  // Counts the picture the viewer shows now. A preview or a level frame is
  // counted at once; a row of the sheet is rendered on a worker and counted
  // when it arrives, a newer request dropping an older render.
  void refresh();
  // Several changes of one event-loop turn (a frame switch with its sheet
  // change) count the picture once.
  void scheduleRefresh();
  void followActiveViewer();
  void disconnectAll();
  void stopRender();
  void renderSheetRow();

  std::vector<QMetaObject::Connection> m_appConnections;
  std::vector<QMetaObject::Connection> m_viewerConnections;
  QPointer<SceneViewer> m_viewer;
  bool m_refreshPending = false;

  std::unique_ptr<TRenderer> m_renderer;
  unsigned long m_renderId = 0;
  TPixel32 m_renderBackground;
};
