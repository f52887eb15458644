#include "svndeletedialog.h"

#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "versioncontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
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

  auto *container = new QWidget;
  auto *layout    = new QVBoxLayout(container);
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
  m_commentLabel->hide();
  m_commentTextEdit->hide();
  form->addRow(m_commentLabel, m_commentTextEdit);
  if (!m_isFolder) {
    m_deleteSceneContentsCheckBox = new QCheckBox(tr("Delete Scene Contents"));
    m_deleteSceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
    m_deleteSceneContentsCheckBox->hide();
    connect(m_deleteSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNDeleteDialog::onDeleteSceneContentsToggled);
    form->addRow(new QLabel, m_deleteSceneContentsCheckBox);
    for (const QString &file : m_files)
      if (file.endsWith(".zmr")) m_deleteSceneContentsCheckBox->show();
  }
  m_keepLocalCopyCheckBox = new QCheckBox(tr(" Keep Local Copy"));
  m_keepLocalCopyCheckBox->setObjectName("keepLocalCopyCheckBox");
  m_keepLocalCopyCheckBox->setChecked(true);
  m_keepLocalCopyCheckBox->hide();
  form->addRow(new QLabel, m_keepLocalCopyCheckBox);
  layout->addLayout(form);
  beginHLayout();
  addWidget(container, false);
  endHLayout();

  m_deleteLocalButton = m_mainButton = new QPushButton(tr("Delete Local Copy "));
  m_deleteLocalButton->setObjectName("deleteLocalButton");
  connect(m_deleteLocalButton, &QPushButton::clicked, this,
          &SVNDeleteDialog::onDeleteLocalButtonClicked);
  m_deleteServerButton = new QPushButton(tr("Delete on Server "));
  m_deleteServerButton->setObjectName("deleteServerButton");
  connect(m_deleteServerButton, &QPushButton::clicked, this,
          &SVNDeleteDialog::onDeleteServerButtonClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_deleteLocalButton, m_deleteServerButton, m_cancelButton);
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
  m_sceneResources.clear();
  if (checked)
    for (const QString &file : m_files)
      if (file.endsWith(".zmr"))
        m_sceneResources << VersionControl::instance()->getSceneContents(m_workingDir, file);
  m_textLabel->setText(tr("Delete %1 items.").arg(count()));
}

void SVNDeleteDialog::onDeleteLocalButtonClicked() {
  m_waitingLabel->show();
  m_textLabel->setText(tr("Deleting %1 items...").arg(count()));
  m_textLabel->show();
  QStringList paths;
  for (const QString &file : m_files) paths << m_workingDir + "/" + file;
  paths << m_sceneResources;
  // Every path gets its try; the ones that could not go are named after.
  QStringList failed;
  for (const QString &path : paths) {
    try {
      TSystem::moveFileOrLevelToRecycleBin(TFilePath(path));
    } catch (const TException &e) {
      failed << QString::fromStdWString(e.getMessage());
    } catch (...) {
      failed << path;
    }
  }
  updateFileBrowser();
  if (!failed.isEmpty()) {
    m_hasError = true;
    m_textLabel->setWordWrap(true);
    m_textLabel->setText(failed.join("\n"));
    switchToCloseButton();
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
  m_commentLabel->show();
  m_commentTextEdit->show();
  m_keepLocalCopyCheckBox->show();
}

void SVNDeleteDialog::deleteFiles() {
  m_waitingLabel->show();
  m_textLabel->setText(tr("Deleting %1 items...").arg(count()));
  m_commentLabel->hide();
  m_commentTextEdit->hide();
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
                   messageArgument(m_commentTextEdit->toPlainText(), " delete files.")};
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
  m_commentTextEdit->hide();
  m_commentLabel->hide();
  m_treeWidget->hide();
  m_keepLocalCopyCheckBox->hide();
  m_deleteServerButton->hide();
  VersionControlDialog::switchToCloseButton();
}
