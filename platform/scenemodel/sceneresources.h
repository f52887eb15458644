#pragma once

// The files a scene refers to besides its own: levels, palettes and sounds.
// SceneResources lists them, tells which are modified, saves them beside a
// scene path and visits each once with a ResourceProcessor.

#include "tfilepath.h"

#include <QStringList>

#include <memory>
#include <vector>

class KravoScene;
class TXsheet;
class TXshSimpleLevel;
class TXshPaletteLevel;
class TXshSoundLevel;

// Visits the resources of a scene; each process is called once a resource.
class ResourceProcessor {
public:
  virtual ~ResourceProcessor() = default;
  virtual void process(TXshSimpleLevel *) {}
  virtual void process(TXshPaletteLevel *) {}
  virtual void process(TXshSoundLevel *) {}
  // True once the visit should stop.
  virtual bool aborted() const { return false; }
};

class SceneResources {
public:
  // With an xsheet: the resources that sheet and its sub-sheets use; without
  // one: every resource of the scene's cast.
  SceneResources(KravoScene *scene, TXsheet *xsheet);
  ~SceneResources();
  SceneResources(const SceneResources &) = delete;
  SceneResources &operator=(const SceneResources &) = delete;

  // The modified resources, one text each (their paths), in cast order.
  void getDirtyResources(QStringList &dirtyResources) const;
  // Writes the modified resources for a scene at newScenePath; false when
  // one could not be written (each failure has been reported).
  bool save(const TFilePath &newScenePath);
  // Gives the resources the paths they were saved under.
  void updatePaths();
  // Visits every level, palette and sound once; withChildren also reaches
  // into the sub-sheets.
  void accept(ResourceProcessor *processor, bool withChildren = true);

private:
  struct Data;
  std::unique_ptr<Data> m_data;
};
