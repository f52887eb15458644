#pragma once

// The per-load import decision: whether files of another project are copied
// into the current one, asked at most once per load, and the copy itself.

#include "resourceimportstrategy.h"
#include "sceneresources.h"
#include "tfilepath.h"

#include <map>

class KravoScene;
class OverwriteDialog;

class ResourceImportDialog : public ResourceImportStrategy {
public:
  ResourceImportDialog();
  ~ResourceImportDialog() override;

  // The path under which srcPath (coded for srcScene when given, else plain)
  // is used in scene; copies the files when an import is due.
  TFilePath process(KravoScene *scene, KravoScene *srcScene, TFilePath srcPath) override;

  // Asks the import question once per load.
  void askImportQuestion(const TFilePath &path);

  // Sets the answer and marks the question as answered.
  void setImportEnabled(bool enabled);
  bool isImportEnabled() const { return m_importEnabled; }

  void setDstFolder(const TFilePath &folder) { m_dstFolder = folder; }
  TFilePath getDstFolder() const { return m_dstFolder; }
  void setIsLastResource(bool last) { m_isLastResource = last; }

  // The user cancelled the question or the overwrite dialog.
  bool aborted() const override;

private:
  // The destination (coded for scene) of a resource that is imported.
  TFilePath importedPath(KravoScene *scene, const TFilePath &srcPath) const;
  // Copies the level's files from actualSrc to actualDst through temporary
  // names, replacing what was there only once every file has been copied.
  // Reports a failure in a warning box.
  void copyLevelFiles(const TFilePath &actualDst, const TFilePath &actualSrc);

  TFilePath m_dstFolder;
  bool m_importEnabled  = false;
  bool m_isLastResource = false;
  bool m_aborted        = false;
  bool m_importQuestionAsked = false;
  OverwriteDialog *m_dialog;
  // Each destination already handled in this dialog's life (real path) and
  // the coded path returned for it.
  std::map<TFilePath, TFilePath> m_importedFiles;
};

// Moves the levels, palettes and sounds of a scene loaded as a sub-xsheet
// into the parent scene's cast, each path going through the import
// strategy. Driven by SceneResources::accept on the child scene.
class ChildLevelResourceImporter : public ResourceProcessor {
public:
  ChildLevelResourceImporter(KravoScene *parentScene, KravoScene *childScene,
                             ResourceImportStrategy &importStrategy);

  // The cast folder of the parent scene the moved levels go into; empty:
  // the cast's default folder.
  void setLevelSetFolder(const TFilePath &folder) { m_levelSetFolder = folder; }

  void process(TXshSimpleLevel *sl) override;
  void process(TXshPaletteLevel *pl) override;
  void process(TXshSoundLevel *sl) override;
  bool aborted() const override { return m_importStrategy.aborted(); }

private:
  // Renames the level to a name the parent's cast does not hold, moves it
  // from the child's cast into the parent's and attaches it to the parent.
  void moveToParent(TXshLevel *level);

  KravoScene *m_parentScene;
  KravoScene *m_childScene;
  ResourceImportStrategy &m_importStrategy;
  TFilePath m_levelSetFolder;
};
