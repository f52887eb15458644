#include "svnrevertdialog.h"

#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

SVNRevertDialog::SVNRevertDialog(QWidget *, const QString &workingDir, const QStringList &files,
                                 bool folderOnly, int sceneIconAdded)
    : VersionControlDialog(workingDir, tr("Version Control: Revert changes"), 300, 150)
    , m_files(files)
    , m_folderOnly(folderOnly)
    , m_sceneIconAdded(sceneIconAdded) {
  setObjectName("SVNRevertDialog");
  auto *layout = newContentLayout();
  layout->setAlignment(Qt::AlignHCenter);
  layout->addLayout(newLabelRow());
  m_treeWidget = createTree();
  layout->addWidget(m_treeWidget);
  if (!m_folderOnly) {
    layout->addSpacing(10);
    m_revertSceneContentsCheckBox = newSceneContentsCheckBox(tr("Revert Scene Contents"));
    connect(m_revertSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNRevertDialog::onRevertSceneContentsToggled);
    layout->addLayout(newCenteredRow(m_revertSceneContentsCheckBox));
  }
  addContent(layout);

  m_revertButton = m_mainButton = newButton(tr("Revert"), "revertButton");
  m_revertButton->setEnabled(false);
  connect(m_revertButton, &QPushButton::clicked, this, &SVNRevertDialog::onRevertButtonClicked);
  addButtonBarWidget(m_revertButton, createCancelButton());

  runStatus(QStringList(), false, false, this, &SVNRevertDialog::onStatusRetrieved);
}

void SVNRevertDialog::checkFiles() {
  for (const SVNStatus &s : m_status)
    if (s.m_item != "normal" && s.m_item != "unversioned" &&
        (m_folderOnly || m_files.contains(s.m_path)))
      m_filesToRevert << s.m_path;
}

void SVNRevertDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  checkFiles();
  if (m_revertSceneContentsCheckBox && hasScene(m_filesToRevert))
    m_revertSceneContentsCheckBox->show();
  initLevelTree(m_treeWidget, m_filesToRevert);
  if (m_filesToRevert.isEmpty()) {
    showResult(tr("No items to revert."));
    return;
  }
  const int n = m_filesToRevert.size();
  setMinimumSize(300, m_treeWidget->isHidden() ? 50 : std::min(50 * (n + 1), 350));
  m_textLabel->setText(tr("%1 items to revert.").arg(shownCount(n)));
  m_waitingLabel->hide();
  m_revertButton->setEnabled(true);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
}

void SVNRevertDialog::onRevertSceneContentsToggled(bool checked) {
  m_sceneResources = checked ? sceneContents(m_filesToRevert) : QStringList();
  m_textLabel->setText(
      tr("%1 items to revert.").arg(shownCount(m_filesToRevert.size() + m_sceneResources.size())));
}

void SVNRevertDialog::onRevertButtonClicked() {
  m_revertButton->setEnabled(false);
  m_treeWidget->hide();
  if (m_revertSceneContentsCheckBox) m_revertSceneContentsCheckBox->hide();
  m_waitingLabel->show();
  revertFiles();
}

void SVNRevertDialog::revertFiles() {
  const int n = m_filesToRevert.size() + m_sceneResources.size();
  if (n == 0) {
    onRevertDone();
    return;
  }
  m_textLabel->setText(tr("Reverting %1 items...").arg(shownCount(n)));
  QStringList args{"revert"};
  args << pathArguments(m_filesToRevert + m_sceneResources);
  runCommand(args, true, this, &SVNRevertDialog::onRevertDone);
}

void SVNRevertDialog::onRevertDone() {
  finishWith(tr("Revert done successfully."), m_filesToRevert);
}

void SVNRevertDialog::switchToCloseButton() {
  m_treeWidget->hide();
  VersionControlDialog::switchToCloseButton();
}

SVNRevertFrameRangeDialog::SVNRevertFrameRangeDialog(QWidget *, const QString &workingDir,
                                                     const QString &file,
                                                     const QString &tempFileName)
    : VersionControlDialog(workingDir, tr("Version Control: Revert Frame Range changes"), 300,
                           150)
    , m_file(file)
    , m_tempFileName(tempFileName) {
  setObjectName("SVNRevertFrameRangeDialog");
  m_waitingLabel->hide();
  m_textLabel->setText(tr("1 item to revert."));
  addStatusLines();
  m_revertButton = m_mainButton = newButton(tr("Revert"), "revertButton");
  connect(m_revertButton, &QPushButton::clicked, this,
          &SVNRevertFrameRangeDialog::onRevertButtonClicked);
  addButtonBarWidget(m_revertButton, createCancelButton());
}

void SVNRevertFrameRangeDialog::onRevertButtonClicked() {
  m_revertButton->setEnabled(false);
  showWorking(tr("Reverting 1 item..."));
  revertFiles();
}

void SVNRevertFrameRangeDialog::revertFiles() {
  try {
    const TFilePath temp(m_tempFileName);
    if (TSystem::doesExistFileOrLevel(temp)) TSystem::removeFileOrLevel_throw(temp);
    if (temp.getType() == "wbn") {
      const TFilePath palette = temp.withType("qsd");
      if (TSystem::doesExistFileOrLevel(palette)) TSystem::removeFileOrLevel_throw(palette);
    }
    const TFilePath hook =
        temp.getParentDir() + TFilePath(temp.getWideName() + L"_hooks.xml");
    if (TSystem::doesExistFileOrLevel(hook)) TSystem::removeFileOrLevel_throw(hook);
  } catch (...) {
    showResult(tr("It is not possible to revert the file."));
    return;
  }
  const TFilePath level = TFilePath(m_workingDir) + TFilePath(m_file);
  if (level.getDots() != "..") {
    finishWith(tr("Revert done successfully."), QStringList(m_file));
    return;
  }
  // Anchored: level "A" never takes the frames of "BA".
  m_files = VersionControl::frameFiles(level.getParentDir().getQString(),
                                       QString::fromStdWString(level.getWideName()),
                                       QString::fromStdString(level.getType()));
  runStatus(m_files, false, false, this, &SVNRevertFrameRangeDialog::onStatusRetrieved);
}

void SVNRevertFrameRangeDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  for (const SVNStatus &s : m_status)
    if (s.m_item != "normal" && s.m_item != "unversioned" && m_files.contains(s.m_path))
      m_filesToRevert << s.m_path;
  if (m_filesToRevert.isEmpty()) {
    showResult(tr("Revert done successfully."));
    return;
  }
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  m_textLabel->setText(tr("Reverting %1 items...").arg(m_filesToRevert.size()));
  QStringList args{"revert"};
  args << pathArguments(m_filesToRevert);
  runCommand(args, true, this, &SVNRevertFrameRangeDialog::onRevertDone);
}

void SVNRevertFrameRangeDialog::onRevertDone() {
  finishWith(tr("Revert done successfully."), m_filesToRevert);
}
