// The panel catalogue: every type name makes its panel, with the title, size
// rules and flags of its type, and has a floating-panel command.

#include "castviewer.h"
#include "commandcatalogue.h"
#include "colormodelviewer.h"
#include "commandmanager.h"
#include "drawingtool.h"
#include "filebrowser.h"
#include "pane.h"
#include "tapp.h"
#include "tenv.h"
#include "toolhandle.h"
#include "tooloptions.h"
#include "tpanels.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class CatalogueTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    // The "Browser" and "SceneCast" panels register from the browser's
    // folder, which the program links whole; naming their fillers brings them
    // into this test too, with the level strip and viewer contents the cast
    // panel's commands reach, as in the program.
    QVERIFY(&FileBrowser::fillPanel);
    QVERIFY(&CastBrowser::fillPanel);
    // "ColorModel" registers beside its viewer.
    QVERIFY(&ColorModelViewer::staticMetaObject);
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    TApp::instance()->setCanHideTitleBars(true);
  }

  void catalogueHasEveryTypeOnce() {
    const QStringList types = PanelCatalogue::panelTypes();
    QCOMPARE(types.size(), 35);
    QCOMPARE(QSet<QString>(types.begin(), types.end()).size(), 35);
    const QStringList registered = TPanelFactory::registeredTypes();
    for (const QString &type : types) QVERIFY2(registered.contains(type), qPrintable(type));
  }

  void panelOfEachType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("maximizable");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("followsBarSwitch");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<QSize>("minimumSize");  // (0, 0): none
    QTest::addColumn<QSize>("size");         // invalid: not set

    const QSize none(0, 0), unset;
    auto row = [&](const char *type, const char *title, bool max, bool multiple, bool bar,
                   bool placeholder, QSize minimum = QSize(0, 0), QSize size = QSize()) {
      QTest::newRow(type) << QString(type) << QString(title) << max << multiple << bar
                          << placeholder << minimum << size;
    };
    row("Xsheet", "", true, true, true, true, none, QSize(500, 300));
    row("Timeline", "", true, true, true, true, none, QSize(500, 300));
    row("Schematic", "Schematic", true, true, true, false, QSize(230, 200), QSize(560, 460));
    row("LevelPalette", "Level Palette", true, true, true, false);
    row("StudioPalette", "Studio Palette", true, true, true, false);
    row("StyleEditor", "Style Editor", true, true, true, false, QSize(200, 0), QSize(340, 630));
    row("ToolBar", "", false, true, true, false);
    row("CommandBar", "", false, true, true, false, QSize(0, 36));
    row("ToolOptions", "ToolOptions", false, true, true, false, QSize(0, 36), QSize(600, 36));
    row("FlipBook", "FlipBook", true, true, false, true);
    row("Tasks", "Tasks", true, true, true, true);
    row("BatchServers", "Batch Servers", true, true, true, true);
    row("Browser", "File Browser", true, true, true, false);
    row("PreproductionBoard", "PreproductionBoard", true, true, false, true);
    row("SceneCast", "Scene Cast", true, true, true, false);
    row("FilmStrip", "Level Strip", false, true, true, false);
    row("Export", "Export", true, true, true, true);
    row("ColorModel", "Color Model", true, true, true, false);
    row("FunctionEditor", "Function Editor", true, true, true, false);
    row("TMessage", "Message Center", true, true, true, false, QSize(0, 80));
    row("ScriptConsole", "Script Console", false, false, true, false, QSize(0, 80), QSize(800, 300));
    row("ComboViewer", "Combo Viewer", true, true, false, false, none, QSize(700, 600));
    row("SceneViewer", "Viewer", true, true, false, false, QSize(220, 280));
    row("CleanupSettings", "CleanupSettings", false, true, true, true);
    row("HistoryPanel", "History", false, true, true, false);
    row("VectorInspectorPanel", "Vector Inspector", false, true, false, false);
    row("StopMotionController", "Stop Motion Controller", false, true, true, true);
    row("MotionPathPanel", "Motion Paths", false, true, true, false, QSize(300, 400));
    row("FxSettings", "Fx Settings", true, false, true, false, QSize(390, 85));
    row("VectorGuidedDrawingPanel", "Vector Guided Tweening Controls", false, true, true, false,
        QSize(405, 265));
    row("AlignmentPanel", "Align and Distribute", false, true, true, false, QSize(235, 198));
    row("FxBrowser", "Fx Browser", true, true, true, false, QSize(233, 0));
    row("Locator", "Locator", true, false, true, false);
    row("OutputSettingsPanel", "Output Settings", false, true, true, true, QSize(378, 0));
    row("PreviewSettingsPanel", "Preview Settings", false, true, true, true, QSize(321, 0));
    Q_UNUSED(unset);
  }
  void panelOfEachType() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(bool, maximizable);
    QFETCH(bool, multiple);
    QFETCH(bool, followsBarSwitch);
    QFETCH(bool, placeholder);
    QFETCH(QSize, minimumSize);
    QFETCH(QSize, size);

    TApp::instance()->sendShowTitleBars(true, true);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, type));
    QVERIFY(panel);
    QCOMPARE(panel->getPanelType(), type.toStdString());
    QCOMPARE(panel->objectName(), type);  // what a room file stores
    QCOMPARE(panel->windowTitle(), title);
    QCOMPARE(panel->isMaximizable(), maximizable);
    QCOMPARE(panel->areMultipleInstancesAllowed(), multiple);

    QVERIFY(panel->widget());
    const bool isPlaceholder = panel->widget()->metaObject() == &QWidget::staticMetaObject &&
                               panel->widget()->objectName() == type;
    QCOMPARE(isPlaceholder, placeholder);

    if (minimumSize.width()) QCOMPARE(panel->minimumWidth(), minimumSize.width());
    if (minimumSize.height()) QCOMPARE(panel->minimumHeight(), minimumSize.height());
    if (size.isValid()) QCOMPARE(panel->size(), size);

    TApp::instance()->sendShowTitleBars(false, true);
    QCOMPARE(panel->getTitleBar()->isHidden(), followsBarSwitch);
    TApp::instance()->sendShowTitleBars(true, true);
    QVERIFY(!panel->getTitleBar()->isHidden());
  }

  void toolStripsKeepTheirHeight_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("ToolOptions") << "ToolOptions";
    QTest::newRow("CommandBar") << "CommandBar";
  }
  void toolStripsKeepTheirHeight() {
    QFETCH(QString, type);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, type));
    panel->resize(400, 200);
    QCOMPARE(panel->height(), 36);
    QCOMPARE(panel->minimumHeight(), 36);
    QCOMPARE(panel->maximumHeight(), 36);
    QCOMPARE(panel->getOrientation(), false);  // title bar down the left side
  }

  // The tool options panel holds the combo viewer's bar: it shows the
  // current tool's options and follows the tool, named as its command is.
  void toolOptionsFollowTheTool() {
    QWidget owner;
    CommandCatalogue::defineToolCommands(&owner, new QActionGroup(&owner));
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "ToolOptions"));
    auto *options = qobject_cast<ToolOptions *>(panel->widget());
    QVERIFY(options);
    QCOMPARE(options, static_cast<ToolOptionPanel *>(panel.get())->getToolOptions());
    ToolHandle *tool = TApp::instance()->getCurrentTool();
    DrawingTools::initialize();
    tool->setTool("T_Zoom");
    QVERIFY(tool->getTool());
    QCOMPARE(options->getShownTool(), tool->getTool());
    QCOMPARE(options->toolLabelText(), QString("Zoom Tool"));
    tool->setTool("T_Hand");
    QCOMPARE(options->toolLabelText(), QString("Hand Tool"));
  }

  void settingsPanelsStartAtTheScreenCentre_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("FxSettings") << "FxSettings";
    QTest::newRow("FxBrowser") << "FxBrowser";
    QTest::newRow("Locator") << "Locator";
  }
  void settingsPanelsStartAtTheScreenCentre() {
    QFETCH(QString, type);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, type));
    QCOMPARE(panel->pos(), panel->screen()->geometry().center());
  }

  void otherNamesGiveEmptyPanels() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "NoSuchPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->getPanelType(), std::string("NoSuchPanel"));
    QVERIFY(!panel->widget());
  }

  void everyTypeHasItsFloatingCommand_data() {
    QTest::addColumn<QString>("id");
    for (const char *id : {"MI_OpenXshView",
                           "MI_OpenTimelineView",
                           "MI_OpenSchematic",
                           "MI_OpenPalette",
                           "MI_OpenStudioPalette",
                           "MI_OpenStyleControl",
                           "MI_OpenToolbar",
                           "MI_OpenCommandToolbar",
                           "MI_OpenToolOptionBar",
                           "MI_OpenFileViewer",
                           "MI_OpenTasks",
                           "MI_OpenBatchServers",
                           "MI_OpenFileBrowser",
                           "MI_OpenPreproductionBoard",
                           "MI_OpenFileBrowser2",
                           "MI_OpenFilmStrip",
                           "MI_OpenExport",
                           "MI_OpenColorModel",
                           "MI_OpenFunctionEditor",
                           "MI_OpenTMessage",
                           "MI_OpenScriptConsole",
                           "MI_OpenComboViewer",
                           "MI_OpenLevelView",
                           "MI_OpenCleanupSettings",
                           "MI_CleanupSettings",
                           "MI_OpenHistoryPanel",
                           "MI_OpenVectorInspectorPanel",
                           "MI_OpenStopMotionPanel",
                           "MI_OpenMotionPathPanel",
                           "MI_FxParamEditor",
                           "MI_OpenGuidedDrawingControls",
                           "MI_OpenAlignmentPanel",
                           "MI_InsertFx",
                           "MI_OpenLocator",
                           "MI_OutputSettings",
                           "MI_PreviewSettings",
                           "MI_ZoomInAndFitPanel",
                           "MI_ZoomOutAndFitPanel"})
      QTest::newRow(id) << QString(id);
  }
  void everyTypeHasItsFloatingCommand() {
    // Without a main window there is no room to open a panel in: the handler
    // runs and makes nothing.
    QFETCH(QString, id);
    const QByteArray name = id.toLatin1();
    QVERIFY(CommandManager::instance()->execute(name.constData()));
  }

  void zoomActsOnTheActiveFloatingPanelOnly() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Tasks"));
    panel->setFloating(true);
    panel->setGeometry(QRect(100, 100, 300, 200));
    panel->show();
    QWidget other;
    other.show();

    QApplication::setActiveWindow(&other);
    CommandManager::instance()->execute("MI_ZoomInAndFitPanel");
    QCOMPARE(panel->size(), QSize(300, 200));

    QApplication::setActiveWindow(panel.get());
    QTRY_COMPARE(QApplication::activeWindow(), panel.get());
    CommandManager::instance()->execute("MI_ZoomInAndFitPanel");
    QCOMPARE(panel->size(), QSize(360, 240));
    CommandManager::instance()->execute("MI_ZoomOutAndFitPanel");
    QCOMPARE(panel->size(), QSize(300, 200));
  }
};

QTEST_MAIN(CatalogueTest)
#include "tst_q_catalogue.moc"
