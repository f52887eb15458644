#pragma once

// Loading levels into the sheet and exposing their frames, as the drops onto
// the cells and the level commands use them. The file dialogs and the full
// loader (scenes, sounds, palettes, import into the project) live in a later
// folder and take over loadResources through setLoadResourcesFunction.

#include "levelproperties.h"
#include "tfilepath.h"
#include "tundo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TXsheet;
class TXshLevel;
class TXshSimpleLevel;

namespace RkGui {
class ProgressDialog;
}

namespace IoCmd {

struct LoadResourceArguments {
  // One file, frame file, level path or folder to load.
  struct ResourceData {
    TFilePath m_path;
    // The image options of the level; the scene's defaults when absent.
    std::optional<LevelOptions> m_options;

    ResourceData() = default;
    ResourceData(const TFilePath &path) : m_path(path) {}
  };

  // The values are those stored in the preference importPolicy.
  enum ImportPolicy { ASK_USER = 0, IMPORT = 1, LOAD = 2 };
  // What is read ahead for raster levels once they are loaded.
  enum CacheRasterBehavior { ON_DEMAND = 0, ALL_ICONS = 1, ALL_ICONS_AND_IMAGES = 2 };

  // Keeps the loads of one or several driver calls in one undo block and
  // owns their shared progress dialog. When it goes and something was
  // loaded, the sheet, sound and cast notices go out and the scene is
  // marked modified.
  class ScopedBlock : public TUndoScopedBlock {
  public:
    struct Data {
      std::unique_ptr<RkGui::ProgressDialog> m_progressDialog;
      int m_loadedCount     = 0;
      bool m_hasSoundLevel = false;
      ~Data();
    };

    ScopedBlock();
    ~ScopedBlock();
    ScopedBlock(const ScopedBlock &) = delete;
    ScopedBlock &operator=(const ScopedBlock &) = delete;

    // Made on first use: no label, "Cancel", range 0..0, no parent.
    RkGui::ProgressDialog *progressDialog() const;
    Data &data() const { return *m_data; }

  private:
    std::unique_ptr<Data> m_data;
  };

  std::vector<ResourceData> resourceDatas;
  // Per resource (same index), the frames to expose; missing entries: all.
  std::vector<std::vector<TFrameId>> frameIdsSet;
  // The cast folder of the loaded levels; empty: the cast's default folder.
  TFilePath castFolder;
  // Where the first level goes; -1: the current frame / column. col0 follows
  // the levels as they are placed.
  int row0 = -1;
  int col0 = -1;
  // The far corner of the cells a loaded level replaces; -1 when unused.
  int row1 = -1;
  int col1 = -1;
  ImportPolicy importPolicy;
  // False: the levels only join the cast.
  bool expose;
  // Filled by the load: the levels loaded, in file order (the cast owns them).
  std::vector<TXshLevel *> loadedLevels;
  // The frame range exposed; empty frame ids: no bound.
  TFrameId xFrom, xTo;
  // The name of the level; empty: the file's name.
  std::wstring levelName;
  // -1: the defaults of the sheet's exposure.
  int step       = -1;
  int inc        = -1;
  int frameCount = -1;
  // False for a level made for frames not on disk yet.
  bool doesFileActuallyExist = true;
  CacheRasterBehavior cachingBehavior = ON_DEMAND;

  // One file (none when fp is empty); the import policy and the exposure
  // come from the preferences.
  explicit LoadResourceArguments(const TFilePath &fp = TFilePath(),
                                 const TFilePath &cast = TFilePath());
};

typedef LoadResourceArguments::ResourceData ResourceData;

// Makes room for rowCount new cells of a column kind at row: an empty
// stretch of a column of that kind (or an empty column) is taken out, to be
// filled by inserting; otherwise a new column goes right of col, or at col
// when there is no column there, and becomes current. Returns true when a
// column was inserted; col is where the cells go.
bool beforeCellsInsert(TXsheet *xsh, int row, int &col, int rowCount, int newLevelColumnType);

// Puts an empty column of the kind in place of the empty column at col,
// which keeps its stage object (name, placement).
void replaceEmptyColumn(TXsheet *xsh, int col, int columnType);

// Exposes the frames of the level in column col from row, as one undo block.
// insert pushes the cells below down; overWrite writes over the cells there;
// with neither the placement rule of beforeCellsInsert chooses the column.
// Always true for a level with frames; false when nothing could be written.
bool exposeLevel(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                 bool insert = false, bool overWrite = false);

// Loads the files of args into the current sheet from row0, col0, each level
// in the next column, with undo (in one block, sb's when given). Returns the
// number of levels loaded.
int loadResources(LoadResourceArguments &args, bool updateRecentFile = true,
                  LoadResourceArguments::ScopedBlock *sb = nullptr);

typedef std::function<int(LoadResourceArguments &, bool, LoadResourceArguments::ScopedBlock *)>
    LoadResourcesFunction;
// The fuller loader registers itself here; an empty function restores the
// drawing-level loader of this file.
void setLoadResourcesFunction(const LoadResourcesFunction &function);

}  // namespace IoCmd
