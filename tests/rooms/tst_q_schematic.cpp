// The schematic and function editor panels: what their viewers list, and
// what the panels do with the viewers' requests. Also "MI_PreviewFx".

#include "commandmanager.h"
#include "dialogs.h"
#include "fxdag.h"
#include "functionviewer.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "toolhandle.h"
#include "tpanels.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

void fillColumn(int col) {
  TXshSimpleLevel *level = new TXshSimpleLevel(L"L" + std::to_wstring(col));
  level->setType(PLI_XSHLEVEL);
  xsheet()->setCell(0, col, TXshCell(level, TFrameId(1)));
}

QStringList nodeNames(SchematicViewer *viewer) {
  QStringList names;
  QTreeWidget *list = viewer->getNodeList();
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    names << list->topLevelItem(row)->text(0);
  return names;
}

void selectNodes(SchematicViewer *viewer, const QStringList &names) {
  QTreeWidget *list = viewer->getNodeList();
  list->clearSelection();
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    if (names.contains(list->topLevelItem(row)->text(0)))
      list->topLevelItem(row)->setSelected(true);
}

QStringList channelNames(FunctionViewer *viewer) {
  QStringList names;
  QTreeWidget *tree = viewer->getChannelList();
  for (int row = 0; row < tree->topLevelItemCount(); ++row)
    names << tree->topLevelItem(row)->text(0);
  return names;
}

}  // namespace

class SchematicTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void init() {
    TApp::instance()->init();
    fillColumn(0);
    fillColumn(1);
    fillColumn(2);
    xsheet()->getStageObject(TStageObjectId::PegbarId(0));
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    PanelServices::instance() = PanelServices();
    RkGui::ScriptedAnswers::clear();
  }

  void schematicListsStageObjectsAndFxs() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    panel->show();
    QStringList stage = nodeNames(viewer);
    for (const char *name : {"Table", "Peg1", "Col1", "Col2", "Col3"})
      QVERIFY2(stage.contains(name), name);

    panel->setViewType(0);
    QStringList fx = nodeNames(viewer);
    for (const char *name : {"Column1", "Column2", "Column3", "Xsheet", "Output"})
      QVERIFY2(fx.contains(name), name);
  }

  void titleFollowsTheViewTypeWhenShown_data() {
    QTest::addColumn<int>("viewType");
    QTest::addColumn<QString>("title");
    QTest::newRow("fx") << 0 << "Fx Schematic";
    QTest::newRow("stage") << 1 << "Stage Schematic";
  }
  void titleFollowsTheViewTypeWhenShown() {
    QFETCH(int, viewType);
    QFETCH(QString, title);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    QCOMPARE(panel->windowTitle(), QString("Schematic"));
    panel->setViewType(viewType);
    QCOMPARE(panel->getViewType(), viewType);
    panel->show();
    QCOMPARE(panel->windowTitle(), title);
  }

  void requestsArriveOnceAfterHidingAndShowing() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    QList<QList<int>> deletions;
    PanelServices::instance().deleteFxs = [&](const QList<TFxP> &, const QList<FxSelection::Link> &,
                                              const QList<int> &columns) { deletions << columns; };
    panel->setViewType(0);
    for (int i = 0; i < 3; ++i) {
      panel->show();
      panel->hide();
    }
    selectNodes(viewer, {"Column2"});
    viewer->deleteSelection();
    QVERIFY(deletions.isEmpty());  // hidden: no request reaches the panel

    panel->show();
    selectNodes(viewer, {"Column2"});
    viewer->deleteSelection();
    QCOMPARE(deletions, QList<QList<int>>{{1}});
  }

  void declinedDeletionChangesNothing() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    std::set<int> checkedColumns;
    int deletions                             = 0;
    PanelServices::instance().checkFxDeletion = [&](const std::set<int> &columns,
                                                    const std::set<TFx *> &) {
      checkedColumns = columns;
      return false;
    };
    PanelServices::instance().deleteFxs = [&](const QList<TFxP> &, const QList<FxSelection::Link> &,
                                              const QList<int> &) { ++deletions; };
    panel->setViewType(0);
    panel->show();
    selectNodes(viewer, {"Column1", "Column3"});
    viewer->deleteSelection();
    QCOMPARE(checkedColumns, (std::set<int>{0, 2}));
    QCOMPARE(deletions, 0);
  }

  void stageObjectsAreDeletedAfterTheCheck() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    std::vector<TStageObjectId> deleted;
    PanelServices::instance().deleteStageObjects = [&](const std::vector<TStageObjectId> &objects,
                                                       const QList<StageObjectSelection::Link> &,
                                                       const QList<int> &) { deleted = objects; };
    panel->show();
    selectNodes(viewer, {"Peg1"});
    viewer->deleteSelection();
    QCOMPARE(deleted, std::vector<TStageObjectId>{TStageObjectId::PegbarId(0)});
  }

  void explodingGoesFromTheLastColumnBack_data() {
    QTest::addColumn<int>("viewType");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QList<int>>("exploded");
    QTest::newRow("stage: two columns") << 1 << QStringList{"Col1", "Col3"} << QList<int>{2, 0};
    QTest::newRow("stage: pegbar only") << 1 << QStringList{"Peg1"} << QList<int>{};
    QTest::newRow("stage: column and pegbar") << 1 << QStringList{"Peg1", "Col2"} << QList<int>{1};
    QTest::newRow("fx: two columns") << 0 << QStringList{"Column1", "Column2"} << QList<int>{1, 0};
    QTest::newRow("fx: xsheet node") << 0 << QStringList{"Xsheet"} << QList<int>{};
  }
  void explodingGoesFromTheLastColumnBack() {
    QFETCH(int, viewType);
    QFETCH(QStringList, nodes);
    QFETCH(QList<int>, exploded);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    QList<int> calls;
    PanelServices::instance().explodeColumn = [&](int column) { calls << column; };
    panel->setViewType(viewType);
    panel->show();
    selectNodes(viewer, nodes);
    viewer->explodeSelection();
    QCOMPARE(calls, exploded);
  }

  void preferenceRedrawsAVisibleSchematicOnly() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    TSceneHandle *scene = TApp::instance()->getCurrentScene();
    panel->show();
    fillColumn(3);  // no xsheet notification: the list does not know yet
    QVERIFY(!nodeNames(viewer).contains("Col4"));
    scene->notifyPreferenceChanged("unifyColumnVisibilityToggles");
    QVERIFY(nodeNames(viewer).contains("Col4"));

    panel->hide();
    fillColumn(4);
    scene->notifyPreferenceChanged("unifyColumnVisibilityToggles");
    QVERIFY(!nodeNames(viewer).contains("Col5"));
    panel->show();
    QVERIFY(nodeNames(viewer).contains("Col5"));
  }

  void editObjectChoosesTheAnimateTool() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    TApp::instance()->getCurrentTool()->setTool("T_Brush");
    panel->show();
    emit viewer->editObject();
    QCOMPARE(TApp::instance()->getCurrentTool()->getToolName(), QString("T_Edit"));
  }

  void previewFxCommand_data() {
    QTest::addColumn<int>("current");  // 0 none, 1 output, 2 column fx
    QTest::addColumn<QString>("warning");
    QTest::newRow("no fx") << 0 << "Preview Fx : No Current Fx !";
    QTest::newRow("output node")
        << 1 << "Preview Fx command is not available on Palette or Output node !";
    QTest::newRow("column fx") << 2 << "";
  }
  void previewFxCommand() {
    QFETCH(int, current);
    QFETCH(QString, warning);
    TFx *fx = nullptr;
    if (current == 1) fx = xsheet()->getFxDag()->getCurrentOutputFx();
    if (current == 2) fx = xsheet()->getColumn(0)->getFx();
    TApp::instance()->getCurrentFx()->setFx(fx);
    TFx *previewed                          = nullptr;
    PanelServices::instance().showFxPreview = [&](TFxP shown) { previewed = shown.getPointer(); };

    QVERIFY(CommandManager::instance()->execute("MI_PreviewFx"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(previewed, warning.isEmpty() ? fx : nullptr);
  }

  // The fx schematic offers Save As Preset on an effect node only, not on a
  // level column, the xsheet or the output; it makes the effect current and
  // runs the command.
  void savePresetFromAnEffectNode() {
    TFxP over(TFx::create("overFx"));
    QVERIFY(over);
    xsheet()->getFxDag()->assignUniqueId(over.getPointer(), "over");
    xsheet()->getFxDag()->getInternalFxs()->addFx(over.getPointer());
    QObject owner;
    int saves = 0;
    struct Counting final : CommandHandlerInterface {
      int *saves;
      explicit Counting(int *s) : saves(s) {}
      void execute() override { ++*saves; }
    };
    CommandManager::instance()->define("MI_SavePreset", RightClickMenuCommandType, "",
                                       new QAction("&Save As Preset", &owner));
    CommandManager::instance()->setHandler("MI_SavePreset", new Counting(&saves));

    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Schematic"));
    SchematicViewer *viewer =
        qobject_cast<SchematicScenePanel *>(panel.get())->getSchematicViewer();
    panel->show();
    panel->setViewType(0);
    QAction *save = nullptr;
    for (QAction *action : viewer->getNodeList()->actions())
      if (action->objectName() == "SchematicSavePreset") save = action;
    QVERIFY(save);
    QString effect;
    for (const QString &name : nodeNames(viewer))
      if (!name.startsWith("Column") && name != "Xsheet" && name != "Output") effect = name;
    QVERIFY2(!effect.isEmpty(), qPrintable(nodeNames(viewer).join('|')));

    for (const char *other : {"Column1", "Xsheet", "Output"}) {
      selectNodes(viewer, {other});
      QVERIFY2(!save->isVisible(), other);
    }
    selectNodes(viewer, {effect});
    QVERIFY(save->isVisible());
    save->trigger();
    QCOMPARE(saves, 1);
    QCOMPARE(TApp::instance()->getCurrentFx()->getFx(), over.getPointer());
    panel->setViewType(1);
    QVERIFY(!save->isVisible());
    CommandManager::instance()->setHandler("MI_SavePreset", nullptr);
  }

  void functionEditorListsTheAnimatedChannels() {
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TObjectHandle *objects = TApp::instance()->getCurrentObject();
    objects->setObjectId(TStageObjectId::ColumnId(0));
    TStageObject *column = xsheet()->getStageObject(TStageObjectId::ColumnId(0));
    column->getParam(TStageObject::T_X)->setValue(0, 1.0);
    column->getParam(TStageObject::T_X)->setValue(10, 5.0);

    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "FunctionEditor"));
    FunctionViewer *viewer = qobject_cast<FunctionViewerPanel *>(panel.get())->getFunctionViewer();
    viewer->rebuildModel();
    QCOMPARE(channelNames(viewer), QStringList{"X"});

    column->getParam(TStageObject::T_Angle)->setValue(3, 45.0);
    objects->notifyObjectIdChanged(false);
    QCOMPARE(channelNames(viewer), (QStringList{"Angle", "X"}));

    objects->setObjectId(TStageObjectId::ColumnId(1));
    QCOMPARE(channelNames(viewer), QStringList());
  }

  void functionEditorCurveRequests_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("save") << "SaveCurveAction"
                          << "save";
    QTest::newRow("load") << "LoadCurveAction"
                          << "load";
    QTest::newRow("export") << "ExportCurveAction"
                            << "export Col1 X";
  }
  void functionEditorCurveRequests() {
    QFETCH(QString, action);
    QFETCH(QString, expected);
    TApp::instance()->getCurrentObject()->setObjectId(TStageObjectId::ColumnId(0));
    TStageObject *column = xsheet()->getStageObject(TStageObjectId::ColumnId(0));
    TDoubleParam *x      = column->getParam(TStageObject::T_X);
    x->setValue(2, 3.0);
    QString done;
    TDoubleParam *curve     = nullptr;
    PanelServices &services = PanelServices::instance();
    services.saveCurve      = [&](TDoubleParam *c) { done = "save", curve = c; };
    services.loadCurve      = [&](TDoubleParam *c) { done = "load", curve = c; };
    services.exportCurve    = [&](TDoubleParam *c, const std::string &name) {
      done  = "export " + QString::fromStdString(name);
      curve = c;
    };

    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "FunctionEditor"));
    FunctionViewer *viewer = qobject_cast<FunctionViewerPanel *>(panel.get())->getFunctionViewer();
    panel->reset();
    viewer->getChannelList()->setCurrentItem(viewer->getChannelList()->topLevelItem(0));
    viewer->getChannelList()->findChild<QAction *>(action)->trigger();
    QCOMPARE(done, expected);
    QCOMPARE(curve, x);
  }

  void enteringTheFunctionEditorFocusesItsChannels_data() {
    QTest::addColumn<bool>("expressionPage");
    QTest::newRow("keyframe page") << false;
    QTest::newRow("expression page") << true;
  }
  void enteringTheFunctionEditorFocusesItsChannels() {
    QFETCH(bool, expressionPage);
    QWidget window;
    QLineEdit *elsewhere   = new QLineEdit(&window);
    TPanel *panel          = TPanelFactory::createPanel(&window, "FunctionEditor");
    FunctionViewer *viewer = qobject_cast<FunctionViewerPanel *>(panel)->getFunctionViewer();
    panel->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    viewer->findChild<QTabWidget *>("FunctionSegmentPages")
        ->setCurrentIndex(expressionPage ? 1 : 0);
    QCOMPARE(viewer->isExpressionPageActive(), expressionPage);

    panel->widgetFocusOnEnter();
    QCOMPARE(elsewhere->hasFocus(), expressionPage);
    QCOMPARE(panel->widgetInThisPanelIsFocused(), !expressionPage);
    panel->widgetClearFocusOnLeave();
    QVERIFY(!panel->widgetInThisPanelIsFocused());
  }
};

QTEST_MAIN(SchematicTest)
#include "tst_q_schematic.moc"
