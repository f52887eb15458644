#pragma once

// The locator: a small window with its own scene viewer that follows the
// point under the mouse in the main viewer at its own zoom, so that a
// zoomed-in view keeps its context in sight. The application feeds only the
// active locator, which is the one shown last.

#include <QFrame>

#include "tgeometry.h"

class SceneViewer;

class LocatorPopup final : public QFrame {
  Q_OBJECT

public:
  explicit LocatorPopup(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~LocatorPopup() override;

  SceneViewer *viewer() const { return m_viewer; }

  // Centres the locator's viewer on the stage point: both its view matrices
  // keep the scene matrix's diagonal (its scale) and move pos to the middle;
  // a rotation is dropped.
  void onChangeViewAff(const TPointD &pos);

  // The title for the current state: "Locator", with the zoom where a zoom
  // means something (a level edited, a preview, or actual-pixel view).
  QString makeWindowTitle() const;

public slots:
  void changeWindowTitle();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  SceneViewer *m_viewer;
  bool m_initialZoom = true;  // the first show still has to zoom in
  QMetaObject::Connection m_frameConnection, m_levelConnection;
};
