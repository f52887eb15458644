// The recogniser run against a stand-in program that records its
// arguments, prints progress and failure records on standard error, writes
// a data file, exits with a chosen code or sleeps.

#include "lipsyncrecognizer.h"
#include "standinrecognizer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(LipSyncRecognizer::Result)

namespace {

void writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

}  // namespace

class LipSyncRecognizerTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_program;  // folder of the stand-in
  QString m_audio;

  QString at(const QString &name) const { return QDir(m_program).filePath(name); }

  // Runs the stand-in to its end; the warnings it gave.
  struct Run {
    LipSyncRecognizer recognizer;
    QSignalSpy progress{&recognizer, &LipSyncRecognizer::progressChanged};
    QSignalSpy warnings{&recognizer, &LipSyncRecognizer::warning};
    QSignalSpy finished{&recognizer, &LipSyncRecognizer::finished};

    QStringList warningTexts() const {
      QStringList texts;
      for (const QList<QVariant> &args : warnings) texts << args.at(0).toString();
      return texts;
    }
    LipSyncRecognizer::Result result() const {
      return finished.last().at(0).value<LipSyncRecognizer::Result>();
    }
  };

  LipSyncRecognizer::Options options(int timeout = 0) const {
    LipSyncRecognizer::Options o;
    o.programFolder  = m_program;
    o.audioPath      = m_audio;
    o.frameRate      = 24;
    o.timeoutSeconds = timeout;
    return o;
  }

  void startRun(Run &run, const LipSyncRecognizer::Options &o) {
    QVERIFY(!run.recognizer.prepareWorkFolder(m_dir.filePath("cache/rhubarb")).isEmpty());
    run.recognizer.start(o);
  }

private slots:
  void initTestCase() {
    qRegisterMetaType<LipSyncRecognizer::Result>();
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath("bin");
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(StandInRecognizer::install(m_program));
    m_audio = m_dir.filePath("-voice.wav");
    writeFile(m_audio, "RIFF");
  }
  void init() { StandInRecognizer::clear(m_program); }

  void commandLine_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("phonetic");
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<QStringList>("middle");  // between the fixed head and the sound
    QTest::newRow("23.976 fps") << QString() << false << 23.976
                                << QStringList{"--datFrameRate", "24", "--machineReadable"};
    QTest::newRow("12.5 to even") << QString() << false << 12.5
                                  << QStringList{"--datFrameRate", "12", "--machineReadable"};
    QTest::newRow("13.5 to even") << QString() << false << 13.5
                                  << QStringList{"--datFrameRate", "14", "--machineReadable"};
    QTest::newRow("script and phonetic")
        << QString::fromUtf8("Ça va, Léa?") << true << 24.0
        << QStringList{"-d", "SCRIPT", "--datFrameRate", "24", "--machineReadable", "-r",
                       "phonetic"};
  }
  void commandLine() {
    QFETCH(QString, script);
    QFETCH(bool, phonetic);
    QFETCH(double, frameRate);
    QFETCH(QStringList, middle);
    writeFile(at("data.txt"), "1 rest\n");
    Run run;
    LipSyncRecognizer::Options o = options();
    o.script    = script;
    o.phonetic  = phonetic;
    o.frameRate = frameRate;
    startRun(run, o);
    QTRY_COMPARE(run.finished.count(), 1);
    QCOMPARE(run.result(), LipSyncRecognizer::Done);

    QFile argsFile(at("args.txt"));
    QVERIFY(argsFile.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(argsFile.readAll()).split('\n', Qt::SkipEmptyParts);
    const QString work     = run.recognizer.workFolder();
    const QString scriptPath = QDir(work).filePath("script.txt");
    middle.replaceInStrings("SCRIPT", scriptPath);
    const QStringList expected = QStringList{"-o", run.recognizer.dataPath().getQString(), "-f",
                                             "dat", "--datUsePrestonBlair"} +
                                 middle + QStringList{QFileInfo(m_audio).absoluteFilePath()};
    QCOMPARE(args, expected);
    QVERIFY(QFileInfo(args.last()).isAbsolute());
    QVERIFY(run.recognizer.dataPath().getQString().startsWith(m_dir.filePath("cache/rhubarb/")));
    if (!script.isEmpty()) {
      QFile scriptFile(scriptPath);
      QVERIFY(scriptFile.open(QIODevice::ReadOnly));
      QCOMPARE(scriptFile.readAll(), script.toUtf8());
    }
  }

  // Every record of a chunk is read, also one split across lines of other
  // kinds; a failure's reason keeps its commas.
  void readsEveryRecord() {
    writeFile(at("stderr.txt"),
              "{ \"type\": \"start\", \"file\": \"a.wav\" }\n"
              "{ \"type\": \"progress\", \"value\": 0.2 }\n"
              "{ \"type\": \"progress\", \"value\": 0.355 }\n"
              "garbage\n"
              "{ \"type\": \"failure\", \"reason\": \"Bad \\\"header\\\", sorry\" }\n");
    writeFile(at("exitcode"), "1");
    Run run;
    startRun(run, options());
    QTRY_COMPARE(run.finished.count(), 1);
    QCOMPARE(run.progress.count(), 2);
    QCOMPARE(run.progress.at(0).at(0).toInt(), 20);
    QCOMPARE(run.progress.at(1).at(0).toInt(), 35);
    QCOMPARE(run.warningTexts(), QStringList{"Rhubarb Processing Error:\n\nBad header, sorry"});
    QCOMPARE(run.result(), LipSyncRecognizer::Failed);
  }

  // Output is read only after a clean exit: a failed, crashed, timed-out or
  // unstartable run leaves no data, whatever it wrote, and says why.
  void noDataUnlessCleanExit_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("warning");
    QTest::newRow("exit code") << "exitcode 3" << 0
                               << "Rhubarb Processing Error:\n\nThe program ended with exit code 3.";
    QTest::newRow("time-out") << "sleep" << 1 << "Rhubarb did not finish within 1 seconds.";
    QTest::newRow("not started") << "missing" << 0 << "Rhubarb could not be started:";
  }
  void noDataUnlessCleanExit() {
    QFETCH(QString, setup);
    QFETCH(int, timeout);
    QFETCH(QString, warning);
    writeFile(at("data.txt"), "1 rest\n");
    if (setup.startsWith("exitcode")) writeFile(at("exitcode"), setup.mid(9).toLatin1());
    if (setup == "sleep") writeFile(at("sleep"), "");
    LipSyncRecognizer::Options o = options(timeout);
    if (setup == "missing") o.programFolder = m_dir.filePath("nowhere");
    Run run;
    startRun(run, o);
    QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 20000);
    QCOMPARE(run.result(), LipSyncRecognizer::Failed);
    QCOMPARE(run.warnings.count(), 1);
    QVERIFY2(run.warningTexts().first().startsWith(warning), qPrintable(run.warningTexts().first()));
    QVERIFY(!QFile::exists(run.recognizer.dataPath().getQString()));
  }

  void cancelSaysNothing() {
    writeFile(at("sleep"), "");
    Run run;
    startRun(run, options());
    QVERIFY(run.recognizer.isRunning());
    run.recognizer.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 20000);
    QCOMPARE(run.result(), LipSyncRecognizer::Cancelled);
    QCOMPARE(run.warnings.count(), 0);
  }

  // Each run gets a folder of its own: data an earlier run left is never
  // taken for this run's, and the earlier folder goes.
  void freshFolderPerRun() {
    writeFile(at("data.txt"), "1 rest\n");
    LipSyncRecognizer recognizer;
    QSignalSpy finished(&recognizer, &LipSyncRecognizer::finished);
    const QString root = m_dir.filePath("cache/rhubarb");
    const QString first = recognizer.prepareWorkFolder(root);
    recognizer.start(options());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(QFile::exists(recognizer.dataPath().getQString()));

    QFile::remove(at("data.txt"));
    const QString second = recognizer.prepareWorkFolder(root);
    QVERIFY(second != first);
    QVERIFY(!QFileInfo::exists(first));
    recognizer.start(options());
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.last().at(0).value<LipSyncRecognizer::Result>(), LipSyncRecognizer::Done);
    QVERIFY(!QFile::exists(recognizer.dataPath().getQString()));
  }
};

QTEST_GUILESS_MAIN(LipSyncRecognizerTest)
#include "tst_lipsyncrecognizer.moc"
