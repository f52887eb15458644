#include "commandcatalogue.h"
#include "commandmanager.h"
#include "preferences.h"
#include "tapp.h"
#include "tdockwindows.h"
#include "tenv.h"
#include "tframehandle.h"
#include "toolbar.h"
#include "toolhandle.h"
#include "tooloptionsshortcutinvoker.h"

#include <QAction>
#include <QActionGroup>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The command ids (or "|" for a separator) of the bar's actions, in order.
QStringList shown(const Toolbar &bar, bool enabledOnly = false) {
  QStringList ids;
  for (QAction *action : bar.actions()) {
    const char *id = CommandManager::instance()->getIdFromAction(action);
    if (!id && !action->isSeparator()) {
      ids << "expand";
      continue;
    }
    if (enabledOnly && !action->isEnabled()) continue;
    ids << (id ? QString(id) : QString("|"));
  }
  return ids;
}

const QStringList kAll = {"T_Edit",
                          "T_Selection",
                          "|",
                          "T_Brush",
                          "T_Geometric",
                          "T_Type",
                          "T_Fill",
                          "T_PaintBrush",
                          "|",
                          "T_Eraser",
                          "T_Tape",
                          "|",
                          "T_StylePicker",
                          "T_RGBPicker",
                          "T_PerspectiveGrid",
                          "T_Symmetry",
                          "T_Ruler",
                          "|",
                          "T_ControlPointEditor",
                          "T_Pinch",
                          "T_Pump",
                          "T_Magnet",
                          "T_Bender",
                          "T_Iron",
                          "T_Cutter",
                          "|",
                          "T_Skeleton",
                          "T_Tracker",
                          "T_Hook",
                          "T_Plastic",
                          "|",
                          "T_Zoom",
                          "T_Rotate",
                          "T_Hand",
                          "expand"};

}  // namespace

class ToolbarTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_owner;

  void setDisplay(int mode) {
    QVERIFY(Preferences::instance()->setValue(levelBasedToolsDisplay, mode, false));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    m_owner.reset(new QWidget);
    CommandCatalogue::defineToolCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    ToolOptionsShortcutInvoker::instance()->initialize();
  }

  void cleanupTestCase() {
    m_owner.reset();
    TEnv::setProfileDir(QString());
  }

  void everyToolInOrder() {
    setDisplay(0);
    Toolbar bar(nullptr);
    bar.setIsExpanded(true);
    QCOMPARE(shown(bar), kAll);
    QCOMPARE(shown(bar, true), kAll);
    QCOMPARE(bar.objectName(), QString("toolBar"));
  }

  void collapsingHidesTheLessUsed() {
    setDisplay(0);
    {
      Toolbar bar(nullptr);
      bar.setIsExpanded(false);
      QStringList ids = shown(bar);
      QCOMPARE(ids.size(), kAll.size() - 13);
      QCOMPARE(ids.last(), QString("expand"));
      QVERIFY(!ids.contains("T_Type") && !ids.contains("T_Rotate"));
      auto *expand = bar.findChild<QToolButton *>("expandButton");
      QCOMPARE(expand->toolTip(), QString("Expand toolbar"));
    }
    Toolbar again(nullptr);  // the state outlives the bar
    QVERIFY(!again.isExpanded());
    again.setIsExpanded(true);
  }

  void levelBasedDisplay_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("greyed") << 1;
    QTest::newRow("hidden") << 2;
  }

  void levelBasedDisplay() {
    QFETCH(int, mode);
    setDisplay(mode);
    Toolbar bar(nullptr);
    bar.setIsExpanded(true);
    // No current level: vector tools. The smart raster brush and plastic
    // have no vector variant.
    QStringList usable = shown(bar, true);
    QVERIFY(!usable.contains("T_PaintBrush"));
    QVERIFY(!usable.contains("T_Plastic"));
    QVERIFY(usable.contains("T_Brush") && usable.contains("T_Pinch"));
    for (int i = 1; i < usable.size(); ++i) QVERIFY(!(usable[i] == "|" && usable[i - 1] == "|"));
    QCOMPARE(shown(bar).contains("T_PaintBrush"), mode == 1);
    setDisplay(0);
  }

  void playbackFreezesButtons() {
    setDisplay(0);
    Toolbar bar(nullptr);
    bar.setIsExpanded(true);
    TApp::instance()->getCurrentFrame()->setPlaying(true);
    setDisplay(2);
    bar.updateToolbar();
    TApp::instance()->getCurrentFrame()->setPlaying(false);
    QCOMPARE(shown(bar), kAll);
    setDisplay(0);
  }

  void orientationFromRoomFile_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("missing") << QVariant() << true;
    QTest::newRow("one") << QVariant(1) << true;
    QTest::newRow("zero") << QVariant(0) << false;
    QTest::newRow("two") << QVariant(2) << false;
  }

  void orientationFromRoomFile() {
    QFETCH(QVariant, stored);
    QFETCH(bool, vertical);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("room.ini"), QSettings::IniFormat);
    if (stored.isValid()) settings.setValue("vertical", stored);
    Toolbar bar(nullptr);
    bar.load(settings);
    QCOMPARE(bar.isVertical(), vertical);
    QCOMPARE(bar.orientation(), vertical ? Qt::Vertical : Qt::Horizontal);
    QSettings out(dir.filePath("out.ini"), QSettings::IniFormat);
    bar.save(out);
    QCOMPARE(out.value("vertical").toUInt(), vertical ? 1u : 0u);
  }

  void toggledPanelKeepsItsLength() {
    TDockWidget panel;
    auto *bar = new Toolbar(&panel);
    panel.setWidget(bar);
    panel.resize(44, 600);
    bar->orientationToggled(false);
    QVERIFY(!bar->isVertical());
    QCOMPARE(panel.size(), QSize(600, 44));
    QCOMPARE(bar->height(), 34);
  }

  void viewerToolbarIsHorizontal() {
    Toolbar bar(nullptr, true);
    QVERIFY(!bar.isVertical());
    bar.orientationToggled(false);
    QVERIFY(!bar.isVertical());
  }

  void currentToolIsChecked() {
    Toolbar bar(nullptr);
    bar.show();
    TApp::instance()->getCurrentTool()->setTool("T_Hook");
    QVERIFY(CommandManager::instance()->getAction("T_Hook")->isChecked());
  }
};

QTEST_MAIN(ToolbarTest)
#include "tst_g3_toolbar.moc"
