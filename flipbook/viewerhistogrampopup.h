#pragma once

// The histogram of what the scene viewer shows at the current frame: the
// preview of the active viewer when it shows one, the current level's frame
// while a level is edited, otherwise the current sheet's row as the camera
// sees it. It follows the frame, the sheet and the previews while shown.

#include "histogrampopup.h"

#include <QMetaObject>
#include <QPointer>
#include <vector>

class SceneViewer;

class ViewerHistogramPopup final : public HistogramPopup {
  Q_OBJECT

public:
  ViewerHistogramPopup();

  // The picture the viewer shows now; null when it shows none.
  static TImageP viewerImage();

  // Counts viewerImage() again.
  void refresh();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  // Several changes of one event-loop turn (a frame switch with its sheet
  // change) count the picture once.
  void scheduleRefresh();
  void followActiveViewer();
  void disconnectAll();

  std::vector<QMetaObject::Connection> m_appConnections;
  std::vector<QMetaObject::Connection> m_viewerConnections;
  QPointer<SceneViewer> m_viewer;
  bool m_refreshPending = false;
};
