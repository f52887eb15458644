#include "iocommand.h"
#include "loadresource.h"

#include "cachefxcommand.h"
#include "dialogs.h"
#include "filebrowserhooks.h"
#include "kravoscene.h"
#include "resourceimportdialog.h"
#include "sceneresources.h"
#include "scenepopups.h"
#include "tapp.h"
#include "tcamera.h"
#include "texception.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshpalettelevel.h"
#include "txshsoundlevel.h"

#include <QObject>

#include <cmath>
#include <set>

namespace {

QString subTr(const char *text) { return QObject::tr(text); }

// A scene loaded as a sub-xsheet: the levels it brought into the cast, the
// child level and its cells (in a new column or an empty stretch).
class LoadSubSceneUndo final : public TUndo {
  TXshLevelP m_childLevel;
  std::vector<std::pair<TXshLevelP, TFilePath>> m_castLevels;  // level, cast folder
  int m_row, m_col, m_rowCount;
  bool m_columnInserted;
  std::vector<TXshCell> m_cells;

  static KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
  static TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
  static void notify() {
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    TApp::instance()->getCurrentScene()->notifyCastChange();
  }

public:
  LoadSubSceneUndo(TXshLevel *child, const std::vector<TXshLevel *> &added, int row, int col,
                   int rowCount, bool columnInserted)
      : m_childLevel(child), m_row(row), m_col(col), m_rowCount(rowCount)
      , m_columnInserted(columnInserted) {
    TLevelSet *cast = scene()->getLevelSet();
    for (TXshLevel *level : added) m_castLevels.emplace_back(level, cast->getFolder(level));
    m_cells.resize(size_t(rowCount));
    xsheet()->getCells(row, col, rowCount, m_cells.data());
  }
  void undo() const override {
    TXsheet *xsh = xsheet();
    if (m_columnInserted)
      xsh->removeColumn(m_col);
    else {
      // The stretch the sub-xsheet filled is empty again; nothing moves.
      xsh->removeCells(m_row, m_col, m_rowCount, true);
      xsh->insertCells(m_row, m_col, m_rowCount);
    }
    TLevelSet *cast = scene()->getLevelSet();
    for (auto it = m_castLevels.rbegin(); it != m_castLevels.rend(); ++it)
      cast->removeLevel(it->first.getPointer(), true);
    notify();
  }
  void redo() const override {
    TLevelSet *cast = scene()->getLevelSet();
    for (const auto &entry : m_castLevels) {
      cast->insertLevel(entry.first.getPointer());
      if (!entry.second.isEmpty()) cast->moveLevelToFolder(entry.second, entry.first.getPointer());
    }
    TXsheet *xsh = xsheet();
    if (m_columnInserted) xsh->insertColumn(m_col);
    xsh->setCells(m_row, m_col, m_rowCount, m_cells.data());
    notify();
  }
  int getSize() const override {
    return int(sizeof(*this) + m_cells.size() * sizeof(TXshCell) +
               m_castLevels.size() * sizeof(m_castLevels[0]));
  }
  QString getHistoryString() override {
    return QObject::tr("Load Sub-Xsheet  %1")
        .arg(QString::fromStdWString(m_childLevel->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

bool camerasDiffer(const TCamera *a, const TCamera *b) {
  const TDimensionD sa = a->getSize(), sb = b->getSize();
  return std::abs(sa.lx - sb.lx) > 0.00001 || std::abs(sa.ly - sb.ly) > 0.00001 ||
         a->getRes() != b->getRes();
}

TCamera *currentCameraOf(TXsheet *xsh) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  return xsh->getStageObject(tree->getCurrentCameraId())->getCamera();
}

bool isSceneFile(const TFilePath &path) {
  return !path.isEmpty() && path.getUndottedType() == "zmr";
}

}  // namespace

namespace IoCmd {

TXshLevel *loadChildLevel(KravoScene *parentScene, TFilePath actualPath, int row, int &col,
                          ResourceImportDialog &importStrategy, QString *whyNot) {
  auto fail = [whyNot](const QString &reason) -> TXshLevel * {
    if (whyNot) *whyNot = reason;
    return nullptr;
  };
  std::shared_ptr<TProject> project = TProjectManager::instance()->loadSceneProject(actualPath);
  if (!project && !TProjectManager::instance()->isTabModeEnabled())
    return fail(subTr("The scene belongs to no project."));

  KravoScene scene;
  if (project) scene.setProject(project);
  // A scene that reads only partly still comes in; a file that cannot be
  // read at all brings nothing.
  try {
    scene.loadZmrFile(actualPath);
  } catch (const TException &e) {
    if (scene.getLevelSet()->getLevelCount() == 0 && scene.getTopXsheet()->getColumnCount() == 0)
      return fail(QString::fromStdWString(e.getMessage()));
  }
  if (project) scene.setProject(project);
  const std::wstring subSceneName = actualPath.getWideName();

  TXsheet *parentXsh = parentScene->getXsheet();
  TCamera *camera    = currentCameraOf(scene.getXsheet());
  TCamera *parentCam = currentCameraOf(parentXsh);
  if (camerasDiffer(camera, parentCam)) {
    const int answer = RkGui::RadioButtonMsgBox(
        RkGui::WARNING,
        subTr("The camera settings of the scene you are loading as sub-xsheet are different "
              "from those of your current scene. What you want to do?"),
        {subTr("Keep the sub-xsheet original camera settings."),
         subTr("Apply the current scene camera settings to the sub-xsheet.")});
    if (answer == 0) return fail(QString());
    if (answer == 2) {
      camera->setRes(parentCam->getRes());
      camera->setSize(parentCam->getSize(), false, false);
    }
  }

  std::vector<TXshLevel *> castBefore;
  parentScene->getLevelSet()->listLevels(castBefore);

  ChildLevelResourceImporter importer(parentScene, &scene, importStrategy);
  const TFilePath dstFolder = importStrategy.getDstFolder();
  if (!dstFolder.isEmpty()) {
    TLevelSet *cast        = parentScene->getLevelSet();
    const TFilePath parent = dstFolder.getParentDir();
    const TFilePath folder = cast->createFolder(
        parent.isEmpty() ? cast->getDefaultFolder() : cast->getDefaultFolder() + parent,
        dstFolder.withoutParentDir().getWideString());
    importer.setLevelSetFolder(folder);
  }
  SceneResources(&scene, scene.getXsheet()).accept(&importer, true);
  scene.setProject(parentScene->getProject());

  // Sub-xsheets of the loaded scene come along.
  std::vector<TXshLevel *> childLevels;
  scene.getLevelSet()->listLevels(childLevels);
  for (TXshLevel *level : childLevels)
    if (level->getChildLevel()) parentScene->getLevelSet()->insertLevel(level);

  TXshLevel *level = parentScene->createNewLevel(CHILD_XSHLEVEL, subSceneName);
  TXshChildLevel *childLevel = level ? level->getChildLevel() : nullptr;
  if (!childLevel) return fail(subTr("The sub-xsheet level could not be made."));

  TXsheet *loadedXsh = scene.getXsheet();
  const int frameCount = std::max(1, loadedXsh->getFrameCount());
  loadedXsh->setScene(parentScene);
  childLevel->setXsheet(loadedXsh);
  loadedXsh->getStageObjectTree()->invalidateAll();

  const bool inserted = beforeCellsInsert(parentXsh, row, col, frameCount, TXshColumn::eLevelType);
  if (!inserted) parentXsh->insertCells(row, col, frameCount);
  for (int k = 0; k < frameCount; ++k)
    parentXsh->setCell(row + k, col, TXshCell(childLevel, TFrameId(k + 1)));

  std::vector<TXshLevel *> castAfter;
  parentScene->getLevelSet()->listLevels(castAfter);
  const std::set<TXshLevel *> before(castBefore.begin(), castBefore.end());
  std::vector<TXshLevel *> added;
  for (TXshLevel *l : castAfter) {
    l->setScene(parentScene);
    if (!before.count(l)) added.push_back(l);
  }
  // One step of the load's undo block takes all of it back.
  TUndoManager::manager()->add(
      new LoadSubSceneUndo(childLevel, added, row, col, frameCount, inserted));

  int r0 = 0, r1 = -1;
  parentXsh->getCellRange(col, r0, r1);
  if (inserted || r1 - r0 + 1 == frameCount)
    TStageObjectCmd::rename(TStageObjectId::ColumnId(col),
                            QString::fromStdWString(childLevel->getName()).toStdString(),
                            TApp::instance()->getCurrentXsheet());
  CacheFxCommand::instance()->onSceneLoaded();
  return childLevel;
}

void substituteLevel(TXsheet *xsh, TXshLevel *srcLevel, TXshLevel *dstLevel) {
  std::set<TXsheet *> visited;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    int r0 = 0, r1 = -1;
    xsh->getCellRange(c, r0, r1);
    if (r1 < r0) continue;
    std::vector<TXshCell> cells(size_t(r1 - r0 + 1));
    xsh->getCells(r0, c, r1 - r0 + 1, cells.data());
    bool changed = false;
    for (TXshCell &cell : cells) {
      if (!cell.m_level) continue;
      if (cell.m_level.getPointer() == srcLevel) {
        cell.m_level = dstLevel;
        changed      = true;
      } else if (TXshChildLevel *child = cell.m_level->getChildLevel()) {
        TXsheet *sub = child->getXsheet();
        if (sub && !visited.count(sub)) {
          visited.insert(sub);
          substituteLevel(sub, srcLevel, dstLevel);
        }
      }
    }
    if (changed) xsh->setCells(r0, c, r1 - r0 + 1, cells.data());
  }
}

bool loadSubScene() {
  TSelectionHandle *selection = TApp::instance()->getCurrentSelection();
  TSelection *oldSelection    = selection->getSelection();
  std::vector<TFilePath> files;
  if (FileBrowserHooks::getSelectedFiles(files)) {
    LoadResourceArguments args;
    for (const TFilePath &file : files) args.resourceDatas.emplace_back(file);
    if (args.resourceDatas.size() == 1 && isSceneFile(args.resourceDatas[0].m_path)) {
      loadResources(args, true, nullptr);
      return true;
    }
  }
  if (ScenePopups::runLoadSubScene()) {
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
    return true;
  }
  selection->setSelection(oldSelection);
  return false;
}

bool loadSubScene(const TFilePath &scenePath) {
  LoadResourceArguments args(scenePath);
  if (args.resourceDatas.size() != 1 || !isSceneFile(scenePath)) return false;
  loadResources(args, true, nullptr);
  return true;
}

}  // namespace IoCmd
