#include "svnupdateandlockdialog.h"

#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

SVNUpdateAndLockDialog::SVNUpdateAndLockDialog(QWidget *, const QString &workingDir,
                                               const QStringList &files, int workingRevision,
                                               int sceneIconAdded)
    : VersionControlDialog(workingDir, tr("Version Control: Edit"), 300, 150)
    , m_files(files)
    , m_workingRevision(workingRevision)
    , m_sceneIconAdded(sceneIconAdded) {
  setObjectName("SVNUpdateAndLockDialog");
  m_waitingLabel->hide();
  m_textLabel->setText("The file has an update version on the server...");
  auto *layout = newContentLayout();
  layout->addLayout(newLabelRow());
  layout->addSpacing(10);
  layout->addLayout(newCommentRow());
  m_editSceneContentsCheckBox = newSceneContentsCheckBox(tr("Edit Scene Contents"));
  connect(m_editSceneContentsCheckBox, &QCheckBox::toggled, this,
          &SVNUpdateAndLockDialog::onEditSceneContentsToggled);
  layout->addLayout(newCenteredRow(m_editSceneContentsCheckBox));
  if (hasScene(m_files)) m_editSceneContentsCheckBox->show();
  addContent(layout);

  m_updateAndLockButton = m_mainButton = newButton(tr("Get And Edit "), "updateAndLockButton");
  m_updateAndLockButton->hide();
  connect(m_updateAndLockButton, &QPushButton::clicked, this,
          &SVNUpdateAndLockDialog::onUpdateAndLockButtonClicked);
  m_lockButton = newButton(tr("Edit"), "lockButton");
  m_lockButton->hide();
  connect(m_lockButton, &QPushButton::clicked, this, &SVNUpdateAndLockDialog::onLockButtonClicked);
  addButtonBarWidget(m_updateAndLockButton, m_lockButton, createCancelButton());

  runStatus(QStringList(), false, false, this, &SVNUpdateAndLockDialog::onStatusRetrieved);
}

bool SVNUpdateAndLockDialog::editable(const SVNStatus &s) {
  return s.m_item != "unversioned" && s.m_item != "missing" && !s.m_isLocked;
}

void SVNUpdateAndLockDialog::checkFiles() {
  for (const SVNStatus &s : m_status)
    if (editable(s) && m_files.contains(s.m_path)) m_filesToEdit << s.m_path;
}

void SVNUpdateAndLockDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  checkFiles();
  if (m_filesToEdit.isEmpty()) {
    showResult(tr("No items to edit."));
    return;
  }
  setMinimumSize(300, 150);
  m_waitingLabel->hide();
  m_textLabel->setText(tr("%1 items to edit.").arg(m_filesToEdit.size() - m_sceneIconAdded));
  m_lockButton->show();
  m_updateAndLockButton->show();
}

void SVNUpdateAndLockDialog::onEditSceneContentsToggled(bool checked) {
  m_sceneResources = checked ? sceneContents(m_files) : QStringList();
  m_textLabel->setText(tr("%1 items to edit.")
                           .arg(m_sceneResources.size() + m_filesToEdit.size() -
                                m_sceneIconAdded));
}

void SVNUpdateAndLockDialog::onLockButtonClicked() {
  m_updateWorkingRevisionNeeded = true;
  updateCommand();
}

void SVNUpdateAndLockDialog::onUpdateAndLockButtonClicked() {
  m_updateWorkingRevisionNeeded = false;
  updateCommand();
}

void SVNUpdateAndLockDialog::updateCommand() {
  // One run only: neither button starts the chain again.
  m_lockButton->setEnabled(false);
  m_updateAndLockButton->setEnabled(false);
  m_editSceneContentsCheckBox->hide();
  setCommentVisible(false);
  showWorking(tr("Updating %1 items...")
                  .arg(m_sceneResources.size() + m_filesToEdit.size() - m_sceneIconAdded));
  QStringList args{"update"};
  args << pathArguments(m_filesToEdit + m_sceneResources);
  runCommand(args, false, this, &SVNUpdateAndLockDialog::onUpdateDone);
}

void SVNUpdateAndLockDialog::onUpdateDone() {
  if (m_sceneResources.isEmpty()) {
    lockCommand();
    return;
  }
  disconnectRunner(SIGNAL(done(const QString &)));
  runStatus(m_sceneResources, false, false, this,
            &SVNUpdateAndLockDialog::onSceneResourcesStatusRetrieved);
}

void SVNUpdateAndLockDialog::onSceneResourcesStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  for (const SVNStatus &s : m_status)
    if (editable(s)) m_filesToEdit << s.m_path;
  lockCommand();
}

void SVNUpdateAndLockDialog::lockCommand() {
  m_textLabel->setText(tr("Editing %1 items...").arg(m_filesToEdit.size() - m_sceneIconAdded));
  QStringList args{"lock", lockCommentArgument(comment())};
  args << pathArguments(m_filesToEdit);
  runCommand(args, true, this, &SVNUpdateAndLockDialog::onLockDone);
}

void SVNUpdateAndLockDialog::onLockDone() {
  if (!m_updateWorkingRevisionNeeded) {
    finish();
    return;
  }
  m_filesToMerge = m_filesToEdit;
  reverseMerge();
}

void SVNUpdateAndLockDialog::reverseMerge() {
  if (m_filesToMerge.isEmpty()) {
    finish();
    return;
  }
  const QString path = m_filesToMerge.takeFirst();
  QStringList args{"merge", "-rHEAD:" + QString::number(m_workingRevision)};
  // The working file is named as the target too: a file in a subfolder is
  // never merged into the working folder. The target is taken literally.
  args << pathArguments({path}) << path;
  runCommand(args, false, this, &SVNUpdateAndLockDialog::reverseMerge);
}

void SVNUpdateAndLockDialog::finish() { finishAndClose(m_filesToEdit); }

void SVNUpdateAndLockDialog::switchToCloseButton() {
  m_editSceneContentsCheckBox->hide();
  m_waitingLabel->hide();
  setCommentVisible(false);
  m_updateAndLockButton->disconnect();
  m_updateAndLockButton->setText("Close");
  m_updateAndLockButton->setEnabled(true);
  m_updateAndLockButton->show();
  m_lockButton->hide();
  m_cancelButton->hide();
  connect(m_updateAndLockButton, &QPushButton::clicked, this, &QDialog::close);
}
