#pragma once

// Messages the libraries post for the user, collected in one place so the
// message centre can list them. Posting is allowed from any thread; the
// signals are emitted on the thread the repository lives in.

#include <QObject>
#include <QString>
#include <QStringList>

class TMessageRepository final : public QObject {
  Q_OBJECT

public:
  enum MessageType { Info = 0, Warning = 1, Error = 2 };

  // Built on first use; create it on the GUI thread at start-up.
  static TMessageRepository *instance();

  // Keeps the message and announces it; a warning or an error also asks
  // for the message centre to be shown.
  void post(MessageType type, const QString &message);

  // Every message delivered so far, oldest first; on the repository's thread.
  QList<QPair<MessageType, QString>> getMessages() const;
  void clear();

signals:
  void messageReceived(int type, const QString &message);
  void openMessageCenter();

private:
  TMessageRepository();
  void deliver(MessageType type, const QString &message);

  QList<QPair<MessageType, QString>> m_messages;
};
