#pragma once

#include "dialogs.h"
#include "versioncontrolthread.h"
#include "versioncontrolxmlreader.h"

#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The list of a file's revisions between its two captions.
class TimelineWidget final : public QWidget {
  Q_OBJECT

public:
  explicit TimelineWidget(QWidget *parent = 0);

  QListWidget *getListWidget() const { return m_listWidget; }
  // The list's current row; -1 when there is none.
  int getCurrentIndex() const;

private:
  QListWidget *m_listWidget;
};

// The Subversion history of one file of a working folder, newest first, with
// a thumbnail of every revision; fetches the last or the selected revision.
// Non-modal; deletes itself when closed.
class SVNTimeline final : public RkGui::Dialog {
  Q_OBJECT

public:
  SVNTimeline(QWidget *parent, const QString &workingDir, const QString &fileName,
              const QStringList &auxFiles);
  ~SVNTimeline() override;

signals:
  // After every completed update: the file, the scene contents, the related files.
  void commandDone(const QStringList &files);

protected slots:
  void onLogDone(const QString &xml);
  void onExportDone();
  void onExportAuxDone();
  void onUpdateButtonClicked();
  void onStatusRetrieved(const QString &xml);
  void onUpdateToRevisionButtonClicked();
  void onUpdateDone();
  void onError(const QString &text);
  void onSelectionChanged();
  void onSceneContentsToggled(bool checked);

private:
  void exportToTemporaryFile(int index, bool isAuxFile);
  QIcon createIcon(const QString &fileName);
  void removeTempFiles();

  // Sends one client command whose reply goes to handler alone.
  void sendCommand(const QStringList &args, void (SVNTimeline::*handler)(const QString &));
  void sendCommand(const QStringList &args, void (SVNTimeline::*handler)());
  void requestLog();
  // Runs the user's request now, or after the reply of the command in flight,
  // so that reply is not taken for the request's own.
  void runWhenIdle(std::function<void()> request);
  // Marks the reply of the command in flight as arrived; true when a waiting
  // request took over instead.
  bool replyArrived();
  void showHistory(bool visible);
  bool isScene() const;

  TimelineWidget *m_timelineWidget;
  // Exports land in a folder of their own; it outlives the runner so a killed
  // export never writes into a removed folder.
  QTemporaryDir m_tempDir;
  VersionControlThread m_thread;
  QList<SVNLog> m_log;
  QList<QListWidgetItem *> m_listWidgetitems;
  QStringList m_tempFiles;
  QStringList m_auxTempFiles;
  QStringList m_auxFiles;
  QStringList m_sceneResources;
  QString m_workingDir;
  QString m_fileName;
  QLabel *m_waitingLabel;
  QLabel *m_textLabel;
  QPushButton *m_updateButton;
  QPushButton *m_updateToRevisionButton;
  QPushButton *m_closeButton;
  QCheckBox *m_sceneContentsCheckBox;
  int m_currentAuxExportIndex = 0;
  int m_currentExportIndex    = 0;

  QMetaObject::Connection m_doneConnection;
  bool m_commandInFlight = false;
  std::function<void()> m_waitingRequest;
};
