// The main window keeps the floating flipbooks in the pool at exit, so the
// room files do not hold them, and the next run opens them where they were.

#include "flipbookroom.h"

#include "commandmanager.h"
#include "commandsurfaces.h"
#include "flipbookpool.h"
#include "kravofolder.h"
#include "mainwindow.h"
#include "preferences.h"
#include "tenv.h"
#include "tproject.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QList<TPanel *> openTwoFlipbooks() {
  QList<TPanel *> panels;
  for (int i = 0; i < 2; ++i) {
    if (!CommandManager::instance()->execute("MI_OpenFileViewer")) return {};
    Room *room = TApp::instance()->getCurrentRoom();
    for (TPanel *panel : room->findChildren<TPanel *>())
      if (panel->getPanelType() == "FlipBook" && !panels.contains(panel)) panels.append(panel);
  }
  return panels;
}

}  // namespace

class FlipBookPoolRestartTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    installFlipbookProgram();
  }

  void flipbooksReopenWhereTheyWere() {
    const QRect first(120, 90, 420, 320), second(560, 140, 400, 300);
    const QString history = (KravoFolder::getMyModuleDir() + "fliphistory.ini").getQString();
    {
      std::unique_ptr<MainWindow> window(new MainWindow());
      window->show();
      const QList<TPanel *> panels = openTwoFlipbooks();
      QCOMPARE(panels.size(), 2);
      panels[0]->setGeometry(first);
      panels[1]->setGeometry(second);
      window->writeSettings();

      QSettings roomFile(TApp::instance()->getCurrentRoom()->getPath().getQString(),
                         QSettings::IniFormat);
      roomFile.beginGroup("room");
      for (const QString &pane : roomFile.childGroups())
        QVERIFY2(roomFile.value(pane + "/name").toString() != "FlipBook", qPrintable(pane));
    }
    QVERIFY(QFile::exists(history));

    // The next run: its pool knows nothing but the history file.
    FlipBookPool::instance()->clear();
    std::unique_ptr<MainWindow> window(new MainWindow());
    window->show();
    QCOMPARE(FlipBookPool::instance()->getOverallFlipCount(), 2);
    const QList<TPanel *> panels = openTwoFlipbooks();
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels[0]->geometry(), first);
    QCOMPARE(panels[1]->geometry(), second);
  }
};

QTEST_MAIN(FlipBookPoolRestartTest)
#include "tst_flipbookpool_restart.moc"
