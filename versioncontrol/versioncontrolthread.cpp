#include "versioncontrolthread.h"

#include "versioncontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextCodec>
#include <QTextDecoder>

namespace {

const int kStartTimeout = 30000;
const int kKillTimeout  = 30000;
const int kPollStep     = 1000;

QByteArray bytesUpToZero(const QByteArray &bytes) {
  const int zero = bytes.indexOf('\0');
  return zero < 0 ? bytes : bytes.left(zero);
}

}  // namespace

VersionControlThread::VersionControlThread(QObject *parent) : QThread(parent) {}

VersionControlThread::~VersionControlThread() {
  {
    QMutexLocker locker(&m_mutex);
    m_abort = true;
    m_pending.clear();
    m_condition.wakeOne();
  }
  wait();
  delete m_process;  // only when the worker never ran, or has ended
  delete m_decoder;
}

void VersionControlThread::executeCommand(const QString &workingDir, const QString &binary,
                                          const QStringList &args, bool readOutputOnDone) {
  Command command;
  command.m_workingDir       = workingDir;
  command.m_binary           = binary;
  command.m_args             = args;
  command.m_readOutputOnDone = readOutputOnDone;
  command.m_getStatus        = false;
  if (binary.isEmpty()) return;  // nothing to run
  queue(command);
}

void VersionControlThread::getSVNStatus(const QString &path, bool showUpdates, bool nonRecursive,
                                        bool depthInfinity) {
  getSVNStatus(path, QStringList(), showUpdates, nonRecursive, depthInfinity);
}

void VersionControlThread::getSVNStatus(const QString &path, const QStringList &files,
                                        bool showUpdates, bool nonRecursive, bool depthInfinity) {
  Command command;
  command.m_workingDir = path;
  command.m_binary     = QStringLiteral("svn");
  QStringList &args    = command.m_args;
  args << QStringLiteral("status") << (showUpdates ? QStringLiteral("-vu") : QStringLiteral("-v"));
  if (nonRecursive) args << QStringLiteral("--non-recursive");
  if (depthInfinity) args << QStringLiteral("--depth") << QStringLiteral("infinity");
  args << QStringLiteral("--xml");
  // The entries after "--": a name that starts with "-" is never an option.
  QStringList entries;
  for (const QString &file : files)
    if (!file.isEmpty()) entries << pathArgument(file);
  if (!entries.isEmpty()) args << QStringLiteral("--") << entries;
  command.m_readOutputOnDone = true;
  command.m_getStatus        = true;
  queue(command);
}

void VersionControlThread::queue(const Command &command) {
  QMutexLocker locker(&m_mutex);
  if (m_abort) return;
  m_pending.enqueue(command);
  if (m_workerActive) {
    m_condition.wakeOne();
    return;
  }
  m_workerActive = true;
  locker.unlock();
  // A worker that has decided to end is finishing: let it, then start anew.
  wait();
  start(QThread::NormalPriority);
}

bool VersionControlThread::isAborting() const {
  QMutexLocker locker(&m_mutex);
  return m_abort;
}

QString VersionControlThread::pathArgument(const QString &path) { return path + '@'; }

QStringList VersionControlThread::completeArguments(const QStringList &args,
                                                    const QString &userName,
                                                    const QString &password,
                                                    bool passCredentials) {
  QStringList own;
  if (passCredentials && password.isEmpty())
    // A user without a password here: the client finds the one it keeps.
    own << QStringLiteral("--username") << userName;
  else if (passCredentials)
    own << QStringLiteral("--username") << userName << QStringLiteral("--password-from-stdin")
        << QStringLiteral("--no-auth-cache");
  own << QStringLiteral("--non-interactive");
  QStringList result = args;
  const int endOfOptions = result.indexOf(QStringLiteral("--"));
  if (endOfOptions < 0)
    result << own;
  else
    for (int i = 0; i < own.size(); ++i) result.insert(endOfOptions + i, own[i]);
  return result;
}

void VersionControlThread::releaseProcess() {
  if (!m_process) return;
  m_process->disconnect();
  m_process->close();
  delete m_process;
  m_process = nullptr;
}

QString VersionControlThread::takeOutput(const QByteArray &bytes) {
  if (m_outputStopped || bytes.isEmpty()) return QString();
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) m_outputStopped = true;
  return m_decoder->toUnicode(zero < 0 ? bytes : bytes.left(zero));
}

void VersionControlThread::onStandardOutputReady() {
  if (!m_process) return;
  const QString text = takeOutput(m_process->readAllStandardOutput());
  if (!text.isEmpty()) emit outputRetrieved(text);
}

void VersionControlThread::run() {
  for (;;) {
    Command command;
    QString userName, password, clientFolder;
    bool passCredentials = false;
    {
      QMutexLocker locker(&m_mutex);
      while (!m_abort && m_pending.isEmpty()) m_condition.wait(&m_mutex);
      if (m_abort) {
        m_workerActive = false;
        locker.unlock();
        releaseProcess();
        return;
      }
      command = m_pending.dequeue();
    }
    // A folder that does not exist leaves the child in the current one.
    const bool useFolder =
        !command.m_workingDir.isEmpty() && QFileInfo(command.m_workingDir).isDir();
    const QString folder = useFolder ? command.m_workingDir : QDir::currentPath();
    VersionControl *vc   = VersionControl::instance();
    passCredentials      = vc->getCredentialsFor(folder, userName, password);
    clientFolder         = vc->getExecutablePath();

    const QStringList args =
        completeArguments(command.m_args, userName, password, passCredentials);
    const QString program =
        clientFolder.isEmpty() ? command.m_binary : clientFolder + "/" + command.m_binary;

    releaseProcess();
    m_process = new QProcess();
    if (useFolder) m_process->setWorkingDirectory(command.m_workingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("en_EN"));
    m_process->setProcessEnvironment(env);
    delete m_decoder;
    m_decoder       = QTextCodec::codecForName("UTF-8")->makeDecoder();
    m_outputStopped = false;
    if (!command.m_readOutputOnDone)
      connect(m_process, &QProcess::readyReadStandardOutput, this,
              &VersionControlThread::onStandardOutputReady, Qt::DirectConnection);

    QString failure;
    bool failed = false;
    m_process->start(program, args, QIODevice::ReadWrite);
    if (!m_process->waitForStarted(kStartTimeout)) {
      failed  = true;
      failure = QStringLiteral("Unable to launch \"%1\": %2").arg(program, m_process->errorString());
    } else {
      // The password goes through the pipe, never among the arguments.
      if (passCredentials && !password.isEmpty()) {
        m_process->write(password.toUtf8() + '\n');
        m_process->waitForBytesWritten(kStartTimeout);
      }
      m_process->closeWriteChannel();
      bool aborted = false;
      while (!m_process->waitForFinished(kPollStep)) {
        if (m_process->state() == QProcess::NotRunning) break;
        if (isAborting()) {
          aborted = true;
          break;
        }
      }
      if (aborted) {
        m_process->kill();
        m_process->waitForFinished(kKillTimeout);
        QMutexLocker locker(&m_mutex);
        m_workerActive = false;
        locker.unlock();
        releaseProcess();
        return;
      }
      if (m_process->exitStatus() == QProcess::CrashExit) {
        failed  = true;
        failure = QStringLiteral("\"%1\" crashed.").arg(program);
      } else if (m_process->exitCode() != 0) {
        failed  = true;
        failure = QString::fromUtf8(bytesUpToZero(m_process->readAllStandardError()));
        // A failure is never reported with an empty text.
        if (failure.trimmed().isEmpty())
          failure = QStringLiteral("\"%1\" ended with exit code %2.")
                        .arg(program)
                        .arg(m_process->exitCode());
      } else {
        const QString output = takeOutput(m_process->readAllStandardOutput());
        if (command.m_getStatus)
          emit statusRetrieved(output);
        else
          emit done(output);
      }
    }
    if (failed) {
      emit error(failure);
      // The worker ends after a failure unless more commands wait.
      QMutexLocker locker(&m_mutex);
      if (m_abort || m_pending.isEmpty()) {
        m_workerActive = false;
        locker.unlock();
        releaseProcess();
        return;
      }
    }
  }
}
