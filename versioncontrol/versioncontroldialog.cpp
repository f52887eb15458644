#include "versioncontroldialog.h"

#include "tapp.h"
#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMovie>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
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

void VersionControlDialog::releaseLockAndClose(const QStringList &files) {
  m_releasing = true;
  auto closeWhenIdle = [this] {
    if (m_running == 0) close();
  };
  disconnectRunner(SIGNAL(error(const QString &)));
  connect(&m_thread, &VersionControlThread::error, this, closeWhenIdle);
  m_waitingLabel->show();
  runCommand(QStringList{"unlock"} + pathArguments(files), true, this, closeWhenIdle);
}

bool VersionControlDialog::releaseBeforeClose(QCloseEvent *event, const QStringList &files) {
  if (!m_lockHeld || m_releasing) return false;
  event->ignore();
  m_lockHeld = false;
  releaseLockAndClose(files);
  return true;
}

QVBoxLayout *VersionControlDialog::newContentLayout() {
  auto *layout = new QVBoxLayout(new QWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

void VersionControlDialog::addContent(QVBoxLayout *layout) {
  beginHLayout();
  addWidget(layout->parentWidget(), false);
  endHLayout();
}

QHBoxLayout *VersionControlDialog::newLabelRow() const {
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_waitingLabel);
  row->addWidget(m_textLabel);
  row->addStretch();
  return row;
}

void VersionControlDialog::addStatusLines() {
  beginVLayout();
  addWidgets(m_waitingLabel, m_textLabel);
  endVLayout();
}

void VersionControlDialog::createComment() {
  m_commentLabel = new QLabel(tr("Comment:"));
  m_commentLabel->setMinimumWidth(55);  // never cut: the text is wider in some styles
  m_commentTextEdit = new QPlainTextEdit;
  m_commentTextEdit->setObjectName("commentTextEdit");
  // Two whole lines stay in view, whatever the dialog's layout leaves over.
  const int frame = 2 * m_commentTextEdit->frameWidth();
  const int lines = 2 * m_commentTextEdit->fontMetrics().lineSpacing() +
                    2 * int(m_commentTextEdit->document()->documentMargin()) + frame;
  m_commentTextEdit->setMinimumHeight(lines);
  m_commentTextEdit->setMaximumHeight(std::max(50, lines));
}

QFormLayout *VersionControlDialog::newCommentForm() {
  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
  form->setSpacing(10);
  form->setContentsMargins(0, 0, 0, 0);
  createComment();
  form->addRow(m_commentLabel, m_commentTextEdit);
  return form;
}

QHBoxLayout *VersionControlDialog::newCommentRow() {
  auto *row = new QHBoxLayout;
  createComment();
  row->addWidget(m_commentLabel);
  row->addWidget(m_commentTextEdit);
  return row;
}

void VersionControlDialog::setCommentVisible(bool visible) {
  m_commentLabel->setVisible(visible);
  m_commentTextEdit->setVisible(visible);
}

QString VersionControlDialog::comment() const { return m_commentTextEdit->toPlainText(); }

QCheckBox *VersionControlDialog::newSceneContentsCheckBox(const QString &text) {
  auto *box = new QCheckBox(text);
  box->setObjectName("sceneContentsCheckBox");
  box->hide();
  return box;
}

QHBoxLayout *VersionControlDialog::newCenteredRow(QWidget *widget) {
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  return row;
}

bool VersionControlDialog::hasScene(const QStringList &files) {
  for (const QString &file : files)
    if (file.endsWith(".zmr")) return true;
  return false;
}

QStringList VersionControlDialog::sceneContents(const QStringList &files) const {
  QStringList contents;
  for (const QString &file : files)
    if (file.endsWith(".zmr"))
      contents << VersionControl::instance()->getSceneContents(m_workingDir, file);
  return contents;
}

QPushButton *VersionControlDialog::newButton(const QString &text, const QString &name) {
  auto *button = new QPushButton(text);
  button->setObjectName(name);
  return button;
}

QPushButton *VersionControlDialog::createCancelButton() {
  m_cancelButton = newButton(tr("Cancel"), "cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  return m_cancelButton;
}

QPushButton *VersionControlDialog::newCloseButton() {
  QPushButton *button = newButton(tr("Close"), "closeButton");
  connect(button, &QPushButton::clicked, this, &QDialog::close);
  return button;
}

void VersionControlDialog::showWorking(const QString &text) {
  m_waitingLabel->show();
  m_textLabel->setText(text);
}

void VersionControlDialog::showResult(const QString &text) {
  m_textLabel->setText(text);
  switchToCloseButton();
}

void VersionControlDialog::finishWith(const QString &text, const QStringList &files) {
  m_textLabel->setText(text);
  emit done(files);
  switchToCloseButton();
}

void VersionControlDialog::finishAndClose(const QStringList &files) {
  if (m_hasError) return;
  emit done(files);
  close();
}

void VersionControlDialog::showErrorText(const QString &text) {
  m_textLabel->setWordWrap(true);  // the client's texts run long
  m_waitingLabel->hide();
  m_textLabel->setText(text);
  m_textLabel->show();
}

QStringList VersionControlDialog::moveToRecycleBin(const QStringList &paths, bool skipGone) {
  // Every path gets its try; the ones that could not go are named after.
  QStringList failed;
  for (const QString &path : paths) {
    if (skipGone && !QFileInfo::exists(path)) continue;
    try {
      TSystem::moveFileOrLevelToRecycleBin(TFilePath(path));
    } catch (const TException &e) {
      failed << QString::fromStdWString(e.getMessage());
    } catch (...) {
      failed << path;
    }
  }
  return failed;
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
  showErrorText(text);
  switchToCloseButton();
}

void VersionControlDialog::onError(const QString &text) {
  removeTargetFile();
  m_hasError = true;
  showError(text);
  update();
}
