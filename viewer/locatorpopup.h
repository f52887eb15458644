#pragma once

// The locator: a small window with its own scene viewer that follows the
// point the user draws at in the active viewer, so that a zoomed-in view
// keeps its context in sight.

#include <QDialog>

#include "tgeometry.h"

class SceneViewer;
namespace ImageUtils {
class FullScreenWidget;
}

class LocatorPopup final : public QDialog {
  Q_OBJECT

public:
  LocatorPopup(QWidget *parent = nullptr);
  ~LocatorPopup() override;

  SceneViewer *viewer() const { return m_viewer; }

  // Centres the locator's viewer on the stage point: both its view matrices
  // keep the scene matrix's scale and move pos to the middle.
  void onChangeViewAff(const TPointD &pos);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  ImageUtils::FullScreenWidget *m_host;
  SceneViewer *m_viewer;
};
