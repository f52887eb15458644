// Crash reports: processes that crash on purpose leave a report with every
// section in order; the pieces of the report checked one by one.

#include "crashhandler.h"

#include "tenv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

// A function of this program, for frames that resolve to the main program.
__attribute__((noinline)) void crashReportTestMarker() { asm volatile(""); }

namespace {

const char *const kFakeTool =
    "#!/bin/sh\n"
    "if [ -n \"$FAKE_OUT\" ]; then printf '%s' \"$FAKE_OUT\"; exit 0; fi\n"
    "printf 'ARGS'\n"
    "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n"
    "printf '\\n'\n";

const QString kBacktraceHeader = QStringLiteral("\n==== Backtrace ====\n");
const QString kEnd             = QStringLiteral("==== End ====\n");

// The folder holding the Qt libraries, e.g. "x86_64-linux-gnu": taken as the
// user's name, it shows whether module paths are masked.
QString qtLibraryFolderName() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void *>(&qVersion), &info) || !info.dli_fname) return QString();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).dir().dirName();
}

QString masked(QString path, const QString &user) {
  return path.replace("/" + user + "/", "/USER/");
}

void writeFile(const QString &path, const QByteArray &data) {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(data);
}

struct Crash {
  int exitCode = -1;
  QString out;
  QString err;
  QString fileName;
  QString text;
};

// The report's lines, section by section.
struct Report {
  QStringList header;
  QStringList project;
  QStringList backtrace;
  QStringList modules;
};

}  // namespace

class CrashReportTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_user;
  QByteArray m_path;
  QByteArray m_userVar;

  QString userDir() const { return m_dir.filePath(m_user); }
  QString profilesDir() const { return userDir() + "/profiles"; }
  QString crashDir() const { return profilesDir() + "/crashrpt"; }
  QString fakeToolDir() const { return m_dir.filePath("faketool"); }
  QString emptyDir() const { return m_dir.filePath("empty"); }

  QStringList reportFiles() const {
    return QDir(crashDir()).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name);
  }

  void clearReports() {
    for (const QString &name : reportFiles()) QFile::remove(QDir(crashDir()).filePath(name));
  }

  Crash runProbe(const QString &program, const QString &mode, const QString &toolPath) {
    clearReports();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
      if (key.startsWith("QUILBO")) env.remove(key);
    env.remove("LOGNAME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", m_dir.filePath("home/.local/share"));
    env.insert("XDG_CACHE_HOME", m_dir.filePath("home/.cache"));
    env.insert("QUILBOROOT", m_dir.filePath("stuff"));
    // Under AddressSanitizer the faults must reach the program's own crash
    // handler, which is what is tested here.
    if (env.contains("ASAN_OPTIONS"))
      env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") +
                                     ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                                     "handle_sigill=0:handle_abort=0:detect_leaks=0");
    env.insert("QUILBOPROFILES", profilesDir());
    env.insert("USER", m_user);
    if (!toolPath.isEmpty()) env.insert("PATH", toolPath);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    process.start(program, {mode});
    Crash crash;
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished();
      return crash;
    }
    crash.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    crash.out      = QString::fromUtf8(process.readAllStandardOutput());
    crash.err      = QString::fromUtf8(process.readAllStandardError());
    const QStringList files = reportFiles();
    if (files.size() == 1) {
      crash.fileName = files.first();
      QFile file(QDir(crashDir()).filePath(crash.fileName));
      if (file.open(QIODevice::ReadOnly)) crash.text = QString::fromUtf8(file.readAll());
    }
    return crash;
  }

  // Splits the report into its sections, checking the fixed lines between them.
  void parse(const QString &text, bool withProject, Report &report) {
    QStringList lines = text.split('\n');
    QVERIFY2(lines.size() > 14 && lines.last().isEmpty(), qPrintable(text));
    lines.removeLast();

    report.header = lines.mid(0, 12);
    int i         = 12;
    if (withProject) {
      report.project = lines.mid(i, 8);
      i += 8;
    }
    QCOMPARE(lines.value(i++), QString());
    QCOMPARE(lines.value(i++), QString("==== Backtrace ===="));
    while (i < lines.size() && lines[i] != "==== End ====") report.backtrace << lines[i++];
    QCOMPARE(lines.value(i++), QString("==== End ===="));
    QCOMPARE(lines.value(i++), QString());
    QCOMPARE(lines.value(i++), QString("==== Modules ===="));
    while (i < lines.size() && lines[i] != "==== End ====") report.modules << lines[i++];
    QCOMPARE(lines.value(i++), QString("==== End ===="));
    QCOMPARE(i, lines.size());
  }

  void checkHeader(const QStringList &header, const QString &fileName, const QString &reason) {
    const QString fullName = QString::fromStdString(TEnv::getApplicationFullName());
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(fullName) +
                                "  \\(Build [A-Z][a-z]{2} [ 1-3]\\d \\d{4}\\)$")
                 .match(header.value(0))
                 .hasMatch(),
             qPrintable(header.value(0)));
    QCOMPARE(header.value(1), QString());

    // The file name and the report date are made from one moment.
    const QString date = header.value(2).mid(QString("Report Date: ").size());
    QVERIFY2(header.value(2).startsWith("Report Date: "), qPrintable(header.value(2)));
    const QDateTime moment = QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss");
    QVERIFY2(moment.isValid(), qPrintable(date));
    QCOMPARE(fileName, moment.toString("'Crash-'yyyyMMdd-HHmmss'.log'"));

    QCOMPARE(header.value(3), "Crash Reason: " + reason);
    QCOMPARE(header.value(4), QString());
    QVERIFY(header.value(5).startsWith("Build ABI: "));
    QVERIFY(header.value(6).startsWith("Operating System: "));
    QVERIFY(header.value(7).startsWith("OS Kernel: "));
    QVERIFY(QRegularExpression("^CPU Threads: \\d+$").match(header.value(8)).hasMatch());
    // No OpenGL context is current in the crashing thread: no graphics lines.
    QCOMPARE(header.value(9), QString());
    QCOMPARE(header.value(10), QString());
    QCOMPARE(header.value(11), "Crash File: " + masked(crashDir(), m_user) + "/" + fileName);
  }

  // The program itself comes first, named by its path; every line names its
  // module.
  void checkModules(const QStringList &modules, const QString &program) {
    int maskedLines = 0, libc = 0;
    for (const QString &line : modules) {
      QVERIFY2(QRegularExpression("^(0x[0-9a-f]+|\\(nil\\)) - \\S").match(line).hasMatch(),
               qPrintable(line));
      if (line.contains("/USER/")) ++maskedLines;
      if (line.contains(QRegularExpression("/libc\\.so"))) ++libc;
      QVERIFY2(!line.contains("/" + m_user + "/"), qPrintable(line));
    }
    const QString first = modules.value(0);
    QVERIFY2(first.endsWith(" - " + masked(QFileInfo(program).canonicalFilePath(), m_user)),
             qPrintable(first));
    QVERIFY(maskedLines > 0);
    QCOMPARE(libc, 1);
  }

  // Frames are numbered from 1 on; other lines are the callers a location
  // was inlined into.
  void checkFrames(const QStringList &backtrace) {
    const QRegularExpression frameLine("^([ \\d]{2}\\d)> \\S");
    int expected = 1;
    for (const QString &line : backtrace) {
      const QRegularExpressionMatch match = frameLine.match(line);
      if (match.hasMatch())
        QCOMPARE(match.captured(1).trimmed().toInt(), expected++);
      else
        QVERIFY2(line.startsWith(" (inlined by) "), qPrintable(line));
    }
    QVERIFY(expected > 2);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_user = qtLibraryFolderName();
    QVERIFY(!m_user.isEmpty());
    QVERIFY(QDir().mkpath(crashDir()));
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff")));
    QVERIFY(QDir().mkpath(m_dir.filePath("home")));
    QVERIFY(QDir().mkpath(emptyDir()));
    writeFile(fakeToolDir() + "/addr2line", kFakeTool);
    QVERIFY(QFile::setPermissions(fakeToolDir() + "/addr2line",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_path    = qgetenv("PATH");
    m_userVar = qgetenv("USER");
  }

  void cleanup() {
    qputenv("PATH", m_path);
    qputenv("USER", m_userVar);
    qunsetenv("FAKE_OUT");
  }

  void crashingProcess_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("frameText");

    const QString segv = "(SIGSEGV) Segmentation Fault";
    QTest::newRow("raised SIGSEGV") << "segv"
                                    << "real" << segv << "main";
    QTest::newRow("fault") << "fault"
                           << "real" << segv << "crashProbeFault";
    QTest::newRow("fault on a worker thread") << "worker"
                                              << "real" << segv << "crashProbeFault";
    QTest::newRow("with project") << "project"
                                  << "real" << segv << "crashProbeFault";
    QTest::newRow("abort") << "abort"
                           << "real"
                           << "(SIGABRT) Usually caused by an abort() or assert()"
                           << "main";
    QTest::newRow("SIGFPE") << "fpe"
                            << "real"
                            << "(SIGFPE) Arithmetic exception, such as divide by zero"
                            << "main";
    QTest::newRow("SIGILL") << "ill"
                            << "real"
                            << "(SIGILL) Illegal instruction"
                            << "main";
    QTest::newRow("without addr2line") << "segv"
                                       << "none" << segv << "??? at ??:?";
    // The probe is started through a folder whose name a shell would run.
    QTest::newRow("module path with shell characters") << "segv"
                                                        << "fake" << segv << "ARGS[-fpCis][-e]";
  }

  // A termination request is no crash: the process ends by the signal, as
  // the system asks, and leaves no report.
  void terminationRequest_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("SIGINT") << "int";
    QTest::newRow("SIGTERM") << "term";
  }

  void terminationRequest() {
    QFETCH(QString, mode);
    const Crash crash = runProbe(QStringLiteral(CRASHPROBE_EXECUTABLE), mode, QString());
    QVERIFY2(crash.exitCode == -2, qPrintable(crash.err));
    QVERIFY2(reportFiles().isEmpty(), qPrintable(reportFiles().join(", ")));
    QVERIFY2(!crash.out.contains("no crash dialog"), qPrintable(crash.out));
  }

  void crashingProcess() {
    QFETCH(QString, mode);
    QFETCH(QString, tool);
    QFETCH(QString, reason);
    QFETCH(QString, frameText);

    QString program = QStringLiteral(CRASHPROBE_EXECUTABLE);
    QString toolPath;
    if (tool == "none") toolPath = emptyDir();
    if (tool == "fake") {
      toolPath = fakeToolDir();
      const QString odd = userDir() + "/odd $(touch pwned); 'x' `touch pwned2`";
      QVERIFY(QDir().mkpath(odd));
      program = odd + "/crashprobe";
      QFile::remove(program);
      QVERIFY(QFile::link(QStringLiteral(CRASHPROBE_EXECUTABLE), program));
    }

    const Crash crash = runProbe(program, mode, toolPath);
    QVERIFY2(crash.exitCode == 1, qPrintable(crash.err));
    QVERIFY2(!crash.fileName.isEmpty(), qPrintable(reportFiles().join(", ")));

    const bool withProject = mode == "project";
    Report report;
    parse(crash.text, withProject, report);
    if (QTest::currentTestFailed()) return;
    checkHeader(report.header, crash.fileName, reason);
    if (QTest::currentTestFailed()) return;
    checkFrames(report.backtrace);
    if (QTest::currentTestFailed()) return;
    checkModules(report.modules, QStringLiteral(CRASHPROBE_EXECUTABLE));
    if (QTest::currentTestFailed()) return;

    const QString frames = report.backtrace.join('\n');
    QVERIFY2(frames.contains(frameText), qPrintable(frames));
    QVERIFY2(!frames.contains("/" + m_user + "/"), qPrintable(frames));

    if (tool == "none") {
      for (const QString &line : report.backtrace)
        QVERIFY2(line.endsWith("> ??? at ??:?"), qPrintable(line));
    }
    if (tool == "fake") {
      // Every character of the path reached the tool as one argument.
      const QString expected = "ARGS[-fpCis][-e][" + masked(program, m_user) + "][0x";
      QVERIFY2(frames.contains(expected), qPrintable(frames));
      QVERIFY(!QFile::exists(m_dir.filePath("pwned")));
      QVERIFY(!QFile::exists(m_dir.filePath("pwned2")));
    }
    if (withProject) {
      QCOMPARE(report.project.value(0), QString());
      QCOMPARE(report.project.value(1),
               "Application Dir: " + masked(QFileInfo(program).absolutePath(), m_user));
      QCOMPARE(report.project.value(2), "Stuff Dir: " + m_dir.filePath("stuff"));
      QCOMPARE(report.project.value(3), QString());
      QVERIFY(report.project.value(4).startsWith("Project Name: "));
      QVERIFY(report.project.value(5).startsWith("Scene Name: "));
      QVERIFY(report.project.value(6).startsWith("Project Path: "));
      QVERIFY(report.project.value(7).startsWith("Scene Path: "));
    }
  }

  // The dialog runs on the GUI thread with the report, its parent window,
  // and ignores every way out but "Close Application".
  void dialogInCrashingProcess() {
    const Crash crash = runProbe(QStringLiteral(CRASHPROBE_EXECUTABLE), "dialog", QString());
    QVERIFY2(crash.exitCode == 1, qPrintable(crash.err + crash.out));
    QVERIFY(!crash.text.isEmpty());
    QVERIFY2(crash.out.contains("title: Quilbo crashed!\n"), qPrintable(crash.out));
    QVERIFY2(crash.out.contains("parent: probeWindow\n"), qPrintable(crash.out));
    QVERIFY2(crash.out.contains("open after reject: yes\n"), qPrintable(crash.out));
    QVERIFY2(crash.out.contains("report:\n" + crash.text + "\nend of report\n"),
             qPrintable(crash.out));
    QVERIFY(!crash.out.contains("survived the fault"));
  }

  void obfuscateUsername_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder between slashes") << "ann"
                                            << "/home/ann/stuff/ann/x"
                                            << "/home/USER/stuff/USER/x";
    QTest::newRow("folder between backslashes") << "ann"
                                                << "C:\\Users\\ann\\Quilbo"
                                                << "C:\\Users\\USER\\Quilbo";
    QTest::newRow("name begins a folder") << "ann"
                                          << "/home/anna/x"
                                          << "/home/anna/x";
    QTest::newRow("name ends a folder") << "ann"
                                        << "/home/joann/x"
                                        << "/home/joann/x";
    QTest::newRow("name at the end") << "ann"
                                     << "/home/ann"
                                     << "/home/ann";
    QTest::newRow("other case") << "ann"
                                << "/home/Ann/x"
                                << "/home/Ann/x";
    QTest::newRow("mixed separators") << "ann"
                                      << "/home/ann\\x\\ann/y"
                                      << "/home/ann\\x\\ann/y";
  }

  void obfuscateUsername() {
    QFETCH(QString, user);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    qputenv("USER", user.toUtf8());
    QCOMPARE(::obfuscateUsername(path), expected);
  }

  void shortStack_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
  }

  void shortStack() {
    QFETCH(int, count);
    void *frames[3] = {reinterpret_cast<void *>(&crashReportTestMarker),
                       reinterpret_cast<void *>(&crashReportTestMarker),
                       reinterpret_cast<void *>(&crashReportTestMarker)};
    std::string out;
    printBacktrace(out, frames, count);
    QCOMPARE(QString::fromStdString(out), kBacktraceHeader + kEnd);
  }

  void frameResolution_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("toolOutput");
    QTest::addColumn<bool>("inModule");
    QTest::addColumn<QString>("expected");

    const QString unresolved = "  1> ??? at ??:?\n";
    QTest::newRow("resolved, with inlined callers")
        << "fake" << QByteArray("f() at a.cpp:3\n (inlined by) g() at b.cpp:9\n") << true
        << "  1> f() at a.cpp:3\n (inlined by) g() at b.cpp:9\n";
    QTest::newRow("output without line end") << "fake" << QByteArray("f() at a.cpp:3") << true
                                             << "  1> f() at a.cpp:3\n";
    QTest::newRow("user's folder masked")
        << "fake" << QByteArray("f() at /home/probeuser/a.cpp:3\n") << true
        << "  1> f() at /home/USER/a.cpp:3\n";
    QTest::newRow("unknown location") << "fake" << QByteArray("??:0\n") << true << unresolved;
    QTest::newRow("unknown function") << "fake" << QByteArray("?? ??:0\n") << true << unresolved;
    QTest::newRow("cannot load symbols")
        << "fake" << QByteArray("cannot load symbols of x\n") << true << unresolved;
    QTest::newRow("command not found")
        << "fake" << QByteArray("command not found: addr2line\n") << true << unresolved;
    QTest::newRow("no tool") << "none" << QByteArray() << true << unresolved;
    QTest::newRow("address in no module") << "real" << QByteArray() << false << unresolved;
    QTest::newRow("real tool") << "real" << QByteArray() << true
                               << "  1> crashReportTestMarker() at ";
  }

  void frameResolution() {
    QFETCH(QString, tool);
    QFETCH(QByteArray, toolOutput);
    QFETCH(bool, inModule);
    QFETCH(QString, expected);

    qputenv("USER", "probeuser");
    if (tool == "fake") qputenv("PATH", fakeToolDir().toLocal8Bit());
    if (tool == "none") qputenv("PATH", emptyDir().toLocal8Bit());
    if (!toolOutput.isEmpty()) qputenv("FAKE_OUT", toolOutput);

    // The function's first byte: a return address would point inside it.
    void *address = inModule ? reinterpret_cast<void *>(&crashReportTestMarker)
                             : reinterpret_cast<void *>(std::uintptr_t(16));
    void *frames[4] = {nullptr, nullptr, nullptr, address};
    std::string out;
    printBacktrace(out, frames, 4);
    const QString text = QString::fromStdString(out);
    QVERIFY2(text.startsWith(kBacktraceHeader + expected), qPrintable(text));
    QVERIFY(text.endsWith("\n" + kEnd));
  }

  void addr2lineArguments_data() {
    QTest::addColumn<QString>("modulePath");
    QTest::addColumn<QString>("received");

    QTest::newRow("plain") << "/lib/libx.so"
                           << "/lib/libx.so";
    QTest::newRow("shell characters") << "/a b/$(touch pwned);'q'\"`x`|&>y\\z"
                                      << "/a b/$(touch pwned);'q'\"`x`|&>y\\z";
    const QString longPath = "/" + QString(450, 'p') + "/libx.so";
    QTest::newRow("longer than 400 characters") << longPath << longPath.left(400);
  }

  void addr2lineArguments() {
    QFETCH(QString, modulePath);
    QFETCH(QString, received);
    qputenv("PATH", fakeToolDir().toLocal8Bit());
    std::string output;
    QVERIFY(addr2lineOutput(modulePath.toStdString(), 0x1f2e, output));
    QCOMPARE(QString::fromStdString(output), "ARGS[-fpCis][-e][" + received + "][0x1f2e]\n");
    QVERIFY(!QFile::exists("pwned"));
  }

  void addr2lineMissing() {
    qputenv("PATH", emptyDir().toLocal8Bit());
    std::string output;
    QVERIFY(!addr2lineOutput("/lib/libx.so", 0x10, output));
    QVERIFY(output.empty());
  }

  void modules() {
    qputenv("USER", m_user.toUtf8());
    std::string out;
    printModules(out);
    QStringList lines = QString::fromStdString(out).split('\n');
    QCOMPARE(lines.takeFirst(), QString());
    QCOMPARE(lines.takeFirst(), QString("==== Modules ===="));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QString("==== End ===="));
    checkModules(lines, QCoreApplication::applicationFilePath());
  }

  // A missing folder is made with its parents, in the handler as at
  // start-up; the report lands there and nowhere else.
  void missingReportFolderIsMade_data() {
    QTest::addColumn<bool>("atStartUp");
    QTest::newRow("at start-up") << true;
    QTest::newRow("in the handler") << false;
  }

  void missingReportFolderIsMade() {
    QFETCH(bool, atStartUp);
    const QString profiles = m_dir.filePath(atStartUp ? "new profiles/a" : "other profiles/b");
    const QString folder   = profiles + "/crashrpt";
    qputenv("QUILBOPROFILES", profiles.toLocal8Bit());
    QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (atStartUp) QVERIFY(CrashHandler::createReportFolder());
    QCOMPARE(QFileInfo(folder).isDir(), atStartUp);
    const bool result = CrashHandler::trigger("test", false);
    qunsetenv("QUILBOPROFILES");
    QVERIFY(result);

    const QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(files.size(), 1);
    QFile report(QDir(folder).filePath(files.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(report.readAll())
                .contains("\nCrash File: " + masked(folder, m_user) + "/" + files.first() + "\n"));
    before << QFileInfo(profiles).dir().dirName();
    before.sort();
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             before);
  }

  // What has the report's name already (a link planted at it, an earlier
  // report of the same second) is left as it is: the report gets a name of
  // its own beside it. Names are planted for the next minute, whatever
  // second the report is made in.
  void takenNameIsLeftAlone_data() {
    QTest::addColumn<bool>("link");
    QTest::newRow("planted link") << true;
    QTest::newRow("earlier report") << false;
  }

  void takenNameIsLeftAlone() {
    QFETCH(bool, link);
    const QString profiles = m_dir.filePath(QString("taken/%1").arg(link));
    const QString folder   = profiles + "/crashrpt";
    QVERIFY(QDir().mkpath(folder));
    const QString victim = m_dir.filePath(QString("victim-%1").arg(link));
    writeFile(victim, "the user's own bytes");
    QStringList planted;
    const QDateTime start = QDateTime::currentDateTime();
    for (int second = 0; second <= 60; ++second) {
      const QString stem = start.addSecs(second).toString("'Crash-'yyyyMMdd-HHmmss");
      // The first numbered neighbour is taken too.
      for (const QString &name : {stem + ".log", stem + "-2.log"}) {
        const QString path = folder + "/" + name;
        if (link)
          QVERIFY(QFile::link(victim, path));
        else
          writeFile(path, "earlier report");
        planted << name;
      }
    }
    qputenv("QUILBOPROFILES", profiles.toLocal8Bit());
    const bool result = CrashHandler::trigger("test", false);
    qunsetenv("QUILBOPROFILES");
    QVERIFY(result);

    QFile target(victim);
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("the user's own bytes"));
    QStringList made;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
      const QFileInfo info(folder + "/" + name);
      if (!planted.contains(name)) {
        made << name;
        continue;
      }
      if (link) {
        QCOMPARE(info.symLinkTarget(), QFileInfo(victim).absoluteFilePath());
      } else {
        QFile earlier(info.filePath());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier report"));
      }
    }
    QCOMPARE(made.size(), 1);
    QVERIFY2(QRegularExpression("^Crash-\\d{8}-\\d{6}-3\\.log$").match(made.first()).hasMatch(),
             qPrintable(made.first()));
    const QFileInfo report(folder + "/" + made.first());
    QVERIFY(report.isFile() && !report.isSymLink());
    QFile file(report.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll())
                .contains("\nCrash File: " + masked(folder, m_user) + "/" + made.first() + "\n"));
  }
};

QTEST_GUILESS_MAIN(CrashReportTest)
#include "tst_e3_crashreport.moc"
