// The commands that lock, hide or turn off groups of columns: which columns
// each one switches, how folders follow, and what it tells the program.

#include "columnfixture.h"
#include "soundfixture.h"
#include "viewerfixture.h"

#include "columnselection.h"
#include "tcolumnhandle.h"
#include "xsheetcommands.h"

#include <QSignalSpy>

namespace {

// One character per column: '1' for the state on, '0' for off.
QString columnStates(TXsheet *xsh, bool (*read)(TXshColumn *)) {
  QString states;
  for (int c = 0; c < xsh->getColumnCount(); ++c) states += read(xsh->getColumn(c)) ? '1' : '0';
  return states;
}
bool readCamstand(TXshColumn *c) { return c->isCamstandVisible(); }
bool readLock(TXshColumn *c) { return c->isLocked(); }
bool readPreview(TXshColumn *c) { return c->isPreviewVisible(); }

void setColumnStates(TXsheet *xsh, const QString &states, void (TXshColumn::*write)(bool)) {
  for (int c = 0; c < states.size(); ++c) (xsh->getColumn(c)->*write)(states[c] == '1');
}

}  // namespace

class ColumnStatusCommandsTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  TColumnSelection m_selection;

  void runCommand(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  void selectColumns(const QList<int> &cols) {
    m_selection.selectNone();
    for (int c : cols) m_selection.selectColumn(c);
    f.app()->getCurrentSelection()->setSelection(cols.isEmpty() ? nullptr : &m_selection);
  }

  // Runs the row's command from the row's states of the toggle it switches:
  // no history entry, the scene dirty.
  void runTableCase() {
    QFETCH(QByteArray, command);
    QFETCH(int, current);
    QFETCH(QList<int>, selected);
    QFETCH(QString, state);
    QFETCH(QString, expected);
    void (TXshColumn::*write)(bool) = &TXshColumn::setCamstandVisible;
    bool (*read)(TXshColumn *)      = readCamstand;
    if (command.contains("ock")) {
      write = &TXshColumn::lock;
      read  = readLock;
    } else if (command.contains("Enable") || command.contains("Disable")) {
      write = &TXshColumn::setPreviewVisible;
      read  = readPreview;
    }
    setColumnStates(f.xsh(), state, write);
    f.app()->getCurrentColumn()->setColumnIndex(current);
    selectColumns(selected);

    const int history = f.historyCount();
    runCommand(command.constData());
    QCOMPARE(columnStates(f.xsh(), read), expected);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(f.historyCount(), history);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() { f.newScene(); }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Six columns, the third one empty (never switched); states as '1'/'0'.
  void plainColumns_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("state");  // before, of the toggle the command switches
    QTest::addColumn<QString>("expected");

    QTest::newRow("show this only") << QByteArray("MI_ActivateThisColumnOnly") << 3 << QList<int>() << "010011"
                                    << "000100";
    QTest::newRow("show all") << QByteArray("MI_ActivateAllColumns") << 0 << QList<int>() << "000000" << "110111";
    QTest::newRow("hide all") << QByteArray("MI_DeactivateAllColumns") << 0 << QList<int>() << "111111" << "001000";
    QTest::newRow("toggle show/hide") << QByteArray("MI_ToggleColumnsActivation") << 0 << QList<int>() << "101101"
                                      << "011010";
    QTest::newRow("hide upper") << QByteArray("MI_DeactivateUpperColumns") << 3 << QList<int>() << "010011"
                                << "010100";
    QTest::newRow("hide selected") << QByteArray("MI_DeactivateSelectedColumns") << 5 << QList<int>{0, 4}
                                   << "111111" << "011101";
    QTest::newRow("show selected") << QByteArray("MI_ActivateSelectedColumns") << 0 << QList<int>{1} << "000000"
                                   << "010000";
    QTest::newRow("on this only") << QByteArray("MI_EnableThisColumnOnly") << 1 << QList<int>() << "101111"
                                  << "011000";
    QTest::newRow("swap on/off") << QByteArray("MI_SwapEnabledColumns") << 0 << QList<int>() << "100110"
                                 << "010001";
    QTest::newRow("off all") << QByteArray("MI_DisableAllColumns") << 0 << QList<int>() << "111111" << "001000";
    QTest::newRow("on selected") << QByteArray("MI_EnableSelectedColumns") << 0 << QList<int>{3, 5} << "000000"
                                 << "000101";
    QTest::newRow("off selected") << QByteArray("MI_DisableSelectedColumns") << 0 << QList<int>{3} << "111111"
                                  << "111011";
    QTest::newRow("lock this only") << QByteArray("MI_LockThisColumnOnly") << 4 << QList<int>() << "110110"
                                    << "000010";
    QTest::newRow("lock all") << QByteArray("MI_LockAllColumns") << 0 << QList<int>() << "000000" << "110111";
    QTest::newRow("unlock all") << QByteArray("MI_UnlockAllColumns") << 0 << QList<int>() << "111111" << "001000";
    QTest::newRow("swap lock") << QByteArray("MI_ToggleColumnLocks") << 0 << QList<int>() << "100000" << "010111";
    QTest::newRow("lock selected") << QByteArray("MI_LockSelectedColumns") << 0 << QList<int>{1, 2} << "000000"
                                   << "010000";
    QTest::newRow("unlock selected") << QByteArray("MI_UnlockSelectedColumns") << 0 << QList<int>{5} << "111111"
                                     << "111110";
  }
  void plainColumns() {
    f.setColumns({"A1", "B1", "D1", "E1", "F1"});
    f.xsh()->insertColumn(2);
    QVERIFY(f.xsh()->isColumnEmpty(2));
    QCOMPARE(f.xsh()->getColumnCount(), 6);

    runTableCase();
  }

  // A, B in folder 1 (its column at 2), C at 3.
  void folders_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lock selected folder") << QByteArray("MI_LockSelectedColumns") << 3 << QList<int>{2} << "0000"
                                          << "1110";
    QTest::newRow("off selected folder") << QByteArray("MI_DisableSelectedColumns") << 3 << QList<int>{2} << "1111"
                                         << "0001";
    QTest::newRow("on selected member") << QByteArray("MI_EnableSelectedColumns") << 3 << QList<int>{0} << "0000"
                                        << "1010";
    QTest::newRow("hide upper from a member") << QByteArray("MI_DeactivateUpperColumns") << 1 << QList<int>()
                                              << "0001" << "0110";
    QTest::newRow("swap on/off follows nothing") << QByteArray("MI_SwapEnabledColumns") << 0 << QList<int>()
                                                 << "1011" << "0100";
  }
  void folders() {
    f.setColumns({"A1", "B1", "C1"});
    insertFolderColumn(f.xsh(), 2, 1);
    putInFolder(f.xsh(), 0, {1});
    putInFolder(f.xsh(), 1, {1});
    QCOMPARE(f.xsh()->getColumnCount(), 4);
    QVERIFY(!f.xsh()->isColumnEmpty(2));

    runTableCase();
  }

  // Only what can change what is heard tells the sound players.
  void soundColumn_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("soundChanged");
    QTest::newRow("show all") << QByteArray("MI_ActivateAllColumns") << true;
    QTest::newRow("hide this only") << QByteArray("MI_ActivateThisColumnOnly") << true;
    QTest::newRow("toggle show/hide") << QByteArray("MI_ToggleColumnsActivation") << true;
    QTest::newRow("lock all") << QByteArray("MI_LockAllColumns") << false;
    QTest::newRow("off all") << QByteArray("MI_DisableAllColumns") << false;
  }
  void soundColumn() {
    QFETCH(QByteArray, command);
    QFETCH(bool, soundChanged);
    f.setColumns({"A1 A2"});
    soundFixtureClip(f.xsh(), 1, soundFixtureLevel("beep", 4), 0, 0, 4);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    QSignalSpy sound(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    runCommand(command.constData());
    QCOMPARE(sound.count(), soundChanged ? 1 : 0);
    QCOMPARE(changed.count(), 1);
  }

  // A header menu's column wins over the current one, and only while set.
  void menuColumnTarget() {
    f.setColumns({"A1", "B1", "C1", "D1"});
    f.showViewer();
    f.app()->setCurrentXsheetViewer(f.viewer());  // as the mouse entering it does
    QCOMPARE(f.viewer()->getMenuColumnTarget(), -999);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.viewer()->setMenuColumnTarget(3);
    runCommand("MI_LockThisColumnOnly");
    QCOMPARE(columnStates(f.xsh(), readLock), QString("0001"));
    f.viewer()->setMenuColumnTarget(-999);
    runCommand("MI_LockThisColumnOnly");
    QCOMPARE(columnStates(f.xsh(), readLock), QString("1000"));
  }
};

QTEST_MAIN(ColumnStatusCommandsTest)
#include "tst_columnstatuscommands.moc"
