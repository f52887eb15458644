// The folder tree's Subversion commands on a real repository: the status of
// each file as the browser shows it, refreshes that answer the node they were
// asked for (never a later or deleted one), missing folders listed from the
// repository, checkout of an empty working copy, the front end's dialogs
// opened with their folders, entries and credentials, and the tree's
// Subversion menu.

#include "dirtreefixture.h"
#include "vcbrowserfixture.h"

#include "versioncontrolnodes.h"

#include "rkitemlistmodel.h"
#include "tproject.h"
#include "tsystem.h"
#include "txshsimplelevel.h"

#include <QContextMenuEvent>
#include <QHostInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

using vcbrowser::VcBrowserFixture;

namespace {

// "name,item,repo[,lock=owner@host][,pe=from-to][,pl]" records joined by ";";
// HERE stands for this computer's name.
void storeTreeVcRecords(RkDirVersionControlNode &node, const QString &text) {
  for (const QString &part : text.split(';', Qt::SkipEmptyParts)) {
    const QStringList f = part.split(',');
    SVNStatus s;
    s.m_path       = f.value(0);
    s.m_item       = f.value(1);
    s.m_repoStatus = f.value(2);
    for (const QString &extra : f.mid(3)) {
      if (extra.startsWith("lock=")) {
        const QStringList who = extra.mid(5).split('@');
        s.m_isLocked          = true;
        s.m_lockOwner         = who.value(0);
        s.m_lockHostName      = who.value(1) == "HERE" ? TSystem::getHostName() : who.value(1);
      } else if (extra.startsWith("pe=")) {
        const QStringList range = extra.mid(3).split('-');
        s.m_isPartialEdited     = true;
        s.m_editFrom            = range.value(0).toUInt();
        s.m_editTo              = range.value(1).toUInt();
      } else if (extra == "pl")
        s.m_isPartialLocked = true;
    }
    node.insertVersionControlStatus(s.m_path, s);
  }
}

QString treeVcHere(QString text) { return text.replace("HERE", TSystem::getHostName()); }

// The client's arguments as a stand-in "svn" logged them before running the
// real client: one block per run, its folder first.
QList<QStringList> readTreeVcClientLog(const QString &log) {
  QList<QStringList> runs;
  QStringList current;
  for (const QString &line : QString::fromUtf8(DirTreeFixture::readFile(log)).split('\n')) {
    if (line == "--end--") {
      runs << current;
      current.clear();
    } else
      current << line;
  }
  return runs;
}

}  // namespace

class DirTreeViewVcTest : public QObject {
  Q_OBJECT

  VcBrowserFixture m_vc;
  QTemporaryDir m_bin;  // the logging stand-in client
  QString m_freshWc;    // configured, still no working copy

  QString clientLog() const { return m_bin.path() + "/log"; }

  std::unique_ptr<RkDirTreeView> makeView() {
    auto view = std::make_unique<RkDirTreeView>();
    view->resize(400, 600);
    view->show();
    return view;
  }

  // The row of a folder (relative, "/"-separated) under a top-level entry.
  static QModelIndex entryPath(const QString &label, const QString &relative = QString()) {
    QModelIndex index = DirTreeFixture::topEntry(label);
    for (const QString &name : relative.split('/', Qt::SkipEmptyParts))
      index = RkDirModel::instance()->childByName(index, name.toStdWString());
    return index;
  }
  static RkDirVersionControlNode *vcNode(const QModelIndex &index) {
    return index.isValid()
               ? dynamic_cast<RkDirVersionControlNode *>(RkDirModel::instance()->getNode(index))
               : nullptr;
  }
  static QString label(RkDirModelNode *node) { return QString::fromStdWString(node->getName()); }

  // Refreshes a node and waits until the runner chain ended.
  static bool refreshAndWait(RkDirTreeView &view, RkDirVersionControlNode *node) {
    view.setRefreshVersionControlEnabled(true);
    view.refreshVersionControl(node);
    return QTest::qWaitFor([&view] { return view.refreshVersionControlEnabled(); }, 20000);
  }

  // The entries of the menu a right click on index opens; empty when none opens.
  static QStringList contextMenuAt(RkDirTreeView &view, const QModelIndex &index) {
    QStringList entries;
    QTimer::singleShot(0, [&entries]() {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QString("|") : action->text());
      menu->close();
    });
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QTest::qWait(20);
    return entries;
  }

private slots:
  void initTestCase() {
    DirTreeFixture::setUp();
    QVERIFY(!QStandardPaths::findExecutable("svnadmin").isEmpty());
    // A third working copy, an empty folder, for the checkout; configured
    // before the folder model reads the working copies.
    m_freshWc = m_vc.m_dir.path() + "/fresh";
    QVERIFY(QDir().mkpath(m_freshWc));
    QVERIFY(m_vc.setUp());
    m_vc.configure({SVNRepository{"fresh repo", m_freshWc, m_vc.m_url, "me", QString()}});
    DirTreeFixture::setWatching(true);
    QVERIFY(Preferences::instance()->setValue(automaticSVNFolderRefreshEnabled, true, false));

    // Sub-folders and files of the repository, committed from theirs.
    QVERIFY(m_vc.commitFolders(m_vc.theirs(), {"a/b/c", "a/b/d", "a/50% off/e", "shots"}));
    QVERIFY(m_vc.commitNew(m_vc.theirs(), {{"shots/edit.png", "1"},
                                           {"shots/newer.png", "1"},
                                           {"shots/away.png", "1"},
                                           {"shots/theirs.png", "1"},
                                           {"shots/plain.png", "1"}}));
    // A project inside the working copy.
    {
      TProject project;
      QVERIFY(QDir().mkpath(m_vc.theirs("projects/p1")));
      QVERIFY(project.save(TFilePath(m_vc.theirs("projects/p1/p1.zmrproject"))));
      QVERIFY(m_vc.svn({"add", "--force", "--parents", "--", "projects"}, m_vc.theirs())
                  .exitCode == 0);
      QVERIFY(m_vc.svn({"commit", "-m", "project"}, m_vc.theirs()).exitCode == 0);
    }
    QVERIFY(m_vc.update(m_vc.mine()));

    // The stand-in client logs its folder and arguments, then runs the real one.
    QVERIFY(m_bin.isValid());
    const QString real = QStandardPaths::findExecutable("svn");
    QVERIFY(vcfixture::writeClient(
        m_bin.path(), "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --end--; } >> '" +
                          clientLog().toUtf8() + "'\nexec '" + real.toUtf8() + "' \"$@\"\n"));
    VersionControl::instance()->setExecutablePath(m_bin.path());
    m_vc.installDialogs(false);
  }

  void init() {
    QFile::remove(clientLog());
    m_vc.m_opened.clear();
    m_vc.m_endToEnd = false;
    RkGui::ScriptedAnswers::clear();
    VersionControl::instance()->setUserName(VcBrowserFixture::me());
  }

  void cleanupTestCase() {
    VersionControl::instance()->setExecutablePath(QString());
    DirTreeFixture::tearDown();
  }

  // The status of one file of a folder, from the records the folder keeps.
  void itemStatus_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("files");  // on disk; "!" at the end: read-only
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("expected");
    using M = RkItemListModel;
    QTest::newRow("locked by me here") << "f.png,normal,none,lock=me@HERE" << QStringList{"f.png"}
                                       << "f.png" << int(M::VC_Edited);
    QTest::newRow("locked by me here, newer in the repository")
        << "f.png,normal,modified,lock=me@HERE" << QStringList{"f.png"} << "f.png"
        << int(M::VC_ToUpdate);
    QTest::newRow("locked by me on another host")
        << "f.png,normal,none,lock=me@elsewhere" << QStringList{"f.png"} << "f.png"
        << int(M::VC_Locked);
    QTest::newRow("locked by them") << "f.png,normal,none,lock=them@HERE" << QStringList{"f.png"}
                                    << "f.png" << int(M::VC_Locked);
    QTest::newRow("normal, writable") << "f.png,normal,none" << QStringList{"f.png"} << "f.png"
                                      << int(M::VC_ReadOnly);
    QTest::newRow("normal, read-only") << "f.png,normal,none" << QStringList{"f.png!"} << "f.png"
                                       << int(M::VC_ReadOnly);
    QTest::newRow("unnamed state, writable")
        << "f.png,replaced,none" << QStringList{"f.png"} << "f.png" << int(M::VC_None);
    QTest::newRow("unnamed state, read-only")
        << "f.png,replaced,none" << QStringList{"f.png!"} << "f.png" << int(M::VC_ReadOnly);
    QTest::newRow("missing") << "f.png,missing," << QStringList() << "f.png" << int(M::VC_Missing);
    QTest::newRow("added in the repository")
        << "f.png,none,added" << QStringList() << "f.png" << int(M::VC_Missing);
    QTest::newRow("unversioned") << "f.png,unversioned," << QStringList{"f.png"} << "f.png"
                                 << int(M::VC_Unversioned);
    QTest::newRow("modified and locked by me: modified")
        << "f.png,modified,none,lock=me@HERE" << QStringList{"f.png"} << "f.png"
        << int(M::VC_Modified);
    QTest::newRow("added") << "f.png,added," << QStringList{"f.png"} << "f.png"
                           << int(M::VC_Modified);
    QTest::newRow("my frame range, no copy")
        << "f.pli,normal,none,pe=3-7" << QStringList{"f.pli"} << "f.pli"
        << int(M::VC_PartialEdited);
    QTest::newRow("my frame range, copy there")
        << "f.pli,normal,none,pe=3-7" << QStringList{"f.pli", "f_me_HERE_3-7.pli"} << "f.pli"
        << int(M::VC_PartialModified);
    QTest::newRow("their frame range") << "f.pli,normal,none,pl" << QStringList{"f.pli"}
                                       << "f.pli" << int(M::VC_PartialLocked);
    QTest::newRow("plain file without record") << "" << QStringList{"f.png"} << "f.png"
                                               << int(M::VC_None);
    // Sequences, judged from their frame files.
    QTest::newRow("sequence without frames; look-alikes are not its frames")
        << "xwalk.12.pngx,modified,"
        << QStringList{"xwalk.12.pngx", "walk.0001.png.bak"} << "walk..png"
        << int(M::VC_Missing);
    QTest::newRow("underscore-numbered frames are the sequence's")
        << "walk_0001.png,modified,;xwalk.12.pngx,modified,"
        << QStringList{"walk_0001.png", "xwalk.12.pngx", "walk.0001.png.bak"} << "walk..png"
        << int(M::VC_Modified);
    QTest::newRow("sequence, all frames mine")
        << "w.0001.png,normal,none,lock=me@HERE;w.0002.png,normal,none,lock=me@x"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_Edited);
    QTest::newRow("sequence, frames 2-3 of 5 mine, no hook")
        << "w.0001.png,normal,none;w.0002.png,normal,none,lock=me@HERE;"
           "w.0003.png,normal,none,lock=me@HERE;w.0004.png,normal,none;w.0005.png,normal,none"
        << QStringList{"w.0001.png", "w.0002.png", "w.0003.png", "w.0004.png", "w.0005.png"}
        << "w..png" << int(M::VC_PartialEdited);
    QTest::newRow("sequence, frames 2-3 of 5 mine, hook there")
        << "w.0001.png,normal,none;w.0002.png,normal,none,lock=me@HERE;"
           "w.0003.png,normal,none,lock=me@HERE;w.0004.png,normal,none;w.0005.png,normal,none"
        << QStringList{"w.0001.png", "w.0002.png", "w.0003.png", "w.0004.png", "w.0005.png",
                       "HOOK:w_me_HERE_2-3.png"}
        << "w..png" << int(M::VC_PartialModified);
    QTest::newRow("sequence, one frame newer") << "w.0001.png,normal,none;w.0002.png,normal,modified"
                                               << QStringList{"w.0001.png", "w.0002.png"}
                                               << "w..png" << int(M::VC_ToUpdate);
    QTest::newRow("sequence, one frame missing")
        << "w.0001.png,normal,none;w.0002.png,missing,"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_ToUpdate);
    QTest::newRow("sequence, one of two modified")
        << "w.0001.png,normal,none;w.0002.png,modified,"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_PartialModified);
    QTest::newRow("sequence, all theirs")
        << "w.0001.png,normal,none,lock=them@HERE;w.0002.png,normal,none,lock=them@HERE"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_Locked);
    QTest::newRow("sequence, some theirs")
        << "w.0001.png,normal,none,lock=them@HERE;w.0002.png,normal,none"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_PartialLocked);
    QTest::newRow("sequence, all normal") << "w.0001.png,normal,none;w.0002.png,normal,none"
                                          << QStringList{"w.0001.png", "w.0002.png"} << "w..png"
                                          << int(M::VC_ReadOnly);
    QTest::newRow("sequence, unversioned frame")
        << "w.0001.png,normal,none;w.0002.png,unversioned,"
        << QStringList{"w.0001.png", "w.0002.png"} << "w..png" << int(M::VC_Unversioned);
  }

  void itemStatus() {
    QFETCH(QString, records);
    QFETCH(QStringList, files);
    QFETCH(QString, item);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    for (QString file : files) {
      file = treeVcHere(file);
      const bool readOnly = file.endsWith('!');
      if (readOnly) file.chop(1);
      if (file.startsWith("HOOK:")) {
        const TFilePath hook = TXshSimpleLevel::getHookPath(folder + TFilePath(file.mid(5)));
        DirTreeFixture::writeFile(hook.getQString());
        continue;
      }
      DirTreeFixture::writeFile(dir.filePath(file));
      if (!readOnly) continue;
      QFile::setPermissions(dir.filePath(file), QFile::ReadOwner | QFile::ReadUser);
      // The super-user writes any file: nothing is read-only to it.
      if (QFileInfo(dir.filePath(file)).permissions() & QFile::WriteUser)
        QSKIP("read-only files are writable by this user");
    }
    RkDirVersionControlRootNode node(nullptr, L"wc", folder);
    node.setUserName(L"me");
    storeTreeVcRecords(node, records);
    RkDirTreeView view;
    QCOMPARE(int(view.getItemVersionControlStatus(&node, folder + TFilePath(item))), expected);
    QCOMPARE(int(view.getItemVersionControlStatus(nullptr, folder + TFilePath(item))),
             int(RkItemListModel::VC_None));
  }

  // Done when: the statuses of a real working copy after a refresh.
  void refreshedStatusesOfRealFiles() {
    const QString shots = m_vc.mine("shots");
    QVERIFY(m_vc.lock(shots, "edit.png"));
    QVERIFY(m_vc.lock(shots, "away.png", "elsewhere"));
    // A commit gives its folder's locks back: the newer revision comes first.
    QVERIFY(vcfixture::writeFile(m_vc.theirs("shots/newer.png"), "2"));
    QVERIFY(m_vc.svn({"commit", "-m", "newer"}, m_vc.theirs("shots")).exitCode == 0);
    QVERIFY(m_vc.lock(m_vc.theirs("shots"), "theirs.png"));

    auto view              = makeView();
    const QModelIndex node = entryPath("mine repo", "shots");
    QVERIFY(node.isValid());
    RkDirVersionControlNode *shotsNode = vcNode(node);
    QVERIFY(shotsNode);
    QSignalSpy changed(view.get(), SIGNAL(currentNodeChanged()));
    QVERIFY(refreshAndWait(*view, shotsNode));
    QVERIFY(changed.count() >= 1);
    shotsNode = vcNode(entryPath("mine repo", "shots"));
    auto status = [&](const char *name) {
      return int(view->getItemVersionControlStatus(shotsNode, TFilePath(shots + "/" + name)));
    };
    QCOMPARE(status("edit.png"), int(RkItemListModel::VC_Edited));
    QCOMPARE(status("newer.png"), int(RkItemListModel::VC_ToUpdate));
    QCOMPARE(status("away.png"), int(RkItemListModel::VC_Locked));
    QCOMPARE(status("theirs.png"), int(RkItemListModel::VC_Locked));
    QCOMPARE(status("plain.png"), int(RkItemListModel::VC_ReadOnly));
    QCOMPARE(label(shotsNode), QString("shots"));

    // The status query ran in the folder, non-recursive, with the updates.
    const QList<QStringList> runs = readTreeVcClientLog(clientLog());
    QVERIFY(!runs.isEmpty());
    QCOMPARE(QDir::cleanPath(runs[0].value(0)), QDir::cleanPath(shots));
    QCOMPARE(runs[0].mid(1, 4), (QStringList{"status", "-vu", "--non-recursive", "--xml"}));

    QVERIFY(m_vc.svn({"unlock", "--force", "--", "edit.png", "away.png"}, shots).exitCode == 0);
    QVERIFY(m_vc.svn({"unlock", "--", "theirs.png"}, m_vc.theirs("shots")).exitCode == 0);
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // The frame-range locks of level files are read in one client call after
  // the status; only this user's range taken on this host counts as edited.
  void frameRangeLocks() {
    QVERIFY(m_vc.commitNew(m_vc.theirs(), {{"levels/x.pli", "x"}, {"levels/y.pli", "y"}}));
    QVERIFY(m_vc.setPartialLock(m_vc.theirs("levels"), "x.pli",
                                treeVcHere("them@HERE:1:4;me@HERE:5:9")));
    QVERIFY(m_vc.setPartialLock(m_vc.theirs("levels"), "y.pli", "me@elsewhere:1:2"));
    QVERIFY(m_vc.update(m_vc.mine()));
    RkDirModel::instance()->refresh(DirTreeFixture::topEntry("mine repo"));

    auto view                    = makeView();
    RkDirVersionControlNode *node = vcNode(entryPath("mine repo", "levels"));
    QVERIFY(node);
    QVERIFY(refreshAndWait(*view, node));
    node = vcNode(entryPath("mine repo", "levels"));
    const SVNStatus x = node->getVersionControlStatus("x.pli");
    QVERIFY(x.m_isPartialEdited);
    QCOMPARE(x.m_editFrom, 5u);
    QCOMPARE(x.m_editTo, 9u);
    const SVNStatus y = node->getVersionControlStatus("y.pli");
    QVERIFY(y.m_isPartialLocked);
    QVERIFY(!y.m_isPartialEdited);
    const TFilePath levels(m_vc.mine("levels"));
    QCOMPARE(int(view->getItemVersionControlStatus(node, levels + TFilePath("x.pli"))),
             int(RkItemListModel::VC_PartialEdited));
    QCOMPARE(int(view->getItemVersionControlStatus(node, levels + TFilePath("y.pli"))),
             int(RkItemListModel::VC_PartialLocked));

    QList<QStringList> proplists;
    for (const QStringList &run : readTreeVcClientLog(clientLog()))
      if (run.value(1) == "proplist") proplists << run;
    QCOMPARE(proplists.size(), 1);
    // The entries after "--": a name starting with "-" is never an option.
    const int dashes = proplists[0].indexOf("--");
    QVERIFY(dashes > 0);
    QVERIFY(proplists[0].mid(dashes + 1).contains("x.pli@"));
    QVERIFY(proplists[0].mid(dashes + 1).contains("y.pli@"));
  }

  // Each answer reaches the node its command was about: a later refresh of
  // another folder does not take it, and a node deleted meanwhile drops it.
  void answersFindTheirOwnNode() {
    QVERIFY(m_vc.commitNew(m_vc.theirs(), {{"one/1.png", "1"}, {"two/2.png", "2"},
                                           {"gone/g.png", "g"}}));
    QVERIFY(m_vc.update(m_vc.mine()));
    RkDirModel::instance()->refresh(DirTreeFixture::topEntry("mine repo"));
    auto view = makeView();
    RkDirVersionControlNode *one = vcNode(entryPath("mine repo", "one"));
    RkDirVersionControlNode *two = vcNode(entryPath("mine repo", "two"));
    QVERIFY(one && two);
    view->setRefreshVersionControlEnabled(true);
    view->refreshVersionControl(one);
    // An explicit refresh of another folder while the first runs.
    view->setCurrentNode(two);
    view->refreshCurrentVersionControlNode();
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled() &&
                                 !vcNode(entryPath("mine repo", "two"))
                                      ->getVersionControlStatus("2.png")
                                      .m_path.isEmpty(),
                             20000);
    one = vcNode(entryPath("mine repo", "one"));
    two = vcNode(entryPath("mine repo", "two"));
    QVERIFY(!one->getVersionControlStatus("1.png").m_path.isEmpty());
    QVERIFY(two->getVersionControlStatus("1.png").m_path.isEmpty());
    QVERIFY(one->getVersionControlStatus("2.png").m_path.isEmpty());
    QCOMPARE(label(one), QString("one"));
    QCOMPARE(label(two), QString("two"));

    // The node is deleted before its answer comes.
    RkDirVersionControlNode *gone = vcNode(entryPath("mine repo", "gone"));
    QVERIFY(gone);
    view->setRefreshVersionControlEnabled(true);
    view->refreshVersionControl(gone);
    QVERIFY(QDir(m_vc.mine("gone")).removeRecursively());
    RkDirModel::instance()->refresh(DirTreeFixture::topEntry("mine repo"));
    QVERIFY(!entryPath("mine repo", "gone").isValid());
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // An answer that comes while the view is hidden gives the label back and
  // lets refreshing start again.
  void answerWhileHidden() {
    auto view = makeView();
    RkDirVersionControlNode *node = vcNode(entryPath("mine repo", "shots"));
    QVERIFY(node);
    view->setRefreshVersionControlEnabled(true);
    view->refreshVersionControl(node);
    QCOMPARE(label(node), QString("Refreshing..."));
    QVERIFY(!view->refreshVersionControlEnabled());
    view->hide();
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    QCOMPARE(label(vcNode(entryPath("mine repo", "shots"))), QString("shots"));
  }

  // A refresh asked for while another runs does nothing; a folder outside
  // version control runs nothing and leaves refreshing allowed.
  void refreshWhileRunningAndOutsideVersionControl() {
    auto view = makeView();
    RkDirVersionControlNode *shots = vcNode(entryPath("mine repo", "shots"));
    RkDirVersionControlNode *a     = vcNode(entryPath("mine repo", "a"));
    QVERIFY(shots && a);
    view->setRefreshVersionControlEnabled(true);
    view->refreshVersionControl(shots);
    view->refreshVersionControl(a);
    QCOMPARE(label(a), QString("a"));
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    QCOMPARE(readTreeVcClientLog(clientLog()).size(), 1);

    // Outside version control: an unversioned folder beside the working copies.
    QFile::remove(clientLog());
    RkDirVersionControlNode plain(nullptr, L"plain",
                                  DirTreeFixture::makeFolder(m_vc.m_dir.path() + "/x"));
    view->refreshVersionControl(&plain);
    QVERIFY(view->refreshVersionControlEnabled());
    QVERIFY(!plain.isUnderVersionControl());
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(clientLog()));
  }

  // Done when: a missing folder lists the root's URL with its path from the
  // root (each name encoded) and shows its sub-folders as missing.
  void missingFolderIsListed_data() {
    QTest::addColumn<QString>("missing");     // relative to the working copy
    QTest::addColumn<QString>("urlTail");     // what follows the root's URL
    QTest::addColumn<QStringList>("listed");  // its sub-folders
    QTest::newRow("a/b") << "a/b" << "/a/b" << QStringList{"c", "d"};
    QTest::newRow("a name to encode") << "a/50% off" << "/a/50%25%20off" << QStringList{"e"};
  }
  void missingFolderIsListed() {
    QFETCH(QString, missing);
    QFETCH(QString, urlTail);
    QFETCH(QStringList, listed);
    QVERIFY(QDir(m_vc.mine(missing)).removeRecursively());
    auto view = makeView();
    RkDirVersionControlNode *a = vcNode(entryPath("mine repo", "a"));
    QVERIFY(a);
    QVERIFY(refreshAndWait(*view, a));
    const QString name = missing.section('/', -1);
    RkDirVersionControlNode *node = vcNode(entryPath("mine repo", missing));
    QVERIFY2(node, qPrintable(missing + " is no row"));
    QFile::remove(clientLog());
    QVERIFY(refreshAndWait(*view, node));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    node = vcNode(entryPath("mine repo", missing));
    QCOMPARE(label(node), name);
    QStringList children;
    for (int row = 0; row < node->getChildCount(); ++row) children << label(node->getChild(row));
    QCOMPARE(children, listed);
    QCOMPARE(int(node->getMissingFolders().size()), listed.size());

    const QList<QStringList> runs = readTreeVcClientLog(clientLog());
    QCOMPARE(runs.size(), 2);
    QCOMPARE(QDir::cleanPath(runs[0].value(0)), QDir::cleanPath(m_vc.mine()));
    QCOMPARE(runs[0].value(1), QString("info"));
    QCOMPARE(runs[1].value(1), QString("list"));
    const QString target = runs[1].value(runs[1].indexOf("--") + 1);
    QCOMPARE(target, m_vc.m_url + urlTail + "@");
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // Two missing folders listed one right after the other: each listing asks
  // for its own folder's path.
  void twoListingsAtOnce() {
    QVERIFY(QDir(m_vc.mine("a/b")).removeRecursively());
    QVERIFY(QDir(m_vc.mine("a/50% off")).removeRecursively());
    auto view = makeView();
    QVERIFY(refreshAndWait(*view, vcNode(entryPath("mine repo", "a"))));
    RkDirVersionControlNode *b   = vcNode(entryPath("mine repo", "a/b"));
    RkDirVersionControlNode *off = vcNode(entryPath("mine repo", "a/50% off"));
    QVERIFY(b && off);
    view->setRefreshVersionControlEnabled(true);
    view->refreshVersionControl(b);
    view->setCurrentNode(off);
    view->refreshCurrentVersionControlNode();
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    auto children = [](RkDirVersionControlNode *node) {
      QStringList names;
      for (const TFilePath &folder : node->getMissingFolders())
        names << folder.withoutParentDir().getQString();
      names.sort();
      return names;
    };
    QCOMPARE(children(vcNode(entryPath("mine repo", "a/b"))), (QStringList{"c", "d"}));
    QCOMPARE(children(vcNode(entryPath("mine repo", "a/50% off"))), QStringList{"e"});
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // Done when: Get on a working copy without sub-folders checks out
  // "--depth=empty" into its folder; with sub-folders it opens the Get dialog.
  void getOnRoot() {
    auto view = makeView();
    RkDirVersionControlNode *fresh = vcNode(DirTreeFixture::topEntry("fresh repo"));
    QVERIFY(fresh);
    view->setCurrentNode(fresh);
    view->setRefreshVersionControlEnabled(true);
    view->updateCurrentVersionControlNode();
    QVERIFY(m_vc.m_opened.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_freshWc + "/.svn").isDir(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    const QList<QStringList> runs = readTreeVcClientLog(clientLog());
    QVERIFY(!runs.isEmpty());
    QCOMPARE(QDir::cleanPath(runs[0].value(0)), QDir::cleanPath(m_freshWc));
    QCOMPARE(runs[0].value(1), QString("checkout"));
    QVERIFY(runs[0].contains("--depth=empty"));
    QCOMPARE(runs[0].mid(runs[0].indexOf("--") + 1, 2), (QStringList{m_vc.m_url + "@", "."}));
    QCOMPARE(label(vcNode(DirTreeFixture::topEntry("fresh repo"))), QString("fresh repo"));

    RkDirVersionControlNode *mine = vcNode(DirTreeFixture::topEntry("mine repo"));
    view->setCurrentNode(mine);
    view->updateCurrentVersionControlNode();
    QCOMPARE(m_vc.openedClasses(), QStringList{"SVNUpdateDialog"});
    QCOMPARE(m_vc.m_opened[0].workingDir, m_vc.mine() + "/");
    QCOMPARE(m_vc.m_opened[0].args, (QVariantList{QStringList(), 0, true, false, false}));

    // A working copy whose folder is gone: a warning, nothing run.
    QFile::remove(clientLog());
    RkDirVersionControlRootNode lost(nullptr, L"lost", TFilePath(m_vc.m_dir.path() + "/lost"));
    lost.setLocalPath((m_vc.m_dir.path() + "/lost").toStdWString());
    RkGui::ScriptedAnswers::clear();
    view->updateVersionControl(&lost);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The local path does not exist: " + m_vc.m_dir.path() + "/lost"});
    QCOMPARE(m_vc.m_opened.size(), 1);

    // A checkout the client refuses: the message, and refreshing allowed again.
    const QString empty = DirTreeFixture::makeFolder(m_vc.m_dir.path() + "/empty").getQString();
    RkDirVersionControlRootNode bad(nullptr, L"bad", TFilePath(empty));
    bad.setLocalPath(empty.toStdWString());
    bad.setRepositoryPath((m_vc.m_url + "/no such folder").toStdWString());
    RkGui::ScriptedAnswers::clear();
    view->updateVersionControl(&bad);
    QVERIFY(!view->refreshVersionControlEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(view->refreshVersionControlEnabled(), 20000);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("Refresh operation failed:\n"), qPrintable(asked[0]));
    QVERIFY(!QFileInfo(empty + "/.svn").exists());
  }

  // The dialogs each command opens: folder, entries and flags.
  void dialogCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("node");  // under "mine repo"
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("workingDir");  // relative to mine
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("Get on a folder") << "update" << "shots" << "SVNUpdateDialog" << "shots"
                                     << QVariantList{QStringList("."), 0, true, false, false};
    QTest::newRow("Get on a missing folder")
        << "update" << "a/b" << "SVNUpdateDialog" << ""
        << QVariantList{QStringList{"a/b", "b"}, 0, true, false, true};
    QTest::newRow("Put on a folder") << "put" << "shots" << "SVNCommitDialog" << "shots"
                                     << QVariantList{QStringList("."), true, 0};
    QTest::newRow("Delete on a folder") << "delete" << "shots" << "SVNDeleteDialog" << ""
                                        << QVariantList{QStringList("shots"), true, 0};
    QTest::newRow("Delete on the working copy") << "delete" << "" << "" << "" << QVariantList();
    QTest::newRow("Cleanup") << "cleanup" << "shots" << "SVNCleanupDialog" << "shots"
                             << QVariantList();
    QTest::newRow("Purge") << "purge" << "a" << "SVNPurgeDialog" << "a" << QVariantList();
    QTest::newRow("Put on a project")
        << "put" << "projects/p1" << "SVNCommitDialog" << "projects/p1"
        << QVariantList{QStringList{".", "p1.zmrproject"}, true, 0};
    QTest::newRow("Edit on a project")
        << "edit" << "projects/p1" << "SVNLockDialog" << "projects/p1"
        << QVariantList{QStringList{"p1.zmrproject", "SCENES"}, true, 0};
  }
  void dialogCommands() {
    QFETCH(QString, command);
    QFETCH(QString, node);
    QFETCH(QString, className);
    QFETCH(QString, workingDir);
    QFETCH(QVariantList, args);
    if (node == "a/b") {
      QVERIFY(QDir(m_vc.mine("a/b")).removeRecursively());
      auto view = makeView();
      QVERIFY(refreshAndWait(*view, vcNode(entryPath("mine repo", "a"))));
    }
    auto view  = makeView();
    const QModelIndex index = entryPath("mine repo", node);
    QVERIFY(index.isValid());
    view->setRefreshVersionControlEnabled(false);  // no automatic refresh
    view->setCurrentNode(vcNode(index));
    if (command == "update") view->updateCurrentVersionControlNode();
    if (command == "put") view->putCurrentVersionControlNode();
    if (command == "delete") view->deleteCurrentVersionControlNode();
    if (command == "cleanup") view->cleanupCurrentVersionControlNode();
    if (command == "purge") view->purgeCurrentVersionControlNode();
    if (command == "edit") view->editCurrentVersionControlNode();
    // The current project's scenes description, relative to the node.
    if (args.size() && args[0].toStringList().contains("SCENES")) {
      std::shared_ptr<TProject> project = TProjectManager::instance()->getCurrentProject();
      const TFilePath description =
          project->decode(project->getFolder(TProject::Scenes)) + TFilePath("scenes.xml");
      QStringList files = args[0].toStringList();
      files.replaceInStrings("SCENES", QDir(m_vc.mine(node)).relativeFilePath(
                                           description.getQString()));
      args[0] = files;
    }
    if (className.isEmpty()) {
      QVERIFY(m_vc.m_opened.isEmpty());
      return;
    }
    QCOMPARE(m_vc.openedClasses(), QStringList{className});
    const QString expectedDir = workingDir.isEmpty() ? m_vc.mine() : m_vc.mine(workingDir);
    QCOMPARE(QDir::cleanPath(m_vc.m_opened[0].workingDir), QDir::cleanPath(expectedDir));
    QCOMPARE(m_vc.m_opened[0].args, args);
    QCOMPARE(m_vc.m_opened[0].userName, VcBrowserFixture::me());
    QCOMPARE(m_vc.m_opened[0].parent, view.get());
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // Every command runs with the credentials of its own working copy, not
  // with those another command set last.
  void credentialsOfTheFolder() {
    auto view = makeView();
    VersionControl::instance()->setUserName(VcBrowserFixture::me());
    RkDirVersionControlNode *theirsShots = vcNode(entryPath("theirs repo", "shots"));
    QVERIFY(theirsShots);
    QVERIFY(refreshAndWait(*view, theirsShots));
    const QList<QStringList> runs = readTreeVcClientLog(clientLog());
    QVERIFY(!runs.isEmpty());
    const int user = runs[0].indexOf("--username");
    QVERIFY(user > 0);
    QCOMPARE(runs[0].value(user + 1), VcBrowserFixture::them());

    // A dialog command on theirs after the front end was set to mine.
    VersionControl::instance()->setUserName(VcBrowserFixture::me());
    view->setRefreshVersionControlEnabled(false);
    view->setCurrentNode(vcNode(entryPath("theirs repo", "shots")));
    view->putCurrentVersionControlNode();
    QCOMPARE(m_vc.openedClasses(), QStringList{"SVNCommitDialog"});
    QCOMPARE(m_vc.m_opened[0].userName, VcBrowserFixture::them());
  }

  // End to end: Put on a folder with a new file adds and commits it through
  // the dialog's svn commands.
  void putEndToEnd() {
    m_vc.m_endToEnd = true;
    QVERIFY(vcfixture::writeFile(m_vc.mine("shots/new.png"), "n"));
    auto view = makeView();
    view->setRefreshVersionControlEnabled(false);
    view->setCurrentNode(vcNode(entryPath("mine repo", "shots")));
    QStringList reported;
    QObject listener;
    connect(VersionControl::instance(), &VersionControl::commandDone, &listener,
            [&reported](const QStringList &files) { reported += files; });
    view->putCurrentVersionControlNode();
    QTRY_VERIFY_WITH_TIMEOUT(m_vc.allFinished(), 20000);
    QCOMPARE(reported, QStringList("."));
    QVERIFY(m_vc.update(m_vc.theirs()));
    QVERIFY(QFileInfo::exists(m_vc.theirs("shots/new.png")));
  }

  // The Subversion entries of the tree's menu (watching on: no refresh command).
  void contextMenu_data() {
    QTest::addColumn<QString>("entry");  // "label" or "label/relative"
    QTest::addColumn<QString>("lockFirst");  // a file of the folder locked by me first
    QTest::addColumn<QStringList>("expected");
    const QStringList folderEntries{"Get", "Put...", "Delete", "|", "Refresh", "|", "Cleanup",
                                    "Purge"};
    QTest::newRow("working copy")
        << "mine repo" << "" << QStringList{"Get", "Put...", "|", "Refresh", "|", "Cleanup", "Purge"};
    QTest::newRow("folder") << "mine repo/shots" << "" << folderEntries;
    QTest::newRow("missing folder") << "mine repo/a/b" << "" << QStringList{"Get", "|", "Refresh"};
    QTest::newRow("project") << "mine repo/projects/p1" << "" << QStringList("Edit") + folderEntries;
    QTest::newRow("project, edited by me")
        << "mine repo/projects/p1" << "p1.zmrproject" << QStringList("Unlock") + folderEntries;
  }
  void contextMenu() {
    QFETCH(QString, entry);
    QFETCH(QString, lockFirst);
    QFETCH(QStringList, expected);
    auto view = makeView();
    view->setRefreshVersionControlEnabled(false);
    if (entry.endsWith("a/b")) {
      QVERIFY(QDir(m_vc.mine("a/b")).removeRecursively());
      QVERIFY(refreshAndWait(*view, vcNode(entryPath("mine repo", "a"))));
      view->setRefreshVersionControlEnabled(false);
    }
    if (entry.contains("projects")) {
      if (!lockFirst.isEmpty()) QVERIFY(m_vc.lock(m_vc.mine("projects/p1"), lockFirst));
      QVERIFY(refreshAndWait(*view, vcNode(entryPath("mine repo", "projects/p1"))));
      view->setRefreshVersionControlEnabled(false);
    }
    const QModelIndex index = entryPath(entry.section('/', 0, 0), entry.section('/', 1));
    QVERIFY(index.isValid());
    view->setCurrentNode(vcNode(index));
    QCOMPARE(contextMenuAt(*view, view->currentIndex()), expected);
    if (!lockFirst.isEmpty())
      QVERIFY(m_vc.svn({"unlock", "--", lockFirst}, m_vc.mine("projects/p1")).exitCode == 0);
    QVERIFY(m_vc.update(m_vc.mine()));
  }

  // A working-copy folder made current refreshes its status by itself.
  void automaticRefreshOnCurrentNode() {
    QVERIFY(m_vc.commitNew(m_vc.theirs(), {{"auto/z.png", "z"}}));
    QVERIFY(m_vc.update(m_vc.mine()));
    RkDirModel::instance()->refresh(DirTreeFixture::topEntry("mine repo"));
    auto view = makeView();
    view->setRefreshVersionControlEnabled(true);
    view->setCurrentNode(vcNode(entryPath("mine repo", "auto")));
    QTRY_VERIFY_WITH_TIMEOUT(!vcNode(entryPath("mine repo", "auto"))
                                  ->getVersionControlStatus("z.png")
                                  .m_path.isEmpty(),
                             20000);
  }
};

DIRTREE_TEST_MAIN(DirTreeViewVcTest)
#include "tst_dirtreeview_vc.moc"
// The fixture's moc output comes with tst_browsermenu_svn, in the same program.
