#include "svncleanupdialog.h"
#include "svncommitdialog.h"
#include "svndeletedialog.h"
#include "svnlockdialog.h"
#include "svnpurgedialog.h"
#include "svnrevertdialog.h"
#include "svnupdateandlockdialog.h"
#include "svnupdatedialog.h"
#include "tsystem.h"
#include "vcdialog_fixture.h"
#include "versioncontroldialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace vcfixture;

namespace {

QStringList entriesOf(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestVcDialogs : public QObject {
  Q_OBJECT

  std::unique_ptr<DialogBed> m_bed;

  // What a dialog leaves in the working copy: never a list of its own.
  void verifyNoTargetFileIn(const QString &copy) {
    for (const QString &name : entriesOf(copy)) QVERIFY2(!name.startsWith("temp"), qPrintable(name));
    QVERIFY(QDir(VersionControl::temporaryFolder()).entryList(QDir::Files).isEmpty());
  }

private slots:
  void init() {
    m_bed.reset(new DialogBed);
    QVERIFY(m_bed->make());
    qputenv("XDG_DATA_HOME", (m_bed->root.path() + "/data").toUtf8());
  }
  void cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<VersionControlDialog *>(w)) delete w;
    m_bed.reset();
  }

  void factoryBuildsEveryOpenedDialog() {
    installVersionControlDialogs();
    QSignalSpy doneSpy(VersionControl::instance(), &VersionControl::commandDone);
    VersionControl::instance()->cleanupFolder(nullptr, m_bed->alice);
    VersionControl::instance()->purgeFolder(nullptr, m_bed->alice);
    QStringList opened;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<VersionControlDialog *>(w)) {
        opened << w->objectName();
        QVERIFY(!static_cast<QDialog *>(w)->isModal());
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
      }
    opened.sort();
    QCOMPARE(opened, QStringList({"SVNCleanupDialog", "SVNPurgeDialog"}));
    VersionControl::setDialogFactory(nullptr);
  }

  // Folder mode: changed items red and checked, new ones unchecked; "Put"
  // waits for a checked item; the label counts what is checked.
  void putFolderModeOffersChangesAndNewItems() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"a.pli", "1"}, {"b.pli", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/a.pli", "2"));
    QVERIFY(writeFile(m_bed->alice + "/new.pli", "n"));
    QVERIFY(writeFile(m_bed->alice + "/newdir/inside.pli", "i"));
    auto *dialog = new SVNCommitDialog(nullptr, m_bed->alice, {"."}, true, 0);
    QPointer<SVNCommitDialog> guard(dialog);
    dialog->show();
    auto *tree = child<QTreeWidget>(dialog, "treeWidget");
    QTRY_VERIFY_WITH_TIMEOUT(!tree->isHidden(), kWait);
    auto *label  = child<QLabel>(dialog, "selectionLabel");
    auto *button = child<QPushButton>(dialog, "commitButton");
    QCOMPARE(label->text(), QString("1 Selected / 4 Total"));
    QVERIFY(button->isEnabled());
    QMap<QString, QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      items.insert((*it)->data(0, Qt::UserRole).toString(), *it);
    QCOMPARE(items.value("a.pli")->checkState(0), Qt::Checked);
    QCOMPARE(items.value("a.pli")->foreground(0).color(), QColor(Qt::red));
    QCOMPARE(items.value("new.pli")->checkState(0), Qt::Unchecked);
    QCOMPARE(items.value("newdir/inside.pli")->checkState(0), Qt::Unchecked);
    QVERIFY(!items.contains("b.pli"));

    items.value("a.pli")->setCheckState(0, Qt::Unchecked);
    QCOMPARE(label->text(), QString("0 Selected / 4 Total"));
    QVERIFY(!button->isEnabled());
    child<QCheckBox>(dialog, "selectionCheckBox")->click();
    QCOMPARE(label->text(), QString("4 Selected / 4 Total"));
    items.value("newdir")->setCheckState(0, Qt::Unchecked);
    QCOMPARE(label->text(), QString("3 Selected / 4 Total"));

    QSignalSpy done(dialog, &SVNCommitDialog::done);
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Put done successfully."), kWait);
    QCOMPARE(done.count(), 1);
    // The file inside the new folder is put with its folder.
    QCOMPARE(DialogBed::item(m_bed->alice, "newdir/inside.pli"), QString(" "));
    QCOMPARE(DialogBed::item(m_bed->alice, "new.pli"), QString(" "));
    const Result prop =
        svn("alice", {"propget", "svn:needs-lock", "--", "new.pli@"}, m_bed->alice);
    QVERIFY(!prop.out.trimmed().isEmpty());
    verifyNoTargetFileIn(m_bed->alice);
  }

  // A name starting with "-" is a file, never an option; the lists go
  // through private files, so a user's file named like one stays.
  void putAndLockFileNamedLikeAnOption() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"keep.pli", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/-x.pli", "x"));
    QVERIFY(writeFile(m_bed->alice + "/tempCommitFile", "mine"));
    QVERIFY(writeFile(m_bed->alice + "/keep.pli", "2"));
    m_bed->clearLog();
    auto *dialog = new SVNCommitDialog(nullptr, m_bed->alice, {"-x.pli", "keep.pli"}, false, 0);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("2 items to put."), kWait);
    QSignalSpy done(dialog, &SVNCommitDialog::done);
    child<QPushButton>(dialog, "commitButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(DialogBed::item(m_bed->alice, "-x.pli"), QString(" "));
    QCOMPARE(readFile(m_bed->alice + "/tempCommitFile"), QByteArray("mine"));
    const LoggedCommand commit = m_bed->command("commit");
    QVERIFY(commit.args.contains("-malice commit changes."));
    QCOMPARE(QSet<QString>(commit.targets.begin(), commit.targets.end()),
             QSet<QString>({"-x.pli@", "keep.pli@"}));
    QVERIFY(!QFileInfo::exists(commit.args.value(commit.args.indexOf("--targets") + 1)));

    m_bed->clearLog();
    auto *lock = new SVNLockDialog(nullptr, m_bed->alice, {"-x.pli"}, true, 0);
    QPointer<SVNLockDialog> lockGuard(lock);
    lock->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(lock), QString("1 items to edit."), kWait);
    QSignalSpy lockDone(lock, &SVNLockDialog::done);
    auto *lockButton = child<QPushButton>(lock, "lockButton");
    lockButton->click();
    QVERIFY(!lockButton->isEnabled());  // no second run while the first goes
    QTRY_VERIFY_WITH_TIMEOUT(lockGuard.isNull(), kWait);
    QCOMPARE(lockDone.count(), 1);
    const Result status = svn("alice", {"status", "-v", "--", "-x.pli@"}, m_bed->alice);
    QCOMPARE(status.out.mid(5, 1), QString("K"));
    const LoggedCommand taken = m_bed->command("lock");
    QCOMPARE(taken.targets, QStringList({"-x.pli@"}));
    QVERIFY(taken.args.contains("-m" + TSystem::getHostName() + ":alice edit files."));
    QVERIFY(QDir(VersionControl::temporaryFolder()).entryList(QDir::Files).isEmpty());
  }

  // A put that fails after the add tells the browser what changed, without a success.
  void failedCommitAfterAddRefreshesWithoutDone() {
    QVERIFY(writeFile(m_bed->alice + "/fresh.pli", "f"));
    const QByteArray realSvn = QStandardPaths::findExecutable("svn").toUtf8();
    QVERIFY(writeClient(m_bed->clientFolder,
                        "if [ \"$1\" = commit ]; then echo 'svn: E165001: refused by hook' >&2; "
                        "exit 1; fi\nexec '" + realSvn + "' \"$@\"\n"));
    QSignalSpy changed(VersionControl::instance(), &VersionControl::filesChanged);
    auto *dialog = new SVNCommitDialog(nullptr, m_bed->alice, {"fresh.pli"}, false, 0);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("1 items to put."), kWait);
    QSignalSpy done(dialog, &SVNCommitDialog::done);
    child<QPushButton>(dialog, "commitButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(text(dialog).contains("refused by hook"), kWait);
    QCOMPARE(done.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.value(0).value(0).toStringList(), QStringList({"fresh.pli"}));
    QCOMPARE(DialogBed::item(m_bed->alice, "fresh.pli"), QString("A"));
    QCOMPARE(child<QPushButton>(dialog, "commitButton")->text(), QString("Close"));
    QVERIFY(QDir(VersionControl::temporaryFolder()).entryList(QDir::Files).isEmpty());
  }

  // Two dialogs open on one working copy keep their own lists (the client
  // runs one command at a time in a working copy, so the puts follow each other).
  void twoPutDialogsCommitTheirOwnFiles() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"one.pli", "1"}, {"two.pli", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/one.pli", "2"));
    QVERIFY(writeFile(m_bed->alice + "/two.pli", "2"));
    auto *first  = new SVNCommitDialog(nullptr, m_bed->alice, {"one.pli"}, false, 0);
    auto *second = new SVNCommitDialog(nullptr, m_bed->alice, {"two.pli"}, false, 0);
    first->show();
    second->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(first), QString("1 items to put."), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(text(second), QString("1 items to put."), kWait);
    child<QPlainTextEdit>(first, "commentTextEdit")->setPlainText("first");
    child<QPlainTextEdit>(second, "commentTextEdit")->setPlainText("second");
    child<QPushButton>(first, "commitButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(first), QString("Put done successfully."), kWait);
    child<QPushButton>(second, "commitButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(second), QString("Put done successfully."), kWait);
    for (const auto &[file, message] :
         QList<QPair<QString, QString>>{{"one.pli", "first"}, {"two.pli", "second"}}) {
      const Result log = svn("alice", {"log", "-l1", "--", m_bed->url + "/" + file}, m_bed->alice);
      QVERIFY2(log.out.contains(message), qPrintable(log.out));
    }
  }

  // Both copies changed: the user settles the conflict before updating.
  void updateSettlesConflictAsMine() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"c.txt", "base\n"}, {"d.txt", "base\n"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    QVERIFY(writeFile(m_bed->alice + "/c.txt", "alice\n"));
    QVERIFY(writeFile(m_bed->alice + "/d.txt", "alice\n"));
    QVERIFY(svn("alice", {"commit", "-q", "-m", "a"}, m_bed->alice).exitCode == 0);
    QVERIFY(writeFile(m_bed->bob + "/c.txt", "bob\n"));
    QVERIFY(writeFile(m_bed->bob + "/d.txt", "bob\n"));
    DialogBed::as("bob");
    m_bed->clearLog();
    auto *dialog = new SVNUpdateDialog(nullptr, m_bed->bob, {"c.txt", "d.txt"}, 0, false, false,
                                       false);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Some conflict found. Select.."), kWait);
    auto *update = child<QPushButton>(dialog, "updateButton");
    QVERIFY(!update->isHidden());
    QVERIFY(!update->isEnabled());
    const QList<QRadioButton *> radios =
        child<QWidget>(dialog, "conflictWidget")->findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 4);
    for (QRadioButton *radio : radios)
      if (radio->text() == "Mine") {
        QVERIFY(!update->isEnabled());
        radio->click();
      }
    QVERIFY(update->isEnabled());
    QSignalSpy done(dialog, &SVNUpdateDialog::done);
    update->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("No items to update."), kWait);
    QCOMPARE(done.count(), 0);
    const LoggedCommand mine = m_bed->command("update");
    QVERIFY(mine.args.contains("--accept"));
    QCOMPARE(mine.args.value(mine.args.indexOf("--accept") + 1), QString("mine-full"));
    QCOMPARE(readFile(m_bed->bob + "/c.txt"), QByteArray("bob\n"));
    QVERIFY(child<QPushButton>(dialog, "closeButton")->isEnabled());
  }

  // A scene among the files no longer hides the conflicts.
  void updateWithSceneStillOffersConflicts() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"c.txt", "base\n"}, {"s.zmr", "<scene/>"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    QVERIFY(writeFile(m_bed->alice + "/c.txt", "alice\n"));
    QVERIFY(writeFile(m_bed->alice + "/s.zmr", "<scene>2</scene>"));
    QVERIFY(svn("alice", {"commit", "-q", "-m", "a"}, m_bed->alice).exitCode == 0);
    QVERIFY(writeFile(m_bed->bob + "/c.txt", "bob\n"));
    DialogBed::as("bob");
    auto *dialog = new SVNUpdateDialog(nullptr, m_bed->bob, {"c.txt", "s.zmr"}, 0, false, false,
                                       false);
    dialog->show();
    auto *conflicts = child<QWidget>(dialog, "conflictWidget");
    QTRY_VERIFY_WITH_TIMEOUT(!conflicts->isHidden(), kWait);
    auto *update = child<QPushButton>(dialog, "updateButton");
    QVERIFY(!update->isEnabled());
    for (QRadioButton *radio : conflicts->findChildren<QRadioButton *>())
      if (radio->text() == "Theirs") radio->click();
    QSignalSpy done(dialog, &SVNUpdateDialog::done);
    update->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(readFile(m_bed->bob + "/c.txt"), QByteArray("alice\n"));
    QCOMPARE(readFile(m_bed->bob + "/s.zmr"), QByteArray("<scene>2</scene>"));
  }

  void updateToDateRefusesLocalChanges() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"c.txt", "base\n"}}));
    QVERIFY(writeFile(m_bed->alice + "/c.txt", "changed\n"));
    m_bed->clearLog();
    auto *dialog = new SVNUpdateDialog(nullptr, m_bed->alice, {"c.txt"}, 0, false, true, false);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog),
                              QString("Some items are currently modified in your working "
                                      "copy.\nPlease commit or revert changes first."),
                              kWait);
    QCOMPARE(m_bed->subcommands(), QStringList({"status"}));
    QVERIFY(child<QPushButton>(dialog, "closeButton")->isEnabled());
  }

  // "Edit" keeps the user's revision: update, lock, then a reverse merge per file.
  void editAtWorkingRevisionMergesBack() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"e1.txt", "old\n"}, {"e2.txt", "old\n"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    const int working = svn("bob", {"info", "--show-item", "revision"}, m_bed->bob).out.toInt();
    QVERIFY(writeFile(m_bed->alice + "/e1.txt", "new\n"));
    QVERIFY(writeFile(m_bed->alice + "/e2.txt", "new\n"));
    QVERIFY(svn("alice", {"commit", "-q", "-m", "a"}, m_bed->alice).exitCode == 0);
    DialogBed::as("bob");
    m_bed->clearLog();
    auto *dialog =
        new SVNUpdateAndLockDialog(nullptr, m_bed->bob, {"e1.txt", "e2.txt"}, working, 0);
    QPointer<SVNUpdateAndLockDialog> guard(dialog);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("2 items to edit."), kWait);
    QSignalSpy done(dialog, &SVNUpdateAndLockDialog::done);
    child<QPushButton>(dialog, "lockButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_bed->subcommands(), QStringList({"status", "update", "lock", "merge", "merge"}));
    const QList<LoggedCommand> commands = m_bed->commands();
    QCOMPARE(commands[3].args.value(1), "-rHEAD:" + QString::number(working));
    QVERIFY(commands[3].args.contains("e1.txt@"));
    QVERIFY(commands[4].args.contains("e2.txt@"));
    QCOMPARE(readFile(m_bed->bob + "/e1.txt"), QByteArray("old\n"));
    const Result status = svn("bob", {"status", "-v", "--", "e1.txt@"}, m_bed->bob);
    QCOMPARE(status.out.mid(5, 1), QString("K"));
  }

  // A refused lock shows the client's words, leaves only "Close", emits nothing.
  // The comment boxes of Put and Edit show two whole lines of text.
  void commentBoxesShowTwoLines() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"k.txt", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/k.txt", "2"));
    auto *put  = new SVNCommitDialog(nullptr, m_bed->alice, {"k.txt"}, false, 0);
    auto *edit = new SVNLockDialog(nullptr, m_bed->alice, {"k.txt"}, true, 0);
    for (QWidget *dialog : {static_cast<QWidget *>(put), static_cast<QWidget *>(edit)}) {
      dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    QTRY_COMPARE_WITH_TIMEOUT(text(put), QString("1 items to put."), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(text(edit), QString("1 items to edit."), kWait);
    for (QWidget *dialog : {static_cast<QWidget *>(put), static_cast<QWidget *>(edit)}) {
      auto *box = child<QPlainTextEdit>(dialog, "commentTextEdit");
      QVERIFY(box->isVisible());
      QVERIFY2(box->viewport()->height() >= 2 * box->fontMetrics().lineSpacing(),
               qPrintable(QString::number(box->viewport()->height())));
      dialog->close();
    }
  }

  void lockRefusedShowsClientError() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"l.txt", "1"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    // Bob's copy still believes the file free when alice takes it.
    DialogBed::as("bob");
    auto *dialog = new SVNLockDialog(nullptr, m_bed->bob, {"l.txt"}, true, 0);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("1 items to edit."), kWait);
    QVERIFY(svn("alice", {"lock", "-q", "--", "l.txt@"}, m_bed->alice).exitCode == 0);
    QSignalSpy done(dialog, &SVNLockDialog::done);
    child<QPushButton>(dialog, "lockButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(text(dialog).contains("locked"), kWait);
    auto *button = child<QPushButton>(dialog, "lockButton");
    QCOMPARE(button->text(), QString("Close"));
    QVERIFY(button->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "cancelButton")->isHidden());
    QCOMPARE(done.count(), 0);
    QVERIFY(QDir(VersionControl::temporaryFolder()).entryList(QDir::Files).isEmpty());
  }

  void revertFileModeOffersOnlyChangedFiles_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one changed") << QStringList{"r1.txt", "r2.txt"} << "1 items to revert.";
    QTest::newRow("none changed") << QStringList{"r2.txt"} << "No items to revert.";
  }
  void revertFileModeOffersOnlyChangedFiles() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"r1.txt", "1"}, {"r2.txt", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/r1.txt", "2"));
    auto *dialog = new SVNRevertDialog(nullptr, m_bed->alice, files, false, 0);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), expected, kWait);
    auto *button = child<QPushButton>(dialog, "revertButton");
    if (expected.startsWith("No")) {
      QCOMPARE(button->text(), QString("Close"));
      return;
    }
    QSignalSpy done(dialog, &SVNRevertDialog::done);
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Revert done successfully."), kWait);
    QCOMPARE(done.value(0).value(0).toStringList(), QStringList({"r1.txt"}));
    QCOMPARE(readFile(m_bed->alice + "/r1.txt"), QByteArray("1"));
  }

  // Level "A" reverts its own frames, never those of "BA"; frame files are
  // named "A.0001.png" or "A_0001.png" alike.
  void frameRangeRevertTakesOnlyTheLevelsFrames_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("dotted") << ".";
    QTest::newRow("underscored") << "_";
  }
  void frameRangeRevertTakesOnlyTheLevelsFrames() {
    QFETCH(QString, separator);
    const auto frame = [&](const char *level, int number) {
      return QString(level) + separator + QString("%1.png").arg(number, 4, 10, QChar('0'));
    };
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{frame("A", 1), "a"}, {frame("A", 2), "a"},
                                              {frame("BA", 1), "b"}}));
    for (const QString &f : {frame("A", 2), frame("BA", 1)})
      QVERIFY(writeFile(m_bed->alice + "/" + f, "changed"));
    QVERIFY(writeFile(m_bed->alice + "/A_alice_host_hooks.xml", "<hooks/>"));
    auto *dialog = new SVNRevertFrameRangeDialog(nullptr, m_bed->alice, "A..png",
                                                 m_bed->alice + "/A_alice_host.xml");
    dialog->show();
    QSignalSpy done(dialog, &SVNRevertFrameRangeDialog::done);
    child<QPushButton>(dialog, "revertButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kWait);
    QCOMPARE(done.value(0).value(0).toStringList(), QStringList({frame("A", 2)}));
    QCOMPARE(readFile(m_bed->alice + "/" + frame("A", 2)), QByteArray("a"));
    QCOMPARE(readFile(m_bed->alice + "/" + frame("BA", 1)), QByteArray("changed"));
    QVERIFY(!QFileInfo::exists(m_bed->alice + "/A_alice_host_hooks.xml"));
  }

  void deleteOnServerKeepsLocalCopy() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"gone.txt", "1"}}));
    m_bed->clearLog();
    auto *dialog = new SVNDeleteDialog(nullptr, m_bed->alice, {"gone.txt"}, false, 0);
    QPointer<SVNDeleteDialog> guard(dialog);
    dialog->show();
    QCOMPARE(text(dialog), QString("Delete 1 items."));
    QSignalSpy done(dialog, &SVNDeleteDialog::done);
    auto *server = child<QPushButton>(dialog, "deleteServerButton");
    server->click();
    QCOMPARE(server->text(), QString("Delete"));
    QCOMPARE(m_bed->commands().size(), 0);
    QVERIFY(child<QCheckBox>(dialog, "keepLocalCopyCheckBox")->isChecked());
    server->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QCOMPARE(done.count(), 1);
    QVERIFY(QFileInfo::exists(m_bed->alice + "/gone.txt"));
    QCOMPARE(DialogBed::item(m_bed->alice, "gone.txt"), QString("?"));
    QVERIFY(m_bed->command("delete").args.contains("--keep-local"));
    QVERIFY(m_bed->command("commit").args.contains("-malice delete files."));
    verifyNoTargetFileIn(m_bed->alice);
  }

  // Only unchanged files go to the trash; a folder keeps its changed and new files.
  void purgeMovesUnchangedFilesOnly() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"p1.txt", "1"}, {"p2.txt", "1"}, {"p3.txt", "1"},
                                              {"pm.txt", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/pm.txt", "2"));
    QVERIFY(writeFile(m_bed->alice + "/pu.txt", "u"));
    auto *dialog = new SVNPurgeDialog(nullptr, m_bed->alice);
    QPointer<SVNPurgeDialog> guard(dialog);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("3 items to purge."), kWait);
    child<QPushButton>(dialog, "purgeButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QStringList left = entriesOf(m_bed->alice);
    left.sort();
    QCOMPARE(left, QStringList({"pm.txt", "pu.txt"}));
    QStringList trashed = entriesOf(m_bed->root.path() + "/data/Trash/files");
    trashed.sort();
    QCOMPARE(trashed, QStringList({"p1.txt", "p2.txt", "p3.txt"}));
  }

  void purgeKeepsFolderWithChangedFiles() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"sub/same.txt", "1"}, {"sub/mod.txt", "1"}}));
    QVERIFY(writeFile(m_bed->alice + "/sub/mod.txt", "2"));
    QVERIFY(writeFile(m_bed->alice + "/sub/new.txt", "n"));
    auto *dialog = new SVNPurgeDialog(nullptr, m_bed->alice);
    QPointer<SVNPurgeDialog> guard(dialog);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("1 items to purge."), kWait);
    child<QPushButton>(dialog, "purgeButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QStringList left = entriesOf(m_bed->alice + "/sub");
    left.sort();
    QCOMPARE(left, QStringList({"mod.txt", "new.txt"}));
  }

  void cleanupOfNoWorkingCopyShowsClientError() {
    const QString plain = m_bed->root.path() + "/plain";
    QVERIFY(QDir().mkpath(plain));
    auto *dialog = new SVNCleanupDialog(nullptr, plain);
    dialog->show();
    auto *close = child<QPushButton>(dialog, "closeButton");
    QVERIFY(!close->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(close->isEnabled(), kWait);
    QVERIFY2(text(dialog).contains("E155007") || text(dialog).contains("not a working copy"),
             qPrintable(text(dialog)));
  }
};

QUILBO_TEST_MAIN(argc, argv) {
  QuilboTestApplication<QApplication> app(argc, argv);
  TestVcDialogs test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_vcdialogs.moc"
