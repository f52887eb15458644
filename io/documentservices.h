#pragma once

// What the document operations use of the folders above this one: the scene
// and fx previewers (they stop while a scene is replaced and drop what they
// rendered of the old one) and the XDTS exchange reader. Those folders
// install their parts at start-up; until then previews do not exist and an
// XDTS file reads as nothing.

#include "installedparts.h"

class KravoScene;
class TFilePath;

class DocumentServices {
public:
  virtual ~DocumentServices() = default;

  static DocumentServices *instance() { return InstalledParts<DocumentServices>::get(); }
  static void install(DocumentServices *services) {
    InstalledParts<DocumentServices>::install(services);
  }

  // Previewer::suspendRendering: no scene preview renders while suspended.
  virtual void suspendScenePreviews(bool suspend) {}
  // PreviewFxManager::suspendRendering: no fx preview renders while suspended.
  virtual void suspendFxPreviews(bool suspend) {}
  // Previewer::clearAll: both scene previewers drop what they rendered.
  virtual void clearScenePreviews() {}
  // PreviewFxManager::reset: every fx preview starts over.
  virtual void resetFxPreviews(bool detachFlipbooks) {}
  // Whether the exchange file can be opened as a scene; a refusal has been
  // shown. Asked before the current scene is touched.
  virtual bool checkXdtsScene(const TFilePath &path) { return true; }
  // XdtsIo::loadXdtsScene: reads the exchange file into the empty scene;
  // false when it cannot be read or the user cancels.
  virtual bool loadXdtsScene(KravoScene *scene, const TFilePath &path) { return false; }
};
