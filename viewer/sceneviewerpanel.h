#pragma once

// The panels that host a scene viewer: the viewer in its full-screen host,
// its vertical ruler on the left and its horizontal ruler on top, and the
// playback console under them. The "SceneViewer" panel of the rooms shows
// one, made through the viewer-panel hook of the rooms.

#include "viewerpanelcontent.h"

#include <QFrame>

class FlipConsole;
class QMenu;
class Ruler;
class SceneViewer;
namespace ImageUtils {
class FullScreenWidget;
}

class BaseViewerPanel : public QFrame {
  Q_OBJECT

public:
  explicit BaseViewerPanel(QWidget *parent = nullptr);
  ~BaseViewerPanel() override;

  SceneViewer *getSceneViewer() const { return m_sceneViewer; }
  ImageUtils::FullScreenWidget *getFullScreenHost() const { return m_fsWidget; }
  Ruler *getVRuler() const { return m_vRuler; }
  Ruler *getHRuler() const { return m_hRuler; }
  FlipConsole *getConsole() const { return m_console; }

  // The panel's show-and-hide entries; none yet.
  virtual void addShowHideContextMenu(QMenu *menu);

  // Switches the viewer into or out of the full preview, and of the
  // sub-camera preview.
  void enableFullPreview(bool enabled);
  void enableSubCameraPreview(bool enabled);

protected:
  ImageUtils::FullScreenWidget *m_fsWidget;
  SceneViewer *m_sceneViewer;
  Ruler *m_vRuler, *m_hRuler;
  FlipConsole *m_console;
};

class SceneViewerPanel final : public BaseViewerPanel {
  Q_OBJECT

public:
  explicit SceneViewerPanel(QWidget *parent = nullptr);
};

// Makes the "SceneViewer" panel's content. Installed at start-up; tests
// install it themselves.
class SceneViewerPanelContent final : public ViewerPanelContent {
public:
  static void install();

  QWidget *createSceneViewerContent(QWidget *parent) override;
};
