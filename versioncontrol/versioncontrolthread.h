#pragma once

// Runs the Subversion client as a child process on a worker thread, one
// command at a time, and hands its output back by queued signals.

#include <QMutex>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class QProcess;
class QTextDecoder;

class VersionControlThread final : public QThread {
  Q_OBJECT

  struct Command {
    QString m_workingDir;
    QString m_binary;
    QStringList m_args;
    bool m_readOutputOnDone = true;
    bool m_getStatus        = false;
  };

  bool m_abort = false;
  // Every queued command runs, in order; none replaces another.
  QQueue<Command> m_pending;
  bool m_workerActive = false;  // the worker runs or sleeps; false once it has decided to end
  QWaitCondition m_condition;
  QProcess *m_process = nullptr;
  QTextDecoder *m_decoder = nullptr;  // of the output pieces of the running command
  bool m_outputStopped = false;       // a zero byte was met: nothing more is handed out
  mutable QMutex m_mutex;

  void queue(const Command &command);
  bool isAborting() const;
  void releaseProcess();
  QString takeOutput(const QByteArray &bytes);

public:
  explicit VersionControlThread(QObject *parent = nullptr);
  ~VersionControlThread() override;

  // Commands run in the order queued, each to its end. An owner that sends
  // replies to different handlers queues the next command once the previous
  // one has ended.
  void executeCommand(const QString &workingDir, const QString &binary, const QStringList &args,
                      bool readOutputOnDone);
  void getSVNStatus(const QString &path, bool showUpdates = false, bool nonRecursive = false,
                    bool depthInfinity = false);
  void getSVNStatus(const QString &path, const QStringList &files, bool showUpdates = false,
                    bool nonRecursive = false, bool depthInfinity = false);

  // The arguments the client is started with for a command's own arguments:
  // the user name, the prompt-free option and, when a password is passed
  // (through standard input), the options that read it and keep it off disk;
  // a user without a password gets only the user name. They go before a
  // "--" that ends the options.
  static QStringList completeArguments(const QStringList &args, const QString &userName,
                                       const QString &password, bool passCredentials);

  // A path as the client takes it literally: an "@" in the name is not read
  // as a peg revision. The client prints the path without the mark.
  static QString pathArgument(const QString &path);

protected:
  void run() override;

signals:
  void error(const QString &errorString);
  void done(const QString &response);
  void statusRetrieved(const QString &xmlResponse);
  void outputRetrieved(const QString &text);

protected slots:
  void onStandardOutputReady();
};
