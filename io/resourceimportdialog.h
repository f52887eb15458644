#pragma once

// The per-load import decision: whether files of another project are copied
// into the current one, asked at most once per load, and the copy itself.

#include "resourceimportstrategy.h"
#include "tfilepath.h"

class KravoScene;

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
  TFilePath m_dstFolder;
  bool m_importEnabled  = false;
  bool m_isLastResource = false;
  bool m_aborted        = false;
};
