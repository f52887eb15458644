// The script console panel: its set-up, the script functions it adds
// (view, dummy) and the command that runs a script file in it.

#include "room.h"
#include "scriptconsole.h"
#include "scriptconsolepanel.h"
#include "scriptengine.h"
#include "tapp.h"
#include "tenv.h"
#include "tscriptbinding.h"
#include "tselectionhandle.h"

#include "commandmanager.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QScriptEngine>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class CountingSelection final : public TSelection {
public:
  bool isEmpty() const override { return false; }
  void selectNone() override { ++m_emptied; }
  int m_emptied = 0;
};

// Makes the panels that getOrOpenFloatingPanel asks for.
class ConsoleFactory final : public TPanelFactory {
public:
  explicit ConsoleFactory(bool real) : TPanelFactory("ScriptConsole"), m_real(real) {}
  TPanel *createPanel(QWidget *parent) override {
    if (m_real) return new ScriptConsolePanel(parent);
    TPanel *panel = new TPanel(parent);
    panel->setPanelType("ScriptConsole");
    return panel;
  }
  void initialize(TPanel *) override {}

private:
  bool m_real;
};

QStringList consoleLines(ScriptConsolePanel &panel) {
  return panel.getConsole()->toPlainText().split('\n');
}

void writeFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(data);
}

}  // namespace

#define SETTLE(panel)                                        \
  do {                                                       \
    QVERIFY((panel).getConsole()->getEngine()->wait(10000)); \
    QTRY_VERIFY((panel).getConsole()->isBusy() == false);    \
  } while (0)

class E4ScriptConsoleTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // The last line of output before the closing prompt.
  QString runAndReadBack(ScriptConsolePanel &panel, const QString &command) {
    panel.executeCommand(command);
    if (!panel.getConsole()->getEngine()->wait(10000)) return "<timeout>";
    QElapsedTimer clock;
    clock.start();
    while (panel.getConsole()->isBusy() && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QStringList lines = consoleLines(panel);
    return lines.size() < 2 ? QString() : lines.at(lines.size() - 2);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }

  void cleanup() { ScriptConsolePanel::setFlipbookShowers(nullptr, nullptr); }

  void panelSetUp() {
    ScriptConsolePanel panel;
    QCOMPARE(panel.getPanelType(), std::string("ScriptConsole"));
    QCOMPARE(panel.windowTitle(), QString("Script Console"));
    QVERIFY(!panel.isMaximizable());
    QVERIFY(!panel.areMultipleInstancesAllowed());
    QCOMPARE(panel.minimumHeight(), 80);
    QCOMPARE(panel.size(), QSize(800, 300));
    QVERIFY(panel.getConsole());
    QCOMPARE(panel.widget(), static_cast<QWidget *>(panel.getConsole()));
  }

  // The errors reach the script as exceptions with these messages.
  void viewRefusesWhatItCannotShow_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");

    const QString wrong = "expected one argument : an image or a level";
    QTest::newRow("no argument") << "view()" << wrong;
    QTest::newRow("two arguments") << "view(new Image(), new Level())" << wrong;
    QTest::newRow("a number") << "view(3)" << wrong;
    QTest::newRow("a plain object") << "view({})" << wrong;
    QTest::newRow("empty image") << "view(new Image())"
                                 << "Can't view an empty image";
    QTest::newRow("empty level") << "view(new Level())"
                                 << "Can't view an empty level";
  }

  void viewRefusesWhatItCannotShow() {
    QFETCH(QString, call);
    QFETCH(QString, message);

    ScriptConsolePanel panel;
    int shown = 0;
    ScriptConsolePanel::setFlipbookShowers([&shown](const TImageP &) { ++shown; },
                                           [&shown](TXshSimpleLevel *) { ++shown; });
    QCOMPARE(
        runAndReadBack(
            panel, QString("try { %1; print('shown') } catch (e) { print(e.message) }").arg(call)),
        message);
    QCOMPARE(shown, 0);
  }

  // Uncaught, the error is the console's to show.
  void viewWithoutArgumentShowsTheErrorInTheConsole() {
    ScriptConsolePanel panel;
    const QString line = runAndReadBack(panel, "view()");
    QVERIFY2(line.contains("expected one argument : an image or a level"), qPrintable(line));
  }

  void viewShowsImagesAndLevelsOnTheGuiThread_data() {
    QTest::addColumn<bool>("isImage");
    QTest::addColumn<bool>("asVariant");
    QTest::newRow("image") << true << false;
    QTest::newRow("image in a variant") << true << true;
    QTest::newRow("level") << false << false;
    QTest::newRow("level in a variant") << false << true;
  }

  void viewShowsImagesAndLevelsOnTheGuiThread() {
    QFETCH(bool, isImage);
    QFETCH(bool, asVariant);

    ScriptConsolePanel panel;
    TImageP image(new TRasterImage(TRaster32P(4, 4)));
    TXshSimpleLevelP level(new TXshSimpleLevel(L"A"));
    TImageP shownImage;
    TXshSimpleLevel *shownLevel = nullptr;
    QThread *shownOn            = nullptr;
    ScriptConsolePanel::setFlipbookShowers(
        [&](const TImageP &img) {
          shownImage = img;
          shownOn    = QThread::currentThread();
        },
        [&](TXshSimpleLevel *sl) {
          shownLevel = sl;
          shownOn    = QThread::currentThread();
        });

    QScriptEngine *engine = panel.getConsole()->getEngine()->getQScriptEngine();
    QObject *binding      = isImage ? static_cast<QObject *>(new TScriptBinding::Image(image))
                                    : new TScriptBinding::Level(level.getPointer());
    QScriptValue value;
    if (!asVariant)
      value = engine->newQObject(binding, QScriptEngine::ScriptOwnership);
    else if (isImage)
      value =
          engine->newVariant(QVariant::fromValue(static_cast<TScriptBinding::Image *>(binding)));
    else
      value =
          engine->newVariant(QVariant::fromValue(static_cast<TScriptBinding::Level *>(binding)));
    engine->globalObject().setProperty("thing", value);

    QCOMPARE(runAndReadBack(panel, "print(typeof view(thing))"), QString("undefined"));
    QCOMPARE(shownOn, QThread::currentThread());
    if (isImage)
      QCOMPARE(shownImage.getPointer(), image.getPointer());
    else
      QCOMPARE(shownLevel, level.getPointer());
    if (asVariant) delete binding;
  }

  void dummyGivesNull() {
    ScriptConsolePanel panel;
    QCOMPARE(runAndReadBack(panel, "print(dummy() === null)"), QString("true"));
  }

  void selectingInTheConsoleDropsTheCurrentSelection() {
    ScriptConsolePanel panel;
    CountingSelection selection;
    TSelectionHandle *handle = TApp::instance()->getCurrentSelection();
    handle->setSelection(&selection);
    QCOMPARE(handle->getSelection(), static_cast<TSelection *>(&selection));

    ScriptConsole *console = panel.getConsole();
    QTextCursor cursor     = console->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    console->setTextCursor(cursor);
    QCOMPARE(handle->getSelection(), static_cast<TSelection *>(nullptr));
  }

  void runCommandText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "/a/b.js"
                           << "run(\"/a/b.js\")";
    QTest::newRow("backslash and quote") << "C:\\scripts\\say \"hi\".qs"
                                         << "run(\"C:\\\\scripts\\\\say \\\"hi\\\".qs\")";
    QTest::newRow("escaped quote stays escaped") << "a\\\"b"
                                                 << "run(\"a\\\\\\\"b\")";
    QTest::newRow("percent") << "/x/%1 %2.txt"
                             << "run(\"/x/%1 %2.txt\")";
  }

  void runCommandText() {
    QFETCH(QString, path);
    QFETCH(QString, command);
    QCOMPARE(RunScriptCommand::runCommandFor(path), command);
  }

  // One test, in order: the dialog is made once and then reused.
  void runScriptRunsTheChosenFileInTheConsole() {
    const QString library = m_dir.filePath("library");
    QVERIFY(QDir().mkpath(library));
    QVERIFY(TEnv::setArgPathValue("LIBRARY", library.toStdString()));

    QMainWindow window;
    QStackedWidget *stack = new QStackedWidget(&window);
    stack->setObjectName("MainStackedWidget");
    window.setCentralWidget(stack);
    Room *room = new Room(stack);
    stack->addWidget(room);
    TApp::instance()->setMainWindow(&window);

    QFileDialog *seenDialog = nullptr;
    QString seenFolder, answer;
    QStringList seenFilters;
    RunScriptCommand::setPathChooser([&](QFileDialog *dialog) {
      seenDialog  = dialog;
      seenFolder  = dialog->directory().absolutePath();
      seenFilters = dialog->nameFilters();
      dialog->setDirectory(m_dir.path());  // where the user leaves it
      return answer;
    });
    auto consolesInRoom = [room] { return room->findChildren<ScriptConsolePanel *>().size(); };

    // Cancelled: nothing opens. Without "scripts" the library folder is shown.
    ConsoleFactory realFactory(true);
    QVERIFY(CommandManager::instance()->execute("MI_RunScript"));
    QVERIFY(seenDialog);
    QCOMPARE(seenDialog->windowTitle(), QString("Run script"));
    QCOMPARE(seenFolder, QDir(library).absolutePath());
    QCOMPARE(seenFilters.size(), 1);
    for (const char *type : {"*.qs", "*.js", "*.txt", "*.kravoscript"})
      QVERIFY2(seenFilters.first().contains(type), qPrintable(seenFilters.first()));
    QCOMPARE(consolesInRoom(), 0);

    // A path with a backslash and a double quote reaches run() intact.
    answer = m_dir.filePath("say \\ \"hi\".js");
    writeFile(answer, "print('ran ' + (6 * 7))\n");
    QFileDialog *firstDialog = seenDialog;
    CommandManager::instance()->execute("MI_RunScript");
    QCOMPARE(seenDialog, firstDialog);
    QCOMPARE(seenFolder, QDir(m_dir.path()).absolutePath());
    QCOMPARE(consolesInRoom(), 1);
    ScriptConsolePanel *panel = room->findChild<ScriptConsolePanel *>();
    QVERIFY(panel->isFloating());
    SETTLE(*panel);
    QCOMPARE(panel->getConsole()->getHistory(),
             QStringList{RunScriptCommand::runCommandFor(answer)});
    QVERIFY2(consoleLines(*panel).contains("ran 42"),
             qPrintable(panel->getConsole()->toPlainText()));

    // The same console runs the next file.
    CommandManager::instance()->execute("MI_RunScript");
    QCOMPARE(consolesInRoom(), 1);
    SETTLE(*panel);
    QCOMPARE(consoleLines(*panel).count("ran 42"), 2);

    RunScriptCommand::setPathChooser(nullptr);
    TApp::instance()->setMainWindow(nullptr);
    TEnv::setArgPathValue("LIBRARY", "");
  }

  void runScriptEndsWithoutAConsolePanel() {
    QMainWindow window;
    QStackedWidget *stack = new QStackedWidget(&window);
    stack->setObjectName("MainStackedWidget");
    window.setCentralWidget(stack);
    Room *room = new Room(stack);
    stack->addWidget(room);
    TApp::instance()->setMainWindow(&window);
    RunScriptCommand::setPathChooser([this](QFileDialog *) { return m_dir.filePath("x.js"); });

    ConsoleFactory placeholder(false);
    QVERIFY(CommandManager::instance()->execute("MI_RunScript"));
    QCOMPARE(room->findChildren<ScriptConsolePanel *>().size(), 0);

    RunScriptCommand::setPathChooser(nullptr);
    TApp::instance()->setMainWindow(nullptr);
  }
};

QTEST_MAIN(E4ScriptConsoleTest)
#include "tst_e4_scriptconsole.moc"
