#include "scriptengine.h"

#include <QScriptContext>
#include <QScriptEngine>
#include <QtTest>

namespace {

struct Line {
  int type;
  QString text;
};

// Collects the engine's output as it comes, from whichever thread.
class Recorder {
public:
  explicit Recorder(ScriptEngine &engine) {
    QObject::connect(
        &engine, &ScriptEngine::output, &engine,
        [this](int type, const QString &text) {
          QMutexLocker lock(&m_mutex);
          m_lines.push_back({type, text});
        },
        Qt::DirectConnection);
  }
  QList<Line> lines() const {
    QMutexLocker lock(&m_mutex);
    return m_lines;
  }
  QStringList texts(int type) const {
    QStringList list;
    for (const Line &l : lines())
      if (l.type == type) list << l.text;
    return list;
  }

private:
  mutable QMutex m_mutex;
  QList<Line> m_lines;
};

void writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(data);
}

}  // namespace

class ScriptEngineTest : public QObject {
  Q_OBJECT

private slots:
  void evaluatesOffTheGuiThread() {
    ScriptEngine engine;
    Recorder rec(engine);
    QThread *evaluating = nullptr;
    QObject::connect(
        &engine, &ScriptEngine::output, &engine,
        [&evaluating](int, const QString &) { evaluating = QThread::currentThread(); },
        Qt::DirectConnection);
    engine.evaluate("print('a', 1 + 1)");
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::SimpleText), QStringList{"a 2"});
    QVERIFY(evaluating && evaluating != QThread::currentThread());
  }

  void reportsResults_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("contains");

    QTest::newRow("value") << "6 * 7" << int(ScriptEngine::EvaluationResult) << "42";
    QTest::newRow("undefined") << "var x = 1" << int(ScriptEngine::UndefinedEvaluationResult)
                               << "undefined";
    QTest::newRow("thrown") << "throw new Error('boom')" << int(ScriptEngine::ExecutionError)
                            << "boom";
    QTest::newRow("syntax") << "var = ;" << int(ScriptEngine::SyntaxError) << "line 1";
    QTest::newRow("warning") << "warning('careful')" << int(ScriptEngine::Warning) << "careful";
  }

  void reportsResults() {
    QFETCH(QString, program);
    QFETCH(int, type);
    QFETCH(QString, contains);

    ScriptEngine engine;
    Recorder rec(engine);
    engine.evaluate(program);
    QVERIFY(engine.wait());
    const QStringList texts = rec.texts(type);
    QVERIFY2(!texts.isEmpty(), qPrintable(QString::number(rec.lines().size())));
    QVERIFY2(texts.first().contains(contains), qPrintable(texts.first()));
  }

  // The path is a value: quotes, backslashes and script text in it stay
  // inert and reach the file system as they are.
  void runTakesThePathAsAValue() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("a \"q\" \\b\");print(\"injected\");(\".kravoscript");
    writeFile(path, "print('from file');\n");

    ScriptEngine engine;
    Recorder rec(engine);
    engine.call("run", {path});
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::SimpleText), QStringList{"from file"});
    QVERIFY(rec.texts(ScriptEngine::ExecutionError).isEmpty());
  }

  void runReportsFileErrors_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("contains");

    QTest::newRow("syntax") << QByteArray("print('a');\nvar = ;\n")
                            << int(ScriptEngine::SyntaxError) << ":2:";
    QTest::newRow("thrown") << QByteArray("print('a');\nthrow new Error('bad');\n")
                            << int(ScriptEngine::ExecutionError) << "bad";
  }

  void runReportsFileErrors() {
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(QString, contains);

    QTemporaryDir dir;
    const QString path = dir.filePath("s.kravoscript");
    writeFile(path, content);
    ScriptEngine engine;
    Recorder rec(engine);
    engine.call("run", {path});
    QVERIFY(engine.wait());
    const QStringList texts = rec.texts(type);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(contains), qPrintable(texts.first()));
  }

  void runOfAMissingFileFails() {
    ScriptEngine engine;
    Recorder rec(engine);
    engine.call("run", {QStringLiteral("/nonexistent/none.kravoscript")});
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::ExecutionError).size(), 1);
  }

  void callOfAnUnknownFunction() {
    ScriptEngine engine;
    Recorder rec(engine);
    engine.call("nothingHere", {});
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::ExecutionError), QStringList{"nothingHere is not a function"});
  }

  // A function added by the program runs on the GUI thread while wait()
  // keeps that thread's events going.
  void mainThreadRelay() {
    ScriptEngine engine;
    Recorder rec(engine);
    QScriptEngine *qse = engine.getQScriptEngine();

    static QThread *ranOn;
    ranOn               = nullptr;
    QScriptValue native = qse->newFunction([](QScriptContext *ctx, QScriptEngine *e) {
      ranOn = QThread::currentThread();
      return QScriptValue(e, ctx->argument(0).toInt32() * 2);
    });
    native.setData(qse->newQObject(&engine));
    QScriptValue relay = qse->newFunction([](QScriptContext *ctx, QScriptEngine *) {
      QScriptValue fn = ctx->callee().data();
      auto *se        = qobject_cast<ScriptEngine *>(fn.data().toQObject());
      return se->evaluateOnMainThread(fn, ctx->argumentsObject());
    });
    relay.setData(native);
    qse->globalObject().setProperty("twice", relay);

    engine.evaluate("print(twice(21))");
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::SimpleText), QStringList{"42"});
    QCOMPARE(ranOn, QThread::currentThread());
  }

  void waitTimesOut() {
    ScriptEngine engine;
    engine.evaluate("while (true) {}");
    QVERIFY(!engine.wait(50));
    QVERIFY(engine.isEvaluating());
    // The destructor aborts the endless loop.
  }

  void evaluationsRunInOrder() {
    ScriptEngine engine;
    Recorder rec(engine);
    engine.evaluate("var n = 1");
    engine.evaluate("n = n * 10");
    engine.evaluate("print(n + 1)");
    QVERIFY(engine.wait());
    QCOMPARE(rec.texts(ScriptEngine::SimpleText), QStringList{"11"});
    QVERIFY(!engine.isEvaluating());
  }
};

QTEST_GUILESS_MAIN(ScriptEngineTest)
#include "tst_scriptengine.moc"
