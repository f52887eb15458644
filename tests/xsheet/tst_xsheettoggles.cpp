// The xsheet's preference and view toggles, and the conversion of the sheet
// between explicit and implicit holds that switches one of them.

#include "soundfixture.h"
#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "playrange.h"
#include "tcolumnhandle.h"
#include "xsheetcommands.h"

#include <QActionGroup>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

namespace {

Preferences *togglesTestPrefs() { return Preferences::instance(); }
void togglesTestSet(PreferencesItemId id, bool on) { togglesTestPrefs()->setValue(id, on, false); }
bool togglesTestGet(PreferencesItemId id) { return togglesTestPrefs()->getBoolValue(id); }
QAction *togglesTestAction(const char *id) { return CommandManager::instance()->getAction(id); }

const QString holdsQuestion =
    "Converting scene to use %1 Holds can only be undone using 'Revert Scene'. Save before "
    "converting.\nDo you want to continue?";

}  // namespace

class XsheetTogglesTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  bool dirty() const { return f.app()->getCurrentScene()->getDirtyFlag(); }

  // The preference and the check mark agree, both as given.
  static void setToggle(const char *id, PreferencesItemId pref, bool on) {
    togglesTestSet(pref, on);
    togglesTestAction(id)->setChecked(on);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    setToggle("MI_ToggleImplicitHold", EnableImplicitHold, false);
  }
  void cleanup() {
    f.app()->setCurrentXsheetViewer(nullptr);
    f.closeViewer();
    setToggle("MI_ToggleImplicitHold", EnableImplicitHold, false);
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  void checkableToggles_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("pref");
    QTest::addColumn<bool>("refreshesSheet");
    QTest::newRow("auto-create") << QByteArray("MI_ToggleAutoCreate") << int(EnableAutocreation) << false;
    QTest::newRow("creation in holds") << QByteArray("MI_ToggleCreationInHoldCells")
                                       << int(EnableCreationInHoldCells) << false;
    QTest::newRow("auto-stretch") << QByteArray("MI_ToggleAutoStretch") << int(EnableAutoStretch) << false;
    QTest::newRow("implicit hold") << QByteArray("MI_ToggleImplicitHold") << int(EnableImplicitHold) << true;
  }
  // From the menu both the mark and the preference flip; run while they
  // already agree, the handler changes nothing. No history, scene clean.
  void checkableToggles() {
    QFETCH(QByteArray, id);
    QFETCH(int, pref);
    QFETCH(bool, refreshesSheet);
    const PreferencesItemId item = PreferencesItemId(pref);
    setToggle(id.constData(), item, false);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QVERIFY(togglesTestAction(id.constData())->isChecked());
    QVERIFY(togglesTestGet(item));
    QCOMPARE(changed.count(), refreshesSheet ? 1 : 0);

    QVERIFY(CommandManager::instance()->execute(togglesTestAction(id.constData())));
    QVERIFY(togglesTestGet(item));
    QCOMPARE(changed.count(), refreshesSheet ? 1 : 0);

    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QVERIFY(!togglesTestGet(item));
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!dirty());
  }

  void currentTimeIndicatorFlipsEveryTime() {
    togglesTestSet(currentTimelineEnabled, true);
    for (bool expected : {false, true, false}) {
      QVERIFY(CommandManager::instance()->execute("MI_ToggleCurrentTimeIndicator"));
      QCOMPARE(togglesTestGet(currentTimelineEnabled), expected);
    }
    togglesTestSet(currentTimelineEnabled, true);
  }

  void cameraColumn_data() {
    QTest::addColumn<bool>("keysShown");
    QTest::newRow("keys hidden: refused") << false;
    QTest::newRow("keys shown") << true;
  }
  void cameraColumn() {
    QFETCH(bool, keysShown);
    togglesTestSet(showKeyframesOnXsheetCellArea, keysShown);
    togglesTestSet(showXsheetCameraColumn, true);
    QVERIFY(CommandManager::instance()->execute("MI_ToggleXsheetCameraColumn"));
    QCOMPARE(togglesTestGet(showXsheetCameraColumn), !keysShown);
    QCOMPARE(f.messages(),
             keysShown ? QStringList()
                       : QStringList{"Please enable \"Show Keyframes on Cell Area\" to show or hide the "
                                     "camera column."});
    QVERIFY(CommandManager::instance()->execute("MI_ToggleXsheetCameraColumn"));
    QVERIFY(togglesTestGet(showXsheetCameraColumn));
    togglesTestSet(showKeyframesOnXsheetCellArea, true);
  }

  void openCloseFolder() {
    f.setColumns({"A1 A2"});
    TXshFolderColumn *folder = soundFixtureFolder(f.xsh(), 1);
    f.m_text.set(f.xsh(), 2, "B1");
    // Without a viewer there is nothing to act on.
    f.app()->getCurrentColumn()->setColumnIndex(1);
    QVERIFY(CommandManager::instance()->execute("MI_ToggleOpenCloseFolder"));
    QVERIFY(folder->isExpanded());

    f.showViewer();
    f.app()->setCurrentXsheetViewer(f.viewer());
    f.app()->getCurrentColumn()->setColumnIndex(0);  // a level column: nothing
    QVERIFY(CommandManager::instance()->execute("MI_ToggleOpenCloseFolder"));
    QVERIFY(folder->isExpanded());
    f.app()->getCurrentColumn()->setColumnIndex(1);
    QVERIFY(CommandManager::instance()->execute("MI_ToggleOpenCloseFolder"));
    QVERIFY(!folder->isExpanded());
    QVERIFY(CommandManager::instance()->execute("MI_ToggleOpenCloseFolder"));
    QVERIFY(folder->isExpanded());
    QCOMPARE(f.historyCount(), 0);
  }

  // Refused (Cancel or the box closed), nothing changes; agreed, the sheet
  // is rewritten, the preference follows, no history, the scene modified.
  void holds_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("implicitBefore");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("playEnd");  // -1: no play range
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("implicitAfter");
    const QByteArray toImplicit = "MI_ConvertToImplicitHolds", toExplicit = "MI_ConvertToExplicitHolds";
    QTest::newRow("implicit, cancel") << toImplicit << false << 2 << "A1 A1 A2 . B1" << -1
                                      << "A1 A1 A2 . B1" << false;
    QTest::newRow("implicit, closed") << toImplicit << false << 0 << "A1 A1 A2 . B1" << -1
                                      << "A1 A1 A2 . B1" << false;
    QTest::newRow("implicit") << toImplicit << false << 1 << "A1 A1 A2 . B1" << -1 << "A1 . A2 A- B1 B-"
                              << true;
    QTest::newRow("implicit, already on") << toImplicit << true << 1 << "A1 A1 A2" << -1 << "A1 . A2 A-"
                                          << true;
    QTest::newRow("explicit, cancel") << toExplicit << true << 2 << "A1 . A2 A-" << -1 << "A1 . A2 A-"
                                      << true;
    QTest::newRow("explicit, no range") << toExplicit << true << 1 << "A1 . A2 A- . B1 . ." << -1
                                        << "A1 A1 A2 . . B1" << false;
    QTest::newRow("explicit to the range's end") << toExplicit << true << 1 << "A1 . A2" << 5
                                                 << "A1 A1 A2 A2 A2 A2" << false;
    QTest::newRow("explicit, already off") << toExplicit << false << 1 << "A1 . A2" << -1 << "A1 A1 A2"
                                           << false;
  }
  void holds() {
    QFETCH(QByteArray, id);
    QFETCH(bool, implicitBefore);
    QFETCH(int, answer);
    QFETCH(QString, column);
    QFETCH(int, playEnd);
    QFETCH(QString, expected);
    QFETCH(bool, implicitAfter);
    setToggle("MI_ToggleImplicitHold", EnableImplicitHold, implicitBefore);
    f.setColumns({column});
    if (playEnd >= 0) XsheetGUI::setPlayRange(0, playEnd, 1, false);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    const QString before = f.dump();
    RkGui::ScriptedAnswers::push(answer);

    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(f.messages(), QStringList{holdsQuestion.arg(id.contains("Implicit") ? "Implicit" : "Explicit")});
    QCOMPARE(f.column(0), expected);
    QCOMPARE(togglesTestGet(EnableImplicitHold), implicitAfter);
    QCOMPARE(togglesTestAction("MI_ToggleImplicitHold")->isChecked(), implicitAfter);
    QCOMPARE(dirty(), answer == 1);
    if (answer != 1) QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(XsheetTogglesTest)
#include "tst_xsheettoggles.moc"
