#pragma once

// Gathers the files a scene uses from outside its project into the project:
// each level, palette or sound whose file lies outside every folder of the
// scene's project is copied into the project folder of its kind ("+drawings",
// "+palettes", "+extras") and the scene then refers to the copy. Nothing is
// ever written outside the project's folders. Driven by
// SceneResources::accept on the scene.

#include "sceneresources.h"
#include "tfilepath.h"

#include <map>
#include <vector>

class KravoScene;

class ResourceCollector final : public ResourceProcessor {
public:
  explicit ResourceCollector(KravoScene *scene);
  ~ResourceCollector() override;

  ResourceCollector(const ResourceCollector &)            = delete;
  ResourceCollector &operator=(const ResourceCollector &) = delete;

  // Each throws TSystemException naming the file that could not be copied;
  // the files of that resource copied before the failure are removed again
  // and its path is left as it was.
  void process(TXshSimpleLevel *sl) override;
  void process(TXshPaletteLevel *pl) override;
  void process(TXshSoundLevel *sl) override;

  // How many distinct files or levels were gathered into the project (one
  // file used by several levels counts once).
  int getCollectedResourceCount() const { return int(m_collected.size()); }

  // Removes the copies this collector made, when the scene that should refer
  // to them could not be saved.
  void removeCollectedFiles();

private:
  // The coded path under which the resource at path is used once collected;
  // path itself when it stays where it is.
  TFilePath collect(const TFilePath &path);
  // The real destination of a resource of the scene: its place in the
  // project folder of its kind; empty when that place is not inside the
  // project (the project lacks the folder, or the name climbs out).
  TFilePath destinationOf(const TFilePath &actualSrc) const;
  // Copies every file of the level (frames and companions) to dst; all or
  // none.
  void copyResourceFiles(const TFilePath &actualDst, const TFilePath &actualSrc);

  KravoScene *m_scene;
  // Each real source gathered and the coded path of its copy.
  std::map<TFilePath, TFilePath> m_collected;
  // The files written by this collector, in order.
  std::vector<TFilePath> m_createdFiles;
};
