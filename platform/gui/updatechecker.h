#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QProcess;

// Fetches the text at one address in the background. The fetch starts once
// the event loop runs, so done() always comes after the caller connected to
// it; it arrives on the thread that built the checker.
//
// The transfer is made by the system's curl in a process of its own: the
// secure network stack it needs (its encryption libraries, the network
// plug-ins) would otherwise stay mapped in the program for the whole session
// after one small fetch at start. Without curl the check fails as it would
// without a network.
class UpdateChecker final : public QObject {
  Q_OBJECT

public:
  explicit UpdateChecker(const QUrl &url, QObject *parent = nullptr);
  ~UpdateChecker() override;

  // The fetched text without surrounding white space; empty until done.
  QString getLatestVersion() const { return m_latestVersion; }

  // The arguments of the curl that fetches the address.
  static QStringList curlArguments(const QUrl &url);

signals:
  // Emitted once; error is set when nothing usable was fetched.
  void done(bool error);

private:
  void start();
  void onReadyRead();
  void onFinished(bool failed);

  QUrl m_url;
  QProcess *m_process = nullptr;
  QByteArray m_data;
  QString m_latestVersion;
  bool m_tooLarge = false;
  bool m_done     = false;
};
