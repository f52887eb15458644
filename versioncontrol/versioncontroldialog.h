#pragma once

// What every version-control dialog shares: the window settings, the waiting
// animation beside a one-line status, the rows, comment and buttons they are
// built of, its own client runner, the chain of client commands, the private
// target lists, the level tree, the Close-button state and the display of
// errors.

#include "dialogs.h"
#include "versioncontrolthread.h"
#include "versioncontrolxmlreader.h"

#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QCloseEvent;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTemporaryFile;
class QTreeWidget;
class QVBoxLayout;

class VersionControlDialog : public RkGui::Dialog {
  Q_OBJECT

public:
  ~VersionControlDialog() override;

  // The main window when there is one: every dialog is its child.
  static QWidget *dialogParent();

  // The paths of a command line, after "--" so that a name starting with "-"
  // is never an option, each as the client takes it literally.
  static QStringList pathArguments(const QStringList &paths);
  // "-m" directly followed by the comment, or by the user name and tail.
  static QString messageArgument(const QString &comment, const QString &tail);
  // The lock comment: this computer's name, ":" and the comment, or the user
  // name and " edit files." when none is typed.
  static QString lockCommentArgument(const QString &comment);

signals:
  void done(const QStringList &files);

protected:
  VersionControlDialog(const QString &workingDir, const QString &title, int minWidth,
                       int minHeight, const QString &name = QString());

  QLabel *m_waitingLabel  = nullptr;
  QLabel *m_textLabel     = nullptr;
  QPushButton *m_mainButton   = nullptr;  // the operation's button; becomes "Close"
  QPushButton *m_cancelButton = nullptr;
  QLabel *m_commentLabel             = nullptr;  // made by the dialogs that take a comment
  QPlainTextEdit *m_commentTextEdit  = nullptr;
  QString m_workingDir;
  VersionControlThread m_thread;
  bool m_hasError = false;
  std::unique_ptr<QTemporaryFile> m_targetTempFile;

  // A new private file holding the paths, one a line; the arguments that
  // name it to the client. It goes when the command ends or fails.
  QStringList targetArguments(const QStringList &paths);
  void removeTargetFile();

  // Runs "svn" in the working folder; its done goes to slot only.
  template <class Receiver, class Slot>
  void runCommand(const QStringList &args, bool readOutputOnDone, Receiver *receiver, Slot slot) {
    disconnectRunner(SIGNAL(done(const QString &)));
    connect(&m_thread, &VersionControlThread::done, receiver, slot);
    ++m_running;
    m_thread.executeCommand(m_workingDir, "svn", args, readOutputOnDone);
  }
  template <class Receiver, class Slot>
  void runStatus(const QStringList &files, bool showUpdates, bool depthInfinity,
                 Receiver *receiver, Slot slot) {
    disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
    connect(&m_thread, &VersionControlThread::statusRetrieved, receiver, slot);
    ++m_running;
    m_thread.getSVNStatus(m_workingDir, files, showUpdates, false, depthInfinity);
  }
  // Takes the dialog's own slots off one of the runner's signals.
  void disconnectRunner(const char *signal) { disconnect(&m_thread, signal, this, nullptr); }
  // Commands queued whose answer has not arrived yet.
  int m_running = 0;

  // Gives back the lock of the file taken by the dialog, then closes: a
  // claim never outlives the dialog that made it.
  void releaseLockAndClose(const QString &file) { releaseLockAndClose(QStringList(file)); }
  void releaseLockAndClose(const QStringList &files);
  bool m_releasing = false;
  bool m_lockHeld  = false;  // taken by the dialog, not yet given back
  // For closeEvent: true when the close waits for the held lock of the files
  // to be given back first.
  bool releaseBeforeClose(QCloseEvent *event, const QString &file) {
    return releaseBeforeClose(event, QStringList(file));
  }
  bool releaseBeforeClose(QCloseEvent *event, const QStringList &files);

  // A widget with a vertical layout without margins, and its placing in the
  // dialog once filled.
  static QVBoxLayout *newContentLayout();
  void addContent(QVBoxLayout *layout);
  // The waiting animation and the status text centred on one row.
  QHBoxLayout *newLabelRow() const;
  // The waiting animation above the status text, as the whole content.
  void addStatusLines();
  // The "Comment:" label and its edit, in a form whose rows are aligned like
  // the other dialog rows, or side by side on a row.
  void createComment();
  QFormLayout *newCommentForm();
  QHBoxLayout *newCommentRow();
  void setCommentVisible(bool visible);
  QString comment() const;
  // A hidden check box for the scene contents; a row centring a widget.
  static QCheckBox *newSceneContentsCheckBox(const QString &text);
  static QHBoxLayout *newCenteredRow(QWidget *widget);
  // Whether a scene file is among the files; the files of their scenes.
  static bool hasScene(const QStringList &files);
  QStringList sceneContents(const QStringList &files) const;

  static QPushButton *newButton(const QString &text, const QString &name);
  // "Cancel" rejecting the dialog, kept in m_cancelButton.
  QPushButton *createCancelButton();
  QPushButton *newCloseButton();

  // The busy state of a command: the waiting animation and its text.
  void showWorking(const QString &text);
  // The end of the dialog's work: the text, and only "Close" left.
  void showResult(const QString &text);
  // A successful end: the text, the files reported done, only "Close" left.
  void finishWith(const QString &text, const QStringList &files);
  // The end of a command that closes the dialog when nothing failed.
  void finishAndClose(const QStringList &files);
  // The error text in place of the status, the waiting animation stopped.
  void showErrorText(const QString &text);
  // Moves each path to the recycle bin; the paths that could not go. A path
  // already gone with an earlier level is passed over when skipGone.
  static QStringList moveToRecycleBin(const QStringList &paths, bool skipGone);

  static QTreeWidget *createTree();
  // One top item per file of the list whose level files are in the list,
  // with those files under it; the tree shows when it got an item.
  void initLevelTree(QTreeWidget *tree, const QStringList &files) const;
  // The status entries other than "." and "..".
  static QList<SVNStatus> entries(const QString &xml);

  virtual void switchToCloseButton();
  // Shows the error and leaves only "Close".
  virtual void showError(const QString &text);

protected slots:
  void onError(const QString &text);
};
