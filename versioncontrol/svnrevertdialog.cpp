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
  if (!m_folderOnly) {
    layout->addSpacing(10);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    m_revertSceneContentsCheckBox = new QCheckBox(tr("Revert Scene Contents"));
    m_revertSceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
    m_revertSceneContentsCheckBox->hide();
    connect(m_revertSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNRevertDialog::onRevertSceneContentsToggled);
    row->addWidget(m_revertSceneContentsCheckBox);
    row->addStretch();
    layout->addLayout(row);
  }
  beginHLayout();
  addWidget(container, false);
  endHLayout();

  m_revertButton = m_mainButton = new QPushButton(tr("Revert"));
  m_revertButton->setObjectName("revertButton");
  m_revertButton->setEnabled(false);
  connect(m_revertButton, &QPushButton::clicked, this, &SVNRevertDialog::onRevertButtonClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_revertButton, m_cancelButton);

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
  if (m_revertSceneContentsCheckBox)
    for (const QString &file : m_filesToRevert)
      if (file.endsWith(".zmr")) m_revertSceneContentsCheckBox->show();
  initLevelTree(m_treeWidget, m_filesToRevert);
  if (m_filesToRevert.isEmpty()) {
    m_textLabel->setText(tr("No items to revert."));
    switchToCloseButton();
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
  m_sceneResources.clear();
  if (checked)
    for (const QString &file : m_filesToRevert)
      if (file.endsWith(".zmr"))
        m_sceneResources << VersionControl::instance()->getSceneContents(m_workingDir, file);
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
  m_textLabel->setText(tr("Revert done successfully."));
  emit done(m_filesToRevert);
  switchToCloseButton();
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
  beginVLayout();
  addWidgets(m_waitingLabel, m_textLabel);
  endVLayout();
  m_revertButton = m_mainButton = new QPushButton(tr("Revert"));
  m_revertButton->setObjectName("revertButton");
  connect(m_revertButton, &QPushButton::clicked, this,
          &SVNRevertFrameRangeDialog::onRevertButtonClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_revertButton, m_cancelButton);
}

void SVNRevertFrameRangeDialog::onRevertButtonClicked() {
  m_revertButton->setEnabled(false);
  m_waitingLabel->show();
  m_textLabel->setText(tr("Reverting 1 item..."));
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
    m_textLabel->setText(tr("It is not possible to revert the file."));
    switchToCloseButton();
    return;
  }
  const TFilePath level = TFilePath(m_workingDir) + TFilePath(m_file);
  if (level.getDots() != "..") {
    m_textLabel->setText(tr("Revert done successfully."));
    emit done(QStringList(m_file));
    switchToCloseButton();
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
    m_textLabel->setText(tr("Revert done successfully."));
    switchToCloseButton();
    return;
  }
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  m_textLabel->setText(tr("Reverting %1 items...").arg(m_filesToRevert.size()));
  QStringList args{"revert"};
  args << pathArguments(m_filesToRevert);
  runCommand(args, true, this, &SVNRevertFrameRangeDialog::onRevertDone);
}

void SVNRevertFrameRangeDialog::onRevertDone() {
  m_textLabel->setText(tr("Revert done successfully."));
  emit done(m_filesToRevert);
  switchToCloseButton();
}
