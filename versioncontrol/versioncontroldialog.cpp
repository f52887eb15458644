#include "versioncontroldialog.h"

#include "tapp.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryFile>
#include <QHeaderView>
#include <QTreeWidget>

VersionControlDialog::VersionControlDialog(const QString &workingDir, const QString &title,
                                           int minWidth, int minHeight, const QString &name)
    : RkGui::Dialog(dialogParent(), true, false, name), m_workingDir(workingDir) {
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setMinimumSize(minWidth, minHeight);

  m_waitingLabel = new QLabel;
  m_waitingLabel->setObjectName("waitingLabel");
  auto *movie = new QMovie(":Resources/waiting.gif", QByteArray(), this);
  movie->setCacheMode(QMovie::CacheAll);
  m_waitingLabel->setMovie(movie);
  movie->start();
  m_textLabel = new QLabel(tr("Getting repository status..."));
  m_textLabel->setObjectName("textLabel");
  m_textLabel->setTextFormat(Qt::PlainText);  // client texts are never markup
  // Counted first, on their own context: the dialogs' disconnects leave it.
  auto *counter = new QObject(this);
  auto answered = [this] { --m_running; };
  connect(&m_thread, &VersionControlThread::done, counter, answered);
  connect(&m_thread, &VersionControlThread::statusRetrieved, counter, answered);
  connect(&m_thread, &VersionControlThread::error, counter, answered);
  connect(&m_thread, &VersionControlThread::error, this, &VersionControlDialog::onError);
}

void VersionControlDialog::releaseLockAndClose(const QString &file) {
  m_releasing = true;
  auto closeWhenIdle = [this] {
    if (m_running == 0) close();
  };
  disconnectRunner(SIGNAL(error(const QString &)));
  connect(&m_thread, &VersionControlThread::error, this, closeWhenIdle);
  m_waitingLabel->show();
  runCommand(QStringList{"unlock"} + pathArguments({file}), true, this, closeWhenIdle);
}

VersionControlDialog::~VersionControlDialog() {
  // Nothing of a command stopped by the runner's end reaches a half-destroyed dialog.
  m_thread.disconnect();
}

QWidget *VersionControlDialog::dialogParent() {
  return TApp::instance()->getMainWindow();
}

QStringList VersionControlDialog::pathArguments(const QStringList &paths) {
  QStringList args;
  for (const QString &path : paths)
    if (!path.isEmpty()) args << VersionControlThread::pathArgument(path);
  if (!args.isEmpty()) args.prepend("--");
  return args;
}

QString VersionControlDialog::messageArgument(const QString &comment, const QString &tail) {
  if (!comment.isEmpty()) return "-m" + comment;
  return "-m" + VersionControl::instance()->getUserName() + tail;
}

QString VersionControlDialog::lockCommentArgument(const QString &comment) {
  const QString text =
      comment.isEmpty() ? VersionControl::instance()->getUserName() + " edit files." : comment;
  return "-m" + TSystem::getHostName() + ":" + text;
}

QStringList VersionControlDialog::targetArguments(const QStringList &paths) {
  // A private file per command: a user's file is never overwritten and two
  // dialogs on one working copy never swap their lists.
  QString folder = VersionControl::temporaryFolder();
  if (folder.isEmpty()) folder = QDir::tempPath();
  m_targetTempFile.reset(new QTemporaryFile(folder + "/targets-XXXXXX"));
  if (m_targetTempFile->open()) {
    for (const QString &path : paths)
      m_targetTempFile->write(VersionControlThread::pathArgument(path).toUtf8() + "\n");
    m_targetTempFile->close();
  }
  return {"--targets", m_targetTempFile->fileName()};
}

void VersionControlDialog::removeTargetFile() { m_targetTempFile.reset(); }

QTreeWidget *VersionControlDialog::createTree() {
  auto *tree = new QTreeWidget;
  tree->setObjectName("treeWidget");
  tree->setStyleSheet("QTreeWidget { border: 1px solid gray; }");
  tree->header()->hide();
  tree->hide();
  return tree;
}

void VersionControlDialog::initLevelTree(QTreeWidget *tree, const QStringList &files) const {
  bool added = false;
  for (const QString &file : files) {
    TFilePathSet components;
    TXshSimpleLevel::getFiles(TFilePath(m_workingDir + "/" + file), components);
    QStringList kept;
    for (const TFilePath &component : components) {
      const QString name = component.withoutParentDir().getQString();
      if (files.contains(name)) kept << name;
    }
    if (kept.isEmpty()) continue;
    auto *item = new QTreeWidgetItem(tree, QStringList(file));
    item->setFlags(Qt::NoItemFlags);
    for (const QString &name : kept)
      (new QTreeWidgetItem(item, QStringList(name)))->setFlags(Qt::NoItemFlags);
    item->setExpanded(true);
    added = true;
  }
  if (added) tree->show();
}

QList<SVNStatus> VersionControlDialog::entries(const QString &xml) {
  QList<SVNStatus> result;
  for (const SVNStatus &s : SVNStatusReader(xml).getStatus())
    if (s.m_path != "." && s.m_path != "..") result << s;
  return result;
}

void VersionControlDialog::switchToCloseButton() {
  m_waitingLabel->hide();
  if (m_mainButton) {
    m_mainButton->disconnect();
    m_mainButton->setText(tr("Close"));
    m_mainButton->setEnabled(true);
    m_mainButton->show();
    connect(m_mainButton, &QPushButton::clicked, this, &QDialog::close);
  }
  if (m_cancelButton) m_cancelButton->hide();
}

void VersionControlDialog::showError(const QString &text) {
  m_textLabel->setWordWrap(true);  // the client's texts run long
  m_textLabel->setText(text);
  m_textLabel->show();
  switchToCloseButton();
}

void VersionControlDialog::onError(const QString &text) {
  removeTargetFile();
  m_hasError = true;
  showError(text);
  update();
}
