#include "tmessagerepository.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

TMessageRepository::TMessageRepository() {
  // The repository lives for the whole run; at exit it belongs to nobody.
  if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
}

TMessageRepository *TMessageRepository::instance() {
  static TMessageRepository *repository = new TMessageRepository;
  return repository;
}

void TMessageRepository::post(MessageType type, const QString &message) {
  if (QThread::currentThread() == thread())
    deliver(type, message);
  else
    QMetaObject::invokeMethod(
        this, [this, type, message]() { deliver(type, message); }, Qt::QueuedConnection);
}

void TMessageRepository::deliver(MessageType type, const QString &message) {
  m_messages.append(qMakePair(type, message));
  emit messageReceived(int(type), message);
  if (type != Info) emit openMessageCenter();
}

QList<QPair<TMessageRepository::MessageType, QString>> TMessageRepository::getMessages() const {
  return m_messages;
}

void TMessageRepository::clear() { m_messages.clear(); }
