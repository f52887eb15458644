// The batch task list: render tasks made from a scene's output settings,
// cleanup tasks, files that cannot give a task, the "zmrbat" list file, the
// Tasks panel's tree, and render and cleanup tasks run by the local controller.

#include "../platform/cleanup/scanscene.h"
#include "../platform/scenemodel/renderscenefixture.h"

#include "batches.h"
#include "localtaskcontroller.h"
#include "tasksviewer.h"

#include "tenv.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tsceneproperties.h"
#include "tsystem.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// The fields a list file keeps of a task, as one line per field.
QStringList batchesTestFields(const TFarmTask &task) {
  QStringList deps;
  for (int i = 0; i < task.getDependencies()->getTaskCount(); ++i)
    deps << task.getDependencies()->getTaskId(i);
  return {"id " + task.m_id,
          "name " + task.m_name,
          "scene " + task.m_taskFilePath.getQString(),
          "output " + task.m_outputPath.getQString(),
          QString("frames %1-%2 step %3 shrink %4 chunk %5")
              .arg(task.m_from)
              .arg(task.m_to)
              .arg(task.m_step)
              .arg(task.m_shrink)
              .arg(task.m_chunkSize),
          QString("priority %1").arg(task.m_priority),
          "user " + task.m_user + "@" + task.m_hostName,
          QString("composer %1").arg(task.m_isComposerTask),
          "depends " + deps.join(',')};
}

}  // namespace

class BatchesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  BatchesController *batches() { return BatchesController::instance(); }
  QString path(const QString &name) const { return m_dir.filePath(name); }

  // A scene of `rows` rows (the fixture's two levels, written beside it)
  // rendering to <folder>/out/shot..png with the given output settings.
  TFilePath writeScene(const QString &name, int rows, int r0, int r1, int step, int shrink) {
    std::unique_ptr<KravoScene> scene = RenderSceneFixture::makeScene();
    scene->setProject(m_project);
    TXsheet *xsh = scene->getXsheet();
    for (int r = 3; r < rows; ++r)
      for (int c = 0; c < 2; ++c) xsh->setCell(r, c, xsh->getCell(r % 3, c));
    TLevelSet *levels = scene->getLevelSet();
    for (int i = 0; i < levels->getLevelCount(); ++i) {
      TXshSimpleLevel *sl = levels->getLevel(i)->getSimpleLevel();
      const TFilePath levelPath(path(name + "_" + QString::fromStdWString(sl->getName()) + "..png"));
      sl->setPath(levelPath);
      sl->save(levelPath);
    }
    TOutputProperties *op = scene->getProperties()->getOutputProperties();
    op->setPath(TFilePath(path(name + "_out/shot..png")));
    op->setRange(r0, r1, step);
    op->setShrink(shrink);
    const TFilePath scenePath(path(name + ".zmr"));
    scene->save(scenePath);
    return scenePath;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(path("profile"));
    initImageIo();
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(path("proj")) + "proj.zmrproject"));
    // No panel was ever built.
    QVERIFY(!batches()->getTasksTree());
  }
  void init() {
    batches()->removeAllTasks();
    batches()->setDirtyFlag(false);
  }

  // The task takes the scene's output path, range (1-based, clipped to the
  // scene), step and shrink; without a range the whole scene.
  void composerTaskFromScene_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("shrink");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("whole scene") << 0 << -1 << 1 << 1 << 1 << 6;
    QTest::newRow("range, step, shrink") << 1 << 4 << 2 << 2 << 2 << 5;
    QTest::newRow("range past the end") << 3 << 20 << 1 << 3 << 4 << 6;
  }
  void composerTaskFromScene() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, step);
    QFETCH(int, shrink);
    QFETCH(int, from);
    QFETCH(int, to);
    const TFilePath scenePath = writeScene("shot", 6, r0, r1, step, shrink);
    batches()->addTask(TFarmTask("earlier"));

    QString error;
    QVERIFY2(batches()->addComposerTask(scenePath, &error), qPrintable(error));
    QCOMPARE(batches()->getTaskCount(), 2);
    QVERIFY(batches()->isDirty());
    const TFarmTask *task = batches()->getTask(batches()->getTaskIds().last());
    QVERIFY(task);
    QCOMPARE(task->m_id, QString("2"));
    QCOMPARE(task->m_name, QString("shot"));
    QCOMPARE(task->m_taskFilePath, scenePath);
    QCOMPARE(task->m_outputPath, TFilePath(path("shot_out/shot..png")));
    QCOMPARE(task->m_from, from);
    QCOMPARE(task->m_to, to);
    QCOMPARE(task->m_step, step);
    QCOMPARE(task->m_shrink, shrink);
    QVERIFY(task->m_isComposerTask);
    QCOMPARE(task->m_user, TSystem::getUserName());
    QCOMPARE(task->m_hostName, TSystem::getHostName());
    QCOMPARE(task->m_status, Suspended);
  }

  // The next free numeric id, however the others were numbered.
  void cleanupTaskTakesNextFreeId() {
    const TFilePath scenePath = writeScene("clean", 4, 0, -1, 1, 1);
    TFarmTask seven("seven");
    seven.m_id = "7";
    TFarmTask named("named");
    named.m_id = "final";
    batches()->addTask(seven);
    batches()->addTask(named);
    QVERIFY(batches()->addCleanupTask(scenePath));
    const TFarmTask *task = batches()->getTask("8");
    QVERIFY(task);
    QVERIFY(!task->m_isComposerTask);
    QCOMPARE(task->m_priority, 50);
    QCOMPARE(task->m_taskFilePath, scenePath);
    QCOMPARE(task->m_user, TSystem::getUserName());
    QCOMPARE(task->m_hostName, TSystem::getHostName());
    QCOMPARE(batches()->getTaskIds(), QStringList({"7", "final", "8"}));
  }

  // A file that gives no task adds nothing, and the reason names it.
  void unreadableFilesAddNothing_data() {
    QTest::addColumn<bool>("cleanup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // none: the file is missing
    QTest::newRow("render, missing scene") << false << "missing.zmr" << QByteArray();
    QTest::newRow("cleanup, missing scene") << true << "missing.zmr" << QByteArray();
    QTest::newRow("render, damaged scene") << false << "damaged.zmr" << QByteArray("<scene><x");
    QTest::newRow("render, not a scene") << false << "picture.png" << QByteArray("png");
    QTest::newRow("cleanup, not a scene") << true << "picture.png" << QByteArray("png");
  }
  void unreadableFilesAddNothing() {
    QFETCH(bool, cleanup);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path("bad/" + name);
    QDir().mkpath(path("bad"));
    QFile::remove(file);
    if (!content.isEmpty()) {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(content);
    }
    QString error;
    const bool added = cleanup ? batches()->addCleanupTask(TFilePath(file), &error)
                               : batches()->addComposerTask(TFilePath(file), &error);
    QVERIFY(!added);
    QCOMPARE(batches()->getTaskCount(), 0);
    QVERIFY(!batches()->isDirty());
    QVERIFY2(error.contains(name), qPrintable(error));
  }

  // Saved, emptied and loaded back, the list is the same, dependencies
  // included; a file that is no list changes nothing.
  void listFileRoundTrip() {
    TFarmTask first("4", "first", TFilePath(path("a.zmr")), TFilePath(path("out/a..png")), 2, 9,
                    3, 2, 4, 70, true);
    first.m_user     = "anna";
    first.m_hostName = "desk";
    TFarmTask second("5", "second", TFilePath(path("b.zmr")), TFilePath(), 1, 12, 1, 1, 12, 50,
                     false);
    second.getDependencies()->add("4");
    batches()->addTask(first);
    batches()->addTask(second);
    QStringList saved;
    for (const QString &id : batches()->getTaskIds()) saved << batchesTestFields(*batches()->getTask(id));

    const TFilePath listPath(path("lists/two.zmrbat"));
    QDir().mkpath(path("lists"));
    batches()->save(listPath);
    QVERIFY(!batches()->isDirty());
    QCOMPARE(batches()->getListPath(), listPath);
    QVERIFY(!QFile::exists(listPath.getQString() + ".tmp"));

    batches()->removeAllTasks();
    QCOMPARE(batches()->getTaskCount(), 0);
    batches()->load(listPath);
    QStringList loaded;
    for (const QString &id : batches()->getTaskIds()) loaded << batchesTestFields(*batches()->getTask(id));
    QCOMPARE(loaded, saved);
    QVERIFY(!batches()->isDirty());

    // The copy kept for the next run holds the same list.
    const TFilePath working = BatchesController::getWorkingListPath();
    const QString kept      = path("lists/kept.zmrbat");
    QVERIFY(QFile::copy(working.getQString(), kept));
    batches()->removeAllTasks();
    batches()->load(TFilePath(kept));
    loaded.clear();
    for (const QString &id : batches()->getTaskIds()) loaded << batchesTestFields(*batches()->getTask(id));
    QCOMPARE(loaded, saved);

    QFile notAList(path("lists/scene.zmrbat"));
    QVERIFY(notAList.open(QIODevice::WriteOnly));
    notAList.write("<scene/>");
    notAList.close();
    for (const QString &bad : {path("lists/scene.zmrbat"), path("lists/missing.zmrbat")}) {
      QVERIFY_EXCEPTION_THROWN(batches()->load(TFilePath(bad)), TException);
      QCOMPARE(batches()->getTaskCount(), 2);
    }
  }

  // The panel's tree is known while the panel lives, and only then.
  void tasksPanelLeavesNoDanglingTree() {
    batches()->addTask(TFarmTask("one"));
    auto viewer = std::make_unique<TasksViewer>();
    QAbstractItemModel *tree = batches()->getTasksTree();
    QVERIFY(tree);
    QCOMPARE(tree->rowCount(), 1);
    batches()->addTask(TFarmTask("two"));
    QCOMPARE(tree->rowCount(), 2);
    viewer.reset();
    QVERIFY(!batches()->getTasksTree());
    // The list outlives the panel.
    batches()->addTask(TFarmTask("three"));
    QCOMPARE(batches()->getTaskCount(), 3);
  }

  // The properties pane edits the selected task and marks the list modified.
  void panelEditsTheSelectedTask() {
    batches()->addTask(TFarmTask("one"));
    const TaskId second = batches()->addTask(TFarmTask("two"));
    batches()->setDirtyFlag(false);
    TasksViewer viewer;
    auto *tree = viewer.findChild<QTreeView *>("tasksTree");
    auto *priority = viewer.findChild<QSpinBox *>("taskPriority");
    auto *dependencies = viewer.findChild<QListWidget *>("taskDependencies");
    QVERIFY(tree && priority && dependencies);
    tree->setCurrentIndex(tree->model()->index(1, 0));
    QCOMPARE(dependencies->count(), 1);
    priority->setValue(80);
    dependencies->item(0)->setCheckState(Qt::Checked);
    const TFarmTask *task = batches()->getTask(second);
    QCOMPARE(task->m_priority, 80);
    QCOMPARE(task->getDependencies()->getTaskCount(), 1);
    QCOMPARE(task->getDependencies()->getTaskId(0), batches()->getTaskIds().first());
    QVERIFY(batches()->isDirty());
    QCOMPARE(tree->model()->index(1, 3).data().toString(), QString("80"));
  }

  // Started, the task renders through the command-line renderer and
  // completes; a long one stopped is aborted with no broken picture left.
  void taskRunsOnThisMachine() {
    auto *local = dynamic_cast<LocalTaskController *>(batches()->getController());
    QVERIFY(local);
    if (!local->isListening()) QSKIP("the local task controller cannot run tasks in this build");
    local->setRenderProgram(QUILBO_RENDER_PROGRAM);

    const TFilePath shortScene = writeScene("short", 3, 0, -1, 1, 1);
    QVERIFY(batches()->addComposerTask(shortScene));
    const QString id = batches()->getTaskIds().last();
    QString error;
    QVERIFY2(batches()->startTask(id, &error), qPrintable(error));
    QVERIFY(batches()->getTask(id)->m_status == Waiting ||
            batches()->getTask(id)->m_status == Running);
    QTRY_VERIFY_WITH_TIMEOUT((batches()->update(), batches()->getTask(id)->m_status == Completed),
                             60000);
    QCOMPARE(batches()->getTask(id)->m_successfulSteps, 3);
    QCOMPARE(QDir(path("short_out")).entryList({"shot.*.png"}, QDir::Files),
             QStringList({"shot.0001.png", "shot.0002.png", "shot.0003.png"}));

    const TFilePath longScene = writeScene("long", 3000, 0, -1, 1, 1);
    QVERIFY(batches()->addComposerTask(longScene));
    const QString longId = batches()->getTaskIds().last();
    QVERIFY(batches()->startTask(longId));
    QTRY_VERIFY_WITH_TIMEOUT((batches()->update(), batches()->getTask(longId)->m_status == Running),
                             30000);
    QVERIFY2(batches()->stopTask(longId, &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT((batches()->update(), batches()->getTask(longId)->m_status), Aborted,
                              10000);
    const QDir out(path("long_out"));
    QVERIFY(out.entryList({"*.tmp", "*.tmp.*"}, QDir::Files).isEmpty());
    for (const QString &name : out.entryList({"shot.*.png"}, QDir::Files))
      QVERIFY2(!QImage(out.filePath(name)).isNull(), qPrintable(name));
  }

  // A cleanup task cleans the scene's scans through the command-line
  // program and completes, a step for each frame, with the cleaned level written.
  void cleanupTaskRunsOnThisMachine() {
    auto *local = dynamic_cast<LocalTaskController *>(batches()->getController());
    QVERIFY(local);
    if (!local->isListening()) QSKIP("the local task controller cannot run tasks in this build");
    local->setRenderProgram(QUILBO_RENDER_PROGRAM);

    QVERIFY(QDir().mkpath(path("scans")));
    const TFilePath scene = ScanScene::write(path("scans"), 4);
    QVERIFY(!scene.isEmpty());
    QVERIFY(batches()->addCleanupTask(scene));
    const QString id = batches()->getTaskIds().last();
    QString error;
    QVERIFY2(batches()->startTask(id, &error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT((batches()->update(), batches()->getTask(id)->m_status == Completed ||
                                                       batches()->getTask(id)->m_status == Aborted),
                             60000);
    QCOMPARE(batches()->getTask(id)->m_status, Completed);
    QCOMPARE(batches()->getTask(id)->m_successfulSteps, 4);
    QCOMPARE(ScanScene::readCleaned(TFilePath(path("scans/out/A.wbn")))->getFrameCount(), 4);
  }
};

QTEST_MAIN(BatchesTest)
#include "tst_batches.moc"
