#pragma once

// Brings the resources of a scene from another project into the current
// one: each resource goes through the strategy, which decides its new path
// (copying its files when it imports them).

#include "sceneresources.h"
#include "tfilepath.h"

#include <string>

class KravoScene;
class TProject;
class ResourceImportStrategy;

class ResourceImporter : public ResourceProcessor {
public:
  ResourceImporter(KravoScene *scene, TProject *dstProject, ResourceImportStrategy &strategy);
  ~ResourceImporter() override;

  void process(TXshSimpleLevel *sl) override;
  void process(TXshPaletteLevel *pl) override;
  void process(TXshSoundLevel *sl) override;
  bool aborted() const override;

  // Where the scene file goes in the current project.
  TFilePath getImportedScenePath() const;

  // Cuts a layered file's "#..." selector from path and returns it.
  static std::string extractPsdSuffix(TFilePath &path);
  // The path with the selector put back.
  static TFilePath buildPsd(const TFilePath &basePath, const std::string &suffix);

private:
  KravoScene *m_scene;
  TProject *m_dstProject;
  ResourceImportStrategy &m_importStrategy;
};
