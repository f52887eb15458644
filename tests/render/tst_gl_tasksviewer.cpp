// The Tasks panel with two tasks, the first selected, as the user sees it;
// the picture is kept as tasksviewerscreenshot.png in the test's folder.

#include "batches.h"
#include "tasksviewer.h"

#include "tenv.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QtTest>

class TasksViewerScreenshotTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }

  void showsTheTasksAndTheSelectedOne() {
    BatchesController *batches = BatchesController::instance();
    TFarmTask render(TaskId(), "shot_010", TFilePath(m_dir.filePath("shot_010.zmr")),
                     TFilePath(m_dir.filePath("out/shot_010..png")), 1, 48, 1, 1, 48, 50, true);
    render.m_stepCount = 48;
    TFarmTask cleanup(TaskId(), "shot_020", TFilePath(m_dir.filePath("shot_020.zmr")),
                      TFilePath(), 1, 24, 1, 1, 24, 50, false);
    cleanup.m_stepCount = 24;
    const TaskId first = batches->addTask(render);
    batches->addTask(cleanup);
    // A task that went part of the way and was stopped.
    TFarmTask *task         = batches->getTask(first);
    task->m_status          = Aborted;
    task->m_successfulSteps = 17;
    batches->taskEdited(first);

    TasksViewer viewer;
    viewer.resize(900, 460);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    auto *tree = viewer.findChild<QTreeView *>("tasksTree");
    QVERIFY(tree);
    QCOMPARE(tree->model()->rowCount(), 2);
    tree->setCurrentIndex(tree->model()->index(0, 0));
    auto *name = viewer.findChild<QLineEdit *>("taskName");
    QVERIFY(name);
    QTRY_COMPARE(name->text(), QString("shot_010"));
    QCOMPARE(tree->model()->index(0, 1).data().toString(), QString("Aborted"));
    QCOMPARE(tree->model()->index(0, 2).data().toString(), QString("17/48"));

    const QImage shot = viewer.grab().toImage();
    const QString file = QDir::current().filePath("tasksviewerscreenshot.png");
    QVERIFY(shot.save(file));
    qInfo() << "screenshot:" << file;

    // The selected row is highlighted across the tree.
    const QRect row = tree->visualRect(tree->model()->index(0, 0));
    const QColor selected = shot.pixelColor(tree->viewport()->mapTo(&viewer, row.topRight() - QPoint(4, -2)));
    const QColor unselected =
        shot.pixelColor(tree->viewport()->mapTo(&viewer, row.topRight() + QPoint(-4, 2 + 2 * row.height())));
    QVERIFY2(selected != unselected, qPrintable(selected.name() + " " + unselected.name()));
  }
};

QTEST_MAIN(TasksViewerScreenshotTest)
#include "tst_gl_tasksviewer.moc"
