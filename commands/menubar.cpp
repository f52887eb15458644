#include "menubar.h"

#include "commandmanager.h"
#include "roomtabwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <vector>

namespace {

// A menu as built: command ids, "-" for a separator, ">" and a title to open
// a submenu, "<" to close it.
struct MenuLayout {
  const char *title;
  std::vector<const char *> entries;
};

const MenuLayout kMenus[] = {
    {"File",
     {"MI_NewScene", "MI_LoadScene", "MI_SaveAll", ">Other Save Options", "MI_SaveScene",
      "MI_SaveSceneAs", "MI_SaveSceneVersion", "<", "MI_OpenRecentScene", "MI_RevertScene", "-",
      "MI_LoadFolder", "MI_LoadSubSceneFile", "-", "MI_ConvertFileWithInput", "-",
      "MI_LoadColorModel", "-", ">Project Management", "MI_NewProject", "MI_LoadProject",
      "MI_OpenRecentProject", "-", "MI_ProjectSettings", "MI_SaveDefaultSettings", "<", "-",
      ">Import", "MI_ImportMagpieFile", "MI_ImportOCA", "<", ">Export", "MI_ExportCurrentScene",
      "MI_SoundTrack", "MI_ExportXDTS", "MI_ExportOCA", "MI_ExportXsheetPDF",
      "MI_StopMotionExportImageSequence", "MI_ExportTvpJson", "MI_ExportCameraTrack", "<", "-",
      "MI_PrintXsheet", "MI_Print", "MI_Export", "-", ">Script", "MI_RunScript",
      "MI_OpenScriptConsole", "<", "-", "MI_Preferences", "MI_ShortcutPopup", "-",
      "MI_ClearCacheFolder", "-", "MI_Quit"}},
    {"Edit",
     {"MI_Undo", "MI_Redo", "-", "MI_Cut", "MI_Copy", "MI_Paste", "MI_PasteBelow", "MI_PasteInto",
      "MI_PasteDuplicate", "MI_Insert", "MI_InsertBelow", "MI_Clear", "MI_RemoveCells", "-",
      "MI_ClearFrames", "-", "MI_SelectAll", "MI_InvertSelection", "-", ">Group", "MI_Group",
      "MI_Ungroup", "MI_EnterGroup", "MI_ExitGroup", "<", "-", ">Arrange", "MI_BringToFront",
      "MI_BringForward", "MI_SendBackward", "MI_SendBack", "<"}},
    {"Scene",
     {"MI_SceneSettings", "MI_CameraSettings", "-", "MI_OpenChild", "MI_CloseChild",
      "MI_SaveSubxsheetAs", "MI_Collapse", "MI_Resequence", "MI_CloneChild", "MI_ExplodeChild",
      "MI_ToggleEditInPlace", "-", "MI_ApplyMatchLines", "MI_MergeCmapped", "-", "MI_MergeColumns",
      "MI_DeleteMatchLines", "MI_DeleteInk", "-", "MI_NewOutputFx", "-", "MI_InsertSceneFrame",
      "MI_RemoveSceneFrame", "MI_InsertGlobalKeyframe", "MI_RemoveGlobalKeyframe",
      "MI_SetGlobalStopframe", "MI_RemoveGlobalStopframe", "-", "MI_LipSyncPopup", "-",
      "MI_RemoveEmptyColumns", "-", "MI_ConvertToImplicitHolds", "MI_ConvertToExplicitHolds"}},
    {"Level",
     {">New", "MI_NewLevel", "-", "MI_NewRasterLevel", "MI_NewKravoRasterLevel",
      "MI_NewVectorLevel", "MI_NewNoteLevel", "-", "MI_NewFolder", "<", "MI_LoadLevel",
      "MI_SaveLevel", "MI_SaveLevelAs", "MI_SaveAllLevels", "MI_OpenRecentLevel", "MI_ExportLevel",
      "-", "MI_AddFrames", "MI_Renumber", "MI_ReplaceLevel", "MI_RevertToCleanedUp",
      "MI_RevertToLastSaved", "MI_Tracking", "-", ">Adjust", "MI_BrightnessAndContrast",
      "MI_AdjustLevels", "MI_AdjustThickness", "MI_Antialias", "MI_Binarize", "MI_LinesFade", "<",
      ">Optimize", "MI_RemoveEndpoints", "MI_ConvertVectorToVector", "<", ">Convert",
      "MI_ConvertToVectors", "MI_ConvertToKravoRaster", "<", "-", "MI_ExposeResource",
      "MI_EditLevel", "-", "MI_CanvasSize", "MI_LevelSettings", "MI_FileInfo",
      "MI_ReplaceParentDirectory", "-", "MI_RemoveUnused"}},
    {"Cells",
     {"MI_Reverse", "MI_Swing", "MI_Random", "MI_Increment", "MI_Dup", "-", ">Reframe",
      "MI_Reframe1", "MI_Reframe2", "MI_Reframe3", "MI_Reframe4", "MI_ReframeWithEmptyInbetweens",
      "<", ">Step", "MI_IncreaseStep", "MI_DecreaseStep", "MI_ResetStep", "MI_Step2", "MI_Step3",
      "MI_Step4", "<", ">Each", "MI_Each2", "MI_Each3", "MI_Each4", "<", "MI_Rollup", "MI_Rolldown",
      "MI_TimeStretch", "MI_AutoInputCellNumber", "MI_LoopFrames", "MI_RemoveFrameLoop", "-",
      ">Drawing Substitution", "MI_DrawingSubForward", "MI_DrawingSubBackward",
      "MI_DrawingSubGroupForward", "MI_DrawingSubGroupBackward", "<", "-", ">Inbetween",
      "MI_InbetweenLinear", "MI_InbetweenEaseIn", "MI_InbetweenEaseOut", "MI_InbetweenEaseInOut",
      "<", "MI_Autorenumber", "MI_CreateBlankDrawing", "MI_Duplicate", "MI_StopFrameHold",
      "MI_MergeFrames", "MI_CloneLevel", "-", "MI_FillEmptyCell"}},
    {"Play",
     {"MI_Play", "MI_Pause", "MI_Loop", "MI_PingPong", "MI_InbetweenFlip", "-", "MI_FirstFrame",
      "MI_LastFrame", "MI_PrevFrame", "MI_NextFrame", "MI_PrevStep", "MI_NextStep", "-",
      "MI_PrevDrawing", "MI_NextDrawing", "MI_PrevKeyframe", "MI_NextKeyframe", "-", "MI_Link"}},
    {"Render",
     {"MI_PreviewSettings", "MI_Preview", "MI_SavePreviewedFrames", "-", "MI_OutputSettings",
      "MI_Render", "MI_SaveAndRender", "-", "MI_FastRender"}},
    {"Cleanup",
     {"MI_CleanupSettings", "MI_CleanupPreview", "MI_CameraTest", "MI_Cleanup"}},
    {"View",
     {"MI_ViewTable", "MI_ViewCamera", "MI_ViewColorcard", "MI_ViewBBox", "-",
      "MI_ShowSymmetryGuide", "MI_ShowPerspectiveGrids", "MI_SafeArea", "MI_FieldGuide",
      "MI_ViewRuler", "MI_ViewGuide", "-", "MI_TCheck", "MI_ICheck", "MI_Ink1Check", "MI_PCheck",
      "MI_IOnly", "MI_BCheck", "MI_GCheck", "MI_ACheck", "-", "MI_ToggleLightTable",
      "MI_ShiftTrace", "MI_ShowShiftOrigin", "MI_EditShift", "MI_NoShift", "MI_ResetShift", "-",
      "MI_CurrentDrawingOnTop", "-", "MI_VectorGuidedDrawing", "-", "MI_RasterizePli", "-",
      "MI_ShowStatusBar", "MI_ToggleTransparent", "-", "MI_MaximizePanel", "MI_FullScreenWindow"}},
    {"Panels",
     {"MI_OpenCommandToolbar", "MI_OpenToolbar", "MI_OpenToolOptionBar", "-", "MI_OpenStyleControl",
      "MI_OpenPalette", "MI_OpenStudioPalette", "MI_OpenColorModel", "-", "MI_OpenComboViewer",
      "MI_OpenLevelView", "MI_OpenFileViewer", "-", "MI_OpenXshView", "MI_OpenTimelineView",
      "MI_OpenFunctionEditor", "MI_OpenSchematic", "MI_InsertFx", "MI_FxParamEditor",
      "MI_OpenFilmStrip", "MI_OpenLocator", "-", "MI_OpenFileBrowser", "MI_OpenPreproductionBoard",
      "MI_OpenFileBrowser2", "-", "MI_OpenCleanupSettings", "MI_OpenTasks", "MI_OpenBatchServers",
      "MI_OpenTMessage", "MI_OpenHistoryPanel", "MI_AudioRecording", "MI_OpenStopMotionPanel",
      "MI_OpenMotionPathPanel", "MI_StartupPopup", "MI_OpenGuidedDrawingControls",
      "MI_OpenAlignmentPanel", "MI_OpenCustomPanels", "-", "MI_OpenExport", "-",
      "MI_ResetRoomLayout"}},
    {"Help",
     {"MI_OpenOnlineManual", "MI_OpenTips", "MI_OpenWhatsNew", "MI_OpenCommunityForum", "-",
      ">Troubleshoot", "MI_OpenViewerEventLog", "MI_OpenGPhotoEventLog",
      "MI_OpenVectorInspectorPanel", "<", "MI_OpenCrashReportFolder", "-", "MI_OpenReportABug", "-",
      "MI_About"}},
};

}  // namespace

TopBar::TopBar(QWidget *parent) : MainWindowTopBar(parent) {
  setAllowedAreas(Qt::TopToolBarArea);
  setMovable(false);
  setFloatable(false);
  setObjectName("TopBar");

  m_containerFrame = new QFrame(this);
  m_roomTabBar     = new RoomTabWidget(this);
  m_menuBar        = new QMenuBar(this);
  m_lockRoomCB     = new QCheckBox(this);
  m_messageLabel   = new QLabel(this);
  m_messageLabel->setStyleSheet("color: lightgreen;");
  m_containerFrame->setObjectName("TopBarTabContainer");
  m_roomTabBar->setObjectName("TopBarTab");
  m_roomTabBar->setDrawBase(false);
  m_lockRoomCB->setObjectName("EditToolLockButton");

  m_lockRoomCB->setToolTip(tr("Lock Rooms"));
  m_lockRoomCB->setChecked(m_roomTabBar->isLocked());
  m_lockRoomCB->setStatusTip(
      tr("Unlocking this enables creating new rooms and rearranging the workspace."));
  m_lockRoomCB->setWhatsThis(
      tr("Locking this prevents the workspace from being changed and prevents new rooms from "
         "being created.  Unlock this to change the workspace or create new rooms."));

  QHBoxLayout *mainLayout = new QHBoxLayout();
  mainLayout->setSpacing(0);
  mainLayout->setMargin(0);
  {
    QVBoxLayout *menuLayout = new QVBoxLayout();
    menuLayout->setSpacing(0);
    menuLayout->setMargin(0);
    menuLayout->addStretch(1);
    menuLayout->addWidget(m_menuBar);
    menuLayout->addStretch(1);
    mainLayout->addLayout(menuLayout);
    mainLayout->addStretch(1);
    mainLayout->addWidget(m_messageLabel);
    mainLayout->addSpacing(2);
    mainLayout->addWidget(m_roomTabBar);
    mainLayout->addSpacing(2);
    mainLayout->addWidget(m_lockRoomCB);
  }
  m_containerFrame->setLayout(mainLayout);
  addWidget(m_containerFrame);

  connect(m_lockRoomCB, &QCheckBox::toggled, m_roomTabBar, &RoomTabWidget::setIsLocked);
}

QMenu *TopBar::addMenu(const QString &name, QMenuBar *menuBar) {
  QMenu *menu = new QMenu(name, menuBar);
  menuBar->addMenu(menu);
  return menu;
}

void TopBar::addMenuItem(QMenu *menu, const char *cmdId) {
  if (QAction *action = CommandManager::instance()->getAction(cmdId, false))
    menu->addAction(action);
}

void TopBar::loadMenubar() {
  for (const MenuLayout &layout : kMenus) {
    // Top-level titles read the same as the shortcut editor's folders.
    QMenu *menu = addMenu(QCoreApplication::translate("ShortcutTree", layout.title), m_menuBar);
    std::vector<QMenu *> open{menu};
    for (const char *entry : layout.entries) {
      QMenu *current = open.back();
      if (entry[0] == '-' && !entry[1])
        current->addSeparator();
      else if (entry[0] == '>')
        open.push_back(current->addMenu(tr(entry + 1)));
      else if (entry[0] == '<' && !entry[1])
        open.pop_back();
      else
        addMenuItem(current, entry);
    }
  }
}

void TopBar::setMessage(QString message) {
  m_messageLabel->setText(message);
  // The label frees its former effect, and with it the former fade stops.
  QGraphicsOpacityEffect *effect = new QGraphicsOpacityEffect(this);
  m_messageLabel->setGraphicsEffect(effect);
  QPropertyAnimation *fade = new QPropertyAnimation(effect, "opacity");
  fade->setDuration(4000);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setEasingCurve(QEasingCurve::OutBack);
  // A fade cut short by a newer message stops without finishing.
  connect(fade, &QAbstractAnimation::finished, m_messageLabel, &QLabel::clear);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TopBar::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }
