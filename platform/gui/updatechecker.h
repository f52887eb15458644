#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the text at one address in the background. The fetch starts once
// the event loop runs, so done() always comes after the caller connected to
// it; it arrives on the thread that built the checker.
class UpdateChecker final : public QObject {
  Q_OBJECT

public:
  explicit UpdateChecker(const QUrl &url, QObject *parent = nullptr);
  ~UpdateChecker() override;

  // The fetched text without surrounding white space; empty until done.
  QString getLatestVersion() const { return m_latestVersion; }

signals:
  // Emitted once; error is set when nothing usable was fetched.
  void done(bool error);

private:
  void start();
  void onReadyRead();
  void onFinished();

  QUrl m_url;
  QNetworkAccessManager *m_manager = nullptr;
  QNetworkReply *m_reply           = nullptr;
  QByteArray m_data;
  QString m_latestVersion;
  bool m_tooLarge = false;
};
