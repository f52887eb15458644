#include "svndeletedialog.h"

#include "versioncontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>

SVNDeleteDialog::SVNDeleteDialog(QWidget *, const QString &workingDir, const QStringList &files,
                                 bool isFolder, int sceneIconAdded)
    : VersionControlDialog(workingDir, tr("Version Control: Delete"), 300, 180)
    , m_files(files)
    , m_isFolder(isFolder)
    , m_sceneIconAdded(sceneIconAdded) {
  setObjectName("SVNDeleteDialog");
  m_waitingLabel->hide();
  if (m_isFolder) {
    const QDir folder(m_workingDir + "/" + m_files.value(0));
    const int n = folder.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot).size();
    m_textLabel->setText(n == 0 ? tr("Delete empty folder.")
                                : tr("Delete folder that contains %1 items.")
                                      .arg(n - m_sceneIconAdded));
  } else
    m_textLabel->setText(tr("Delete %1 items.").arg(m_files.size() - m_sceneIconAdded));

  auto *layout = newContentLayout();
  layout->addLayout(newLabelRow());
  m_treeWidget = createTree();
  layout->addWidget(m_treeWidget);
  QFormLayout *form = newCommentForm();
  setCommentVisible(false);
  if (!m_isFolder) {
    m_deleteSceneContentsCheckBox = newSceneContentsCheckBox(tr("Delete Scene Contents"));
    connect(m_deleteSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNDeleteDialog::onDeleteSceneContentsToggled);
    form->addRow(new QLabel, m_deleteSceneContentsCheckBox);
    if (hasScene(m_files)) m_deleteSceneContentsCheckBox->show();
  }
  m_keepLocalCopyCheckBox = new QCheckBox(tr(" Keep Local Copy"));
  m_keepLocalCopyCheckBox->setObjectName("keepLocalCopyCheckBox");
  m_keepLocalCopyCheckBox->setChecked(true);
  m_keepLocalCopyCheckBox->hide();
  form->addRow(new QLabel, m_keepLocalCopyCheckBox);
  layout->addLayout(form);
  addContent(layout);

  m_deleteLocalButton = m_mainButton = newButton(tr("Delete Local Copy "), "deleteLocalButton");
  connect(m_deleteLocalButton, &QPushButton::clicked, this,
          &SVNDeleteDialog::onDeleteLocalButtonClicked);
  m_deleteServerButton = newButton(tr("Delete on Server "), "deleteServerButton");
  connect(m_deleteServerButton, &QPushButton::clicked, this,
          &SVNDeleteDialog::onDeleteServerButtonClicked);
  addButtonBarWidget(m_deleteLocalButton, m_deleteServerButton, createCancelButton());
}

void SVNDeleteDialog::showEvent(QShowEvent *event) {
  if (!m_isFolder && !m_treeBuilt) {
    m_treeBuilt = true;
    initLevelTree(m_treeWidget, m_files);
    setMinimumSize(300, m_treeWidget->isHidden()
                            ? 50
                            : std::min((m_files.size() + 1) * 50, 350));
  }
  VersionControlDialog::showEvent(event);
}

void SVNDeleteDialog::onDeleteSceneContentsToggled(bool checked) {
  m_sceneResources = checked ? sceneContents(m_files) : QStringList();
  m_textLabel->setText(tr("Delete %1 items.").arg(count()));
}

void SVNDeleteDialog::onDeleteLocalButtonClicked() {
  showWorking(tr("Deleting %1 items...").arg(count()));
  m_textLabel->show();
  QStringList paths;
  for (const QString &file : m_files) paths << m_workingDir + "/" + file;
  paths << m_sceneResources;
  const QStringList failed = moveToRecycleBin(paths, false);
  updateFileBrowser();
  if (!failed.isEmpty()) {
    m_hasError = true;
    showError(failed.join("\n"));
    return;
  }
  emit done(m_files);
  m_waitingLabel->hide();
  m_textLabel->hide();
  close();
}

void SVNDeleteDialog::onDeleteServerButtonClicked() {
  m_deleteLocalButton->hide();
  m_deleteServerButton->disconnect();
  m_deleteServerButton->setText(tr("Delete"));
  connect(m_deleteServerButton, &QPushButton::clicked, this, &SVNDeleteDialog::deleteFiles);
  setMinimumSize(300, m_treeWidget->isHidden() ? 175
                                               : std::min(m_files.size() * 50 + 175, 350));
  m_textLabel->setText(tr("You are deleting items also on repository. Are you sure ?"));
  setCommentVisible(true);
  m_keepLocalCopyCheckBox->show();
}

void SVNDeleteDialog::deleteFiles() {
  showWorking(tr("Deleting %1 items...").arg(count()));
  setCommentVisible(false);
  m_treeWidget->hide();
  m_keepLocalCopyCheckBox->hide();
  if (m_deleteSceneContentsCheckBox) m_deleteSceneContentsCheckBox->hide();
  m_deleteServerButton->hide();
  m_cancelButton->hide();
  QStringList args{"delete"};
  if (m_keepLocalCopyCheckBox->isChecked()) args << "--keep-local";
  args << targetArguments(m_files + m_sceneResources);
  runCommand(args, false, this, &SVNDeleteDialog::commitDeletedFiles);
}

void SVNDeleteDialog::commitDeletedFiles() {
  updateFileBrowser();
  QStringList args{"commit", "--targets", m_targetTempFile->fileName(),
                   messageArgument(comment(), " delete files.")};
  runCommand(args, true, this, &SVNDeleteDialog::onCommitDone);
}

void SVNDeleteDialog::onCommitDone() {
  removeTargetFile();
  emit done(m_files);
  close();
}

void SVNDeleteDialog::updateFileBrowser() {
  const QString first = m_files.value(0);
  VersionControl::refreshFolder(QFileInfo(m_workingDir + "/" + first).absolutePath());
}

void SVNDeleteDialog::switchToCloseButton() {
  if (m_deleteSceneContentsCheckBox) m_deleteSceneContentsCheckBox->hide();
  setCommentVisible(false);
  m_treeWidget->hide();
  m_keepLocalCopyCheckBox->hide();
  m_deleteServerButton->hide();
  VersionControlDialog::switchToCloseButton();
}
