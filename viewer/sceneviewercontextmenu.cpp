#include "sceneviewercontextmenu.h"

#include "previewer.h"
#include "sceneviewer.h"

#include "commandmanager.h"
#include "fullscreenwidget.h"
#include "onionskinmaskgui.h"
#include "preferences.h"
#include "strokeselection.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "timage.h"
#include "tobjecthandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "ttool.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

#include <type_traits>
#include <utility>

namespace {

// Vector images learn about stroke groups in a later step of the core
// library; until they have them, no image is inside a group and no group can
// be entered. These templates call the group operations when they exist.
template <class V, class = void>
struct ContextMenuHasGroups : std::false_type {};
template <class V>
struct ContextMenuHasGroups<V, std::void_t<decltype(std::declval<V &>().isInsideGroup()),
                                           decltype(std::declval<V &>().canEnterGroup(0)),
                                           decltype(std::declval<V &>().enterGroup(0)),
                                           decltype(std::declval<V &>().exitGroup())>>
    : std::true_type {};

template <class V>
int contextMenuInsideGroup(V *image) {
  if constexpr (ContextMenuHasGroups<V>::value)
    return int(image->isInsideGroup());
  else
    return 0;
}
template <class V>
bool contextMenuCanEnterGroup(V *image, int strokeIndex) {
  if constexpr (ContextMenuHasGroups<V>::value)
    return bool(image->canEnterGroup(strokeIndex));
  else
    return false;
}
template <class V>
void contextMenuEnterGroup(V *image, int strokeIndex) {
  if constexpr (ContextMenuHasGroups<V>::value) image->enterGroup(strokeIndex);
}
template <class V>
void contextMenuExitGroup(V *image) {
  if constexpr (ContextMenuHasGroups<V>::value) image->exitGroup();
}

// The current image of the current tool as a vector image, unmodified.
TVectorImageP contextMenuVectorImage() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (!tool) return TVectorImageP();
  return TVectorImageP(tool->getImage(false));
}

// An action of the command manager for the command, triggering only the
// given slot: the command's own handler is not run.
QAction *contextMenuCommandAction(QMenu *menu, CommandId id, bool state = true) {
  CommandManager *manager = CommandManager::instance();
  QAction *action         = manager->createAction(id, menu, state);
  if (!action) return nullptr;
  action->disconnect(manager);
  menu->addAction(action);
  return action;
}

Preferences *contextMenuPrefs() { return Preferences::instance(); }

TXsheet *contextMenuXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// Writes a display preference; the zero-thickness one also marks the scene.
void contextMenuWriteToggle(PreferencesItemId id, bool on) {
  contextMenuPrefs()->setValue(id, QVariant(on), true);
  if (id == show0ThickLines) notifyZeroThickChanged();
}

// The item of one display preference, going to the handler's slots.
template <class Handler>
void contextMenuAddToggleItem(QMenu *menu, Handler *handler, PreferencesItemId id,
                              const QString &onText, const QString &offText) {
  const bool on   = contextMenuPrefs()->getBoolValue(id);
  QAction *action = menu->addAction(on ? onText : offText);
  if (on)
    QObject::connect(action, &QAction::triggered, handler, &Handler::deactivate);
  else
    QObject::connect(action, &QAction::triggered, handler, &Handler::activate);
}

}  // namespace

void notifyZeroThickChanged() {
  TSceneHandle *scene = TApp::instance()->getCurrentScene();
  // notifySceneChanged sets the dirty flag, which announces the name
  // change when the scene was clean.
  scene->notifySceneChanged(true);
}

QString getName(TStageObject *object) { return QString::fromStdString(object->getFullName()); }

SceneViewerContextMenu::SceneViewerContextMenu(SceneViewer *viewer)
    : QMenu(viewer), m_viewer(viewer) {
  setObjectName("SceneViewerContextMenu");
  TApp *app              = TApp::instance();
  const bool hasPreview  = viewer->getPreviewMode() != SceneViewer::NO_PREVIEW;
  QAction *action        = nullptr;

  // 1. The sub-camera being edited can be reset.
  if (viewer->m_editPreviewSubCamera) {
    action = addAction(tr("Reset Subcamera"));
    connect(action, &QAction::triggered, viewer, &SceneViewer::doDeleteSubCamera);
    addSeparator();
  }

  // 2. The current tool's own items.
  TTool *tool = app->getCurrentTool()->getTool();
  if (tool && tool->isEnabled()) tool->addContextMenuItems(this);

  // 3. Full screen, when the viewer sits in a full-screen host.
  if (auto *host = qobject_cast<ImageUtils::FullScreenWidget *>(viewer->parentWidget())) {
    action = contextMenuCommandAction(this, "T_ShowHideFullScreen", host->isFullScreen());
    if (action)
      connect(action, &QAction::triggered, host, [host]() { host->toggleFullScreen(); });
  }

  // 4. Compared images.
  if (viewer->canSwapCompared()) {
    action = addAction(tr("Swap Compared Images"));
    connect(action, &QAction::triggered, viewer, &SceneViewer::swapCompared);
  }

  // 5. Fitting to the camera means nothing while a level is edited.
  if (!app->getCurrentFrame()->isEditingLevel()) {
    if ((action = contextMenuCommandAction(this, "T_ZoomFit")))
      connect(action, &QAction::triggered, viewer, &SceneViewer::fitToCamera);
  }

  // 6. Flips.
  QMenu *flipMenu = addMenu(tr("Flip View"));
  if ((action = contextMenuCommandAction(flipMenu, "T_FlipX")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::flipX);
  if ((action = contextMenuCommandAction(flipMenu, "T_FlipY")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::flipY);

  // 7. Resets.
  QMenu *resetMenu = addMenu(tr("Reset View"));
  if ((action = contextMenuCommandAction(resetMenu, "T_ViewReset")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::resetSceneViewer);
  if ((action = contextMenuCommandAction(resetMenu, "T_ZoomReset")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::resetZoom);
  if ((action = contextMenuCommandAction(resetMenu, "T_RotateReset")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::resetRotation);
  if ((action = contextMenuCommandAction(resetMenu, "T_PositionReset")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::resetPosition);

  // 8. Actual pixel size.
  if ((action = contextMenuCommandAction(this, "T_ActualPixelSize")))
    connect(action, &QAction::triggered, viewer, &SceneViewer::setActualPixelSize);

  // 9. Onion skin, when it is on and no preview hides the drawings.
  if (contextMenuPrefs()->getBoolValue(onionSkinEnabled) && !hasPreview)
    OnioniSkinMaskGUI::addOnionSkinCommand(this, false);

  // 10. Vector guided tweening.
  if (tool && (tool->getTargetType() & ToolHandle::VectorImage)) {
    const int guidedType  = contextMenuPrefs()->getIntValue(guidedDrawingType);
    const bool byOneFrame = guidedType == 1 || guidedType == 2;
    QMenu *guidedMenu     = addMenu(tr("Vector Guided Tweening"));

    QActionGroup *typeGroup = new QActionGroup(guidedMenu);
    typeGroup->setExclusive(true);
    const std::pair<int, QString> types[] = {{0, tr("Off")},
                                             {1, tr("Closest Onion Skin Drawing")},
                                             {2, tr("Farthest Onion Skin Drawing")},
                                             {3, tr("All Onion Skin Drawings")}};
    for (const auto &type : types) {
      action = guidedMenu->addAction(type.second);
      action->setCheckable(true);
      action->setData(type.first);
      action->setChecked(type.first == guidedType);
      typeGroup->addAction(action);
    }
    connect(typeGroup, &QActionGroup::triggered, this,
            &SceneViewerContextMenu::setGuidedDrawingType);

    guidedMenu->addSeparator();
    action = guidedMenu->addAction(tr("Auto Inbetween"));
    action->setCheckable(true);
    action->setChecked(contextMenuPrefs()->getBoolValue(guidedAutoInbetween));
    action->setEnabled(byOneFrame);
    connect(action, &QAction::triggered, this, &SceneViewerContextMenu::setGuidedAutoInbetween);

    guidedMenu->addSeparator();
    const int interpolation = contextMenuPrefs()->getIntValue(guidedInterpolationType);
    QActionGroup *interpolationGroup = new QActionGroup(guidedMenu);
    interpolationGroup->setExclusive(true);
    const std::pair<int, QString> interpolations[] = {{1, tr("Linear Interpolation")},
                                                      {2, tr("Ease In Interpolation")},
                                                      {3, tr("Ease Out Interpolation")},
                                                      {4, tr("Ease In/Out Interpolation")}};
    for (const auto &item : interpolations) {
      action = guidedMenu->addAction(item.second);
      action->setCheckable(true);
      action->setData(item.first);
      action->setChecked(item.first == interpolation);
      interpolationGroup->addAction(action);
    }
    interpolationGroup->setEnabled(byOneFrame);
    connect(interpolationGroup, &QActionGroup::triggered, this,
            &SceneViewerContextMenu::setGuidedInterpolationState);

    if (!hasPreview) ZeroThickToggleGui::addZeroThickCommand(this);
  }

  // 11. Display switches.
  CursorOutlineToggleGui::addCursorOutlineCommand(this);
  ViewerIndicatorToggleGui::addViewerIndicatorCommand(this);

  // 12. The preview's own commands, last.
  if (hasPreview) {
    CommandManager *manager = CommandManager::instance();
    addSeparator();
    action = addAction(tr("Save Previewed Frames"));
    action->setShortcut(QKeySequence(manager->getKeyFromId("MI_SavePreviewedFrames")));
    connect(action, &QAction::triggered, this, &SceneViewerContextMenu::savePreviewedFrames);
    action = addAction(tr("Regenerate Preview"));
    action->setShortcut(QKeySequence(manager->getKeyFromId("MI_RegeneratePreview")));
    connect(action, &QAction::triggered, viewer, &SceneViewer::regeneratePreview);
    action = addAction(tr("Regenerate Frame Preview"));
    action->setShortcut(QKeySequence(manager->getKeyFromId("MI_RegenerateFramePr")));
    connect(action, &QAction::triggered, viewer, &SceneViewer::regeneratePreviewFrame);
  }
}

SceneViewerContextMenu::~SceneViewerContextMenu() {}

void SceneViewerContextMenu::addEnterGroupCommands(const TPointD &pos) {
  Q_UNUSED(pos);
  TVectorImageP image = contextMenuVectorImage();
  if (!image) return;
  CommandManager *manager = CommandManager::instance();

  if (contextMenuInsideGroup(image.getPointer()) > 0)
    if (QAction *exitAction = manager->getAction("MI_ExitGroup")) addAction(exitAction);

  auto *selection =
      dynamic_cast<StrokeSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
  if (!selection) return;
  for (int j = 0; j < image->getStrokeCount(); ++j) {
    if (!selection->isSelected(j) || !contextMenuCanEnterGroup(image.getPointer(), j)) continue;
    m_groupIndexToBeEntered = j;
    if (QAction *enterAction = manager->getAction("MI_EnterGroup")) addAction(enterAction);
    break;
  }
}

void SceneViewerContextMenu::addLevelCommands(std::vector<int> &columnIndexes) {
  addSeparator();
  TXsheet *xsh = contextMenuXsheet();
  if (!xsh) return;

  std::vector<int> columns;
  for (int index : columnIndexes) {
    TXshColumn *column = index >= 0 && index < xsh->getColumnCount() ? xsh->getColumn(index)
                                                                     : nullptr;
    if (column && !column->isEmpty()) columns.push_back(index);
  }
  if (columns.size() == 1) {
    addShowHideCommand(this, columns.front());
    addSeparator();
  } else if (columns.size() > 1) {
    QMenu *showHideMenu = addMenu(tr("Show / Hide"));
    for (int index : columns) addShowHideCommand(showHideMenu, index);
    addSeparator();
  }

  QMenu *cameraMenu = addMenu(tr("Select Camera"));
  QMenu *pegbarMenu = addMenu(tr("Select Pegbar"));
  QMenu *columnMenu = addMenu(tr("Select Column"));

  bool hasColumnEntry      = false;
  TStageObjectTree *tree   = xsh->getStageObjectTree();
  const TStageObjectId mpv = tree->getMotionPathViewerId();
  for (int i = 0; i < tree->getStageObjectCount(); ++i) {
    TStageObject *object = tree->getStageObject(i);
    if (!object) continue;
    const TStageObjectId id = object->getId();
    if (id == mpv) continue;
    if (id.isColumn()) {
      const int index    = id.getIndex();
      TXshColumn *column = index < xsh->getColumnCount() ? xsh->getColumn(index) : nullptr;
      if (!column || column->isEmpty()) continue;
      addSelectCommand(columnMenu, id);
      hasColumnEntry = true;
    } else if (id.isTable())
      addSelectCommand(this, id);
    else if (id.isCamera())
      addSelectCommand(cameraMenu, id);
    else if (id.isPegbar())
      addSelectCommand(pegbarMenu, id);
  }
  if (!hasColumnEntry) columnMenu->setEnabled(false);
}

void SceneViewerContextMenu::addShowHideCommand(QMenu *menu, int columnIndex) {
  TXsheet *xsh = contextMenuXsheet();
  if (!xsh || columnIndex < 0 || columnIndex >= xsh->getColumnCount()) return;
  TXshColumn *column = xsh->getColumn(columnIndex);
  if (!column) return;
  TStageObject *object =
      xsh->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(columnIndex), true);
  const QString name = object ? getName(object) : QString::number(columnIndex + 1);
  const QString text =
      column->isCamstandVisible(true) ? tr("Hide %1").arg(name) : tr("Show %1").arg(name);
  QAction *action = menu->addAction(text);
  action->setData(columnIndex);
  connect(action, &QAction::triggered, this, &SceneViewerContextMenu::onShowHide);
}

void SceneViewerContextMenu::addSelectCommand(QMenu *menu, const TStageObjectId &id) {
  TXsheet *xsh = contextMenuXsheet();
  if (!xsh) return;
  TStageObject *object = xsh->getStageObjectTree()->getStageObject(id, false);
  if (!object) return;
  QString label = id.isTable() ? tr("Table") : getName(object);
  if (menu == this) label = tr("Select %1").arg(label);
  QAction *action = menu->addAction(label);
  action->setData(id.getCode());
  connect(action, &QAction::triggered, this, &SceneViewerContextMenu::onSetCurrent);
}

void SceneViewerContextMenu::onShowHide() {
  auto *action = qobject_cast<QAction *>(sender());
  TXsheet *xsh = contextMenuXsheet();
  if (!action || !xsh) return;
  const int index = action->data().toInt();
  if (index < 0 || index >= xsh->getColumnCount()) return;
  TXshColumn *column = xsh->getColumn(index);
  if (!column) return;
  column->setCamstandVisible(!column->isCamstandVisible(true));
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void SceneViewerContextMenu::onSetCurrent() {
  auto *action = qobject_cast<QAction *>(sender());
  if (!action) return;
  const TStageObjectId id(action->data().toUInt());
  TApp *app = TApp::instance();
  if (id.isColumn()) {
    app->getCurrentColumn()->setColumnIndex(id.getIndex());
    app->getCurrentObject()->setObjectId(id);
  } else {
    app->getCurrentObject()->setObjectId(id);
    app->getCurrentTool()->setTool("T_Edit");
  }
}

void SceneViewerContextMenu::setGuidedDrawingType(QAction *action) {
  if (!action) return;
  const int value = action->data().toInt();
  contextMenuPrefs()->setValue(guidedDrawingType, QVariant(value), true);
  if (QAction *shared = CommandManager::instance()->getAction("MI_VectorGuidedDrawing"))
    shared->setChecked(value > 0);
  TApp::instance()->getCurrentScene()->notifyPreferenceChanged("GuidedDrawingFrame");
}

void SceneViewerContextMenu::setGuidedAutoInbetween() {
  const bool on = contextMenuPrefs()->getBoolValue(guidedAutoInbetween);
  contextMenuPrefs()->setValue(guidedAutoInbetween, QVariant(!on), true);
  TApp::instance()->getCurrentScene()->notifyPreferenceChanged("GuidedDrawingAutoInbetween");
}

void SceneViewerContextMenu::setGuidedInterpolationState(QAction *action) {
  if (!action) return;
  contextMenuPrefs()->setValue(guidedInterpolationType, QVariant(action->data().toInt()), true);
  TApp::instance()->getCurrentScene()->notifyPreferenceChanged("GuidedDrawingInterpolation");
}

void SceneViewerContextMenu::savePreviewedFrames() {
  const bool subcamera = m_viewer->getPreviewMode() == SceneViewer::SUBCAMERA_PREVIEW;
  if (Previewer *previewer = Previewer::instance(subcamera)) previewer->saveRenderedFrames();
}

void SceneViewerContextMenu::enterVectorImageGroup() {
  if (m_groupIndexToBeEntered == -1) return;
  TVectorImageP image = contextMenuVectorImage();
  if (!image) return;
  contextMenuEnterGroup(image.getPointer(), m_groupIndexToBeEntered);
  if (TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection())
    selection->selectNone();
  m_viewer->update();
}

void SceneViewerContextMenu::exitVectorImageGroup() {
  TVectorImageP image = contextMenuVectorImage();
  if (!image) return;
  contextMenuExitGroup(image.getPointer());
  m_viewer->update();
}

// ---------------------------------------------------------------------------
// Display switches

namespace ZeroThickToggleGui {
void ZeroThickToggleHandler::activate() { contextMenuWriteToggle(show0ThickLines, true); }
void ZeroThickToggleHandler::deactivate() { contextMenuWriteToggle(show0ThickLines, false); }

void addZeroThickCommand(QMenu *menu) {
  static ZeroThickToggleHandler *handler = new ZeroThickToggleHandler;
  contextMenuAddToggleItem(menu, handler, show0ThickLines,
                           QObject::tr("Hide Zero Thickness Lines"),
                           QObject::tr("Show Zero Thickness Lines"));
}
}  // namespace ZeroThickToggleGui

namespace CursorOutlineToggleGui {
void CursorOutlineToggleHandler::activate() { contextMenuWriteToggle(cursorOutlineEnabled, true); }
void CursorOutlineToggleHandler::deactivate() {
  contextMenuWriteToggle(cursorOutlineEnabled, false);
}

void addCursorOutlineCommand(QMenu *menu) {
  static CursorOutlineToggleHandler *handler = new CursorOutlineToggleHandler;
  contextMenuAddToggleItem(menu, handler, cursorOutlineEnabled,
                           QObject::tr("Hide cursor size outline"),
                           QObject::tr("Show cursor size outline"));
}
}  // namespace CursorOutlineToggleGui

namespace ViewerIndicatorToggleGui {
void ViewerIndicatorToggleHandler::activate() {
  contextMenuWriteToggle(viewerIndicatorEnabled, true);
}
void ViewerIndicatorToggleHandler::deactivate() {
  contextMenuWriteToggle(viewerIndicatorEnabled, false);
}

void addViewerIndicatorCommand(QMenu *menu) {
  static ViewerIndicatorToggleHandler *handler = new ViewerIndicatorToggleHandler;
  contextMenuAddToggleItem(menu, handler, viewerIndicatorEnabled,
                           QObject::tr("Hide Viewer Indicators"),
                           QObject::tr("Show Viewer Indicators"));
}
}  // namespace ViewerIndicatorToggleGui
