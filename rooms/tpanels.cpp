#include "tpanels.h"

#include "floatingpanelcommand.h"
#include "functionviewer.h"
#include "historypane.h"
#include "levelstripcontent.h"
#include "menuitemhandlers.h"
#include "boardpanelcontent.h"
#include "cleanuppanelcontent.h"
#include "renderpanelcontent.h"
#include "stopmotionmodule.h"
#include "stopmotionpanelcontent.h"
#include "scriptconsolepanel.h"
#include "tapp.h"
#include "tmessageviewer.h"
#include "toolbar.h"
#include "tpanels_p.h"
#include "viewerpanelcontent.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScreen>

QWidget *PanelsPrivate::placeholderContent(TPanel *panel, const QString &panelType) {
  QWidget *content = new QWidget(panel);
  content->setObjectName(panelType);
  panel->setWidget(content);
  return content;
}

PanelServices &PanelServices::instance() {
  static PanelServices services;
  return services;
}

namespace {

using PanelsPrivate::placeholderContent;

// Shows or hides the title bar with the application's switch, now and later.
void followTitleBarSwitch(TPanel *panel) {
  TApp *app = TApp::instance();
  panel->getTitleBar()->showTitleBar(app->getShowTitleBars());
  QObject::connect(app, &TApp::showTitleBars, panel->getTitleBar(), &TPanelTitleBar::showTitleBar);
}

// Puts the panel's top-left corner at the centre of the screen showing it.
void moveToScreenCentre(TPanel *panel) {
  QScreen *screen = panel->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) panel->move(screen->geometry().center());
}

// A factory that builds a panel class of its own: the panel gets the type
// name as object name before the type's settings are applied.
template <class PanelClass>
class OwnPanelFactory : public TPanelFactory {
public:
  explicit OwnPanelFactory(const QString &panelType) : TPanelFactory(panelType) {}

  void initialize(TPanel *) override {}
  TPanel *createPanel(QWidget *parent) override {
    PanelClass *panel = new PanelClass(parent);
    panel->setObjectName(getPanelType());
    setup(panel);
    return panel;
  }

protected:
  virtual void setup(PanelClass *panel) = 0;
};

// Factories of plain panels: the base makes the panel (type name as object
// name and title) and initialize() fills it.

class XsheetViewerFactory final : public OwnPanelFactory<XsheetViewerPanel> {
public:
  XsheetViewerFactory() : OwnPanelFactory("Xsheet") {}
  void setup(XsheetViewerPanel *panel) override {
    panel->reset();
    panel->resize(500, 300);
    followTitleBarSwitch(panel);
  }
} xsheetViewerFactory;

class TimelineViewerFactory final : public OwnPanelFactory<TimelineViewerPanel> {
public:
  TimelineViewerFactory() : OwnPanelFactory("Timeline") {}
  void setup(TimelineViewerPanel *panel) override {
    panel->reset();
    panel->resize(500, 300);
    followTitleBarSwitch(panel);
  }
} timelineViewerFactory;

class SchematicSceneViewerFactory final : public OwnPanelFactory<SchematicScenePanel> {
public:
  SchematicSceneViewerFactory() : OwnPanelFactory("Schematic") {}
  void setup(SchematicScenePanel *panel) override {
    panel->setWindowTitle(QObject::tr("Schematic"));
    panel->setMinimumSize(230, 200);
    followTitleBarSwitch(panel);
  }
} schematicSceneViewerFactory;

class PaletteViewerFactory final : public OwnPanelFactory<PaletteViewerPanel> {
public:
  PaletteViewerFactory() : OwnPanelFactory("LevelPalette") {}
  void setup(PaletteViewerPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Level Palette"));
    followTitleBarSwitch(panel);
  }
} paletteViewerFactory;

class StudioPaletteViewerFactory final : public OwnPanelFactory<StudioPaletteViewerPanel> {
public:
  StudioPaletteViewerFactory() : OwnPanelFactory("StudioPalette") {}
  void setup(StudioPaletteViewerPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Studio Palette"));
    followTitleBarSwitch(panel);
  }
} studioPaletteViewerFactory;

class StyleEditorFactory final : public OwnPanelFactory<StyleEditorPanel> {
public:
  StyleEditorFactory() : OwnPanelFactory("StyleEditor") {}
  void setup(StyleEditorPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Style Editor"));
    followTitleBarSwitch(panel);
  }
} styleEditorFactory;

class ToolbarFactory final : public TPanelFactory {
public:
  ToolbarFactory() : TPanelFactory("ToolBar") {}
  void initialize(TPanel *panel) override {
    panel->setWidget(new Toolbar(panel, false));
    panel->setWindowTitle("");
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} toolbarFactory;

class CommandBarFactory final : public OwnPanelFactory<CommandBarPanel> {
public:
  CommandBarFactory() : OwnPanelFactory("CommandBar") {}
  void setup(CommandBarPanel *panel) override {
    panel->setFixedHeight(36);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} commandBarFactory;

class ToolOptionsFactory final : public OwnPanelFactory<ToolOptionPanel> {
public:
  ToolOptionsFactory() : OwnPanelFactory("ToolOptions") {}
  void setup(ToolOptionPanel *panel) override {
    panel->setWindowTitle("ToolOptions");
    panel->setFixedHeight(36);
    panel->resize(600, panel->height());
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} toolOptionsFactory;

class FlipbookFactory final : public OwnPanelFactory<FlipbookPanel> {
public:
  FlipbookFactory() : OwnPanelFactory("FlipBook") {}
  void setup(FlipbookPanel *panel) override { panel->setWindowTitle(QObject::tr("FlipBook")); }
} flipbookFactory;

class TasksViewerFactory final : public TPanelFactory {
public:
  TasksViewerFactory() : TPanelFactory("Tasks") {}
  void initialize(TPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Tasks"));
    if (QWidget *content = RenderPanelContent::instance()->createTasksViewer(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "Tasks");
    followTitleBarSwitch(panel);
  }
} tasksViewerFactory;

class BatchServersViewerFactory final : public TPanelFactory {
public:
  BatchServersViewerFactory() : TPanelFactory("BatchServers") {}
  void initialize(TPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Batch Servers"));
    if (QWidget *content = RenderPanelContent::instance()->createBatchServersViewer(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "BatchServers");
    followTitleBarSwitch(panel);
  }
} batchServersViewerFactory;

class PreproductionBoardFactory final : public TPanelFactory {
public:
  PreproductionBoardFactory() : TPanelFactory("PreproductionBoard") {}
  void initialize(TPanel *panel) override {
    if (QWidget *content = BoardPanelContent::instance()->createPreproductionBoard(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "PreproductionBoard");
  }
} preproductionBoardFactory;

class FilmStripFactory final : public TPanelFactory {
public:
  FilmStripFactory() : TPanelFactory("FilmStrip") {}
  void initialize(TPanel *panel) override {
    // The level strip names the panel itself ("Level Strip", "Level:  A").
    if (QWidget *content = LevelStripContent::instance()->createFilmstripContent(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "FilmStrip");
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} filmStripFactory;

class ExportFactory final : public TPanelFactory {
public:
  ExportFactory() : TPanelFactory("Export") {}
  void initialize(TPanel *panel) override {
    if (QWidget *content = BoardPanelContent::instance()->createExportPanel(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "Export");
    panel->setWindowTitle(QObject::tr("Export"));
    followTitleBarSwitch(panel);
  }
} exportFactory;
class FunctionViewerFactory final : public OwnPanelFactory<FunctionViewerPanel> {
public:
  FunctionViewerFactory() : OwnPanelFactory("FunctionEditor") {}
  void setup(FunctionViewerPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Function Editor"));
    followTitleBarSwitch(panel);
  }
} functionViewerFactory;

class TMessageViewerFactory final : public TPanelFactory {
public:
  TMessageViewerFactory() : TPanelFactory("TMessage") {}
  void initialize(TPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Message Center"));
    panel->setWidget(new TMessageViewer(panel));
    panel->setMinimumHeight(80);
    followTitleBarSwitch(panel);
  }
} tMessageViewerFactory;

// The console panel sets its own size rules and flags.
class ScriptConsolePanelFactory final : public TPanelFactory {
public:
  ScriptConsolePanelFactory() : TPanelFactory("ScriptConsole") {}
  void initialize(TPanel *) override {}
  TPanel *createPanel(QWidget *parent) override {
    TPanel *panel = new ScriptConsolePanel(parent);
    panel->setObjectName(getPanelType());
    followTitleBarSwitch(panel);
    return panel;
  }
} scriptConsolePanelFactory;

class ComboViewerFactory final : public OwnPanelFactory<ComboViewerPanelContainer> {
public:
  ComboViewerFactory() : OwnPanelFactory("ComboViewer") {}
  void setup(ComboViewerPanelContainer *panel) override {
    panel->setWindowTitle(QObject::tr("Combo Viewer"));
    panel->resize(700, 600);
  }
} comboViewerFactory;

class SceneViewerFactory final : public OwnPanelFactory<SceneViewerPanelContainer> {
public:
  SceneViewerFactory() : OwnPanelFactory("SceneViewer") {}
  void setup(SceneViewerPanelContainer *panel) override {
    panel->setWindowTitle(QObject::tr("Viewer"));
    panel->setMinimumSize(220, 280);
  }
} sceneViewerFactory;

class CleanupSettingsFactory final : public TPanelFactory {
public:
  CleanupSettingsFactory() : TPanelFactory("CleanupSettings") {}
  void initialize(TPanel *panel) override {
    if (QWidget *content = CleanupPanelContent::instance()->createCleanupSettings(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "CleanupSettings");
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} cleanupSettingsFactory;

class HistoryPanelFactory final : public TPanelFactory {
public:
  HistoryPanelFactory() : TPanelFactory("HistoryPanel") {}
  void initialize(TPanel *panel) override {
    panel->setWidget(new HistoryPane(panel));
    panel->setWindowTitle(QObject::tr("History"));
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} historyPanelFactory;

class VectorInspectorPanelFactory final : public TPanelFactory {
public:
  VectorInspectorPanelFactory() : TPanelFactory("VectorInspectorPanel") {}
  void initialize(TPanel *panel) override {
    if (QWidget *content = ViewerPanelContent::instance()->createVectorInspectorContent(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "VectorInspectorPanel");
    panel->setWindowTitle(QObject::tr("Vector Inspector"));
    panel->setIsMaximizable(false);
  }
} vectorInspectorPanelFactory;

class StopMotionPanelFactory final : public TPanelFactory {
public:
  StopMotionPanelFactory() : TPanelFactory("StopMotionController") {}
  void initialize(TPanel *panel) override {
    // The engine's module loads with the first panel; without it the panel
    // says why.
    QWidget *content = nullptr;
    if (StopMotionModule::load())
      content = StopMotionPanelContent::instance()->createStopMotionController(panel);
    if (content)
      panel->setWidget(content);
    else {
      QWidget *placeholder = placeholderContent(panel, "StopMotionController");
      if (!StopMotionModule::errorString().isEmpty()) {
        auto *message = new QLabel(StopMotionModule::errorString(), placeholder);
        message->setObjectName("StopMotionModuleError");
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(placeholder);
        layout->addWidget(message);
      }
    }
    panel->setWindowTitle(QObject::tr("Stop Motion Controller"));
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} stopMotionPanelFactory;

class MotionPathPanelFactory final : public TPanelFactory {
public:
  MotionPathPanelFactory() : TPanelFactory("MotionPathPanel") {}
  void initialize(TPanel *panel) override {
    if (QWidget *content = ViewerPanelContent::instance()->createMotionPathContent(panel))
      panel->setWidget(content);
    else
      placeholderContent(panel, "MotionPathPanel");
    panel->setWindowTitle(QObject::tr("Motion Paths"));
    panel->setMinimumSize(300, 400);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} motionPathPanelFactory;

class FxSettingsFactory final : public OwnPanelFactory<FxSettingsPanel> {
public:
  FxSettingsFactory() : OwnPanelFactory("FxSettings") {}
  void setup(FxSettingsPanel *panel) override {
    moveToScreenCentre(panel);
    panel->setWindowTitle(QObject::tr("Fx Settings"));
    panel->setMinimumSize(390, 85);
    panel->allowMultipleInstances(false);
    followTitleBarSwitch(panel);
  }
} fxSettingsFactory;

class VectorGuidedDrawingFactory final : public OwnPanelFactory<VectorGuidedDrawingPanel> {
public:
  VectorGuidedDrawingFactory() : OwnPanelFactory("VectorGuidedDrawingPanel") {}
  void setup(VectorGuidedDrawingPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Vector Guided Tweening Controls"));
    panel->setMinimumSize(405, 265);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} vectorGuidedDrawingFactory;

class AlignmentFactory final : public OwnPanelFactory<AlignmentPanel> {
public:
  AlignmentFactory() : OwnPanelFactory("AlignmentPanel") {}
  void setup(AlignmentPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Align and Distribute"));
    panel->setMinimumSize(235, 198);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} alignmentFactory;

class FxBrowserFactory final : public OwnPanelFactory<FxBrowserPanel> {
public:
  FxBrowserFactory() : OwnPanelFactory("FxBrowser") {}
  void setup(FxBrowserPanel *panel) override {
    moveToScreenCentre(panel);
    panel->setWindowTitle(QObject::tr("Fx Browser"));
    panel->setMinimumWidth(233);
    panel->allowMultipleInstances(true);
    followTitleBarSwitch(panel);
  }
} fxBrowserFactory;

class LocatorFactory final : public OwnPanelFactory<LocatorPanel> {
public:
  LocatorFactory() : OwnPanelFactory("Locator") {}
  void setup(LocatorPanel *panel) override {
    moveToScreenCentre(panel);
    panel->setWindowTitle(QObject::tr("Locator"));
    panel->allowMultipleInstances(false);
    followTitleBarSwitch(panel);
  }
} locatorFactory;

class OutputSettingsFactory final : public OwnPanelFactory<OutputSettingsPanel> {
public:
  OutputSettingsFactory() : OwnPanelFactory("OutputSettingsPanel") {}
  void setup(OutputSettingsPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Output Settings"));
    panel->setMinimumWidth(378);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} outputSettingsFactory;

class PreviewSettingsFactory final : public OwnPanelFactory<PreviewSettingsPanel> {
public:
  PreviewSettingsFactory() : OwnPanelFactory("PreviewSettingsPanel") {}
  void setup(PreviewSettingsPanel *panel) override {
    panel->setWindowTitle(QObject::tr("Preview Settings"));
    panel->setMinimumWidth(321);
    panel->setIsMaximizable(false);
    followTitleBarSwitch(panel);
  }
} previewSettingsFactory;

// The floating-panel commands, one per type ("CleanupSettings" has two).
OpenFloatingPanel openXsheetPane("MI_OpenXshView", "Xsheet", QObject::tr("Xsheet"));
OpenFloatingPanel openTimelinePane("MI_OpenTimelineView", "Timeline", QObject::tr("Timeline"));
OpenFloatingPanel openSchematicPane("MI_OpenSchematic", "Schematic", QObject::tr("Schematic"));
OpenFloatingPanel openPalettePane("MI_OpenPalette", "LevelPalette", QObject::tr("Palette"));
OpenFloatingPanel openStudioPalettePane("MI_OpenStudioPalette", "StudioPalette",
                                        QObject::tr("Studio Palette"));
OpenFloatingPanel openStyleControlPane("MI_OpenStyleControl", "StyleEditor",
                                       QObject::tr("Style Editor"));
OpenFloatingPanel openToolbarPane("MI_OpenToolbar", "ToolBar", "");
OpenFloatingPanel openCommandToolbarPane("MI_OpenCommandToolbar", "CommandBar",
                                         QObject::tr("Command Bar"));
OpenFloatingPanel openToolOptionBarPane("MI_OpenToolOptionBar", "ToolOptions",
                                        QObject::tr("Tool Options"));
OpenFloatingPanel openFileViewerPane("MI_OpenFileViewer", "FlipBook", QObject::tr("FlipBook"));
OpenFloatingPanel openTasksPane("MI_OpenTasks", "Tasks", QObject::tr("Tasks"));
OpenFloatingPanel openBatchServersPane("MI_OpenBatchServers", "BatchServers",
                                       QObject::tr("Batch Servers"));
OpenFloatingPanel openPreproductionBoardPane("MI_OpenPreproductionBoard", "PreproductionBoard",
                                             QObject::tr("Preproduction Board"));
OpenFloatingPanel openFilmStripPane("MI_OpenFilmStrip", "FilmStrip", QObject::tr("Level: "));
OpenFloatingPanel openExportPane("MI_OpenExport", "Export", QObject::tr("Export"));
OpenFloatingPanel openColorModelPane("MI_OpenColorModel", "ColorModel", QObject::tr("Color Model"));
OpenFloatingPanel openFunctionEditorPane("MI_OpenFunctionEditor", "FunctionEditor",
                                         QObject::tr("Function Editor"));
OpenFloatingPanel openTMessagePane("MI_OpenTMessage", "TMessage", QObject::tr("Message Center"));
OpenFloatingPanel openScriptConsolePane("MI_OpenScriptConsole", "ScriptConsole",
                                        QObject::tr("Script Console"));
OpenFloatingPanel openComboViewerPane("MI_OpenComboViewer", "ComboViewer",
                                      QObject::tr("Combo Viewer"));
OpenFloatingPanel openLevelViewPane("MI_OpenLevelView", "SceneViewer", QObject::tr("Viewer"));
OpenFloatingPanel openCleanupSettingsPane("MI_OpenCleanupSettings", "CleanupSettings",
                                          QObject::tr("Cleanup Settings"));
OpenFloatingPanel openCleanupSettingsPane2("MI_CleanupSettings", "CleanupSettings",
                                           QObject::tr("Cleanup Settings"));
OpenFloatingPanel openHistoryPanelPane("MI_OpenHistoryPanel", "HistoryPanel",
                                       QObject::tr("History"));
OpenFloatingPanel openVectorInspectorPane("MI_OpenVectorInspectorPanel", "VectorInspectorPanel",
                                          QObject::tr("Vector Inspector"));
OpenFloatingPanel openStopMotionPane("MI_OpenStopMotionPanel", "StopMotionController",
                                     QObject::tr("Stop Motion Controller"));
OpenFloatingPanel openMotionPathPane("MI_OpenMotionPathPanel", "MotionPathPanel",
                                     QObject::tr("Motion Paths"));
OpenFloatingPanel openFxParamEditorPane("MI_FxParamEditor", "FxSettings",
                                        QObject::tr("Fx Settings"));
OpenFloatingPanel openGuidedDrawingPane("MI_OpenGuidedDrawingControls", "VectorGuidedDrawingPanel",
                                        QObject::tr("Vector Guided Tweening Controls"));
OpenFloatingPanel openAlignmentPane("MI_OpenAlignmentPanel", "AlignmentPanel",
                                    QObject::tr("Align and Distribute"));
OpenFloatingPanel openInsertFxPane("MI_InsertFx", "FxBrowser", QObject::tr("Fx Browser"));
OpenFloatingPanel openLocatorPane("MI_OpenLocator", "Locator", QObject::tr("Locator"));
OpenFloatingPanel openOutputSettingsPane("MI_OutputSettings", "OutputSettingsPanel",
                                         QObject::tr("Output Settings"));
OpenFloatingPanel openPreviewSettingsPane("MI_PreviewSettings", "PreviewSettingsPanel",
                                          QObject::tr("Preview Settings"));

// Zooms the active floating panel; the main window being active does nothing.
class ZoomInAndFitPanel final : public MenuItemHandler {
public:
  ZoomInAndFitPanel() : MenuItemHandler("MI_ZoomInAndFitPanel") {}
  void execute() override {
    if (TPanel *panel = qobject_cast<TPanel *>(QApplication::activeWindow()))
      panel->zoomContentsAndFitGeometry(true);
  }
} zoomInAndFitPanel;

class ZoomOutAndFitPanel final : public MenuItemHandler {
public:
  ZoomOutAndFitPanel() : MenuItemHandler("MI_ZoomOutAndFitPanel") {}
  void execute() override {
    if (TPanel *panel = qobject_cast<TPanel *>(QApplication::activeWindow()))
      panel->zoomContentsAndFitGeometry(false);
  }
} zoomOutAndFitPanel;

FxPreviewCommand fxPreviewCommand;

struct FxPreviewCommandBinding {
  FxPreviewCommandBinding() {
    setCommandHandler("MI_PreviewFx", &fxPreviewCommand, &FxPreviewCommand::onPreviewFx);
  }
} fxPreviewCommandBinding;

ColorFieldEditorController colorFieldEditorController;
CleanupColorFieldEditorController cleanupColorFieldEditorController;

}  // namespace

QStringList PanelCatalogue::panelTypes() {
  return {"Xsheet",
          "Timeline",
          "Schematic",
          "LevelPalette",
          "StudioPalette",
          "StyleEditor",
          "ToolBar",
          "CommandBar",
          "ToolOptions",
          "FlipBook",
          "Tasks",
          "BatchServers",
          "Browser",
          "PreproductionBoard",
          "SceneCast",
          "FilmStrip",
          "Export",
          "ColorModel",
          "FunctionEditor",
          "TMessage",
          "ScriptConsole",
          "ComboViewer",
          "SceneViewer",
          "CleanupSettings",
          "HistoryPanel",
          "VectorInspectorPanel",
          "StopMotionController",
          "MotionPathPanel",
          "FxSettings",
          "VectorGuidedDrawingPanel",
          "AlignmentPanel",
          "FxBrowser",
          "Locator",
          "OutputSettingsPanel",
          "PreviewSettingsPanel"};
}
