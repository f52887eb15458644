#pragma once

// Loading levels into the sheet and exposing their frames, as the drops onto
// the cells and the level commands use them. The file dialogs and the full
// loader (scenes, sounds, palettes, import into the project) live in a later
// folder and take over loadResources through setLoadResourcesFunction.

#include "tfilepath.h"
#include "tundo.h"

#include <functional>
#include <memory>
#include <vector>

class TXshLevel;
class TXshSimpleLevel;

namespace IoCmd {

// One file to load.
struct ResourceData {
  TFilePath m_path;

  ResourceData() = default;
  explicit ResourceData(const TFilePath &path) : m_path(path) {}
};

struct LoadResourceArguments {
  // Keeps the loads of several calls in one undo block.
  class ScopedBlock {
  public:
    ScopedBlock() = default;
    ScopedBlock(const ScopedBlock &) = delete;
    ScopedBlock &operator=(const ScopedBlock &) = delete;

  private:
    TUndoScopedBlock m_block;
  };

  std::vector<ResourceData> resourceDatas;
  TFilePath castFolder;
  // Where the first level goes; negative: the current frame and column.
  int row0 = -1;
  int col0 = -1;
  // Filled by the load: the levels exposed, in file order.
  std::vector<TXshLevel *> loadedLevels;

  LoadResourceArguments() = default;
  // One file (none when fp is empty).
  explicit LoadResourceArguments(const TFilePath &fp, const TFilePath &castFolder = TFilePath());
};

// Exposes the frames of the level in column col from row, as one undo block.
// insert pushes the cells below down; overWrite writes over the cells there;
// with neither the column is used when its cells there are free and it is
// empty or a level column, else a new column is inserted after it (and made
// current). Nothing happens when the frames cannot go into that column.
void exposeLevel(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                 bool insert = false, bool overWrite = false);

// Loads the files of args into the current sheet from row0, col0, each level
// in the next column, with undo (in one block, sb's when given) and one
// message for the files that could not be loaded. A file the cast already
// holds is exposed again rather than loaded twice. Returns the number of
// levels exposed.
int loadResources(LoadResourceArguments &args, bool updateRecentFile = true,
                  LoadResourceArguments::ScopedBlock *sb = nullptr);

typedef std::function<int(LoadResourceArguments &, bool, LoadResourceArguments::ScopedBlock *)>
    LoadResourcesFunction;
// The fuller loader registers itself here; an empty function restores the
// drawing-level loader of this file.
void setLoadResourcesFunction(const LoadResourcesFunction &function);

}  // namespace IoCmd
