#pragma once

// The message centre: every message posted to the message repository, oldest
// first, with its kind.

#include <QWidget>

class QListWidget;

class TMessageViewer : public QWidget {
  Q_OBJECT

public:
  explicit TMessageViewer(QWidget *parent = nullptr);
  ~TMessageViewer() override;

  QListWidget *getMessageList() const { return m_list; }

private slots:
  void onMessageReceived(int type, const QString &message);

private:
  QListWidget *m_list;
};
