#pragma once

#include "xsheetpanelcontent.h"

// The exposure-sheet viewer as the content of the "Xsheet" and "Timeline"
// panels.
class XsheetViewerContent final : public XsheetPanelContent {
public:
  // Gives the viewer to every such panel made from now on; called at start-up.
  static void install();

  QWidget *createViewer(QWidget *parent) override;
  bool isVertical(const QWidget *viewer) const override;
  void flipOrientation(QWidget *viewer) override;
};
