// Putting a claimed frame range back: the range's copy beside a real level
// goes into it (frames outside the range kept, those inside replaced), the
// claim leaves the property, the copy goes and the level is committed; a
// merge that fails changes no file and gives claim and lock back.

#include "hookset.h"
#include "imagebuilder.h"
#include "svncommitframerangedialog.h"
#include "tiio.h"
#include "tpalette.h"
#include "tstroke.h"
#include "tsystem.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vcdialog_fixture.h"
#include "versioncontroldialogs.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vcfixture;

typedef QMap<int, int> Frames;  // frame number -> mark

namespace {

// A drawing carrying its mark: the ink of a pixel of a colour-mapped frame,
// the stroke count of a vector one.
TImageP markedFrame(const QString &type, int mark, TPalette *palette) {
  if (type == "wbn") {
    TRasterCM32P raster(8, 8);
    raster->clear();
    raster->pixels(3)[3] = TPixelCM32(mark, 0, 0);
    TKravoImageP image(raster, raster->getBounds());
    image->setDpi(120, 120);
    image->setPalette(palette);
    return image;
  }
  TVectorImageP image(new TVectorImage);
  for (int s = 0; s < mark; ++s)
    image->addStroke(new TStroke(
        {TThickPoint(s, 0, 1), TThickPoint(s, 5, 1), TThickPoint(s + 1, 10, 1)}));
  image->setPalette(palette);
  return image;
}

int markOf(const TImageP &image) {
  if (TKravoImageP kravo = image) return kravo->getCMapped()->pixels(3)[3].getInk();
  if (TVectorImageP vector = image) return int(vector->getStrokeCount());
  return -1;
}

int levelType(const QString &type) {
  return type == "wbn" ? KVX_XSHLEVEL : type == "png" ? OVL_XSHLEVEL : PLI_XSHLEVEL;
}

TXshLevelP openLevel(const QString &path, const QString &type) {
  TXshLevelP handle(new TXshSimpleLevel(L"read"));
  TXshSimpleLevel &sl = *handle->getSimpleLevel();
  sl.setType(levelType(type));
  sl.setPath(TFilePath(path));
  sl.load();
  return handle;
}

Frames framesOf(const QString &path, const QString &type) {
  TXshLevelP handle   = openLevel(path, type);
  TXshSimpleLevel &sl = *handle->getSimpleLevel();
  Frames frames;
  for (const TFrameId &fid : sl.getFids()) frames[fid.getNumber()] = markOf(sl.getFrame(fid));
  return frames;
}

// Writes the level with those frames and, for each frame of hooks, the
// position of hook 0 there.
void writeLevel(const QString &path, const QString &type, const Frames &frames,
                TPalette *palette, const QMap<int, QPointF> &hooks = {}) {
  TXshLevelP handle(new TXshSimpleLevel(L"written"));
  TXshSimpleLevel &sl = *handle->getSimpleLevel();
  sl.setType(levelType(type));
  sl.setPalette(palette);
  sl.setPath(TFilePath(path));
  for (auto it = frames.begin(); it != frames.end(); ++it)
    sl.setFrame(TFrameId(it.key()), markedFrame(type, it.value(), palette));
  if (!hooks.isEmpty()) {
    Hook *hook = sl.getHookSet()->addHook();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
      hook->setAPos(TFrameId(it.key()), TPointD(it.value().x(), it.value().y()));
      hook->setBPos(TFrameId(it.key()), TPointD(it.value().x(), it.value().y()));
    }
  }
  sl.save();
}

QString hostName() { return TSystem::getHostName(); }

QString copyPath(const QString &folder, const QString &level, int from, int to) {
  return TXshSimpleLevel::getTemporaryLevelPath(TFilePath(folder + "/" + level), L"alice",
                                                hostName().toStdWString(), from, to)
      .getQString();
}

bool writePng(const QString &path, int mark) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(qRgb(mark, 0, 0));
  return image.save(path, "PNG");
}

}  // namespace

class TestVcCommitFrameRange : public QObject {
  Q_OBJECT

  std::unique_ptr<DialogBed> m_bed;
  TPaletteP m_palette;

  QString property(const QString &copy, const QString &file) {
    return svn("alice", {"propget", "partial-lock", "--", file + "@"}, copy).out.trimmed();
  }
  bool isLockedInRepository(const QString &file) {
    return svn("alice", {"info", "--", m_bed->url + "/" + file}, m_bed->alice)
        .out.contains("Lock Owner:");
  }
  // Adds everything new in alice's copy and commits it, with the claims.
  bool commitAll(const QString &file = QString(), const QString &claims = QString()) {
    if (svn("alice", {"add", "-q", "--force", "--", "."}, m_bed->alice).exitCode != 0)
      return false;
    if (!claims.isEmpty() &&
        svn("alice", {"propset", "partial-lock", claims, "--", file + "@"}, m_bed->alice)
                .exitCode != 0)
      return false;
    return svn("alice", {"commit", "-q", "-m", "setup"}, m_bed->alice).exitCode == 0;
  }
  // The level of five frames marked 11 to 15, committed with the claims.
  bool commitLevel(const QString &type, const QString &claims) {
    writeLevel(m_bed->alice + "/lvl." + type, type, {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}},
               m_palette.getPointer());
    return commitAll("lvl." + type, claims);
  }
  SVNCommitFrameRangeDialog *put(const QString &file, const QString &comment = QString()) {
    auto *dialog = new SVNCommitFrameRangeDialog(nullptr, m_bed->alice, file);
    dialog->show();
    child<QPlainTextEdit>(dialog, "commentTextEdit")->setPlainText(comment);
    m_bed->clearLog();
    child<QPushButton>(dialog, "commitButton")->click();
    return dialog;
  }

private slots:
  void initTestCase() {
    initImageIo();
    m_palette = new TPalette;
  }
  void init() {
    m_bed.reset(new DialogBed);
    QVERIFY(m_bed->make());
  }
  void cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<VersionControlDialog *>(w)) delete w;
    m_bed.reset();
    VersionControl::setDialogFactory(nullptr);
  }

  void browserPutOpensTheDialog() {
    installVersionControlDialogs();
    VersionControl::instance()->commitFrameRange(nullptr, m_bed->alice, "lvl.pli");
    QStringList opened;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<VersionControlDialog *>(w)) opened << w->objectName();
    QCOMPARE(opened, QStringList("SVNCommitFrameRangeDialog"));
  }

  // Frames outside the claim survive, those inside carry the copy's work;
  // the other claims stay, the copy's files go, the level is committed.
  void putMergesTheClaimedRange_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("claims");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("hooks");
    const QString me = "alice@" + hostName();
    QTest::newRow("vector level, only my claim, new hooks")
        << "pli" << me + ":2:3" << QString() << QString() << true;
    QTest::newRow("colour-mapped level, mine first of three")
        << "wbn" << me + ":2:3;bob@far:5:5;carol@near:1:1" << "bob@far:5:5;carol@near:1:1"
        << "frames 2 and 3" << false;
    QTest::newRow("vector level, same user on another computer")
        << "pli" << me + ":2:3;alice@elsewhere:4:4" << "alice@elsewhere:4:4" << QString()
        << false;
  }
  void putMergesTheClaimedRange() {
    QFETCH(QString, type);
    QFETCH(QString, claims);
    QFETCH(QString, left);
    QFETCH(QString, comment);
    QFETCH(bool, hooks);
    const QString file = "lvl." + type;
    QVERIFY(commitLevel(type, claims));
    const QString copy = copyPath(m_bed->alice, file, 2, 3);
    const QMap<int, QPointF> positions =
        hooks ? QMap<int, QPointF>{{2, {5, 6}}, {3, {7, 8}}} : QMap<int, QPointF>();
    writeLevel(copy, type, {{2, 7}, {3, 8}}, m_palette.getPointer(), positions);
    QVERIFY(QFileInfo::exists(copy));

    SVNCommitFrameRangeDialog *dialog = put(file, comment);
    QSignalSpy done(dialog, &SVNCommitFrameRangeDialog::done);
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Put done successfully."), kWait);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.value(0).value(0).toStringList(), QStringList(file));

    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    QCOMPARE(framesOf(m_bed->bob + "/" + file, type),
             (Frames{{1, 11}, {2, 7}, {3, 8}, {4, 14}, {5, 15}}));
    QCOMPARE(property(m_bed->bob, file), left);
    QVERIFY(!isLockedInRepository(file));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(TFilePath(copy).withType("qsd").getQString()));
    QVERIFY(!QFileInfo::exists(TXshSimpleLevel::getHookPath(TFilePath(copy)).getQString()));
    const QStringList commit = m_bed->command("commit").args;
    QVERIFY(commit.contains(comment.isEmpty() ? "-malice commit changes." : "-m" + comment));
    QCOMPARE(m_bed->subcommands().mid(0, 4),
             (QStringList{"update", "lock", "proplist", left.isEmpty() ? "propdel" : "propset"}));

    const QString hookFile = m_bed->bob + "/lvl_hooks.xml";
    QCOMPARE(QFileInfo::exists(hookFile), hooks);
    if (!hooks) return;
    QVERIFY(m_bed->command("add").args.contains("--parents"));
    QVERIFY(!svn("bob", {"propget", "svn:needs-lock", "--", "lvl_hooks.xml@"}, m_bed->bob)
                 .out.trimmed()
                 .isEmpty());
    TXshLevelP merged = openLevel(m_bed->bob + "/" + file, type);
    const Hook *hook  = merged->getSimpleLevel()->getHookSet()->getHook(0);
    QVERIFY(hook);
    QCOMPARE(hook->getAPos(TFrameId(2)), TPointD(5, 6));
    QCOMPARE(hook->getAPos(TFrameId(3)), TPointD(7, 8));
  }

  // A copy that cannot be put leaves the level file as it was, keeps the
  // copy, gives the claim and the lock back and commits nothing.
  void failedMergeLeavesEverythingInPlace_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("copy is no level") << "garbage";
    QTest::newRow("copy holds a frame outside the claim") << "outside";
  }
  void failedMergeLeavesEverythingInPlace() {
    QFETCH(QString, damage);
    const QString claims = "alice@" + hostName() + ":2:3;bob@far:5:5";
    QVERIFY(commitLevel("pli", claims));
    const QString level     = m_bed->alice + "/lvl.pli";
    const QByteArray before = readFile(level);
    const QString copy      = copyPath(m_bed->alice, "lvl.pli", 2, 3);
    if (damage == "garbage")
      QVERIFY(writeFile(copy, "this is not a level"));
    else
      writeLevel(copy, "pli", {{2, 7}, {3, 8}, {5, 9}}, m_palette.getPointer());
    const QByteArray copyBytes = readFile(copy);

    SVNCommitFrameRangeDialog *dialog = put("lvl.pli");
    QTRY_VERIFY_WITH_TIMEOUT(text(dialog).startsWith("The frame range could not be put"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!isLockedInRepository("lvl.pli"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(property(m_bed->alice, "lvl.pli"), claims, kWait);
    QCOMPARE(readFile(level), before);
    QCOMPARE(readFile(copy), copyBytes);
    QVERIFY(!m_bed->subcommands().contains("commit"));
    QCOMPARE(child<QPushButton>(dialog, "commitButton")->text(), QString("Close"));
    QCOMPARE(framesOf(level, "pli"), (Frames{{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}}));
  }

  // Without a claim of this user on this computer nothing is put and the
  // lock taken to look goes back.
  void withoutMyClaimNothingIsPut_data() {
    QTest::addColumn<QString>("claims");
    QTest::newRow("no claim") << QString();
    QTest::newRow("only others' claims") << "bob@far:1:2";
  }
  void withoutMyClaimNothingIsPut() {
    QFETCH(QString, claims);
    QVERIFY(commitLevel("pli", claims));
    const QByteArray before = readFile(m_bed->alice + "/lvl.pli");
    SVNCommitFrameRangeDialog *dialog = put("lvl.pli");
    QSignalSpy done(dialog, &SVNCommitFrameRangeDialog::done);
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("No frame range edited."), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!isLockedInRepository("lvl.pli"), kWait);
    QVERIFY(!m_bed->subcommands().contains("commit"));
    QCOMPARE(property(m_bed->alice, "lvl.pli"), claims);
    QCOMPARE(readFile(m_bed->alice + "/lvl.pli"), before);
    QCOMPARE(done.count(), 0);
  }

  // A level of numbered pictures: its own frame files only, with the hooks
  // of the range merged into a new hook file; no level-file lock or claims.
  void sequencePutCommitsItsFramesAndHooks() {
    const QString dir = m_bed->alice;
    for (int f = 1; f <= 3; ++f)
      QVERIFY(writePng(dir + QString("/walk_cycle.%1.png").arg(f, 4, 10, QChar('0')), 10 + f));
    QVERIFY(writePng(dir + "/xwalk_cycle.0001.png", 1));  // another level
    QVERIFY(commitAll());
    QVERIFY(svn("alice", {"lock", "-q", "--", "walk_cycle.0002.png@", "walk_cycle.0003.png@"},
                dir)
                .exitCode == 0);
    QVERIFY(writePng(dir + "/walk_cycle.0002.png", 99));
    QVERIFY(writePng(dir + "/xwalk_cycle.0001.png", 2));
    // A "_" in the level name must not shift where the range is read.
    const QString copyHooks = dir + "/walk_cycle_alice_" + hostName() + "_2-3_hooks.xml";
    QVERIFY(writeFile(copyHooks,
                      "<hooks><hook id=\"0\" trackerRegion=\"0 0\">"
                      "<frame fid=\"2\" a=\"5 6\" b=\"5 6\"/><frame fid=\"3\" a=\"7 8\" b=\"7 8\"/>"
                      "</hook></hooks>"));

    SVNCommitFrameRangeDialog *dialog = put("walk_cycle..png");
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("Put done successfully."), kWait);
    QCOMPARE(m_bed->subcommands(), (QStringList{"add", "propset", "commit"}));
    const QStringList commit = m_bed->command("commit").args;
    const QStringList targets = commit.mid(commit.indexOf("--") + 1);
    QCOMPARE(targets, (QStringList{"walk_cycle.0001.png@", "walk_cycle.0002.png@",
                                   "walk_cycle.0003.png@", "walk_cycle_hooks.xml@"}));
    QVERIFY(!QFileInfo::exists(copyHooks));
    QVERIFY(!isLockedInRepository("walk_cycle.0002.png"));

    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    QCOMPARE(readFile(m_bed->bob + "/walk_cycle.0002.png"),
             readFile(dir + "/walk_cycle.0002.png"));
    QCOMPARE(m_bed->item(dir, "xwalk_cycle.0001.png"), QString("M"));
    TXshLevelP merged = openLevel(m_bed->bob + "/walk_cycle..png", "png");
    QCOMPARE(merged->getSimpleLevel()->getFrameCount(), 3);
    const Hook *hook = merged->getSimpleLevel()->getHookSet()->getHook(0);
    QVERIFY(hook);
    QCOMPARE(hook->getAPos(TFrameId(2)), TPointD(5, 6));
    QCOMPARE(hook->getAPos(TFrameId(3)), TPointD(7, 8));
  }
};

QTEST_MAIN(TestVcCommitFrameRange)
#include "tst_vccommitframerange.moc"
