#include "updatechecker.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A version file is a few bytes; anything bigger is not one and is not kept.
const int kMaxReplySize      = 4096;
const int kTransferTimeoutMs = 30000;

}  // namespace

UpdateChecker::UpdateChecker(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_manager(new QNetworkAccessManager(this)) {
  QMetaObject::invokeMethod(this, &UpdateChecker::start, Qt::QueuedConnection);
}

UpdateChecker::~UpdateChecker() {
  if (m_reply) {
    m_reply->disconnect(this);
    m_reply->abort();
  }
}

void UpdateChecker::start() {
  QNetworkRequest request(m_url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(kTransferTimeoutMs);
  m_reply = m_manager->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::onFinished);
}

void UpdateChecker::onReadyRead() {
  if (m_tooLarge) return;
  m_data += m_reply->readAll();
  if (m_data.size() > kMaxReplySize) {
    m_tooLarge = true;
    m_data.clear();
    m_reply->abort();
  }
}

void UpdateChecker::onFinished() {
  QNetworkReply *reply = m_reply;
  m_reply              = nullptr;
  reply->deleteLater();
  if (!m_tooLarge && reply->error() == QNetworkReply::NoError) {
    m_data += reply->readAll();
    if (m_data.size() <= kMaxReplySize) {
      m_latestVersion = QString::fromUtf8(m_data).trimmed();
      emit done(false);
      return;
    }
  }
  m_data.clear();
  emit done(true);
}
