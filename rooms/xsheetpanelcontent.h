#pragma once

#include "installedparts.h"

class QWidget;

// The exposure-sheet viewer that the "Xsheet" and "Timeline" panels show.
// The viewer lives in a folder above this one, which installs its maker at
// start-up; until then the two panels show an empty content.
class XsheetPanelContent {
public:
  virtual ~XsheetPanelContent() = default;

  // The installed maker; this one, which makes nothing, while none is installed.
  static XsheetPanelContent *instance() { return InstalledParts<XsheetPanelContent>::get(); }
  static void install(XsheetPanelContent *content) {
    InstalledParts<XsheetPanelContent>::install(content);
  }

  // A new viewer, top to bottom, as a child of parent; null when none is
  // installed. When the viewer keeps room settings it is a SaveLoadQSettings,
  // so the room writes and reads them as it does for any panel content.
  virtual QWidget *createViewer(QWidget *parent) { return nullptr; }
  // Whether viewer, made by createViewer, runs top to bottom.
  virtual bool isVertical(const QWidget *viewer) const { return true; }
  // Turns viewer to the other orientation.
  virtual void flipOrientation(QWidget *viewer) {}
};
