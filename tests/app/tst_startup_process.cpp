// Runs the program itself: command-line errors, fatal start-up errors,
// script mode and a crash, each in a process of its own with every folder in
// a temporary place.

#include "waitsforevents.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

struct Run {
  int exitCode = -1;
  QString out;
  QString err;
};

}  // namespace

class StartupProcessTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString stuffDir() const { return m_dir.filePath("stuff"); }
  QString sandboxDir() const { return m_dir.filePath("stuff/projects/sandbox"); }

  QProcessEnvironment environment(const QString &root) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
      if (key.startsWith("QUILBO")) env.remove(key);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", m_dir.filePath("home/.local/share"));
    env.insert("XDG_CACHE_HOME", m_dir.filePath("home/.cache"));
    env.insert("QUILBOROOT", root);
    return env;
  }

  Run run(const QStringList &arguments, const QString &root) const {
    QProcess process;
    process.setProcessEnvironment(environment(root));
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(QUILBO_EXECUTABLE), arguments);
    Run r;
    if (!process.waitForFinished(180000)) {
      process.kill();
      process.waitForFinished();
      return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out      = QString::fromUtf8(process.readAllStandardOutput());
    r.err      = QString::fromUtf8(process.readAllStandardError());
    return r;
  }

  // Starts the program and waits until it sleeps in its event loop with its
  // crash-report folder made. The program wakes now and then (timers), so
  // "waiting for events" is true only at moments: one true sample is enough,
  // and the retry macros, which evaluate their condition again after the
  // loop, are not.
  void startUntilWaiting(QProcess &process, const QProcessEnvironment &env,
                         const QString &crashDir, const QStringList &arguments) const {
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(QUILBO_EXECUTABLE), arguments);
    QVERIFY(process.waitForStarted());
    QDeadlineTimer deadline(120000);
    bool ready = false;
    while (!(ready = QFileInfo(crashDir).isDir() && waitsForEvents(process.processId())) &&
           !deadline.hasExpired())
      QTest::qWait(50);
    QVERIFY2(ready, "the program never waited for events with its crash folder made");
  }

  static void writeFile(const QString &path, const QByteArray &data) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(stuffDir()));
    QVERIFY(QDir().mkpath(m_dir.filePath("home")));
  }

  void qualifierWithoutValue() {
    const Run r = run({"-layout"}, stuffDir());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("missing argument"), qPrintable(r.err));
  }

  void unknownQualifier() {
    const Run r = run({"-nothing", "x"}, stuffDir());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("-nothing"), qPrintable(r.err));
  }

  // A fatal start-up error is a failure: its status is neither 0 nor the
  // command line's 1.
  void missingStuffFolder_data() {
    QTest::addColumn<bool>("byQualifier");
    QTest::newRow("environment") << false;
    QTest::newRow("qualifier") << true;
  }

  void missingStuffFolder() {
    QFETCH(bool, byQualifier);
    const QString missing = m_dir.filePath("no stuff here");
    const Run r = byQualifier ? run({"-QUILBOROOT", missing}, stuffDir()) : run({}, missing);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("Folder \"" + missing + "\" not found or not readable"),
             qPrintable(r.err));
    QVERIFY2(r.err.contains("again could fix the problem."), qPrintable(r.err));
  }

  void script_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("prints") << "stuff/projects/sandbox/scripts/hello.kravoscript"
                            << QByteArray("print('hello from script');\n") << "hello from script\n"
                            << "";
    // Quotes and script text in the name reach the engine as a value.
    QTest::newRow("quotes in the path")
        << "stuff/projects/sandbox/scripts/we\"ird\");print(\"injected\");(\"name.kravoscript"
        << QByteArray("print('weird path ok');\n") << "weird path ok\n"
        << "";
    QTest::newRow("error goes to stderr")
        << "stuff/projects/sandbox/scripts/boom.kravoscript"
        << QByteArray("print('before');\nthrow new Error('boom');\n") << "before\n"
        << "boom";
    QTest::newRow("outside every project")
        << "loose/loose.kravoscript" << QByteArray("print('never');\n") << ""
        << "because it does not belong to any project.";
  }

  void script() {
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, content);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const QString path = m_dir.filePath(relativePath);
    writeFile(path, content);
    const Run r = run({path}, stuffDir());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
  }

  // A fresh profile has no crash-report folder: start-up makes it, and a
  // fatal signal leaves exactly one report there, which names itself.
  void crashReportInAFreshProfile() {
    const QString profiles = m_dir.filePath("fresh profile/profiles");
    const QString crashDir = profiles + "/crashrpt";
    QVERIFY(!QFileInfo::exists(m_dir.filePath("fresh profile")));

    QProcessEnvironment env = environment(stuffDir());
    env.insert("QUILBOPROFILES", profiles);
    env.insert("USER", "quilbo-test-user");
    QProcess process;
    startUntilWaiting(process, env, crashDir, {});
    if (QTest::currentTestFailed()) return;

    QCOMPARE(::kill(pid_t(process.processId()), SIGSEGV), 0);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);

    const QStringList files = QDir(crashDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(files.size(), 1);
    const QString name = files.first();
    QVERIFY2(QRegularExpression("^Crash-\\d{8}-\\d{6}\\.log$").match(name).hasMatch(),
             qPrintable(name));
    QFile report(QDir(crashDir).filePath(name));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(report.readAll()).split('\n');
    QVERIFY(lines.contains("Crash Reason: (SIGSEGV) Segmentation Fault"));
    QVERIFY2(lines.contains("Crash File: " + crashDir + "/" + name), qPrintable(lines.join('\n')));
  }

  // A termination request ends the program as the system asks: no crash
  // report, no dialog, and the open scene's file stays as it was.
  void terminationRequest_data() {
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
  }

  void terminationRequest() {
    QFETCH(int, sig);
    const QString profiles = m_dir.filePath(QString("terminated %1/profiles").arg(sig));
    const QString crashDir = profiles + "/crashrpt";
    const QString scene    = sandboxDir() + QString("/scenes/terminated%1.zmr").arg(sig);
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"71.1\">\n"
        "<header frameCount=\"1\"/>\n</quilboScene>\n";
    writeFile(scene, content);

    QProcessEnvironment env = environment(stuffDir());
    env.insert("QUILBOPROFILES", profiles);
    QProcess process;
    startUntilWaiting(process, env, crashDir, {scene});
    if (QTest::currentTestFailed()) return;

    QCOMPARE(::kill(pid_t(process.processId()), sig), 0);
    // A generous bound: the program is expected to end at once.
    const bool ended = process.waitForFinished(30000);
    if (!ended) {
      process.kill();
      process.waitForFinished();
    }
    QVERIFY(ended);
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(crashDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QFile file(scene);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
  }

  void missingScript() {
    const QString path = m_dir.filePath("stuff/projects/sandbox/none.kravoscript");
    const Run r        = run({path}, stuffDir());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Script file " + path + " does not exists."), qPrintable(r.err));
    QCOMPARE(r.out, QString());
  }
};

QTEST_GUILESS_MAIN(StartupProcessTest)
#include "tst_startup_process.moc"
