// Clearing the cache folder, and the outputs folder emptied at exit: what is
// offered, what goes, and that links are removed without being followed.

#include "commandmanager.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "mainwindow.h"
#include "preferences.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tfilepath.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class ClearCacheTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window = nullptr;

  QString cache(const QString &name = QString()) const {
    return name.isEmpty() ? m_dir.filePath("cache") : m_dir.filePath("cache/" + name);
  }
  QString outside(const QString &name) const { return m_dir.filePath("outside/" + name); }
  KravoScene *scene() const { return TApp::instance()->getCurrentScene()->getScene(); }
  QString sceneFolder() const { return scene()->getTemporaryFolder().getQString(); }

  static void makeFile(const QString &path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  static void makeDir(const QString &path) { QVERIFY(QDir().mkpath(path)); }
  static void makeLink(const QString &target, const QString &link) {
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    QVERIFY(QFile::link(target, link));
  }
  static bool exists(const QString &path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
  }

  static QString question(const QStringList &lines) {
    QString text = "Deleting the following items:\n";
    for (const QString &line : lines) text += line + "\n";
    return text +
           "\nAre you sure?\n\nN.B. Make sure you are not running another process of Quilbo,\n"
           "or you may delete necessary files for it.";
  }

  void clear() { QVERIFY(CommandManager::instance()->execute("MI_ClearCacheFolder")); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    QVERIFY(TEnv::setArgPathValue("CACHEROOT", cache().toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    RoomPanelFactory::install();
    m_window = new MainWindow();
    QVERIFY(scene()->getTemporaryFolder().getParentDir() == TFilePath(cache("temp")));
  }

  void cleanupTestCase() { delete m_window; }

  // A cache holding only this process's folder and the untitled scene's one.
  void init() {
    RkGui::ScriptedAnswers::clear();
    QDir(cache()).removeRecursively();
    QDir(m_dir.filePath("outside")).removeRecursively();
    scene()->clear();
    makeFile(cache(QString::number(TSystem::getProcessId()) + "/image.tlv"));
    makeFile(sceneFolder() + "/drawing.pli");
  }

  void nothingToClear_data() {
    QTest::addColumn<bool>("cacheExists");
    QTest::newRow("own folders only") << true;
    QTest::newRow("no cache folder") << false;
  }

  void nothingToClear() {
    QFETCH(bool, cacheExists);
    if (!cacheExists) QVERIFY(QDir(cache()).removeRecursively());
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"There are no unused items in the cache folder."});
    if (cacheExists) QVERIFY(exists(sceneFolder() + "/drawing.pli"));
  }

  void sevenItemsListFiveThenACount_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << 1;
    QTest::newRow("Cancel") << 2;
    QTest::newRow("closed") << 0;
  }

  void sevenItemsListFiveThenACount() {
    QFETCH(int, answer);
    const QStringList dirs  = {"a-dir", "c-dir", "g-dir"};
    const QStringList files = {"b.txt", "d.txt", "e.txt", "f.txt"};
    for (const QString &name : dirs) makeFile(cache(name + "/inside.txt"));
    for (const QString &name : files) makeFile(cache(name));

    RkGui::ScriptedAnswers::push(answer);
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{question({"   <DIR> a-dir", "   b.txt", "   <DIR> c-dir", "   d.txt",
                                   "   e.txt", "   ... and 2 more items"})});
    for (const QString &name : dirs + files) QCOMPARE(exists(cache(name)), answer != 1);
    QVERIFY(exists(cache(QString::number(TSystem::getProcessId()) + "/image.tlv")));
    QVERIFY(exists(sceneFolder() + "/drawing.pli"));
  }

  // With an untitled scene the rest of "temp" is offered item by item; the
  // scene's own folder never is.
  void theUntitledScenesFolderIsKept() {
    makeFile(cache("temp/stray.txt"));
    makeFile(cache("temp/untitled-1-1/old.pli"));
    makeFile(cache("temp/saved-as/scene.zmr"));
    // An untitled scene that has a path keeps the folder of that path too.
    scene()->setScenePath(TFilePath(cache("temp/saved-as/scene.zmr")));
    scene()->setUntitled();

    RkGui::ScriptedAnswers::push(1);
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{question({"   temp/stray.txt", "   <DIR> temp/untitled-1-1"})});
    QVERIFY(!exists(cache("temp/stray.txt")));
    QVERIFY(!exists(cache("temp/untitled-1-1")));
    QVERIFY(exists(cache("temp/saved-as/scene.zmr")));
    QVERIFY(exists(sceneFolder() + "/drawing.pli"));
  }

  void aSavedScenesTempGoesWhole() {
    makeFile(cache("temp/stray.txt"));
    scene()->setScenePath(TFilePath(m_dir.filePath("stuff/projects/sandbox/scenes/a.zmr")));

    RkGui::ScriptedAnswers::push(1);
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{question({"   <DIR> temp"})});
    QVERIFY(!exists(cache("temp")));
  }

  // A link is removed as a link: what it points to, outside the cache,
  // stays whole. A linked "temp" is not entered either.
  void linksAreNotFollowed() {
    makeFile(outside("folder/keep.txt"));
    makeFile(outside("file.txt"));
    makeFile(outside("temp/mine.txt"));
    makeLink(outside("folder"), cache("folder-link"));
    makeLink(outside("file.txt"), cache("file-link"));
    makeLink(outside("folder"), cache("real/inner-link"));
    makeFile(cache("real/own.txt"));

    RkGui::ScriptedAnswers::push(1);
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{question({"   file-link", "   folder-link", "   <DIR> real"})});
    for (const char *name : {"file-link", "folder-link", "real"}) QVERIFY(!exists(cache(name)));
    QVERIFY(exists(outside("folder/keep.txt")));
    QVERIFY(exists(outside("file.txt")));

    // Untitled, with "temp" a link out of the cache.
    RkGui::ScriptedAnswers::clear();
    QVERIFY(QDir(cache("temp")).removeRecursively());
    makeLink(outside("temp"), cache("temp"));
    clear();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"There are no unused items in the cache folder."});
    QVERIFY(exists(outside("temp/mine.txt")));
  }

  // Each failure is told and the others still go.
  void aFailedDeletionIsReportedAndTheRestGoes() {
    if (geteuid() == 0) QSKIP("File permissions do not bind the superuser");
    makeFile(cache("a-locked/sub/file.txt"));
    makeFile(cache("b.txt"));
    QVERIFY(QFile::setPermissions(cache("a-locked/sub"), QFile::ReadOwner | QFile::ExeOwner));
    RkGui::ScriptedAnswers::push(1);
    clear();
    QFile::setPermissions(cache("a-locked/sub"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[1].startsWith("Can't delete " + cache("a-locked") + " : "));
    QVERIFY(asked[1].size() > QString("Can't delete " + cache("a-locked") + " : ").size());
    QVERIFY(!exists(cache("b.txt")));
  }

  // Last: closing empties the outputs folder; a link in it goes, what it
  // points to stays.
  void closingEmptiesOutputsWithoutFollowingLinks() {
    const QString outputs = m_dir.filePath("stuff/outputs");
    makeFile(outputs + "/render.png");
    makeFile(outside("renders/keep.png"));
    makeFile(outside("single.png"));
    makeLink(outside("renders"), outputs + "/renders-link");
    makeLink(outside("single.png"), outputs + "/single-link.png");
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);

    QVERIFY(m_window->close());
    QVERIFY(!exists(outputs + "/render.png"));
    QVERIFY(!exists(outputs + "/single-link.png"));
    QVERIFY(exists(outside("renders/keep.png")));
    QVERIFY(exists(outside("single.png")));
  }
};

QTEST_MAIN(ClearCacheTest)
#include "tst_e1_clearcache.moc"
