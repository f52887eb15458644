#include "updatechecker.h"

#include <QMetaObject>
#include <QProcess>

namespace {

// A version file is a few bytes; anything bigger is not one and is not kept.
const int kMaxReplySize = 4096;
// The transfer ends when no data came for this long.
const int kTransferTimeoutSeconds = 30;

}  // namespace

UpdateChecker::UpdateChecker(const QUrl &url, QObject *parent) : QObject(parent), m_url(url) {
  QMetaObject::invokeMethod(this, &UpdateChecker::start, Qt::QueuedConnection);
}

UpdateChecker::~UpdateChecker() {
  if (m_process) {
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(1000);
  }
}

QStringList UpdateChecker::curlArguments(const QUrl &url) {
  const QString timeout = QString::number(kTransferTimeoutSeconds);
  return {// No personal configuration file, no proxy from the environment: the
          // address is asked directly, as the program's own network code did.
          "-q", "--noproxy", "*",
          // Only web addresses, and redirects never from a secure address to
          // an insecure one.
          "--proto", "=http,https", "--proto-redir",
          url.scheme() == "https" ? "=https" : "=http,https", "--location", "--max-redirs", "10",
          // An error status is a failure; nothing is written but the body.
          "--fail", "--silent",
          "--max-filesize", QString::number(kMaxReplySize), "--connect-timeout", timeout,
          "--speed-limit", "1", "--speed-time", timeout, "--", url.toString(QUrl::FullyEncoded)};
}

void UpdateChecker::start() {
  if (m_done) return;
  m_process = new QProcess(this);
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setStandardErrorFile(QProcess::nullDevice());
  m_process->setStandardInputFile(QProcess::nullDevice());
  connect(m_process, &QProcess::readyReadStandardOutput, this, &UpdateChecker::onReadyRead);
  connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          [this](int code, QProcess::ExitStatus status) {
            onFinished(status != QProcess::NormalExit || code != 0);
          });
  connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) onFinished(true);
  });
  m_process->start("curl", curlArguments(m_url), QIODevice::ReadOnly);
}

void UpdateChecker::onReadyRead() {
  if (!m_process) return;
  const QByteArray data = m_process->readAllStandardOutput();
  if (m_tooLarge) return;
  m_data += data;
  if (m_data.size() > kMaxReplySize) {
    m_tooLarge = true;
    m_data.clear();
    m_process->kill();
  }
}

void UpdateChecker::onFinished(bool failed) {
  if (m_done || !m_process) return;
  m_done            = true;
  QProcess *process = m_process;
  m_process         = nullptr;
  if (!failed && !m_tooLarge) m_data += process->readAllStandardOutput();
  process->disconnect(this);
  process->deleteLater();
  if (!failed && !m_tooLarge && m_data.size() <= kMaxReplySize) {
    m_latestVersion = QString::fromUtf8(m_data).trimmed();
    emit done(false);
    return;
  }
  m_data.clear();
  emit done(true);
}
