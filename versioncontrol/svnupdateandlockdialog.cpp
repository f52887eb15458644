#include "svnupdateandlockdialog.h"

#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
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
  auto *container = new QWidget;
  auto *layout    = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *labelRow = new QHBoxLayout;
  labelRow->addStretch();
  labelRow->addWidget(m_waitingLabel);
  labelRow->addWidget(m_textLabel);
  labelRow->addStretch();
  layout->addLayout(labelRow);
  layout->addSpacing(10);
  auto *commentRow = new QHBoxLayout;
  m_commentLabel   = new QLabel(tr("Comment:"));
  m_commentLabel->setMinimumWidth(55);  // never cut: the text is wider in some styles
  m_commentTextEdit = new QPlainTextEdit;
  m_commentTextEdit->setObjectName("commentTextEdit");
  m_commentTextEdit->setMaximumHeight(50);
  commentRow->addWidget(m_commentLabel);
  commentRow->addWidget(m_commentTextEdit);
  layout->addLayout(commentRow);
  auto *row = new QHBoxLayout;
  row->addStretch();
  m_editSceneContentsCheckBox = new QCheckBox(tr("Edit Scene Contents"));
  m_editSceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
  m_editSceneContentsCheckBox->hide();
  connect(m_editSceneContentsCheckBox, &QCheckBox::toggled, this,
          &SVNUpdateAndLockDialog::onEditSceneContentsToggled);
  row->addWidget(m_editSceneContentsCheckBox);
  row->addStretch();
  layout->addLayout(row);
  for (const QString &file : m_files)
    if (file.endsWith(".zmr")) m_editSceneContentsCheckBox->show();
  beginHLayout();
  addWidget(container, false);
  endHLayout();

  m_updateAndLockButton = m_mainButton = new QPushButton(tr("Get And Edit "));
  m_updateAndLockButton->setObjectName("updateAndLockButton");
  m_updateAndLockButton->hide();
  connect(m_updateAndLockButton, &QPushButton::clicked, this,
          &SVNUpdateAndLockDialog::onUpdateAndLockButtonClicked);
  m_lockButton = new QPushButton(tr("Edit"));
  m_lockButton->setObjectName("lockButton");
  m_lockButton->hide();
  connect(m_lockButton, &QPushButton::clicked, this, &SVNUpdateAndLockDialog::onLockButtonClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_updateAndLockButton, m_lockButton, m_cancelButton);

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
    m_textLabel->setText(tr("No items to edit."));
    switchToCloseButton();
    return;
  }
  setMinimumSize(300, 150);
  m_waitingLabel->hide();
  m_textLabel->setText(tr("%1 items to edit.").arg(m_filesToEdit.size() - m_sceneIconAdded));
  m_lockButton->show();
  m_updateAndLockButton->show();
}

void SVNUpdateAndLockDialog::onEditSceneContentsToggled(bool checked) {
  m_sceneResources.clear();
  if (checked)
    for (const QString &file : m_files)
      if (file.endsWith(".zmr"))
        m_sceneResources << VersionControl::instance()->getSceneContents(m_workingDir, file);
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
  m_commentLabel->hide();
  m_commentTextEdit->hide();
  m_textLabel->setText(tr("Updating %1 items...")
                           .arg(m_sceneResources.size() + m_filesToEdit.size() -
                                m_sceneIconAdded));
  m_waitingLabel->show();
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
  QStringList args{"lock", lockCommentArgument(m_commentTextEdit->toPlainText())};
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

void SVNUpdateAndLockDialog::finish() {
  if (m_hasError) return;
  emit done(m_filesToEdit);
  close();
}

void SVNUpdateAndLockDialog::switchToCloseButton() {
  m_editSceneContentsCheckBox->hide();
  m_waitingLabel->hide();
  m_commentTextEdit->hide();
  m_commentLabel->hide();
  m_updateAndLockButton->disconnect();
  m_updateAndLockButton->setText("Close");
  m_updateAndLockButton->setEnabled(true);
  m_updateAndLockButton->show();
  m_lockButton->hide();
  m_cancelButton->hide();
  connect(m_updateAndLockButton, &QPushButton::clicked, this, &QDialog::close);
}
