// The stop-motion panel and commands when the engine's module cannot load:
// the panel says why, the user is told once, and nothing else breaks.

#include "commandmanager.h"
#include "dialogs.h"
#include "pane.h"
#include "stopmotionmodule.h"
#include "stopmotionpanelcontent.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class StopMotionModuleTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // The message the panel shows instead of the controller; empty when none.
  static QString panelMessage(QWidget *room) {
    TPanel *panel = TPanelFactory::createPanel(room, "StopMotionController");
    if (!panel || !panel->widget()) return QString();
    auto *label = panel->widget()->findChild<QLabel *>("StopMotionModuleError");
    return label ? label->text() : QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // This test program holds no engine: it is only reachable as a module.
    QVERIFY(!StopMotionPanelContent::isInstalled());
    StopMotionModule::installCommands();
  }

  void defaultPathIsBesideTheProgram() {
    qunsetenv("QUILBO_STOPMOTION_MODULE");
    QCOMPARE(QFileInfo(StopMotionModule::path()).absoluteFilePath(),
             QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("quilbo-stopmotion.so"));
    qputenv("QUILBO_STOPMOTION_MODULE", m_dir.filePath("elsewhere.so").toUtf8());
    QCOMPARE(StopMotionModule::path(), m_dir.filePath("elsewhere.so"));
    StopMotionModule::setPath(m_dir.filePath("set.so"));
    QCOMPARE(StopMotionModule::path(), m_dir.filePath("set.so"));
    qunsetenv("QUILBO_STOPMOTION_MODULE");
  }

  // A missing file, a file that is no library and a library that is no
  // module: each panel says why; the user is told once in all.
  void unusableModuleIsReportedOnceAndThePanelSaysWhy() {
    RkGui::ScriptedAnswers::clear();
    QWidget room;

    StopMotionModule::setPath(m_dir.filePath("missing/quilbo-stopmotion.so"));
    QVERIFY(!StopMotionModule::load());
    QVERIFY(StopMotionModule::errorString().contains("missing"));
    QString message = panelMessage(&room);
    QVERIFY2(message.contains("Stop motion is not available"), qPrintable(message));
    QVERIFY(message.contains("missing"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().first(), message);

    const QString notALibrary = m_dir.filePath("text.so");
    QFile file(notALibrary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    file.close();
    StopMotionModule::setPath(notALibrary);
    message = panelMessage(&room);
    QVERIFY2(message.contains("Stop motion is not available"), qPrintable(message));
    QVERIFY(message != RkGui::ScriptedAnswers::askedTexts().first());

    // A real library of the system without the module's entry point.
    const QString other = m_dir.filePath("other.so");
    QVERIFY(QFile::copy("/lib/x86_64-linux-gnu/libz.so.1", other));
    StopMotionModule::setPath(other);
    message = panelMessage(&room);
    QVERIFY2(message.contains("is not a stop-motion module"), qPrintable(message));

    // The commands try the module too and run nothing.
    for (const char *id : {"MI_StopMotionCapture", "MI_StopMotionToggleLiveView"}) {
      MenuItemHandler *handler = CommandManager::instance()->getMenuItemHandler(id);
      QVERIFY(handler);
      handler->execute();
    }
    QVERIFY(!StopMotionPanelContent::isInstalled());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
  }
};

QTEST_MAIN(StopMotionModuleTest)
#include "tst_stopmotionmodule.moc"
