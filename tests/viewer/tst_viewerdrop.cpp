// Files dropped on the scene viewer: what the drag may carry, and the load of
// the project's pictures at the current cell in one undo step.

#include "viewerkeysfixture.h"

#include "dialogs.h"
#include "iocommand.h"
#include "tlevelset.h"
#include "tiio.h"
#include "tproject.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

class ViewerDropTest : public QObject {
  Q_OBJECT

  ViewerKeysFixture f;
  QTemporaryDir m_root;
  std::unique_ptr<QTemporaryDir> m_dir;

  static TApp *app() { return TApp::instance(); }
  QString path(const QString &relative) const { return m_dir->filePath(relative); }

  // A small picture in the project folder.
  QString picture(const QString &relative, Qt::GlobalColor color) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    return image.save(path(relative)) ? path(relative) : QString();
  }

  static QMimeData *urlData(const QStringList &paths) {
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths) urls << (p.contains("://") ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
  }

  bool dragEnter(const QStringList &paths) {
    std::unique_ptr<QMimeData> data(urlData(paths));
    QDragEnterEvent event(QPoint(40, 30), Qt::CopyAction | Qt::MoveAction, data.get(),
                          Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(f.m_viewer, &event);
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
  }
  // Qt delivers a drop to the widget that accepted the drag's entry, so a
  // drop the viewer refused on entry never reaches it.
  bool drop(const QStringList &paths) {
    if (!dragEnter(paths)) return false;
    std::unique_ptr<QMimeData> data(urlData(paths));
    QDropEvent event(QPointF(40, 30), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                     Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(f.m_viewer, &event);
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
  }
  QString column(int col) const { return XsheetText::get(f.xsh(), col); }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    QVERIFY(QDir().mkpath(m_root.filePath("stuff/config")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_root.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("QUILBOPROJECTS", m_root.filePath("projects").toStdString()));
    f.initProgram();
    initImageIo();
    IoCmd::installLoadResources();
  }
  void cleanupTestCase() {
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    f.dropTool();
    f.cleanupProgram();
  }
  // A project "proj" with its scene current, frame 2 of column 0 current.
  void init() {
    RkGui::ScriptedAnswers::clear();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    const TFilePath project(path("proj/proj.zmrproject"));
    QVERIFY(TProject().save(project));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(project));
    f.newSceneWithTool();
    f.m_scene->setScenePath(TFilePath(path("proj/scenes/shot.zmr")));
    f.frame()->setFrame(2);
    QVERIFY(f.openViewer(QSize(800, 600), false));
    // Qt hands drags only to widgets that take drops; the viewer does from
    // its construction on.
    f.m_viewer->setAcceptDrops(true);
  }
  void cleanup() { f.closeViewer(); }

  // Only local folders and files of known types may be dragged in.
  void whatMayBeDragged_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two pictures") << QStringList{"proj/a.png", "proj/b.png"} << true;
    QTest::newRow("a folder") << QStringList{"proj"} << true;
    QTest::newRow("a text file") << QStringList{"proj/a.png", "proj/notes.txt"} << false;
    QTest::newRow("a remote picture") << QStringList{"https://example.invalid/a.png"} << false;
  }
  void whatMayBeDragged() {
    QFETCH(QStringList, paths);
    QFETCH(bool, accepted);
    QStringList full;
    for (const QString &p : paths) full << (p.contains("://") ? p : path(p));
    QCOMPARE(dragEnter(full), accepted);
  }

  // The project's a.png and b.png dropped load at the current cell, each in
  // a column, and one undo takes both away.
  void droppedPicturesLoadInOneStep() {
    const QString a = picture("proj/drawings/a.png", Qt::red);
    const QString b = picture("proj/drawings/b.png", Qt::blue);
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const int history = TUndoManager::manager()->getHistoryCount();

    QVERIFY(drop({a, b}));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
    QVERIFY(f.m_scene->getLevelSet()->getLevel(L"a"));
    QVERIFY(f.m_scene->getLevelSet()->getLevel(L"b"));
    const QString column0 = column(0), column1 = column(1);
    QVERIFY2(column0.startsWith(". . a"), qPrintable(column0));
    QVERIFY2(column1.startsWith(". . b"), qPrintable(column1));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), history + 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(column(0), QString());
    QCOMPARE(column(1), QString());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(column(0), column0);
    QCOMPARE(column(1), column1);
  }

  // A frozen viewer takes no drops.
  void frozenViewerTakesNoDrop() {
    const QString a = picture("proj/drawings/a.png", Qt::red);
    f.m_viewer->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    QVERIFY(!dragEnter({a}));
    QVERIFY(!drop({a}));
    QCOMPARE(column(0), QString());
  }
};

QTEST_MAIN(ViewerDropTest)
#include "tst_viewerdrop.moc"
