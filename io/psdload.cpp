#include "psdload.h"

#include "loadresource.h"
#include "psdsettingspopup.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "recentfiles.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The PSD level indices whose groups were built as sub-xsheets during the
// current PSD load, so that none is built twice.
std::vector<int> loadedPsdLevelIndex;

QString psdLoadTr(const char *text) { return QObject::tr(text); }

bool psdGroupLoaded(int psdLevelIndex) {
  return std::find(loadedPsdLevelIndex.begin(), loadedPsdLevelIndex.end(), psdLevelIndex) !=
         loadedPsdLevelIndex.end();
}

KravoScene *psdCurrentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

// A new sub-xsheet level in the cast, recorded so that undo takes it out.
TXshChildLevel *newPsdChildLevel(KravoScene *scene) {
  TXshLevel *level =
      scene->createNewLevel(CHILD_XSHLEVEL, std::wstring(), TDimension(), 0, TFilePath());
  return level ? level->getChildLevel() : nullptr;
}

// Shows the frames of the sub-xsheet level in xsh. In the scene's sheet the
// column is taken by the placement rule at row and the cells are recorded
// with the cast entry, so one undo takes both away; in a sub-xsheet being
// built the column is new and the cells go from row 0. col ends right of the
// column used.
void exposePsdChildLevel(KravoScene *scene, TXsheet *xsh, TXshChildLevel *child, int row,
                         int &col) {
  auto *undo = new IoCmd::LoadLevelUndo();
  undo->setLevel(child);
  undo->setIsFirstTime(true);
  const int frames = child->getFrameCount();
  if (xsh == scene->getXsheet()) {
    if (frames > 0) {
      const bool inserted =
          IoCmd::beforeCellsInsert(xsh, row, col, frames, TXshColumn::eLevelType);
      xsh->exposeLevel(row, col, child, false);
      undo->setCells(xsh, row, col, frames);
      undo->setColumnInserted(inserted);
    }
  } else {
    for (int r = 0; r < frames; ++r) xsh->setCell(r, col, TXshCell(child, TFrameId(r + 1)));
  }
  TUndoManager::manager()->add(undo);
  ++col;
}

TXshLevel *loadPsdLayer(KravoScene *scene, const TFilePath &path,
                        IoCmd::LoadResourceArguments &args, int row0, int &col0, bool expose) {
  try {
    return IoCmd::loadResource(scene, IoCmd::ResourceData(path), args.castFolder, row0, col0,
                               args.row1, args.col1, expose, std::vector<TFrameId>(), TFrameId(),
                               TFrameId(), std::wstring(), -1, -1, -1, true);
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::error(psdLoadTr("Unhandled exception encountered"));
  }
  return nullptr;
}

// Builds the sub-xsheet of group psdLevelIndex (nested groups as columns of
// it) and shows it in xsh at column col0, which then moves right. Returns the
// number of layer levels loaded.
int createSubXSheetFromPSDFolder(IoCmd::LoadResourceArguments &args, TXsheet *xsh, int &col0,
                                 int psdLevelIndex, PsdSettingsPopup *popup) {
  KravoScene *scene = psdCurrentScene();
  // Marked before its layers load: a group whose layers all fail, or that
  // holds groups only, is still built once.
  loadedPsdLevelIndex.push_back(psdLevelIndex);
  TXshChildLevel *child = newPsdChildLevel(scene);
  if (!child) return 0;
  TXsheet *childXsh = child->getXsheet();
  int subCol = 0, count = 0;
  for (int i = 0; i < popup->getFramesCount(psdLevelIndex); ++i) {
    if (popup->isSubFolder(psdLevelIndex, i)) {
      const int nested = popup->getSubfolderLevelIndex(psdLevelIndex, i);
      if (nested >= 0 && !psdGroupLoaded(nested))
        count += createSubXSheetFromPSDFolder(args, childXsh, subCol, nested, popup);
      continue;
    }
    int layerCol    = col0;
    TXshLevel *level = loadPsdLayer(scene, popup->getPsdFramePath(psdLevelIndex, i), args, 0,
                                    layerCol, false);
    if (!level) continue;
    childXsh->exposeLevel(0, subCol, level, false);
    args.loadedLevels.push_back(level);
    ++subCol;
    ++count;
  }
  exposePsdChildLevel(scene, xsh, child, args.row0, col0);
  return count;
}

}  // namespace

namespace IoCmd {

PsdSettingsPopup *psdSettingsPopup() {
  // The main window owns the dialog; should it go first, a new one is made.
  static QPointer<PsdSettingsPopup> popup;
  if (!popup) popup = new PsdSettingsPopup();
  return popup;
}

int loadPsdFile(LoadResourceArguments &args, const TFilePath &path, bool updateRecentFile) {
  PsdSettingsPopup *popup = psdSettingsPopup();
  popup->setPath(path);
  if (popup->exec() != QDialog::Accepted) return 0;
  // The reader's error has been shown; the levels the dialog still lists
  // are those of an earlier file.
  if (!popup->isParsed()) return 0;
  const int count = loadPSDResource(args, updateRecentFile, popup);
  if (updateRecentFile)
    RecentFiles::instance()->addFilePath(psdCurrentScene()->decodeFilePath(path).getQString(),
                                         RecentFiles::Level);
  return count;
}

int loadPSDResource(LoadResourceArguments &args, bool, PsdSettingsPopup *popup) {
  TApp *app         = TApp::instance();
  KravoScene *scene = psdCurrentScene();
  TXsheet *xsh      = scene->getXsheet();
  if (args.row0 == -1) args.row0 = app->getCurrentFrame()->getFrameIndex();
  if (args.col0 == -1) args.col0 = app->getCurrentColumn()->getColumnIndex();

  const bool inSubXsheet = popup->subxsheet();
  TXshChildLevel *child  = inSubXsheet ? newPsdChildLevel(scene) : nullptr;
  TXsheet *childXsh      = child ? child->getXsheet() : nullptr;
  int subCol             = 0;

  loadedPsdLevelIndex.clear();
  int count = 0;
  for (int i = 0; i < popup->getPsdLevelCount(); ++i) {
    if (popup->isFolder(i) && popup->getFolderOption() == 1) {
      if (!psdGroupLoaded(i))
        count += createSubXSheetFromPSDFolder(args, childXsh ? childXsh : xsh,
                                              childXsh ? subCol : args.col0, i, popup);
      continue;
    }
    TXshLevel *level =
        loadPsdLayer(scene, popup->getPsdPath(i), args, args.row0, args.col0, !inSubXsheet);
    if (!level) continue;
    if (childXsh) {
      childXsh->exposeLevel(0, subCol, level, false);
      ++subCol;
    } else {
      ++args.col0;
      app->getCurrentColumn()->setColumnIndex(args.col0);
    }
    args.loadedLevels.push_back(level);
    ++count;
  }
  if (child) exposePsdChildLevel(scene, xsh, child, args.row0, args.col0);
  return count;
}

}  // namespace IoCmd
