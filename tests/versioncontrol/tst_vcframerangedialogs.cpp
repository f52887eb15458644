#include "intlineedit.h"
#include "svnlockframerangedialog.h"
#include "tsystem.h"
#include "vcdialog_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QList<SVNStatus>)

using namespace vcfixture;

namespace {

SVNStatus lockedBy(const QString &path, const QString &owner) {
  SVNStatus s;
  s.m_path      = path;
  s.m_item      = "normal";
  s.m_isLocked  = !owner.isEmpty();
  s.m_lockOwner = owner;
  return s;
}

}  // namespace

class TestVcFrameRangeDialogs : public QObject {
  Q_OBJECT

  std::unique_ptr<DialogBed> m_bed;

  QString property(const QString &copy, const QString &file) {
    return svn("alice", {"propget", "partial-lock", "--", file + "@"}, copy).out.trimmed();
  }
  bool isLockedInRepository(const QString &file) {
    return svn("alice", {"info", "--", m_bed->url + "/" + file}, m_bed->alice)
        .out.contains("Lock Owner:");
  }
  bool setProperty(const QString &file, const QString &value) {
    return svn("alice", {"propset", "partial-lock", value, "--", file + "@"}, m_bed->alice)
                   .exitCode == 0 &&
           svn("alice", {"commit", "-q", "-m", "claims"}, m_bed->alice).exitCode == 0;
  }

private slots:
  void init() {
    m_bed.reset(new DialogBed);
    QVERIFY(m_bed->make());
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"lvl.pli", "level"}}));
  }
  void cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<VersionControlDialog *>(w)) delete w;
    m_bed.reset();
  }

  // "Edit" only for an ordered range that touches no listed claim.
  void editAcceptsOnlyFreeOrderedRanges_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("first frame of the claim") << 5 << 8 << false;
    QTest::newRow("last frame of the claim") << 1 << 10 << false;
    QTest::newRow("free on both sides") << 11 << 20 << true;
    QTest::newRow("free before") << 1 << 4 << true;
    QTest::newRow("encloses the claim") << 3 << 12 << false;
    QTest::newRow("from after to") << 14 << 12 << false;
  }
  void editAcceptsOnlyFreeOrderedRanges() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, enabled);
    QVERIFY(setProperty("lvl.pli", "bob@far:5:10"));
    auto *dialog = new SVNLockFrameRangeDialog(nullptr, m_bed->alice, "lvl.pli", 30);
    dialog->show();
    auto *button = child<QPushButton>(dialog, "lockButton");
    QTRY_VERIFY_WITH_TIMEOUT(!button->isHidden(), kWait);
    QCOMPARE(text(dialog), QString("bob on far is editing frames from 5 to 10."));
    child<RkGui::IntLineEdit>(dialog, "fromLineEdit")->setValue(from);
    child<RkGui::IntLineEdit>(dialog, "toLineEdit")->setValue(to);
    QCOMPARE(button->isEnabled(), enabled);
    if (!enabled) return;
    QPointer<SVNLockFrameRangeDialog> guard(dialog);
    QSignalSpy done(dialog, &SVNLockFrameRangeDialog::done);
    m_bed->clearLog();
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QCOMPARE(done.count(), 1);
    QVERIFY(svn("alice", {"update", "-q"}, m_bed->alice).exitCode == 0);
    QCOMPARE(property(m_bed->alice, "lvl.pli"),
             QString("bob@far:5:10;alice@%1:%2:%3").arg(TSystem::getHostName()).arg(from).arg(to));
    QVERIFY(m_bed->command("commit").args.contains("-malice edit frame range."));
    QVERIFY(!isLockedInRepository("lvl.pli"));
  }

  // The lock taken to read the claims never outlives the dialog.
  void closingReleasesTheLock_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("close box") << false;
    QTest::newRow("cancel") << true;
  }
  void closingReleasesTheLock() {
    QFETCH(bool, cancel);
    auto *dialog = new SVNLockFrameRangeDialog(nullptr, m_bed->alice, "lvl.pli", 10);
    QPointer<SVNLockFrameRangeDialog> guard(dialog);
    dialog->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("No frame range edited."), kWait);
    QVERIFY(isLockedInRepository("lvl.pli"));
    if (cancel)
      child<QPushButton>(dialog, "cancelButton")->click();
    else
      dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QVERIFY(!isLockedInRepository("lvl.pli"));
  }

  void unlockRemovesOnlyMyEntries_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("left");
    const QString me = "alice@" + TSystem::getHostName();
    QTest::newRow("mine first of three")
        << me + ":1:3;bob@far:5:10;carol@near:12:14" << "bob@far:5:10;carol@near:12:14";
    QTest::newRow("only mine") << me + ":1:3" << QString();
    QTest::newRow("same user, other computer")
        << me + ":1:3;alice@elsewhere:4:6" << "alice@elsewhere:4:6";
  }
  void unlockRemovesOnlyMyEntries() {
    QFETCH(QString, stored);
    QFETCH(QString, left);
    QVERIFY(setProperty("lvl.pli", stored));
    auto *dialog = new SVNUnlockFrameRangeDialog(nullptr, m_bed->alice, "lvl.pli");
    dialog->show();
    QSignalSpy done(dialog, &SVNUnlockFrameRangeDialog::done);
    m_bed->clearLog();
    child<QPushButton>(dialog, "unlockButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Unlock done successfully."), kWait);
    QCOMPARE(done.count(), 1);
    QCOMPARE(property(m_bed->alice, "lvl.pli"), left);
    QVERIFY(m_bed->subcommands().contains(left.isEmpty() ? "propdel" : "propset"));
    QVERIFY(m_bed->command("commit").args.contains(
        "-malice on " + TSystem::getHostName() + " unlock frames from 1 to 3."));
    QVERIFY(!isLockedInRepository("lvl.pli"));
  }

  void unlockWithoutClaimsGivesTheLockBack() {
    auto *dialog = new SVNUnlockFrameRangeDialog(nullptr, m_bed->alice, "lvl.pli");
    dialog->show();
    QSignalSpy done(dialog, &SVNUnlockFrameRangeDialog::done);
    child<QPushButton>(dialog, "unlockButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("No frame range edited."), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!isLockedInRepository("lvl.pli"), kWait);
    QCOMPARE(done.count(), 0);
  }

  // Ranges of locked frame files, paired with the files by path.
  void lockedRanges_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<SVNStatus>>("status");
    QTest::addColumn<QStringList>("expected");  // "owner from-to"
    const QStringList files{"f1", "f2", "f3", "f4", "f5", "f6"};
    QTest::newRow("gaps inside one owner's range")
        << files
        << QList<SVNStatus>{lockedBy("f1", "a"), lockedBy("f2", "a"), lockedBy("f3", ""),
                            lockedBy("f4", ""), lockedBy("f5", "a")}
        << QStringList{"a 1-5"};
    QTest::newRow("owners take turns")
        << files
        << QList<SVNStatus>{lockedBy("f1", "a"), lockedBy("f2", "a"), lockedBy("f3", "a"),
                            lockedBy("f4", "b"), lockedBy("f5", ""), lockedBy("f6", "a")}
        << QStringList{"a 1-3", "b 4-4", "a 6-6"};
    QTest::newRow("a missing entry shifts nothing")
        << files
        << QList<SVNStatus>{lockedBy("f1", ""), lockedBy("f3", ""), lockedBy("f4", ""),
                            lockedBy("f5", ""), lockedBy("f6", "b")}
        << QStringList{"b 6-6"};
    QTest::newRow("none locked") << files << QList<SVNStatus>{lockedBy("f1", "")}
                                 << QStringList();
    // Frame 3's file is missing on disk: frames keep the numbers of their names.
    QTest::newRow("a missing frame file shifts nothing")
        << QStringList{"L.0001.png", "L.0002.png", "L.0004.png", "L.0005.png"}
        << QList<SVNStatus>{lockedBy("L.0001.png", "a"), lockedBy("L.0002.png", "a"),
                            lockedBy("L.0004.png", "b"), lockedBy("L.0005.png", "b")}
        << QStringList{"a 1-2", "b 4-5"};
    QTest::newRow("underscored frame files")
        << QStringList{"L_0001.png", "L_0002.png", "L_0004.png", "L_0005.png"}
        << QList<SVNStatus>{lockedBy("L_0001.png", "a"), lockedBy("L_0002.png", "a"),
                            lockedBy("L_0004.png", "b"), lockedBy("L_0005.png", "b")}
        << QStringList{"a 1-2", "b 4-5"};
  }
  void lockedRanges() {
    QFETCH(QStringList, files);
    QFETCH(QList<SVNStatus>, status);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const SVNPartialLockInfo &r : FrameRangeClaims::lockedRanges(files, status))
      got << QString("%1 %2-%3").arg(r.m_userName).arg(r.m_from).arg(r.m_to);
    QCOMPARE(got, expected);
  }

  // Frame files: the chosen range is locked, others' locks block the fields.
  void frameFileLevelLockAndUnlock() {
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"F.0001.png", "1"}, {"F.0002.png", "2"},
                                              {"F.0003.png", "3"}, {"F.0004.png", "4"}}));
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    QVERIFY(svn("bob", {"lock", "-q", "--", "F.0001.png@"}, m_bed->bob).exitCode == 0);
    const QStringList files{"F.0001.png", "F.0002.png", "F.0003.png", "F.0004.png"};
    auto *dialog = new SVNLockMultiFrameRangeDialog(nullptr, m_bed->alice, files);
    QPointer<SVNLockMultiFrameRangeDialog> guard(dialog);
    dialog->show();
    auto *button = child<QPushButton>(dialog, "lockButton");
    QTRY_VERIFY_WITH_TIMEOUT(!button->isHidden(), kWait);
    QCOMPARE(text(dialog), QString("bob is editing frames from 1 to 1"));
    QVERIFY(!button->isEnabled());
    child<RkGui::IntLineEdit>(dialog, "fromLineEdit")->setValue(2);
    child<RkGui::IntLineEdit>(dialog, "toLineEdit")->setValue(3);
    QVERIFY(button->isEnabled());
    QSignalSpy done(dialog, &SVNLockMultiFrameRangeDialog::done);
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
    QCOMPARE(done.value(0).value(0).toStringList(), files);
    QVERIFY(isLockedInRepository("F.0002.png"));
    QVERIFY(isLockedInRepository("F.0003.png"));
    QVERIFY(!isLockedInRepository("F.0004.png"));

    auto *unlock = new SVNUnlockMultiFrameRangeDialog(nullptr, m_bed->alice, files);
    QPointer<SVNUnlockMultiFrameRangeDialog> unlockGuard(unlock);
    unlock->show();
    QTRY_COMPARE_WITH_TIMEOUT(text(unlock), QString("2 items to unlock."), kWait);
    child<QPushButton>(unlock, "unlockButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(unlockGuard.isNull(), kWait);
    QVERIFY(!isLockedInRepository("F.0002.png"));
    QVERIFY(isLockedInRepository("F.0001.png"));
  }
};

QTEST_MAIN(TestVcFrameRangeDialogs)
#include "tst_vcframerangedialogs.moc"
