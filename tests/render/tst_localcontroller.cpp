#include "../platform/scenemodel/renderscenefixture.h"

#include "localtaskcontroller.h"
#include "tlevelset.h"
#include "texception.h"
#include "tiio.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

const int kRenderTimeoutMs = 120000;

}  // namespace

// Batch tasks run by the controller of this machine with the real
// command-line renderer on scene files written here.
class TestLocalController : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }

  // The fixture's scene with its levels saved as picture sequences beside it;
  // rows extra rows repeat the drawings and camera (width x height) grows the frames.
  TFilePath writeScene(const QString &name, int rows, int width, int height) {
    auto scene   = RenderSceneFixture::makeScene();
    TXsheet *xsh = scene->getXsheet();
    RenderSceneFixture::setCameraRes(xsh, width, height);
    TLevelSet *levels = scene->getLevelSet();
    for (int i = 0; i < levels->getLevelCount(); ++i) {
      TXshSimpleLevel *sl = levels->getLevel(i)->getSimpleLevel();
      sl->setPath(TFilePath(path(name + "_" + QString::fromStdWString(sl->getName()) + "..png")));
      sl->setDirtyFlag(true);
      sl->save();
    }
    for (int r = 3; r < rows; ++r)
      for (int c = 0; c < 2; ++c) xsh->setCell(r, c, xsh->getCell(r % 3, c));
    const TFilePath scenePath(path(name + ".zmr"));
    scene->save(scenePath);
    return scenePath;
  }

  static TFarmTask renderTask(const TFilePath &scene, const QString &outputFolder, int from,
                              int to) {
    QDir().mkpath(outputFolder);
    return TFarmTask(TaskId(), "render", scene,
                     TFilePath(outputFolder + "/shot..png"), from, to, 1, 1, 1, 50, true);
  }

  static QStringList outputFiles(const QString &folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void sceneFileIsReadable() {
    // The tasks below are only as good as the scene they render.
    const TFilePath scenePath = writeScene("check", 4, 64, 32);
    KravoScene scene;
    scene.load(scenePath);
    QCOMPARE(scene.getFrameCount(), 4);
    QVERIFY(scene.getXsheet()->getCell(3, 0).getImage(false));
  }

  void tasksRunThroughWaitingRunningCompleted() {
    const TFilePath scenePath = writeScene("small", 3, 64, 32);
    LocalTaskController controller;
    controller.setRenderProgram(QUILBO_RENDER_PROGRAM);
    controller.setMaxRunningTasks(2);
    std::map<QString, QList<TaskState>> states;
    connect(&controller, &LocalTaskController::taskChanged, this, [&](const QString &id) {
      TFarmTask task;
      if (!controller.queryTaskInfo(id, task)) return;
      QList<TaskState> &seen = states[id];
      if (seen.isEmpty() || seen.last() != task.m_status) seen.append(task.m_status);
    });

    const QString outA = path("outA"), outB = path("outB");
    const TaskId a = controller.addTask(renderTask(scenePath, outA, 1, 2), false);
    // The second may run beside the first, but waits for it.
    TFarmTask second = renderTask(scenePath, outB, 2, 3);
    second.getDependencies()->add(a);
    const TaskId b = controller.addTask(second, false);
    QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);

    TFarmTask taskA, taskB;
    auto done = [&](const TaskId &id, TFarmTask &task) {
      return controller.queryTaskInfo(id, task) &&
             (task.m_status == Completed || task.m_status == Aborted);
    };
    QTRY_VERIFY_WITH_TIMEOUT(done(a, taskA), kRenderTimeoutMs);
    // Past a failed first task the second would wait for ever.
    QVERIFY2(taskA.m_status == Completed, qPrintable(controller.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(done(b, taskB), kRenderTimeoutMs);
    const QList<TaskState> expected{Waiting, Running, Completed};
    QVERIFY2(states[a] == expected, qPrintable(controller.errorString()));
    QVERIFY2(states[b] == expected, qPrintable(controller.errorString()));

    QCOMPARE(outputFiles(outA), QStringList({"shot.0001.png", "shot.0002.png"}));
    QCOMPARE(outputFiles(outB), QStringList({"shot.0002.png", "shot.0003.png"}));
    QCOMPARE(taskA.m_successfulSteps, 2);
    QCOMPARE(taskA.m_stepCount, 2);
    QCOMPARE(taskA.m_failedSteps, 0);
    QVERIFY(taskA.m_startDate.isValid() && taskA.m_completionDate >= taskA.m_startDate);
    QVERIFY(taskB.m_startDate >= taskA.m_completionDate);
  }

  void stoppedTaskIsAbortedAndLeavesNoPartialFile() {
    // Big frames, many of them: the render is still going when it is stopped.
    const TFilePath scenePath = writeScene("long", 300, 1920, 1080);
    const QString out         = path("outLong");
    LocalTaskController controller;
    controller.setRenderProgram(QUILBO_RENDER_PROGRAM);
    const TaskId id = controller.addTask(renderTask(scenePath, out, 0, 0), false);
    TFarmTask task;
    QTRY_VERIFY_WITH_TIMEOUT(controller.queryTaskInfo(id, task) &&
                                 (task.m_successfulSteps >= 1 ||
                                  (task.m_status != Running && task.m_status != Waiting)),
                             kRenderTimeoutMs);
    QVERIFY2(task.m_status == Running, qPrintable(controller.errorString()));

    QVERIFY(controller.abortTask(id));
    QVERIFY(controller.queryTaskInfo(id, task));
    QCOMPARE(task.m_status, Aborted);
    QVERIFY(task.m_completionDate.isValid());
    // The pictures finished before the stop stay, whole; nothing is left
    // half-written, under a temporary name or the final one.
    for (const QString &name : outputFiles(out)) {
      QVERIFY2(name.endsWith(".png"), qPrintable(name));
      QVERIFY2(!QImage(QDir(out).filePath(name)).isNull(), qPrintable(name));
    }
    std::vector<ServerInfo> servers;
    QVERIFY(controller.getServers(servers));
    QCOMPARE(servers.at(0).m_state, Ready);
  }

  void failedRenderIsAborted() {
    LocalTaskController controller;
    controller.setRenderProgram(QUILBO_RENDER_PROGRAM);
    const QString out = path("outMissing");
    const TaskId id =
        controller.addTask(renderTask(TFilePath(path("missing.zmr")), out, 1, 2), false);
    TFarmTask task;
    QTRY_VERIFY_WITH_TIMEOUT(controller.queryTaskInfo(id, task) && task.m_status == Aborted,
                             kRenderTimeoutMs);
    QVERIFY(task.m_failedSteps > 0);
    QVERIFY(!controller.errorString().isEmpty());
    QVERIFY(outputFiles(out).isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestLocalController)
#include "tst_localcontroller.moc"
