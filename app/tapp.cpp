#include "tapp.h"

#include "documentcommands.h"
#include "cellrangeselection.h"
#include "room.h"
#include "activeviewer.h"
#include "statusbar.h"

#include "commandmanager.h"
#include "dialogs.h"

#include "cleanupparameters.h"
#include "kravocheck.h"
#include "childstack.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tlevelset.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

#include "toolhandle.h"
#include "ttool.h"

#include "tenv.h"
#include "traster.h"
#include "tsystem.h"
#include "tunit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace {

TEnv::IntVar ShowTitleBarsWhenLocked("ShowTitleBarsWhenLocked", 0);
TEnv::IntVar CanHideTitleBarsWhenLocked("CanHideTitleBarsWhenLocked", 1);

// The kind of image new levels get.
TImage::Type defaultImageType() {
  switch (Preferences::instance()->getIntValue(DefLevelType)) {
  case PLI_XSHLEVEL:
    return TImage::VECTOR;
  case KVX_XSHLEVEL:
    return TImage::KRAVO_RASTER;
  default:
    return TImage::RASTER;
  }
}

TImage::Type imageTypeOf(TXshSimpleLevel *sl) {
  if (!sl) return TImage::VECTOR;
  switch (sl->getType()) {
  case OVL_XSHLEVEL:
    return TImage::RASTER;
  case MESH_XSHLEVEL:
    return TImage::MESH;
  case KVX_XSHLEVEL:
    return TImage::KRAVO_RASTER;
  default:
    return TImage::VECTOR;
  }
}

int autosavePeriodMs() { return Preferences::instance()->getIntValue(autosavePeriod) * 60000; }

}  // namespace

QString TApp::commandNeedsText(const QString &id, const QString &label) {
  CommandManager *manager = CommandManager::instance();
  const std::string key   = id.toStdString();
  QAction *action         = manager->getAction(key.c_str());
  // Toggles, tools and tool options act through their own connections: a
  // modifier the current tool has no option for does nothing.
  if (action && action->isCheckable()) return QString();
  const CommandType type = manager->getType(key.c_str());
  if (type == ToolCommandType || type == ToolModifierCommandType) return QString();

  auto among = [&id](std::initializer_list<const char *> ids) {
    return std::any_of(ids.begin(), ids.end(), [&id](const char *other) { return id == other; });
  };
  const QString cells   = tr("%1 needs a cell selection: select cells in the Xsheet or Timeline "
                             "first.");
  const QString columns = tr("%1 needs a column selection: select columns in the Xsheet or "
                             "Timeline first.");
  const QString level   = tr("%1 needs a level: select its frames in the Level Strip or its cells "
                             "in the Xsheet first.");
  const QString viewer  = tr("%1 works in a viewer: click in a viewer first.");
  const QString preview = tr("%1 needs a preview: turn on the preview of a viewer first.");
  const QString files   = tr("%1 needs files: select them in the File Browser first.");
  const QString styles  = tr("%1 needs a palette selection: select styles in the Palette or a "
                             "palette in the Studio Palette first.");
  const QString drawing = tr("%1 needs a selection of drawing parts: select them with the "
                             "Selection Tool in a viewer first.");
  QString text;
  if (among({"MI_RegeneratePreview", "MI_RegenerateFramePr", "MI_SavePreviewedFrames"}))
    text = preview;
  else if (among({"MI_ClonePreview", "MI_FrezzePreview"}))
    text = tr("%1 works in a Flipbook showing a preview: open one with Render > Preview first.");
  else if (among({"MI_SetKeyframes", "MI_SetRestKeyframes", "MI_SetGlobalKeyframes",
                  "MI_SetGlobalRestKeyframes", "MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp",
                  "MI_SetLinearControlPoint", "MI_SetNonLinearControlPoint", "MI_PasteNumbers",
                  "MI_PasteCellContent"}))
    text = cells;
  else if (among({"MI_FoldColumns"}))
    text = columns;
  else if (among({"MI_EraseUnusedStyles", "MI_PasteColors", "MI_PasteNames", "MI_PasteValues",
                  "MI_GetColorFromStudioPalette", "MI_ToggleLinkToStudioPalette",
                  "MI_RemoveReferenceToStudioPalette", "MI_SaveStudioPalette"}))
    text = styles;
  else if (among({"MI_AddToBatchCleanupList", "MI_AddToBatchRenderList", "MI_CollectAssets",
                  "MI_DuplicateFile", "MI_ExportScenes", "MI_ImportScenes",
                  "MI_ShowFolderContents", "MI_RefreshTree"}))
    text = files;
  else if (among({"MI_PlasticCopySkeleton", "MI_PlasticPasteSkeleton"}))
    text = tr("%1 works on a skeleton of the Plastic Tool: choose the tool and a skeleton "
              "first.");
  else if (among({"MI_Group", "MI_Ungroup", "MI_EnterGroup", "MI_ExitGroup", "MI_BringToFront",
                  "MI_BringForward", "MI_SendBackward", "MI_SendBack", "MI_AlignLeft",
                  "MI_AlignRight", "MI_AlignTop", "MI_AlignBottom", "MI_AlignCenterHorizontal",
                  "MI_AlignCenterVertical", "MI_DistributeHorizontal",
                  "MI_DistributeVertical"}))
    text = drawing;
  else if (among({"A_FxSchematicToggle"}))
    text = tr("%1 works in the Schematic: click in it first.");
  else if (among({"T_Scrub", "MI_ViewerHistogram"}))
    text = viewer;
  else {
    switch (type) {
    case MenuCellsCommandType:
      text = cells;
      break;
    case MenuLevelCommandType:
      text = level;
      break;
    case MenuXsheetCommandType:
      text = columns;
      break;
    case MenuRenderCommandType:
      text = preview;
      break;
    case ZoomCommandType:
    case SpecialModifierKeyType:
      text = viewer;
      break;
    case MenuEditCommandType:
      text = tr("%1 needs a selection: select cells, columns, frames or drawing parts first.");
      break;
    default:
      text = tr("%1 needs a selection: select what it works on first.");
      break;
    }
  }
  // "Renumber..." names the command, not its dialog.
  QString name = label.trimmed();
  while (name.endsWith('.')) name.chop(1);
  return text.arg(name.trimmed());
}

void TApp::showCommandNeeds(const QString &id, const QString &label) {
  const QString message = commandNeedsText(id, label);
  if (!message.isEmpty()) showMessage(message, 5000);
}

TApp *TApp::instance() {
  static TApp *app = new TApp();
  return app;
}

TApp::TApp()
    : m_currentScene(nullptr)
    , m_currentXsheet(nullptr)
    , m_currentFrame(nullptr)
    , m_currentColumn(nullptr)
    , m_currentLevel(nullptr)
    , m_currentTool(nullptr)
    , m_currentObject(nullptr)
    , m_currentSelection(nullptr)
    , m_currentOnionSkinMask(nullptr)
    , m_currentFx(nullptr)
    , m_paletteController(nullptr) {
  m_showTitleBars    = int(ShowTitleBarsWhenLocked) == 1;
  m_canHideTitleBars = int(CanHideTitleBarsWhenLocked) == 1;

  m_currentScene         = new TSceneHandle(this);
  m_currentXsheet        = new TXsheetHandle(this);
  m_currentFrame         = new TFrameHandle(this);
  m_currentColumn        = new TColumnHandle(this);
  m_currentLevel         = new TXshLevelHandle(this);
  m_currentTool          = new ToolHandle(this);
  m_currentObject        = new TObjectHandle(this);
  m_currentOnionSkinMask = new TOnionSkinMaskHandle(this);
  m_currentFx            = new TFxHandle(this);
  m_currentSelection     = TSelectionHandle::getCurrent();
  m_paletteController    = new PaletteController(this);
  TTool::setApplication(this);

  // A command chosen with nothing to work on says what it needs.
  connect(CommandManager::instance(), &CommandManager::commandNotRun, this,
          [this](const QString &id, const QString &text) { showCommandNeeds(id, text); });

  TPaletteHandle *levelPalette   = m_paletteController->getCurrentLevelPalette();
  TPaletteHandle *cleanupPalette = m_paletteController->getCurrentCleanupPalette();

  bool ret = true;
  ret = ret && connect(m_currentXsheet, SIGNAL(xsheetChanged()), SLOT(onXsheetChanged()));
  ret = ret && connect(m_currentXsheet, SIGNAL(xsheetSoundChanged()), SLOT(onXsheetSoundChanged()));
  ret = ret && connect(m_currentScene, SIGNAL(sceneSwitched()), SLOT(onSceneSwitched()));
  ret = ret && connect(m_currentScene, SIGNAL(sceneChanged()), SLOT(onSceneChanged()));
  ret = ret && connect(m_currentXsheet, SIGNAL(xsheetSwitched()), SLOT(onXsheetSwitched()));
  ret = ret && connect(m_currentFrame, SIGNAL(frameSwitched()), SLOT(onFrameSwitched()));
  ret = ret && connect(m_currentFrame, SIGNAL(frameSwitched()), SLOT(onImageChanged()));
  ret = ret && connect(m_currentFx, SIGNAL(fxSwitched()), SLOT(onFxSwitched()));
  ret = ret && connect(m_currentColumn, SIGNAL(columnIndexSwitched()),
                       SLOT(onColumnIndexSwitched()));
  ret = ret && connect(m_currentColumn, SIGNAL(columnIndexSwitched()), SLOT(onImageChanged()));
  ret = ret && connect(m_currentLevel, SIGNAL(xshLevelSwitched(TXshLevel *)),
                       SLOT(onImageChanged()));
  ret = ret && connect(m_currentLevel, SIGNAL(xshLevelSwitched(TXshLevel *)),
                       SLOT(onXshLevelSwitched(TXshLevel *)));
  ret = ret && connect(m_currentLevel, SIGNAL(xshLevelChanged()), SLOT(onXshLevelChanged()));
  ret = ret && connect(m_currentObject, SIGNAL(objectSwitched()), SLOT(onObjectSwitched()));
  ret = ret && connect(m_currentObject, SIGNAL(splineChanged()), SLOT(onSplineChanged()));
  ret = ret && connect(levelPalette, SIGNAL(paletteChanged()), SLOT(onPaletteChanged()));
  ret = ret && connect(levelPalette, SIGNAL(colorStyleSwitched()),
                       SLOT(onLevelColorStyleSwitched()));
  ret = ret && connect(levelPalette, SIGNAL(colorStyleChangedOnMouseRelease()),
                       SLOT(onLevelColorStyleChanged()));
  ret = ret && connect(cleanupPalette, SIGNAL(paletteChanged()), m_currentScene,
                       SIGNAL(sceneChanged()));

  TMeasureManager::instance()->addCameraMeasures([]() -> double {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TCamera *camera   = scene ? scene->getCurrentCamera() : nullptr;
    return camera ? camera->getSize().lx : 0.0;
  });

  m_autosaveTimer = new QTimer(this);
  m_autosaveTimer->setObjectName("AutosaveTimer");
  ret = ret && connect(m_autosaveTimer, SIGNAL(timeout()), SLOT(autosave()));

  Preferences *preferences = Preferences::instance();
  if (preferences->getBoolValue(rasterOptimizedMemory) && !TBigMemoryManager::instance()->isActive()) {
    const TINT64 freeKb = TSystem::getFreeMemorySize(true);
    const TUINT64 bytes = TUINT64(std::max<TINT64>(0, TINT64(freeKb * 0.8))) * 1024;
    if (!TBigMemoryManager::instance()->init(bytes))
      RkGui::warning(tr("Error allocating memory: not enough memory."));
  }

  ret = ret && connect(preferences, SIGNAL(stopAutoSave()), SLOT(onStopAutoSave()));
  ret = ret && connect(preferences, SIGNAL(startAutoSave()), SLOT(onStartAutoSave()));
  ret = ret && connect(m_currentTool, SIGNAL(toolEditingFinished()), SLOT(onToolEditingFinished()));
  if (!ret) qWarning() << "TApp: a handle connection failed";

  if (preferences->getBoolValue(autosaveEnabled)) m_autosaveTimer->start(autosavePeriodMs());

  // Read at each conversion: a loaded scene or an edited camera moves the pixels at once.
  UnitParameters::setCurrentDpiGetter([]() -> std::pair<double, double> {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TCamera *camera   = scene ? scene->getCurrentCamera() : nullptr;
    if (!camera) return {0.0, 0.0};
    const TPointD dpi = camera->getDpi();
    return {dpi.x, dpi.y};
  });

  if (!m_canHideTitleBars) m_showTitleBars = true;
}

TApp::~TApp() {}

void TApp::init() {
  m_isStarting = true;
  DocumentCommands::instance()->newScene();
  m_currentColumn->setColumnIndex(0);
  m_currentFrame->setFrame(0);
  m_isStarting = false;
}

// Handle getters and the style of the level palette

TPaletteHandle *TApp::getCurrentPalette() const { return m_paletteController->getCurrentPalette(); }

TColorStyle *TApp::getCurrentLevelStyle() const {
  return m_paletteController->getCurrentLevelPalette()->getStyle();
}

int TApp::getCurrentLevelStyleIndex() const {
  return m_paletteController->getCurrentLevelPalette()->getStyleIndex();
}

void TApp::setCurrentLevelStyleIndex(int index, bool forceUpdate) {
  m_paletteController->getCurrentLevelPalette()->setStyleIndex(index, forceUpdate);
}

// Main window, viewers, status bar, title bars

// The room stack found by name, so the application object does not pull the
// whole window into every program that links it.
Room *TApp::getCurrentRoom() const {
  if (!m_mainWindow) return nullptr;
  QStackedWidget *stack = m_mainWindow->findChild<QStackedWidget *>("MainStackedWidget");
  return stack ? qobject_cast<Room *>(stack->currentWidget()) : nullptr;
}

QString TApp::getCurrentRoomName() const {
  Room *room = getCurrentRoom();
  return room ? room->getName() : QString();
}

// Through the meta-object, so the application object does not pull the whole
// window into every program that links it.
void TApp::writeSettings() {
  if (m_mainWindow && !QMetaObject::invokeMethod(m_mainWindow, "writeSettings"))
    qWarning() << "The main window cannot write its settings";
}

void TApp::setActiveViewer(ActiveViewer *viewer) {
  if (m_activeViewer == viewer) return;
  m_activeViewer = viewer;
  emit activeViewerChanged();
}

void TApp::setActiveLocator(LocatorPopup *locator) {
  if (m_activeLocator == locator) return;
  m_activeLocator = locator;
  emit activeLocatorChanged();
}

void TApp::showMessage(QString message, int duration) {
  if (m_statusBar) m_statusBar->showMessage(message, duration);
}

void TApp::refreshStatusBar() {
  if (m_statusBar) m_statusBar->updateInfoText();
}

void TApp::setStatusBarFrameInfo(const QString &text) {
  if (m_statusBar) m_statusBar->updateFrameText(text);
}

void TApp::setShowTitleBars(bool on) {
  m_showTitleBars         = m_canHideTitleBars ? on : true;
  ShowTitleBarsWhenLocked = m_showTitleBars ? 1 : 0;
}

void TApp::setCanHideTitleBars(bool on) {
  m_canHideTitleBars         = on;
  CanHideTitleBarsWhenLocked = on ? 1 : 0;
}

void TApp::sendShowTitleBars(bool on, bool force) {
  const bool state        = (m_canHideTitleBars || force) ? on : true;
  m_showTitleBars         = state;
  ShowTitleBarsWhenLocked = state ? 1 : 0;
  emit showTitleBars(state);
}

// The image kind and the current level

TImage::Type TApp::getCurrentImageType() {
  if (m_currentObject->isSpline()) return TImage::VECTOR;

  TXshSimpleLevel *sl = nullptr;
  if (m_currentFrame->isEditingLevel()) {
    sl = m_currentLevel->getSimpleLevel();
  } else if (m_currentFrame->isEditingScene()) {
    const int row = m_currentFrame->getFrame();
    const int col = m_currentColumn->getColumnIndex();
    if (col < 0) return defaultImageType();
    TXsheet *xsh = m_currentXsheet->getXsheet();
    if (!xsh) return defaultImageType();
    TXshColumn *column = xsh->getColumn(col);
    if (column && column->getSoundColumn()) return TImage::VECTOR;
    TXshCell cell = xsh->getCell(row, col, true, true);
    if (cell.isEmpty()) {
      int r0 = -1, r1 = -2;
      xsh->getCellRange(col, r0, r1);
      if (r0 < 0 || r1 < r0) return defaultImageType();
      cell = xsh->getCell(r0, col);
    }
    sl = cell.getSimpleLevel();
  } else {
    return TImage::VECTOR;
  }
  return imageTypeOf(sl);
}

void TApp::updateXshLevel() {
  if (!m_currentFrame->isEditingScene()) return;

  const int frame    = m_currentFrame->getFrame();
  const int colIndex = m_currentColumn->getColumnIndex();
  TXsheet *xsh       = m_currentXsheet->getXsheet();
  TXshColumn *column = (xsh && colIndex >= 0) ? xsh->getColumn(colIndex) : nullptr;
  Preferences *pref  = Preferences::instance();

  TXshLevel *level = nullptr;
  if (column && column->getSoundColumn()) {
    int r0 = 0, r1 = -1;
    if (xsh->getCellRange(colIndex, r0, r1)) level = xsh->getCell(r0, colIndex).m_level.getPointer();
  } else if (column && column->getFolderColumn()) {
    m_currentSelection->setSelection(nullptr);
  } else if (xsh && colIndex >= 0 && frame >= 0 && !xsh->isColumnEmpty(colIndex)) {
    TXshCell cell = xsh->getCell(frame, colIndex);
    if (cell.isEmpty() && frame > 0) cell = xsh->getCell(frame - 1, colIndex);
    if (cell.isEmpty() && pref->getBoolValue(EnableAutocreation)) {
      int r0 = 0, r1 = -1;
      xsh->getCellRange(colIndex, r0, r1);
      for (int r = std::max(r0, std::min(frame, r1)); r >= r0; --r) {
        cell = xsh->getCell(r, colIndex);
        if (!cell.isEmpty()) break;
      }
    }
    level = cell.m_level.getPointer();
  }

  TPaletteHandle *levelPalette = m_paletteController->getCurrentLevelPalette();
  // What the edited palette was before the level changes it.
  TPalette *previousCurrent = m_paletteController->getCurrentPalette()->getPalette();
  TPaletteP previousCurrentHold(previousCurrent);

  m_currentLevel->setLevel(level);

  if (TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr) {
    levelPalette->setPalette(sl->getPalette(), levelPalette->getStyleIndex());
    if (sl->getType() == OVL_XSHLEVEL && previousCurrent && previousCurrent->isCleanupPalette())
      m_paletteController->editCleanupPalette();
  } else if (TXshPaletteLevel *pl = level ? level->getPaletteLevel() : nullptr) {
    levelPalette->setPalette(pl->getPalette(), levelPalette->getStyleIndex());
  } else {
    TPalette *palette = nullptr;
    if (colIndex >= 0 && xsh && xsh->isColumnEmpty(colIndex) &&
        pref->getBoolValue(EnableAutocreation)) {
      // The palette a new level in this column would get. The scene's own
      // full-colour palette is not kept yet, so raster levels take the default.
      palette = m_paletteController->getDefaultPalette(pref->getIntValue(DefLevelType));
    }
    levelPalette->setPalette(palette, 1);
  }
}

void TApp::updateCurrentFrame() {
  KravoScene *scene = m_currentScene->getScene();
  if (!scene) return;
  const int frameCount = scene->getFrameCount();
  m_currentFrame->setSceneFrameSize(frameCount);
  int f0 = 0, f1 = -1, step = 1;
  scene->getProperties()->getPreviewProperties()->getRange(f0, f1, step);
  if (f0 > f1) {
    f0 = 0;
    f1 = frameCount - 1;
  }
  if (f0 != m_currentFrame->getStartFrame() || f1 != m_currentFrame->getEndFrame()) {
    m_currentFrame->setFrameRange(f0, f1);
    if (TXshSimpleLevel *sl = m_currentLevel->getSimpleLevel())
      m_currentFrame->setFrameIds(sl->getFids());
  }
}

void TApp::updateFrameIds() {
  std::vector<TFrameId> fids;
  if (TXshLevel *level = m_currentLevel->getLevel()) level->getFids(fids);
  m_currentFrame->setFrameIds(fids);
}

// Reactions to the handles

void TApp::onXsheetChanged() {
  // An edit inside opened sub-xsheets changes what their levels show in the
  // sheets around them.
  if (KravoScene *scene = m_currentScene->getScene()) {
    ChildStack *stack = scene->getChildStack();
    for (int i = 0; stack && i < stack->getAncestorCount(); ++i)
      if (TXshChildLevel *cl = stack->getAncestorInfo(i).m_cl)
        IconGenerator::instance()->invalidateSubXsheetIcons(cl);
  }
  updateXshLevel();
  updateCurrentFrame();
  m_currentTool->onImageChanged(getCurrentImageType());
}

void TApp::onSceneSwitched() {
  KravoScene *scene = m_currentScene->getScene();
  if (!scene) return;
  m_currentXsheet->setXsheet(scene->getXsheet());
  CleanupParameters *cp = scene->getProperties()->getCleanupParameters();
  m_paletteController->getCurrentCleanupPalette()->setPalette(
      cp ? cp->m_cleanupPalette.getPointer() : nullptr, -1);
  m_paletteController->editLevelPalette();
  m_currentFrame->setFrame(0);
  m_currentOnionSkinMask->clear();
  // The path being edited belonged to the scene that went away.
  m_currentObject->setSplineObject(nullptr);
  updateCurrentFrame();
  m_currentTool->onImageChanged(getCurrentImageType());
}

void TApp::onSceneChanged() {
  updateCurrentFrame();
  m_currentTool->updateMatrix();
}

void TApp::onXsheetSwitched() {
  const int col = m_currentColumn->getColumnIndex();
  if (col >= 0) m_currentObject->setObjectId(TStageObjectId::ColumnId(col));
  updateXshLevel();
  m_currentFx->setFx(nullptr, true);
}

void TApp::onXsheetSoundChanged() {
  // The xsheet keeps no mixed sound track yet, so there is nothing to
  // invalidate until the sound library mixes one.
}

void TApp::onFrameSwitched() {
  updateXshLevel();
  CellRangeSelection *cells = dynamic_cast<CellRangeSelection *>(m_currentSelection->getSelection());
  if (cells && !cells->isRowSelected(m_currentFrame->getFrameIndex()) &&
      !Preferences::instance()->getBoolValue(useArrowKeyToShiftCellSelection))
    cells->selectNone();
}

void TApp::onFxSwitched() {}

void TApp::onColumnIndexSwitched() {
  updateXshLevel();
  const int col = m_currentColumn->getColumnIndex();
  if (col >= 0) {
    m_currentObject->setObjectId(TStageObjectId::ColumnId(col));
  } else if (TXsheet *xsh = m_currentXsheet->getXsheet()) {
    m_currentObject->setObjectId(TStageObjectId::CameraId(xsh->getCameraColumnIndex()));
  }
}

void TApp::onImageChanged() { m_currentTool->onImageChanged(getCurrentImageType()); }

void TApp::onXshLevelSwitched(TXshLevel *) {
  CommandManager *commands = CommandManager::instance();
  commands->enable("MI_CanvasSize", false);

  TXshLevel *level             = m_currentLevel->getLevel();
  TPaletteHandle *levelPalette = m_paletteController->getCurrentLevelPalette();
  if (TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr) {
    levelPalette->setPalette(sl->getPalette(), -1);
    TPalette *current = m_paletteController->getCurrentPalette()->getPalette();
    if (sl->getType() == OVL_XSHLEVEL && current && current->isCleanupPalette())
      m_paletteController->editCleanupPalette();
    const int type = sl->getType();
    if (type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || type == KVH_XSHLEVEL) {
      static const std::vector<std::string> movieTypes = {"psd", "gif", "mp4", "webm", "mov"};
      // "ANIM.GIF" is as much a movie as "anim.gif".
      const std::string ext =
          QString::fromStdString(sl->getPath().getUndottedType()).toLower().toStdString();
      if (std::find(movieTypes.begin(), movieTypes.end(), ext) == movieTypes.end())
        commands->enable("MI_CanvasSize", true);
    }
  } else if (TXshPaletteLevel *pl = level ? level->getPaletteLevel() : nullptr) {
    levelPalette->setPalette(pl->getPalette(), -1);
  } else {
    levelPalette->setPalette(nullptr, -1);
  }
}

void TApp::onXshLevelChanged() {
  updateFrameIds();
  m_currentTool->onImageChanged(getCurrentImageType());
}

void TApp::onObjectSwitched() {
  TStageObjectSpline *spline = nullptr;
  if (m_currentObject->isSpline()) {
    TXsheet *xsh = m_currentXsheet->getXsheet();
    TStageObject *object = xsh ? xsh->getStageObject(m_currentObject->getObjectId()) : nullptr;
    if (object) spline = object->getSpline();
  }
  m_currentObject->setSplineObject(spline);
  onImageChanged();
}

void TApp::onSplineChanged() {
  if (!m_currentObject->isSpline()) return;
  TXsheet *xsh = m_currentXsheet->getXsheet();
  TStageObject *object = xsh ? xsh->getStageObject(m_currentObject->getObjectId()) : nullptr;
  if (object) object->setOffset(object->getOffset());
}

void TApp::onPaletteChanged() { m_currentScene->setDirtyFlag(true); }

void TApp::onLevelColorStyleSwitched() {
  TXshSimpleLevel *sl = m_currentLevel->getSimpleLevel();
  if (!sl || (sl->getType() != PLI_XSHLEVEL && sl->getType() != KVX_XSHLEVEL)) return;

  KravoCheck *check = KravoCheck::instance();
  const int index   = m_paletteController->getCurrentLevelPalette()->getStyleIndex();
  if (index <= 0 || index == check->getColorIndex()) return;
  check->setColorIndex(index);

  if (check->getChecks() & (KravoCheck::eInk | KravoCheck::ePaint)) {
    // The views showing ink or paint checks draw the new index.
    m_currentLevel->notifyLevelViewChange();
  }
  m_currentScene->notifySceneChanged(false);
}

void TApp::onLevelColorStyleChanged() {
  onPaletteChanged();
  TXshLevel *level = m_currentLevel->getLevel();
  if (!level) return;
  TPalette *palette = m_paletteController->getCurrentPalette()->getPalette();

  TXshSimpleLevel *sl = level->getSimpleLevel();
  if (sl && sl->getPalette() == palette) {
    emit levelPaletteChanged(sl);
    return;
  }
  KravoScene *scene = m_currentScene->getScene();
  if (!scene || !palette) return;
  TLevelSet *levels = scene->getLevelSet();
  for (int i = 0; i < levels->getLevelCount(); ++i) {
    TXshSimpleLevel *other = levels->getLevel(i)->getSimpleLevel();
    if (other && other->getPalette() == palette) emit levelPaletteChanged(other);
  }
}

// Autosave

void TApp::autosave() {
  if (!m_currentScene->getDirtyFlag()) return;
  if (m_currentTool->isToolBusy()) {
    m_autosaveSuspended = true;
    return;
  }
  m_autosaveSuspended = false;
  if (m_saveInProgress) return;

  Preferences *pref      = Preferences::instance();
  const bool sceneOn     = pref->getBoolValue(autosaveSceneEnabled);
  const bool otherFiles  = pref->getBoolValue(autosaveOtherFilesEnabled);
  AutosaveKind kind;
  if (sceneOn && otherFiles)
    kind = AutosaveAll;
  else if (sceneOn)
    kind = AutosaveScene;
  else if (otherFiles)
    kind = AutosaveNonSceneFiles;
  else
    return;
  DocumentCommands *documents = DocumentCommands::instance();
  switch (kind) {
  case AutosaveAll:
    documents->saveAll(DocumentCommands::AutoSaveFlag);
    break;
  case AutosaveScene:
    documents->saveScene(DocumentCommands::AutoSaveFlag);
    break;
  case AutosaveNonSceneFiles:
    documents->saveNonSceneFiles();
    break;
  }
}

void TApp::onToolEditingFinished() {
  if (Preferences::instance()->getBoolValue(autosaveEnabled) && m_autosaveSuspended) autosave();
}

void TApp::onStartAutoSave() { m_autosaveTimer->start(autosavePeriodMs()); }

void TApp::onStopAutoSave() { m_autosaveTimer->stop(); }

// Event filter

bool TApp::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::TabletEnterProximity:
    m_isPenCloseToTablet = true;
    break;
  case QEvent::TabletLeaveProximity:
    m_isPenCloseToTablet = false;
    emit tabletLeft();
    break;
  case QEvent::KeyPress:
  case QEvent::ShortcutOverride: {
    if (!m_currentTool->isToolBusy() && !m_currentTool->isTempToolActive()) break;
    QKeyEvent *keyEvent = static_cast<QKeyEvent *>(event);
    const int key       = keyEvent->key();
    if (key == Qt::Key_unknown || key == 0 || key == Qt::Key_Shift || key == Qt::Key_Control ||
        key == Qt::Key_Alt || key == Qt::Key_Meta)
      break;
    const QString keys = CommandManager::shortcutOfKey(key, keyEvent->modifiers());
    if (!CommandManager::instance()->getActionFromShortcut(keys)) break;
    if (!keyEvent->isAutoRepeat()) m_currentTool->storeTool();
    event->accept();
    return true;
  }
  case QEvent::KeyRelease: {
    QKeyEvent *keyEvent = static_cast<QKeyEvent *>(event);
    if (m_currentTool->isTempToolActive() && !keyEvent->isAutoRepeat() && m_activeViewer)
      m_activeViewer->resetNavigation();
    break;
  }
  case QEvent::MouseMove: {
    if (watched->objectName() != QLatin1String("StyleEditorTabBar")) break;
    QTabBar *tabBar = qobject_cast<QTabBar *>(watched);
    if (!tabBar) break;
    const int index = tabBar->tabAt(static_cast<QMouseEvent *>(event)->pos());
    if (index < 0) break;
    const QString text = tabBar->tabText(index);
    static const char *const hints[][2] = {
        {QT_TR_NOOP("Color"), QT_TR_NOOP("Adjust the color value(s) of the selected style.")},
        {QT_TR_NOOP("Texture"),
         QT_TR_NOOP("Apply a texture to the selected style.                    This only works "
                    "on Vector and Smart Raster Levels.                    Smart Raster levels "
                    "require preview to be on to see the style.")},
        {QT_TR_NOOP("Vector"), QT_TR_NOOP("Apply unique strokes and fills to vector styles.")},
        {QT_TR_NOOP("Raster"), QT_TR_NOOP("Use MyPaint brushes on Smart Raster and Raster levels.")},
        {QT_TR_NOOP("Settings"),
         QT_TR_NOOP("Adjust the settings depending on the style you have selected.")}};
    for (const auto &hint : hints) {
      if (text == tr(hint[0])) {
        showMessage(tr(hint[1]), 0);
        break;
      }
    }
    break;
  }
  case QEvent::Leave:
    if (watched->objectName() == QLatin1String("StyleEditorTabBar") && m_statusBar)
      m_statusBar->clearMessage();
    break;
  default:
    break;
  }
  return false;
}
