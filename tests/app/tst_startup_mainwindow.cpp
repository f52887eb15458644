// The main window's shell, offscreen: title, undo and redo, transparency,
// status bar, help links, new-level commands and closing.

#include "../desktopopencatcher.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "documentcommands.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "mainwindow.h"
#include "preferences.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tundo.h"

#include <QAction>
#include <QDialog>
#include <QSlider>
#include <QStatusBar>
#include <QtTest>

#include <functional>

namespace {

class CountingUndo final : public TUndo {
public:
  explicit CountingUndo(int *counter) : m_counter(counter) {}
  void undo() const override { --*m_counter; }
  void redo() const override { ++*m_counter; }
  int getSize() const override { return sizeof(*this); }

private:
  int *m_counter;
};

class CallHandler final : public CommandHandlerInterface {
public:
  explicit CallHandler(std::function<void()> f) : m_f(std::move(f)) {}
  void execute() override { m_f(); }

private:
  std::function<void()> m_f;
};

// Saves as the test says: each save succeeds or fails.
class ScriptedSaves final : public DocumentCommands {
public:
  bool *called   = nullptr;
  bool succeeds  = false;
  bool saveScene(int) override { return save(); }
  bool saveAll(int) override { return save(); }

private:
  bool save() {
    *called = true;
    return succeeds;
  }
};

}  // namespace

class StartupMainWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window = nullptr;
  DesktopOpenCatcher m_urls;

  TSceneHandle *sceneHandle() const { return TApp::instance()->getCurrentScene(); }
  QString productName() const { return QString::fromStdString(TEnv::getApplicationFullName()); }
  // Folders with characters that a hand-made file URL gets wrong.
  QString profilesDir() const { return m_dir.filePath("pro files #1 %41"); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", profilesDir().toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    RoomPanelFactory::install();

    m_window = new MainWindow();
    m_window->show();
  }

  void cleanupTestCase() { delete m_window; }

  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    m_urls.clear();
    sceneHandle()->getScene()->clear();
    sceneHandle()->setDirtyFlag(false);
    m_window->setLayoutName(QString());
    m_window->show();
  }

  void title_data() {
    QTest::addColumn<QString>("sceneName");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("expected");

    QTest::newRow("untitled") << "" << false << ""
                              << "Untitled";
    QTest::newRow("untitled, modified") << "" << true << ""
                                        << "Untitled*";
    QTest::newRow("saved") << "shot1" << false << ""
                           << "shot1";
    QTest::newRow("saved, modified") << "shot1" << true << ""
                                     << "shot1*";
    QTest::newRow("layout") << "shot1" << true << "mine"
                            << "mine : shot1*";
  }

  void title() {
    QFETCH(QString, sceneName);
    QFETCH(bool, dirty);
    QFETCH(QString, layout);
    QFETCH(QString, expected);

    if (!sceneName.isEmpty())
      sceneHandle()->getScene()->setScenePath(
          TFilePath(m_dir.filePath("stuff/projects/sandbox/scenes/" + sceneName + ".zmr")));
    sceneHandle()->notifyNameSceneChange();
    m_window->setLayoutName(layout);
    sceneHandle()->setDirtyFlag(dirty);
    QCOMPARE(m_window->windowTitle(), productName() + " [sandbox] : " + expected);
  }

  // A modification marks the title; a save (the flag cleared) removes the mark.
  void dirtyMarkFollowsTheFlag() {
    const QString clean = productName() + " [sandbox] : Untitled";
    QCOMPARE(m_window->windowTitle(), clean);
    sceneHandle()->setDirtyFlag(true);
    QCOMPARE(m_window->windowTitle(), clean + "*");
    sceneHandle()->setDirtyFlag(false);
    QCOMPARE(m_window->windowTitle(), clean);
  }

  void emptyHistory_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("undo") << "MI_Undo"
                          << "No more Undo operations available.";
    QTest::newRow("redo") << "MI_Redo"
                          << "No more Redo operations available.";
  }

  void emptyHistory() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    QVERIFY(CommandManager::instance()->execute(command.toLatin1().constData()));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{message});
  }

  // Shift+A turns autofill of the current palette style on and off, says so
  // in the status bar, and undo turns it back; style 0 keeps it off.
  void shiftAToggleAutofill() {
    QAction *action = CommandManager::instance()->getActionFromShortcut("Shift+A");
    QVERIFY(action);
    QCOMPARE(QString(CommandManager::instance()->getIdFromAction(action)),
             QString("MI_AutoFillToggle"));
    TPaletteP palette(new TPalette());
    while (palette->getStyleCount() < 3) palette->addStyle(TPixel32::Red);
    TPaletteHandle *handle = TApp::instance()->getCurrentPalette();
    handle->setPalette(palette.getPointer(), 2);
    QStatusBar *bar = m_window->statusBar();

    action->trigger();
    QVERIFY(palette->getStyle(2)->isAutopaint());
    QVERIFY(palette->getDirtyFlag());
    QCOMPARE(bar->currentMessage(), QString("Autofill is on for style 2."));
    action->trigger();
    QVERIFY(!palette->getStyle(2)->isAutopaint());
    QCOMPARE(bar->currentMessage(), QString("Autofill is off for style 2."));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(palette->getStyle(2)->isAutopaint());
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!palette->getStyle(2)->isAutopaint());

    handle->setStyleIndex(0);
    action->trigger();
    QVERIFY(!palette->getStyle(0)->isAutopaint());
    QVERIFY(bar->currentMessage().startsWith("Autofill needs a colour"));
    handle->setPalette(nullptr);
  }

  void undoAndRedoRun() {
    int counter = 1;
    TUndoManager::manager()->add(new CountingUndo(&counter));
    QVERIFY(CommandManager::instance()->execute("MI_Undo"));
    QCOMPARE(counter, 0);
    QVERIFY(CommandManager::instance()->execute("MI_Redo"));
    QCOMPARE(counter, 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  // A request during a save is carried out once the save is over.
  void undoWaitsForTheSave() {
    int counter = 1;
    TUndoManager::manager()->add(new CountingUndo(&counter));
    TApp::instance()->setSaveInProgress(true);
    QVERIFY(CommandManager::instance()->execute("MI_Undo"));
    QCoreApplication::processEvents();
    QCOMPARE(counter, 1);
    TApp::instance()->setSaveInProgress(false);
    QTRY_COMPARE(counter, 0);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void transparency() {
    QSlider *slider = m_window->getTransparencySlider();
    QVERIFY(slider);
    slider->setValue(slider->maximum());
    // The window keeps its opacity in steps of 1/255.
    QVERIFY(qAbs(m_window->windowOpacity() - 0.30) < 0.005);
    QVERIFY(m_window->getTransparencyDialog()->isVisible());
    QCOMPARE(int(TEnv::IntVar("TransparencySliderValue", 50)), 30);

    m_window->toggleTransparency(false);
    QCOMPARE(m_window->windowOpacity(), 1.0);
    m_window->getTransparencyDialog()->hide();
  }

  // The toggle turns transparency on; closing the dialog turns it off again.
  void transparencyToggleAndDialog() {
    QAction *toggle = CommandManager::instance()->getAction("MI_ToggleTransparent");
    QVERIFY(toggle);
    toggle->trigger();
    QVERIFY(toggle->isChecked());
    QVERIFY(m_window->windowOpacity() < 1.0);
    QDialog *dialog = m_window->getTransparencyDialog();
    QVERIFY(dialog->isVisible());

    dialog->reject();
    QCOMPARE(m_window->windowOpacity(), 1.0);
    QVERIFY(!toggle->isChecked());
  }

  void statusBarToggle() {
    m_window->toggleStatusBar(false);
    QVERIFY(!m_window->statusBar()->isVisible());
    QCOMPARE(int(TEnv::IntVar("ShowStatusBarAction", 1)), 0);
    m_window->toggleStatusBar(true);
    QVERIFY(m_window->statusBar()->isVisible());
    QCOMPARE(int(TEnv::IntVar("ShowStatusBarAction", 1)), 1);
  }

  void crashReportFolderLink() {
    QVERIFY(CommandManager::instance()->execute("MI_OpenCrashReportFolder"));
    QCOMPARE(m_urls.urls().size(), 1);
    const QUrl url = m_urls.urls().first();
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), KravoFolder::getCrashReportFolder().getQString());
    QVERIFY(url.toLocalFile().startsWith(profilesDir()));
  }

  void reportABug_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opened");
    QTest::newRow("report") << 1 << 1;
    QTest::newRow("close") << 2 << 0;
  }

  void reportABug() {
    QFETCH(int, answer);
    QFETCH(int, opened);
    RkGui::ScriptedAnswers::push(answer);
    QVERIFY(CommandManager::instance()->execute("MI_OpenReportABug"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(m_urls.urls().size(), opened);
  }

  void newLevelCommandsRestoreTheDefaultType_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("type");
    QTest::newRow("vector") << "MI_NewVectorLevel" << 10;
    QTest::newRow("kravo raster") << "MI_NewKravoRasterLevel" << 18;
    QTest::newRow("raster") << "MI_NewRasterLevel" << 34;
  }

  void newLevelCommandsRestoreTheDefaultType() {
    QFETCH(QString, command);
    QFETCH(int, type);
    Preferences *prefs = Preferences::instance();
    const int before   = prefs->getIntValue(DefLevelType);
    int seen           = -1;
    CommandManager::instance()->setHandler("MI_NewLevel", new CallHandler([&seen, prefs] {
                                             seen = prefs->getIntValue(DefLevelType);
                                           }));
    QVERIFY(CommandManager::instance()->execute(command.toLatin1().constData()));
    CommandManager::instance()->setHandler("MI_NewLevel", nullptr);
    QCOMPARE(seen, type);
    QCOMPARE(prefs->getIntValue(DefLevelType), before);
  }

  // Last: an accepted close quits and shuts the worker threads down.
  void close_data() {
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("veto");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("saver");  // -1 none, 0 fails, 1 succeeds
    QTest::addColumn<bool>("closes");

    QTest::newRow("vetoed") << false << true << 0 << -1 << false;
    QTest::newRow("dirty, cancel") << true << false << 4 << -1 << false;
    QTest::newRow("dirty, box closed") << true << false << 0 << -1 << false;
    QTest::newRow("dirty, save without saver") << true << false << 1 << -1 << false;
    QTest::newRow("dirty, save fails") << true << false << 2 << 0 << false;
    QTest::newRow("dirty, save all") << true << false << 1 << 1 << true;
    QTest::newRow("dirty, discard") << true << false << 3 << -1 << true;
    QTest::newRow("clean") << false << false << 0 << -1 << true;
  }

  void close() {
    QFETCH(bool, dirty);
    QFETCH(bool, veto);
    QFETCH(int, answer);
    QFETCH(int, saver);
    QFETCH(bool, closes);

    const QString ini = QDir(TEnv::getProfileDir()).filePath("mainwindow.ini");
    QFile::remove(ini);
    const QString outputs = m_dir.filePath("stuff/outputs");
    QVERIFY(QDir().mkpath(outputs));
    QFile leftover(outputs + "/render.png");
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    // Without a saver: the shell's own defaults, which cannot save an
    // untitled scene.
    bool saverCalled = false;
    ScriptedSaves saves;
    saves.called   = &saverCalled;
    saves.succeeds = saver == 1;
    DocumentCommands::install(saver < 0 ? nullptr : &saves);
    QMetaObject::Connection vetoConnection;
    if (veto)
      vetoConnection =
          connect(m_window, &MainWindow::exit, this, [](bool &doExit) { doExit = false; });
    sceneHandle()->setDirtyFlag(dirty);
    if (dirty) RkGui::ScriptedAnswers::push(answer);

    QCOMPARE(m_window->close(), closes);
    disconnect(vetoConnection);
    DocumentCommands::install(nullptr);

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), (dirty && !veto) ? 1 : 0);
    if (dirty && !veto)
      QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().startsWith(
          "Quit: the current scene has been modified."));
    QCOMPARE(saverCalled, saver >= 0 && (answer == 1 || answer == 2));
    QCOMPARE(QFileInfo::exists(ini), closes);
    QCOMPARE(QFileInfo::exists(outputs + "/render.png"), !closes);
    QCOMPARE(sceneHandle()->getDirtyFlag(), dirty && !closes);
  }
};

QTEST_MAIN(StartupMainWindowTest)
#include "tst_startup_mainwindow.moc"
