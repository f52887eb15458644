#include "sceneresources.h"

#include "fullcolorpalette.h"
#include "kravoscene.h"
#include "studiopalette.h"
#include "texception.h"
#include "tlevelset.h"
#include "tmessagerepository.h"
#include "tpalette.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"
#include "usertext.h"

#include <set>

namespace {

// The levels of one sheet, in column order, each once; with children the
// sheets their sub-sheet levels show as well.
void collectSheetLevels(TXsheet *xsh, bool withChildren, std::vector<TXshLevel *> &levels,
                        std::set<TXshLevel *> &seen, std::set<TXsheet *> &visited) {
  if (!xsh || !visited.insert(xsh).second) return;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    if (!cells) continue;
    std::vector<TXshLevel *> columnLevels;
    cells->getLevels(columnLevels);
    for (TXshLevel *level : columnLevels) {
      if (seen.insert(level).second) levels.push_back(level);
      if (withChildren)
        if (TXshChildLevel *child = level->getChildLevel())
          collectSheetLevels(child->getXsheet(), withChildren, levels, seen, visited);
    }
  }
}

// A level as the user knows it: by its file, an alias such as "$scenefolder"
// decoded, or by its name when it has no file yet.
QString levelText(KravoScene *scene, TXshLevel *level) {
  const TFilePath path = level->getPath();
  if (path.isEmpty()) return QString::fromStdWString(level->getName());
  const TFilePath decoded = scene ? scene->decodeFilePath(path) : path;
  TXshSimpleLevel *sl     = level->getSimpleLevel();
  return toUserText(decoded, sl ? sl->getFids() : std::vector<TFrameId>());
}

}  // namespace

// One resource: the level (simple, palette or sound) and where its file was
// written by the last save, kept until updatePaths.
struct SceneResources::Data {
  struct Resource {
    TXshLevelP level;
    TFilePath savedPath;  // coded; empty when save changed nothing
  };

  KravoScene *m_scene = nullptr;
  TXsheet *m_xsheet   = nullptr;
  std::vector<Resource> m_resources;

  // A resource needs writing when its level or its palette has changes.
  static bool isDirty(TXshLevel *level) {
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      return sl->getDirtyFlag() || (sl->getPalette() && sl->getPalette()->getDirtyFlag());
    if (TXshPaletteLevel *pl = level->getPaletteLevel())
      return pl->getPalette() && pl->getPalette()->getDirtyFlag();
    // A sound is never edited here: its file is the one it was read from.
    return false;
  }

  void listLevels(bool withChildren, std::vector<TXshLevel *> &levels) const {
    if (m_xsheet) {
      std::set<TXshLevel *> seen;
      std::set<TXsheet *> visited;
      collectSheetLevels(m_xsheet, withChildren, levels, seen, visited);
    } else if (m_scene)
      m_scene->getLevelSet()->listLevels(levels);
  }

  static bool isResource(TXshLevel *level) {
    return level->getSimpleLevel() || level->getPaletteLevel() || level->getSoundLevel();
  }
};

SceneResources::SceneResources(KravoScene *scene, TXsheet *xsheet) : m_data(new Data) {
  m_data->m_scene  = scene;
  m_data->m_xsheet = xsheet;
  std::vector<TXshLevel *> levels;
  m_data->listLevels(true, levels);
  m_data->m_resources.reserve(levels.size());
  for (TXshLevel *level : levels)
    if (Data::isResource(level)) m_data->m_resources.push_back({TXshLevelP(level), TFilePath()});
}

SceneResources::~SceneResources() = default;

void SceneResources::getDirtyResources(QStringList &dirtyResources) const {
  for (const Data::Resource &resource : m_data->m_resources)
    if (Data::isDirty(resource.level.getPointer()))
      dirtyResources.append(levelText(m_data->m_scene, resource.level.getPointer()));
}

bool SceneResources::save(const TFilePath &newScenePath) {
  KravoScene *scene = m_data->m_scene;
  if (!scene) return true;
  // Levels whose files sit in the untitled scene's own folder follow the
  // scene to the folder of its new file.
  const TFilePath tempFolder = scene->getTemporaryFolder();
  const TFilePath newFolder  = newScenePath.isEmpty() ? TFilePath() : newScenePath.getParentDir();

  bool ok = true;
  for (Data::Resource &resource : m_data->m_resources) {
    TXshLevel *level = resource.level.getPointer();
    resource.savedPath = TFilePath();
    if (!Data::isDirty(level)) continue;
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      if (sl->isReadOnly()) continue;
    TFilePath path = scene->decodeFilePath(level->getPath());
    try {
      if (path.isEmpty() || !path.isAbsolute())
        throw TException(L"The level " + level->getName() + L" has no place to be saved to (" +
                         level->getPath().getWideString() + L")");
      const TFilePath oldPath = path;
      if (!tempFolder.isEmpty() && !newFolder.isEmpty() && tempFolder.isAncestorOf(path)) {
        path = newFolder + (path - tempFolder);
        resource.savedPath = scene->codeFilePath(path);
      }
      if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
        TPalette *palette = sl->getPalette();
        const bool withPalette = palette && palette->getDirtyFlag();
        sl->save(path, oldPath, withPalette || path != oldPath);
        sl->setDirtyFlag(false);
        if (palette) palette->setDirtyFlag(false);
      } else if (TXshPaletteLevel *pl = level->getPaletteLevel()) {
        StudioPalette::instance()->save(path, pl->getPalette());
        pl->getPalette()->setDirtyFlag(false);
      }
    } catch (const TException &e) {
      ok = false;
      resource.savedPath = TFilePath();
      TMessageRepository::instance()->post(
          TMessageRepository::Error,
          QString::fromStdWString(L"Couldn't save " + path.getWideString() + L": " +
                                  e.getMessage()));
    } catch (const std::exception &e) {
      ok = false;
      resource.savedPath = TFilePath();
      TMessageRepository::instance()->post(
          TMessageRepository::Error,
          "Couldn't save " + path.getQString() + ": " + QString::fromLocal8Bit(e.what()));
    }
  }
  // The one palette of the full-colour levels belongs to the whole scene.
  if (!m_data->m_xsheet) {
    try {
      FullColorPalette::instance()->savePalette(scene);
    } catch (const TException &e) {
      ok = false;
      TMessageRepository::instance()->post(TMessageRepository::Error,
                                           QString::fromStdWString(e.getMessage()));
    }
  }
  return ok;
}

void SceneResources::updatePaths() {
  for (Data::Resource &resource : m_data->m_resources) {
    if (resource.savedPath.isEmpty()) continue;
    TXshLevel *level = resource.level.getPointer();
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      sl->setPath(resource.savedPath);
    else if (TXshPaletteLevel *pl = level->getPaletteLevel())
      pl->setPath(resource.savedPath);
    else if (TXshSoundLevel *sound = level->getSoundLevel())
      sound->setPath(resource.savedPath);
    resource.savedPath = TFilePath();
  }
}

void SceneResources::accept(ResourceProcessor *processor, bool withChildren) {
  if (!processor) return;
  std::vector<TXshLevel *> levels;
  if (withChildren)
    for (const Data::Resource &resource : m_data->m_resources)
      levels.push_back(resource.level.getPointer());
  else {
    m_data->listLevels(false, levels);
  }
  for (TXshLevel *level : levels) {
    if (processor->aborted()) return;
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      processor->process(sl);
    else if (TXshPaletteLevel *pl = level->getPaletteLevel())
      processor->process(pl);
    else if (TXshSoundLevel *sound = level->getSoundLevel())
      processor->process(sound);
  }
}
