#include "svnlockdialog.h"

#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

SVNLockDialog::SVNLockDialog(QWidget *, const QString &workingDir, const QStringList &files,
                             bool lock, int sceneIconAdded)
    : VersionControlDialog(workingDir,
                           lock ? tr("Version Control: Edit") : tr("Version Control: Unlock"),
                           300, 150)
    , m_files(files)
    , m_lock(lock)
    , m_sceneIconAdded(sceneIconAdded) {
  setObjectName("SVNLockDialog");
  m_waitingLabel->setMaximumHeight(55);
  auto *layout = newContentLayout();
  layout->setAlignment(Qt::AlignHCenter);
  layout->addLayout(newLabelRow());
  m_treeWidget = createTree();
  layout->addWidget(m_treeWidget);

  QFormLayout *form = newCommentForm();
  if (!m_lock) setCommentVisible(false);
  m_editSceneContentsCheckBox =
      newSceneContentsCheckBox(m_lock ? tr("Edit Scene Contents") : tr("Unlock Scene Contents"));
  connect(m_editSceneContentsCheckBox, &QCheckBox::toggled, this,
          &SVNLockDialog::onEditSceneContentsToggled);
  form->addRow(new QLabel, m_editSceneContentsCheckBox);
  layout->addLayout(form);
  if (hasScene(m_files)) m_editSceneContentsCheckBox->show();
  addContent(layout);

  m_lockButton = m_mainButton = newButton(m_lock ? tr("Edit") : tr("Unlock"), "lockButton");
  m_lockButton->hide();
  connect(m_lockButton, &QPushButton::clicked, this, &SVNLockDialog::onLockButtonClicked);
  addButtonBarWidget(m_lockButton, createCancelButton());

  runStatus(QStringList(), true, false, this, &SVNLockDialog::onStatusRetrieved);
}

bool SVNLockDialog::wanted(const SVNStatus &s) const {
  if (s.m_item == "unversioned" || s.m_item == "missing") return false;
  return m_lock ? !s.m_isLocked : s.m_isLocked;
}

void SVNLockDialog::checkFiles() {
  for (const SVNStatus &s : m_status)
    if (m_files.contains(s.m_path) && wanted(s)) m_filesToEdit << s.m_path;
}

void SVNLockDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  checkFiles();
  initLevelTree(m_treeWidget, m_filesToEdit);
  if (m_filesToEdit.isEmpty()) {
    showResult(m_lock ? tr("No items to edit.") : tr("No items to unlock."));
    return;
  }
  const int n       = m_filesToEdit.size();
  const bool onTree = !m_treeWidget->isHidden();
  if (m_lock)
    setMinimumSize(300, onTree ? std::min(25 * n + 160, 350) : 160);
  else
    setMinimumSize(300, onTree ? std::min(50 * n + 50, 350) : 50);
  m_waitingLabel->hide();
  m_textLabel->setText((m_lock ? tr("%1 items to edit.") : tr("%1 items to unlock."))
                           .arg(shownCount(n)));
  m_lockButton->show();
}

void SVNLockDialog::onEditSceneContentsToggled(bool checked) {
  m_sceneResources = checked ? sceneContents(m_files) : QStringList();
  m_textLabel->setText((m_lock ? tr("%1 items to edit.") : tr("%1 items to unlock."))
                           .arg(shownCount(m_filesToEdit.size() + m_sceneResources.size())));
}

void SVNLockDialog::onLockButtonClicked() {
  // One run only: a second click cannot start the command again.
  m_lockButton->setEnabled(false);
  m_waitingLabel->show();
  setCommentVisible(false);
  m_treeWidget->hide();
  m_editSceneContentsCheckBox->hide();
  if (m_sceneResources.isEmpty()) {
    executeCommand();
    return;
  }
  disconnectRunner(SIGNAL(done(const QString &)));
  runStatus(m_sceneResources, false, false, this, &SVNLockDialog::onSceneResourcesStatusRetrieved);
}

void SVNLockDialog::onSceneResourcesStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  for (const SVNStatus &s : m_status)
    if (wanted(s)) m_filesToEdit << s.m_path;
  executeCommand();
}

void SVNLockDialog::executeCommand() {
  m_textLabel->setText((m_lock ? tr("Editing %1 items...") : tr("Unlocking %1 items..."))
                           .arg(shownCount(m_filesToEdit.size())));
  QStringList args{m_lock ? "lock" : "unlock"};
  args << targetArguments(m_filesToEdit);
  if (m_lock) args << lockCommentArgument(comment());
  runCommand(args, true, this, &SVNLockDialog::onLockDone);
}

void SVNLockDialog::onLockDone() {
  removeTargetFile();
  finishAndClose(m_files);
}

void SVNLockDialog::switchToCloseButton() {
  m_editSceneContentsCheckBox->hide();
  setCommentVisible(false);
  m_treeWidget->hide();
  VersionControlDialog::switchToCloseButton();
}
