#pragma once

// Shared by the benchmarks that work on one big current scene.

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"

// Makes the scene that build(rows) makes current, once per height: the scene
// handle owns it, and the undo history starts empty each time.
inline void useBenchScene(int rows, KravoScene *(*build)(int rows)) {
  static int currentRows = 0;
  TSceneHandle *handle   = TApp::instance()->getCurrentScene();
  if (currentRows != rows || !handle->getScene()) {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    handle->setScene(build(rows));
    currentRows = rows;
  }
  TUndoManager::manager()->reset();
}
