#include "svnlockdialog.h"

#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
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
  auto *container = new QWidget;
  auto *layout    = new QVBoxLayout(container);
  layout->setAlignment(Qt::AlignHCenter);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *labelRow = new QHBoxLayout;
  labelRow->addStretch();
  labelRow->addWidget(m_waitingLabel);
  labelRow->addWidget(m_textLabel);
  labelRow->addStretch();
  layout->addLayout(labelRow);
  m_treeWidget = createTree();
  layout->addWidget(m_treeWidget);

  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
  form->setSpacing(10);
  form->setContentsMargins(0, 0, 0, 0);
  m_commentLabel = new QLabel(tr("Comment:"));
  m_commentLabel->setMinimumWidth(55);  // never cut: the text is wider in some styles
  m_commentTextEdit = new QPlainTextEdit;
  m_commentTextEdit->setObjectName("commentTextEdit");
  m_commentTextEdit->setMaximumHeight(50);
  form->addRow(m_commentLabel, m_commentTextEdit);
  if (!m_lock) {
    m_commentLabel->hide();
    m_commentTextEdit->hide();
  }
  m_editSceneContentsCheckBox =
      new QCheckBox(m_lock ? tr("Edit Scene Contents") : tr("Unlock Scene Contents"));
  m_editSceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
  m_editSceneContentsCheckBox->hide();
  connect(m_editSceneContentsCheckBox, &QCheckBox::toggled, this,
          &SVNLockDialog::onEditSceneContentsToggled);
  form->addRow(new QLabel, m_editSceneContentsCheckBox);
  layout->addLayout(form);
  for (const QString &file : m_files)
    if (file.endsWith(".zmr")) m_editSceneContentsCheckBox->show();

  beginHLayout();
  addWidget(container, false);
  endHLayout();

  m_lockButton = m_mainButton = new QPushButton(m_lock ? tr("Edit") : tr("Unlock"));
  m_lockButton->setObjectName("lockButton");
  m_lockButton->hide();
  connect(m_lockButton, &QPushButton::clicked, this, &SVNLockDialog::onLockButtonClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_lockButton, m_cancelButton);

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
    m_textLabel->setText(m_lock ? tr("No items to edit.") : tr("No items to unlock."));
    switchToCloseButton();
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
  m_sceneResources.clear();
  if (checked)
    for (const QString &file : m_files)
      if (file.endsWith(".zmr"))
        m_sceneResources << VersionControl::instance()->getSceneContents(m_workingDir, file);
  m_textLabel->setText((m_lock ? tr("%1 items to edit.") : tr("%1 items to unlock."))
                           .arg(shownCount(m_filesToEdit.size() + m_sceneResources.size())));
}

void SVNLockDialog::onLockButtonClicked() {
  // One run only: a second click cannot start the command again.
  m_lockButton->setEnabled(false);
  m_waitingLabel->show();
  m_commentLabel->hide();
  m_commentTextEdit->hide();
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
  if (m_lock) args << lockCommentArgument(m_commentTextEdit->toPlainText());
  runCommand(args, true, this, &SVNLockDialog::onLockDone);
}

void SVNLockDialog::onLockDone() {
  removeTargetFile();
  if (m_hasError) return;
  emit done(m_files);
  close();
}

void SVNLockDialog::switchToCloseButton() {
  m_editSceneContentsCheckBox->hide();
  m_commentLabel->hide();
  m_commentTextEdit->hide();
  m_treeWidget->hide();
  VersionControlDialog::switchToCloseButton();
}
