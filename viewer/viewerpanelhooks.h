#pragma once

// The viewer's maker of the rooms' viewer and companion panel contents.

#include "viewerpanelcontent.h"

class ViewerPanelHooks final : public ViewerPanelContent {
public:
  // Installed at start-up; tests install it themselves.
  static void install();

  QWidget *createSceneViewerContent(QWidget *parent) override;
  QWidget *createComboViewerContent(QWidget *parent) override;
  void initializeTitleBar(QWidget *content, TPanelTitleBar *titleBar) override;
  void onPanelEntered(QWidget *content) override;
  QObject *getToolOptions(QWidget *content) override;

  QWidget *createLocatorContent(QWidget *parent) override;
  QWidget *createMotionPathContent(QWidget *parent) override;
  QWidget *createAlignmentContent(QWidget *parent) override;
  QWidget *createGuidedDrawingContent(QWidget *parent) override;
  QWidget *createVectorInspectorContent(QWidget *parent) override;
};
