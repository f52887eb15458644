#pragma once

// One run of the outside speech recogniser over a sound: it writes lip-sync
// data into a folder of its own and reports progress and failures on its
// standard error, one record per line.

#include "tfilepath.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QTemporaryDir;

class LipSyncRecognizer final : public QObject {
  Q_OBJECT

public:
  enum Result { Done, Failed, Cancelled };

  struct Options {
    QString programFolder;  // holds the "rhubarb" executable
    QString audioPath;
    QString script;          // the spoken text, may be empty
    bool phonetic    = false;
    double frameRate = 24;
    int timeoutSeconds = 0;  // below 1: no limit
  };

  explicit LipSyncRecognizer(QObject *parent = nullptr);
  ~LipSyncRecognizer() override;

  // The arguments of one run, in the program's order.
  static QStringList arguments(const QString &dataPath, const QString &scriptPath,
                               double frameRate, bool phonetic, const QString &audioPath);

  // A fresh folder for this run's files under workRoot (made when missing);
  // the previous run's folder and files go. Empty when it cannot be made.
  QString prepareWorkFolder(const QString &workRoot);
  QString workFolder() const;

  // Starts the program (prepare the work folder first). finished() follows,
  // also when the program cannot start.
  void start(const Options &options);
  void cancel();
  bool isRunning() const;

  // The data file of a Done run.
  TFilePath dataPath() const;

  // The recogniser's work folder under the cache root.
  static QString defaultWorkRoot();

signals:
  void progressChanged(int percent);
  // A message for the user: a failure the program reported, or why the run
  // gave no data.
  void warning(const QString &text);
  void finished(LipSyncRecognizer::Result result);

private slots:
  void onOutputReady();
  void onProcessFinished(int exitCode, QProcess::ExitStatus status);
  void onProcessError(QProcess::ProcessError error);
  void onTimeout();

private:
  void readRecord(const QByteArray &line);
  void finish(Result result, const QString &message = QString());

  QProcess *m_process;
  QTimer m_timer;
  std::unique_ptr<QTemporaryDir> m_workDir;
  QByteArray m_pending;  // standard error after its last complete line
  bool m_running        = false;
  bool m_cancelled      = false;
  bool m_timedOut       = false;
  bool m_failureShown   = false;
  int m_timeoutSeconds  = 0;
};
