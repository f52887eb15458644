#include "loadresource.h"

#include "convertingpopup.h"
#include "iocommand.h"

#include "dialogs.h"
#include "history.h"
#include "kravoscene.h"
#include "levelstripservices.h"
#include "levelproperties.h"
#include "namemodifier.h"
#include "palettefile.h"
#include "preferences.h"
#include "tapp.h"
#include "texception.h"
#include "tfiletype.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tscenehandle.h"
#include "tstageobjectcmd.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "tlevelio.h"
#include "txshleveltypes.h"
#include "txshpalettecolumn.h"
#include "txshpalettelevel.h"
#include "txshsoundlevel.h"
#include "versioncontrolmanager.h"

#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QVBoxLayout>

#include <memory>

namespace {

QString loadTr(const char *text) { return QObject::tr(text); }

// The load's undo block tells the sheet once it closes: a notice per column
// would recount the frames of every column for each file of a load.
void renameColumnAfterLevel(int col, TXshLevel *level) {
  TStageObjectCmd::rename(TStageObjectId::ColumnId(col),
                          QString::fromStdWString(level->getName()).toStdString(),
                          TApp::instance()->getCurrentXsheet(), false);
}

TXshLevel *loadPalette(KravoScene *scene, const TFilePath &actualPath, int row, int col) {
  // The file is read before anything changes, so a bad file leaves the
  // sheet and the cast as they were.
  TPaletteP palette = PaletteFile::load(actualPath);
  TXsheet *xsh      = scene->getXsheet();
  const int column  = std::max(0, col);
  xsh->insertColumn(column, TXshColumn::ePaletteType);
  TXshLevel *level = scene->createNewLevel(PLT_XSHLEVEL, actualPath.getWideName(), TDimension(),
                                           0, TFilePath());
  TXshPaletteLevel *pl = level ? level->getPaletteLevel() : nullptr;
  if (!pl) {
    xsh->removeColumn(column);
    RkGui::error(loadTr("Failed to create level ") + actualPath.getQString() +
                 loadTr(" : this filetype is not supported."));
    return nullptr;
  }
  pl->setPath(scene->codeFilePath(actualPath));
  pl->setPalette(palette.getPointer());
  xsh->setCell(row, column, TXshCell(pl, TFrameId(1)));
  xsh->updateFrameCount();

  TUndoScopedBlock block;
  auto *undo = new IoCmd::LoadLevelUndo();
  undo->setLevel(pl);
  undo->setIsFirstTime(true);
  undo->setCells(xsh, row, column, 1);
  undo->setColumnInserted(true);
  TUndoManager::manager()->add(undo);
  renameColumnAfterLevel(column, pl);
  return pl;
}

int levelFrameCount(TXshLevel *level) {
  if (TXshSimpleLevel *sl = level->getSimpleLevel()) return sl->getFrameCount();
  if (TXshSoundLevel *sound = level->getSoundLevel()) return sound->getFrameCount();
  if (level->getPaletteLevel()) return 1;
  std::vector<TFrameId> fids;
  level->getFids(fids);
  return int(fids.size());
}

bool isVersionControlled(TXshSimpleLevel *sl) {
  const int type = sl->getType();
  return sl->isReadOnly() &&
         (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL || type == OVL_XSHLEVEL);
}

TXshLevel *loadLevel(KravoScene *scene, const IoCmd::LoadResourceArguments::ResourceData &rd,
                     const TFilePath &castFolder, int row0, int &col0, int row1, int &col1,
                     bool expose, std::vector<TFrameId> fIds, TFrameId xFrom,
                     TFrameId xTo, const std::wstring &levelName, int step, int inc,
                     int frameCount, bool doesFileActuallyExist) {
  const TFilePath actualPath = scene->decodeFilePath(rd.m_path);
  TXshLevel *xl              = IoCmd::getLevelByPath(scene, actualPath);
  const bool isFirstTime     = !xl;
  Preferences *prefs         = Preferences::instance();
  if (expose && isFirstTime && prefs->getBoolValue(PreferencesItemId::autoExposeEnabled) &&
      prefs->getBoolValue(PreferencesItemId::autoRemoveUnusedLevels))
    IoCmd::removeSameNamedUnusedLevel(scene, actualPath, levelName);

  // The notice is made only for the old formats that are converted (the
  // only ones that show it): a window for each of thousands of files would
  // cost more than their loading.
  std::unique_ptr<IoCmd::ConvertingPopup> notice;
  auto hideNotice = [&notice]() {
    if (notice) notice->hide();
  };
  const QString pathText = actualPath.getQString();
  std::unique_ptr<IoCmd::LoadLevelUndo> undo;

  if (!xl) {
    try {
      const std::string format = actualPath.getUndottedType();
      if (format == "kvx" || format == "kvu") {
        notice.reset(new IoCmd::ConvertingPopup(
            TApp::instance()->getMainWindow(),
            QString::fromStdWString(actualPath.getWideName()) +
                QString::fromStdString(actualPath.getDottedType())));
        notice->show();
      }
      const LevelOptions *options = rd.m_options ? &*rd.m_options : nullptr;
      if (format != "svg" && !fIds.empty() && doesFileActuallyExist)
        xl = scene->loadLevel(actualPath, options, levelName, fIds);
      else
        xl = scene->loadLevel(actualPath, options, std::wstring(), std::vector<TFrameId>());
      TXshSimpleLevel *sl = xl ? xl->getSimpleLevel() : nullptr;
      // A file of a type no reader knows would be a level of no frames.
      if (sl && doesFileActuallyExist && sl->getFrameCount() == 0 && !TLevelReaderP(actualPath)) {
        scene->getLevelSet()->removeLevel(xl, true);
        xl = nullptr;
      }
      if (!xl) {
        hideNotice();
        RkGui::error(loadTr("Failed to create level ") + pathText +
                     loadTr(" : this filetype is not supported."));
        return nullptr;
      }
      if (sl && isVersionControlled(sl)) {
        TLevelSet *levelSet = new TLevelSet();
        levelSet->insertLevel(sl);
        VersionControlManager::instance()->setFrameRange(levelSet, true);
      }
      hideNotice();
    } catch (const TException &e) {
      hideNotice();
      if (e.getMessage() == L"Old 4.1 Palette")
        RkGui::error(loadTr("It is not possible to load the level ") + pathText +
                     loadTr(" because its version is not supported."));
      else
        RkGui::error(QString::fromStdWString(e.getMessage()));
      return nullptr;
    } catch (...) {
      hideNotice();
      RkGui::error(loadTr("Unhandled exception encountered"));
      return nullptr;
    }
    TXshSimpleLevel *sl = xl->getSimpleLevel();
    if (sl && sl->getProperties()->isForbidden()) {
      RkGui::error(loadTr("It is not possible to load the level ") + pathText +
                   loadTr(" because its version is not supported."));
      scene->getLevelSet()->removeLevel(xl, true);
      return nullptr;
    }
    if (!castFolder.isEmpty()) scene->getLevelSet()->moveLevelToFolder(castFolder, xl);
    History::instance()->addItem(actualPath);
    if (row1 == -1 && col1 == -1) {
      undo.reset(new IoCmd::LoadLevelUndo());
      undo->setLevel(xl);
      undo->setIsFirstTime(true);
    }
  }

  std::unique_ptr<TUndoScopedBlock> block;
  bool renameColumn = false;
  if (expose) {
    if (!undo) {
      undo.reset(new IoCmd::LoadLevelUndo());
      undo->setLevel(xl);
      undo->setIsFirstTime(isFirstTime);
    }
    block.reset(new TUndoScopedBlock());
    TXsheet *xsh          = scene->getXsheet();
    const int levelFrames = levelFrameCount(xl);
    const bool inserted   = IoCmd::beforeCellsInsert(
        xsh, row0, col0, levelFrames, TXshColumn::toColumnType(xl->getType()));
    const int written = xsh->exposeLevel(row0, col0, xl, fIds, xFrom, xTo, step, inc,
                                         frameCount, doesFileActuallyExist);
    // A shorter exposure than the stretch taken out (a frame count or range
    // given) must not pull the cells below up.
    if (!inserted && written < levelFrames)
      xsh->insertCells(row0 + written, col0, levelFrames - written);
    undo->setCells(xsh, row0, col0, written);
    undo->setColumnInserted(inserted);
    if (inserted)
      renameColumn = true;
    else {
      int r0 = 0, r1 = -1;
      xsh->getCellRange(col0, r0, r1);
      renameColumn = r1 - r0 + 1 == levelFrames;
    }
  }

  std::unique_ptr<IoCmd::LoadAndReplaceLevelUndo> replaceUndo;
  if (row1 != -1 || col1 != -1) {
    if (TXshSimpleLevel *sl = xl->getSimpleLevel())
      replaceUndo.reset(new IoCmd::LoadAndReplaceLevelUndo(sl, row0, col0, row1, col1));
  }
  if (undo) TUndoManager::manager()->add(undo.release());
  if (replaceUndo) TUndoManager::manager()->add(replaceUndo.release());
  if (expose && renameColumn) renameColumnAfterLevel(col0, xl);
  return xl;
}

}  // namespace

namespace IoCmd {

ConvertingPopup::ConvertingPopup(QWidget *parent, QString fileName)
    : RkGui::Dialog(parent, false, true) {
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
  setMinimumSize(70, 50);
  auto *layout = new QVBoxLayout();
  layout->setMargin(5);
  layout->setSpacing(0);
  layout->addWidget(
      new QLabel(QObject::tr("Converting %1 images to wbn format...").arg(fileName), this));
  m_topLayout->setMargin(0);
  m_topLayout->addLayout(layout);
}

TXshLevel *getLevelByPath(KravoScene *scene, const TFilePath &actualPath) {
  // Decoding changes only the folder part of a path: a level whose file
  // name differs cannot match, and is passed over without the (costly)
  // decoding, which keeps a load of thousands of files linear enough.
  const std::wstring name = actualPath.withoutParentDir().getWideString();
  TLevelSet *cast         = scene->getLevelSet();
  for (int i = 0; i < cast->getLevelCount(); ++i) {
    TXshLevel *level = cast->getLevel(i);
    TXshSimpleLevel *sl = level->getSimpleLevel();
    const TFilePath copied = sl ? TFilePath() : level->getPath();
    const TFilePath &path  = sl ? sl->getPathRef() : copied;
    const std::wstring &text = path.getWideString();
    if (text.size() < name.size() ||
        text.compare(text.size() - name.size(), name.size(), name) != 0)
      continue;
    if (scene->decodeFilePath(path) == actualPath) return level;
  }
  return nullptr;
}

void removeSameNamedUnusedLevel(KravoScene *scene, const TFilePath path,
                                std::wstring levelName) {
  if (levelName.empty())
    levelName = scene->getLevelNameWithoutSceneNumber(path.getWideName());
  TLevelSet *cast = scene->getLevelSet();
  NameModifier modifier(levelName);
  // The name itself first, then the variants a taken name would get.
  for (std::wstring name = levelName;; name = modifier.getNext()) {
    TXshLevel *level = cast->getLevel(name);
    if (!level) return;
    if (levelStripServices()->removeLevelFromCast(level, scene, false)) {
      RkGui::info(QObject::tr("Removed unused level %1 from the scene cast. (This behavior can "
                              "be disabled in Preferences.)")
                      .arg(QString::fromStdWString(name)));
      return;
    }
  }
}

TXshLevel *loadResource(KravoScene *scene, const LoadResourceArguments::ResourceData &rd,
                        const TFilePath &castFolder, int row0, int &col0, int row1, int &col1,
                        bool expose, std::vector<TFrameId> fIds, TFrameId xFrom, TFrameId xTo,
                        std::wstring levelName, int step, int inc, int frameCount,
                        bool doesFileActuallyExist) {
  LoadResourceArguments::ResourceData actual = rd;
  actual.m_path = scene->decodeFilePath(rd.m_path);
  if (TFileType::getInfo(actual.m_path) == TFileType::PALETTE_LEVEL)
    return loadPalette(scene, actual.m_path, row0, col0);
  return loadLevel(scene, actual, castFolder, row0, col0, row1, col1, expose, fIds, xFrom, xTo,
                   levelName, step, inc, frameCount, doesFileActuallyExist);
}

}  // namespace IoCmd
