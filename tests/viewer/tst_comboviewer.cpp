// The two concrete viewer panels: the combo panel's tool bar and tool
// options above the viewer, its show/hide menu, the rooms' container that
// holds it, and the visible parts of rooms saved in the old format.

#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "comboviewerpane.h"
#include "flipconsole.h"
#include "pane.h"
#include "roompanelfactory.h"
#include "ruler.h"
#include "toolbar.h"
#include "toolhandle.h"
#include "tooloptions.h"
#include "tpanels.h"
#include "viewerpane.h"
#include "viewerpanelhooks.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

class ComboViewerTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  // A room file's panel section with the entries given ("-" leaves one out).
  void writeSettings(QSettings &settings, const QVariant &oldParts, const QVariant &newParts) {
    settings.clear();
    if (oldParts.isValid()) settings.setValue("visibleParts", oldParts);
    if (newParts.isValid()) settings.setValue("viewerVisibleParts", newParts);
    settings.sync();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    RoomPanelFactory::install();
    ViewerPanelHooks::install();
  }
  void init() { f.newScene(); }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  void comboStacksToolsOverTheViewer() {
    QWidget host;
    auto *panel = new ComboViewerPanel(&host);
    QCOMPARE(panel->objectName(), QString("ComboViewerPanel"));
    QCOMPARE(panel->getToolOptions()->objectName(), QString("ComboViewerToolOptions"));
    QCOMPARE(panel->getVisiblePartsFlag(), unsigned(BaseViewerPanel::VPPARTS_COMBO_ALL));
    auto *layout = qobject_cast<QVBoxLayout *>(panel->layout());
    QVERIFY(layout);
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(panel->getToolbar()));
    QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget *>(panel->getToolOptions()));
    QVERIFY(layout->itemAt(2)->layout());
    QCOMPARE(layout->itemAt(layout->count() - 1)->widget(),
             static_cast<QWidget *>(panel->getConsole()));
    QCOMPARE(panel->getSceneViewer()->parentWidget(), panel->getFullScreenHost());
    QVERIFY(panel->getVRuler() && panel->getHRuler());
  }

  // Hiding the tool bar leaves the other parts as they are.
  void toolPartsFollowTheirBits_data() {
    QTest::addColumn<unsigned>("flag");
    QTest::newRow("all") << unsigned(BaseViewerPanel::VPPARTS_COMBO_ALL);
    QTest::newRow("no tool bar")
        << unsigned(BaseViewerPanel::VPPARTS_COMBO_ALL & ~BaseViewerPanel::VPPARTS_TOOLBAR);
    QTest::newRow("tool bar only") << unsigned(BaseViewerPanel::VPPARTS_TOOLBAR);
    QTest::newRow("none") << unsigned(BaseViewerPanel::VPPARTS_None);
  }
  void toolPartsFollowTheirBits() {
    QFETCH(unsigned, flag);
    QWidget host;
    auto *panel = new ComboViewerPanel(&host);
    panel->setVisiblePartsFlag(flag);
    QCOMPARE(!panel->getToolbar()->isHidden(), bool(flag & BaseViewerPanel::VPPARTS_TOOLBAR));
    QCOMPARE(!panel->getToolOptions()->isHidden(),
             bool(flag & BaseViewerPanel::VPPARTS_TOOLOPTIONS));
    QCOMPARE(panel->getVisiblePartsFlag(), flag);
  }

  void comboMenuListsToolPartsFirst() {
    QWidget host;
    auto *panel = new ComboViewerPanel(&host);
    panel->setVisiblePartsFlag(BaseViewerPanel::VPPARTS_COMBO_ALL &
                               ~BaseViewerPanel::VPPARTS_TOOLOPTIONS);
    QMenu menu;
    panel->addShowHideContextMenu(&menu);
    const QList<QAction *> actions = menu.actions();
    QVERIFY(actions.size() >= 2);
    QMenu *sub = actions.first()->menu();
    QVERIFY(sub);
    QCOMPARE(sub->title(), QString("GUI Show / Hide"));
    const QList<QAction *> parts = sub->actions();
    QCOMPARE(parts.size(), 4);
    const QStringList texts{"Toolbar", "Tool Options Bar", "Playback Toolbar", "Frame Slider"};
    const QList<unsigned> data{4, 8, 1, 2};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(parts[i]->text(), texts[i]);
      QCOMPARE(parts[i]->data().toUInt(), data[i]);
      QVERIFY(parts[i]->isCheckable());
      QCOMPARE(parts[i]->isChecked(), i != 1);
    }
    QVERIFY(actions[1]->isSeparator());
    QStringList commands;
    for (int i = 2; i < actions.size(); ++i)
      commands << CommandManager::instance()->getIdFromAction(actions[i]);
    QCOMPARE(commands, (QStringList{"MI_ViewCamera", "MI_ViewTable", "MI_ShowSymmetryGuide",
                                    "MI_ShowPerspectiveGrids", "MI_FieldGuide", "MI_SafeArea",
                                    "MI_ViewBBox", "MI_ViewColorcard", "MI_ViewRuler"}));
  }

  // Rooms saved before "viewerVisibleParts" keep other bits in "visibleParts".
  void oldVisiblePartsAreConverted_data() {
    QTest::addColumn<bool>("combo");
    QTest::addColumn<QVariant>("oldParts");
    QTest::addColumn<QVariant>("newParts");
    QTest::addColumn<unsigned>("expected");
    const unsigned all = BaseViewerPanel::VPPARTS_ALL, comboAll = BaseViewerPanel::VPPARTS_COMBO_ALL;
    QTest::newRow("viewer: frame slider alone") << false << QVariant(4) << QVariant() << 2u;
    QTest::newRow("viewer: play bar alone") << false << QVariant(1) << QVariant() << 1u;
    QTest::newRow("viewer: both") << false << QVariant(5) << QVariant() << 3u;
    QTest::newRow("viewer: nothing") << false << QVariant(0) << QVariant() << 0u;
    QTest::newRow("viewer: no key keeps the default") << false << QVariant() << QVariant() << all;
    QTest::newRow("combo: tool bar and console") << true << QVariant(5) << QVariant() << 7u;
    QTest::newRow("combo: tool options only") << true << QVariant(2) << QVariant() << 8u;
    QTest::newRow("combo: all") << true << QVariant(7) << QVariant() << 15u;
    QTest::newRow("combo: nothing") << true << QVariant(0) << QVariant() << 0u;
    QTest::newRow("combo: no key keeps the default") << true << QVariant() << QVariant() << comboAll;
    QTest::newRow("combo: new key wins") << true << QVariant(0) << QVariant(comboAll) << comboAll;
  }
  void oldVisiblePartsAreConverted() {
    QFETCH(bool, combo);
    QFETCH(QVariant, oldParts);
    QFETCH(QVariant, newParts);
    QFETCH(unsigned, expected);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("room.ini"), QSettings::IniFormat);
    writeSettings(settings, oldParts, newParts);
    QWidget host;
    BaseViewerPanel *panel = combo ? static_cast<BaseViewerPanel *>(new ComboViewerPanel(&host))
                                   : new SceneViewerPanel(&host);
    panel->load(settings);
    QCOMPARE(panel->getVisiblePartsFlag(), expected);
  }

  // The rooms' container holds the panel, gives it its title-bar toggles,
  // and on entering makes its console the current one.
  void containerHoldsTheComboPanel() {
    std::unique_ptr<TPanel> container(TPanelFactory::createPanel(nullptr, "ComboViewer"));
    QVERIFY(container);
    auto *panel = qobject_cast<ComboViewerPanel *>(container->widget());
    QVERIFY(panel);
    QCOMPARE(container->getTitleBar()->buttons().size(), 12);
    QCOMPARE(ViewerPanelContent::instance()->getToolOptions(panel),
             static_cast<QObject *>(panel->getToolOptions()));
    FlipConsole *other = new FlipConsole(container.get());
    other->makeCurrent();
    container->widgetFocusOnEnter();
    QCOMPARE(FlipConsole::m_currentConsole, panel->getConsole());
  }

  // Each new tool brings a new row of options, announced to the container,
  // under the tool's name as its command shows it.
  void toolOptionsFollowTheCurrentTool() {
    QWidget host;
    auto *panel          = new ComboViewerPanel(&host);
    ToolOptions *options = panel->getToolOptions();
    QSignalSpy created(options, &ToolOptions::newPanelCreated);
    SceneViewerFixture::app()->getCurrentTool()->setTool("T_Geometric");
    QCOMPARE(created.count(), 1);
    QVERIFY(options->getShownTool());
    QCOMPARE(options->toolLabelText(), QString("Geometry Tool"));
    SceneViewerFixture::app()->getCurrentTool()->setTool("T_Hand");
    QCOMPARE(created.count(), 2);
    QCOMPARE(options->toolLabelText(), QString("Hand Tool"));
  }

  void sceneContainerGetsTheToggles() {
    std::unique_ptr<TPanel> container(TPanelFactory::createPanel(nullptr, "SceneViewer"));
    QVERIFY(container);
    auto *panel = qobject_cast<SceneViewerPanel *>(container->widget());
    QVERIFY(panel);
    QCOMPARE(container->getTitleBar()->buttons().size(), 12);
    QVERIFY(!ViewerPanelContent::instance()->getToolOptions(panel));
    container->widgetFocusOnEnter();
    QCOMPARE(FlipConsole::m_currentConsole, panel->getConsole());
  }
};

QTEST_MAIN(ComboViewerTest)
#include "tst_comboviewer.moc"
