#pragma once

#include "installedparts.h"

class QWidget;
class TPanel;

// What a "FlipBook" panel shows. The flipbook lives in a folder above this
// one, which installs its maker at start-up; until then the panel is empty.
class FlipbookPanelContent {
public:
  virtual ~FlipbookPanelContent() = default;

  static FlipbookPanelContent *instance() { return InstalledParts<FlipbookPanelContent>::get(); }
  static void install(FlipbookPanelContent *content) {
    InstalledParts<FlipbookPanelContent>::install(content);
  }

  // Sets a new flipbook as the panel's content and returns it; null when none
  // is installed. The content keeps its pool index as the property
  // "poolIndex", which room files read and write.
  virtual QWidget *createContent(TPanel *panel) { return nullptr; }
  // Hides (true) or shows the content's image view and console.
  virtual void minimize(QWidget *content, bool doMinimize) {}
  // Zooms the content's image one step and fits its floating panel round it;
  // false when the content cannot (the panel then zooms as any other).
  virtual bool zoomAndFit(QWidget *content, bool forward) { return false; }
};
