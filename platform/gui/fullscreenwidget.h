#pragma once

#include <QWidget>

namespace ImageUtils {

// Hosts one widget (a viewer) filling it, and can take it full screen: the
// host leaves its parent's layout for a full-screen window of its own and
// comes back to the same place.
class FullScreenWidget final : public QWidget {
  Q_OBJECT

public:
  explicit FullScreenWidget(QWidget *parent = nullptr);

  // The hosted widget, reparented into the host; the previous one is
  // handed back to the caller (no longer a child of the host).
  QWidget *setWidget(QWidget *widget);
  QWidget *getWidget() const { return m_widget; }

  // Goes full screen, or back when already there; with quit only back.
  // True when the state changed.
  bool toggleFullScreen(bool quit = false);

private:
  QWidget *m_widget = nullptr;
  Qt::WindowFlags m_flagsBefore;
};

}  // namespace ImageUtils
