// The console widget: commands at the prompt, their output, the history,
// and a prompt that typing cannot damage.

#include "scriptconsole.h"
#include "scriptengine.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

QStringList lines(const ScriptConsole &console) { return console.toPlainText().split('\n'); }

}  // namespace

// Waits for every queued command and for the prompt that follows.
#define SETTLE(console)                          \
  do {                                           \
    QVERIFY((console).getEngine()->wait(10000)); \
    QTRY_VERIFY(!(console).isBusy());            \
  } while (0)

class ScriptConsoleTest : public QObject {
  Q_OBJECT

private slots:
  void startsWithAPrompt() {
    ScriptConsole console;
    QCOMPARE(console.toPlainText(), ScriptConsole::prompt());
    QCOMPARE(console.getCommand(), QString());
  }

  void showsWhatACommandGives_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("output");

    QTest::newRow("value") << "6 * 7" << QStringList{"42"};
    QTest::newRow("printed") << "print('a', 'b'); print('c')" << QStringList{"a b", "c"};
    QTest::newRow("undefined shows nothing") << "var x = 1" << QStringList{};
    QTest::newRow("thrown") << "throw new Error('boom')" << QStringList{"line 1: Error: boom"};
    QTest::newRow("bindings") << "typeof Image + ' ' + typeof Level"
                              << QStringList{"function function"};
  }

  void showsWhatACommandGives() {
    QFETCH(QString, command);
    QFETCH(QStringList, output);

    ScriptConsole console;
    console.executeCommand(command);
    SETTLE(console);
    const QStringList expected = QStringList{ScriptConsole::prompt() + command} + output +
                                 QStringList{ScriptConsole::prompt()};
    QCOMPARE(lines(console), expected);
    QCOMPARE(console.getHistory(), QStringList{command});
  }

  void returnRunsTheTypedLine() {
    ScriptConsole console;
    console.show();
    QTest::keyClicks(&console, "1 + 2");
    QCOMPARE(console.getCommand(), QString("1 + 2"));
    QTest::keyClick(&console, Qt::Key_Return);
    SETTLE(console);
    QCOMPARE(lines(console), (QStringList{">> 1 + 2", "3", ">> "}));
  }

  void emptyLineGivesANewPrompt() {
    ScriptConsole console;
    console.executeCommand("  ");
    QVERIFY(!console.isBusy());
    QCOMPARE(lines(console), (QStringList{">>   ", ">> "}));
    QVERIFY(console.getHistory().isEmpty());
  }

  void upAndDownWalkTheHistory() {
    ScriptConsole console;
    console.show();
    for (const char *command : {"1", "2", "2", "3"}) {
      console.executeCommand(command);
      SETTLE(console);
    }
    QCOMPARE(console.getHistory(), (QStringList{"1", "2", "3"}));

    QTest::keyClick(&console, Qt::Key_Up);
    QCOMPARE(console.getCommand(), QString("3"));
    QTest::keyClick(&console, Qt::Key_Up);
    QTest::keyClick(&console, Qt::Key_Up);
    QTest::keyClick(&console, Qt::Key_Up);  // stays on the oldest
    QCOMPARE(console.getCommand(), QString("1"));
    QTest::keyClick(&console, Qt::Key_Down);
    QCOMPARE(console.getCommand(), QString("2"));
    QTest::keyClick(&console, Qt::Key_Down);
    QTest::keyClick(&console, Qt::Key_Down);
    QCOMPARE(console.getCommand(), QString());
  }

  void thePromptCannotBeErased() {
    ScriptConsole console;
    console.show();
    QTest::keyClicks(&console, "ab");
    for (int i = 0; i < 5; ++i) QTest::keyClick(&console, Qt::Key_Backspace);
    QCOMPARE(console.toPlainText(), ScriptConsole::prompt());

    // Typing with the cursor in the prompt goes to the end of the command.
    QTest::keyClicks(&console, "cd");
    QTextCursor cursor = console.textCursor();
    cursor.setPosition(0);
    console.setTextCursor(cursor);
    QTest::keyClicks(&console, "e");
    QCOMPARE(console.getCommand(), QString("cde"));
    QCOMPARE(console.document()->firstBlock().text(), QString(">> cde"));
  }

  // Output that arrives after the prompt goes above it; the typed command
  // stays as it is.
  void lateOutputGoesAboveThePrompt() {
    ScriptConsole console;
    console.show();
    QTest::keyClicks(&console, "half");
    emit console.getEngine()->output(ScriptEngine::Warning, "late");
    QCOMPARE(lines(console), (QStringList{"late", ">> half"}));
    QCOMPARE(console.getCommand(), QString("half"));
    QTest::keyClicks(&console, "way");
    QCOMPARE(console.getCommand(), QString("halfway"));
  }

  void commandsWaitTheirTurn() {
    ScriptConsole console;
    console.executeCommand("var n = 2");
    console.executeCommand("n * 5");
    SETTLE(console);
    QVERIFY(lines(console).contains("10"));
    QCOMPARE(lines(console).last(), ScriptConsole::prompt());
  }
};

QTEST_MAIN(ScriptConsoleTest)
#include "tst_scriptconsole.moc"
