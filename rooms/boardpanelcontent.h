#pragma once

#include "installedparts.h"

class QWidget;

// What the "Export" and "PreproductionBoard" panels show. The panel lives in a folder above this
// one, which installs its maker at start-up; until then the panel is empty.
class BoardPanelContent {
public:
  virtual ~BoardPanelContent() = default;

  static BoardPanelContent *instance() { return InstalledParts<BoardPanelContent>::get(); }
  static void install(BoardPanelContent *content) { InstalledParts<BoardPanelContent>::install(content); }

  // A new export panel body with the given parent; null when none is installed.
  virtual QWidget *createExportPanel(QWidget *parent) { return nullptr; }
  // A new board with the given parent, guarding its changes when the program quits.
  virtual QWidget *createPreproductionBoard(QWidget *parent) { return nullptr; }
};
