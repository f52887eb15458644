#include "lipsyncrecognizer.h"

#include "kravofolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

QString recognizerText(const char *text) {
  return QCoreApplication::translate("LipSyncPopup", text);
}

}  // namespace

LipSyncRecognizer::LipSyncRecognizer(QObject *parent)
    : QObject(parent), m_process(new QProcess(this)) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &LipSyncRecognizer::onTimeout);
  connect(m_process, &QProcess::readyReadStandardError, this, &LipSyncRecognizer::onOutputReady);
  connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          &LipSyncRecognizer::onProcessFinished);
  connect(m_process, &QProcess::errorOccurred, this, &LipSyncRecognizer::onProcessError);
}

LipSyncRecognizer::~LipSyncRecognizer() {
  m_process->disconnect(this);
  if (m_process->state() != QProcess::NotRunning) {
    m_process->kill();
    m_process->waitForFinished(5000);
  }
}

QString LipSyncRecognizer::defaultWorkRoot() {
  const TFilePath cache = KravoFolder::getCacheRootFolder();
  const QString root    = cache.isEmpty() ? QDir::tempPath() : cache.getQString();
  return QDir(root).filePath("rhubarb");
}

QStringList LipSyncRecognizer::arguments(const QString &dataPath, const QString &scriptPath,
                                         double frameRate, bool phonetic,
                                         const QString &audioPath) {
  QStringList args{"-o", dataPath, "-f", "dat", "--datUsePrestonBlair"};
  if (!scriptPath.isEmpty()) args << "-d" << scriptPath;
  // Halves go to the even neighbour (the default rounding mode).
  args << "--datFrameRate" << QString::number(qint64(std::nearbyint(frameRate)));
  args << "--machineReadable";
  if (phonetic) args << "-r" << "phonetic";
  // Absolute, so a name beginning with '-' is never taken for an option.
  args << QFileInfo(audioPath).absoluteFilePath();
  return args;
}

QString LipSyncRecognizer::prepareWorkFolder(const QString &workRoot) {
  m_workDir.reset();
  if (!QDir().mkpath(workRoot)) return QString();
  m_workDir.reset(new QTemporaryDir(QDir(workRoot).filePath("run-XXXXXX")));
  if (!m_workDir->isValid()) {
    m_workDir.reset();
    return QString();
  }
  return m_workDir->path();
}

QString LipSyncRecognizer::workFolder() const {
  return m_workDir ? m_workDir->path() : QString();
}

TFilePath LipSyncRecognizer::dataPath() const {
  return m_workDir ? TFilePath(QDir(m_workDir->path()).filePath("temp.dat")) : TFilePath();
}

bool LipSyncRecognizer::isRunning() const { return m_running; }

void LipSyncRecognizer::start(const Options &options) {
  m_pending.clear();
  m_cancelled = m_timedOut = m_failureShown = false;
  m_timeoutSeconds = options.timeoutSeconds;
  m_running        = true;
  if (!m_workDir) {
    finish(Failed, recognizerText("Unable to create the folder for the lip sync data."));
    return;
  }
  const QDir work(m_workDir->path());
  QFile::remove(dataPath().getQString());

  QString scriptPath;
  if (!options.script.isEmpty()) {
    QFile file(work.filePath("script.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      QTextStream stream(&file);
      stream.setCodec("UTF-8");
      stream << options.script;
      stream.flush();
      file.close();
      if (file.error() == QFileDevice::NoError) scriptPath = file.fileName();
    }
  }

  const QStringList args = arguments(dataPath().getQString(), scriptPath, options.frameRate,
                                     options.phonetic, options.audioPath);
  if (m_timeoutSeconds >= 1) m_timer.start(m_timeoutSeconds * 1000);
  m_process->setProgram(QDir(options.programFolder).filePath("rhubarb"));
  m_process->setArguments(args);
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setStandardOutputFile(QProcess::nullDevice());
  m_process->start(QIODevice::ReadWrite);
}

void LipSyncRecognizer::cancel() {
  if (!m_running) return;
  m_cancelled = true;
  if (m_process->state() != QProcess::NotRunning) m_process->kill();
}

void LipSyncRecognizer::onTimeout() {
  if (!m_running) return;
  m_timedOut = true;
  m_process->kill();
}

void LipSyncRecognizer::onOutputReady() {
  // Records may arrive split or several to a chunk: only whole lines are read.
  m_pending += m_process->readAllStandardError();
  int end;
  while ((end = m_pending.indexOf('\n')) >= 0) {
    const QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 1);
    readRecord(line);
  }
}

void LipSyncRecognizer::readRecord(const QByteArray &line) {
  QString text = QString::fromLatin1(line.simplified());
  text.replace("\\n", "\n").replace("\\\\", "\\").remove("\\\"").remove('"');
  if (text.size() < 4) return;
  const QStringList fields = text.mid(2, text.size() - 4).split(", ", Qt::SkipEmptyParts);
  if (fields.size() < 2) return;
  const int typeAt = fields[0].indexOf(": ");
  if (typeAt < 0) return;
  const QString type = fields[0].mid(typeAt + 2);
  if (type != "progress" && type != "failure") return;
  // A reason may itself hold ", ": it runs to the end of the record.
  const QString rest = type == "failure" ? QStringList(fields.mid(1)).join(", ") : fields[1];
  const int valueAt  = rest.indexOf(": ");
  if (valueAt < 0) return;
  const QString value = rest.mid(valueAt + 2);
  if (type == "progress") {
    bool ok               = false;
    const double fraction = value.toDouble(&ok);
    if (ok && fraction >= 0 && fraction <= 1) emit progressChanged(int(fraction * 100));
  } else {
    m_failureShown = true;
    emit warning(recognizerText("Rhubarb Processing Error:\n\n") + value);
  }
}

void LipSyncRecognizer::onProcessError(QProcess::ProcessError error) {
  if (error != QProcess::FailedToStart || !m_running) return;
  finish(Failed,
         recognizerText("Rhubarb could not be started:\n%1").arg(m_process->errorString()));
}

void LipSyncRecognizer::onProcessFinished(int exitCode, QProcess::ExitStatus status) {
  if (!m_running) return;
  onOutputReady();
  if (!m_pending.isEmpty()) readRecord(m_pending);
  m_pending.clear();
  if (m_cancelled) return finish(Cancelled);
  if (m_timedOut)
    return finish(Failed, recognizerText("Rhubarb did not finish within %1 seconds.").arg(m_timeoutSeconds));
  if (status == QProcess::CrashExit) return finish(Failed, recognizerText("Rhubarb stopped unexpectedly."));
  if (exitCode != 0)
    return finish(Failed, m_failureShown
                              ? QString()
                              : recognizerText("Rhubarb Processing Error:\n\nThe program ended with exit "
                                   "code %1.")
                                    .arg(exitCode));
  finish(Done);
}

void LipSyncRecognizer::finish(Result result, const QString &message) {
  m_timer.stop();
  m_running = false;
  if (result != Done) QFile::remove(dataPath().getQString());
  if (!message.isEmpty()) emit warning(message);
  emit finished(result);
}
