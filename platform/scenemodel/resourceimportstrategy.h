#pragma once

// The decision asked for each resource (level, palette, sound) of a scene
// that comes from another project: whether to import it and under which path.

#include "tfilepath.h"

class KravoScene;

class ResourceImportStrategy {
  int m_strategy;

public:
  enum { DONT_IMPORT = 0, IMPORT_AND_OVERWRITE = 1, IMPORT_AND_RENAME = 2 };

  explicit ResourceImportStrategy(int strategy) : m_strategy(strategy) {}
  virtual ~ResourceImportStrategy() = default;

  int getStrategy() const { return m_strategy; }

  // True once the user has cancelled the import; the caller stops then.
  virtual bool aborted() const { return false; }
  // The path under which srcPath (coded for srcScene when given) is used in scene.
  virtual TFilePath process(KravoScene *scene, KravoScene *srcScene, TFilePath srcPath) = 0;
};
