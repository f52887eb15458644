#pragma once

// Brings the resources of a scene from another project into the current
// one: each resource goes through the strategy, which decides its new path
// (copying its files when it imports them).

#include "sceneresources.h"
#include "tfilepath.h"

#include <memory>
#include <string>

class KravoScene;
class TProject;
class ResourceImportStrategy;

class ResourceImporter : public ResourceProcessor {
public:
  // scene is the scene being brought in; its resources are given paths for
  // the same scene saved at getImportedScenePath() in dstProject.
  ResourceImporter(KravoScene *scene, TProject *dstProject, ResourceImportStrategy &strategy);
  ~ResourceImporter() override;

  void process(TXshSimpleLevel *sl) override;
  void process(TXshPaletteLevel *pl) override;
  void process(TXshSoundLevel *sl) override;
  bool aborted() const override;

  // Where the scene file goes in the current project: its place under the
  // scenes folder of its own project, kept under the destination project's
  // scenes folder (the file name alone when it lay elsewhere); a name a
  // file already has there gets a number.
  TFilePath getImportedScenePath() const;

  // Cuts a layered file's "#..." selector from path and returns it
  // ("doc#12#group.psd" leaves "doc.psd" and gives "#12#group"); "" and path
  // unchanged for any other path.
  static std::string extractPsdSuffix(TFilePath &path);
  // The path with the selector put back before the type.
  static TFilePath buildPsd(const TFilePath &basePath, const std::string &suffix);

private:
  // The path the strategy gives a resource path; empty stays empty.
  TFilePath importPath(const TFilePath &path);

  KravoScene *m_scene;
  TProject *m_dstProject;
  ResourceImportStrategy &m_importStrategy;
  // The scene as it will be in the destination project: the paths are coded
  // for it.
  std::unique_ptr<KravoScene> m_dstScene;
};
