#include "svncommitdialog.h"

#include "iconutils.h"
#include "versioncontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>

namespace {

bool isSceneIcon(const QString &path) {
  return path.contains("sceneIcons") && path.endsWith(".png");
}

void appendParents(QString path, QStringList &list) {
  for (;;) {
    const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut < 0) return;
    path = path.left(cut);
    if (!path.isEmpty() && path != ".." && !list.contains(path)) list << path;
  }
}

}  // namespace

SVNCommitDialog::SVNCommitDialog(QWidget *, const QString &workingDir, const QStringList &files,
                                 bool folderOnly, int sceneIconAdded)
    : VersionControlDialog(workingDir, tr("Version Control: Put changes"), folderOnly ? 320 : 300,
                           folderOnly ? 320 : 180)
    , m_files(files)
    , m_folderOnly(folderOnly)
    , m_sceneIconAdded(sceneIconAdded) {
  setObjectName("SVNCommitDialog");
  auto *mainLayout = newContentLayout();
  mainLayout->setAlignment(Qt::AlignHCenter);

  m_treeWidget = createTree();
  if (m_folderOnly) {
    m_treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeWidget->setIconSize(QSize(21, 18));
  }

  auto *labelRow = newLabelRow();

  if (m_folderOnly) {
    mainLayout->addWidget(m_treeWidget);
    auto *selectionRow  = new QHBoxLayout;
    selectionRow->setContentsMargins(0, 0, 0, 0);
    m_selectionCheckBox = new QCheckBox(tr("Select / Deselect All"));
    m_selectionCheckBox->setObjectName("selectionCheckBox");
    connect(m_selectionCheckBox, &QCheckBox::clicked, this,
            &SVNCommitDialog::onSelectionCheckBoxClicked);
    m_selectionLabel = new QLabel(tr("%1 Selected / %2 Total").arg(0).arg(0));
    m_selectionLabel->setObjectName("selectionLabel");
    selectionRow->addWidget(m_selectionCheckBox);
    selectionRow->addStretch();
    selectionRow->addWidget(m_selectionLabel);
    m_selectionCheckBox->hide();
    m_selectionLabel->hide();
    mainLayout->addLayout(selectionRow);
    mainLayout->addLayout(labelRow);
    mainLayout->addSpacing(10);
  } else {
    mainLayout->addLayout(labelRow);
    mainLayout->addWidget(m_treeWidget);
  }

  QFormLayout *form = newCommentForm();
  setCommentVisible(false);
  if (!m_folderOnly) {
    m_commitSceneContentsCheckBox = newSceneContentsCheckBox(tr("Put Scene Contents"));
    connect(m_commitSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNCommitDialog::onCommiSceneContentsToggled);
    form->addRow(new QLabel, m_commitSceneContentsCheckBox);
  }
  mainLayout->addLayout(form);
  addContent(mainLayout);

  m_commitButton = m_mainButton = newButton(tr("Put"), "commitButton");
  m_commitButton->setEnabled(false);
  connect(m_commitButton, &QPushButton::clicked, this, &SVNCommitDialog::onCommitButtonClicked);
  addButtonBarWidget(m_commitButton, createCancelButton());

  runStatus(m_files, true, false, this, &SVNCommitDialog::onStatusRetrieved);
}

void SVNCommitDialog::checkFiles(bool isExternalFiles) {
  for (const SVNStatus &s : m_status) {
    const bool listed = isExternalFiles || m_files.contains(s.m_path);
    if (!listed) continue;
    if (s.m_item == "unversioned") {
      if (m_folderOnly)
        addUnversionedItem(s.m_path);
      else if (!m_filesToAdd.contains(s.m_path))
        m_filesToAdd << s.m_path;
    } else if (s.m_item != "normal" && s.m_item != "incomplete" && s.m_item != "missing") {
      if (m_folderOnly)
        addModifiedItem(s.m_path);
      else if (!m_filesToCommit.contains(s.m_path))
        m_filesToCommit << s.m_path;
    }
  }
}

void SVNCommitDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  checkFiles(m_folderOnly);
  if (m_folderOnly) {
    m_treeWidget->addTopLevelItems(m_newTopItems);
    m_newTopItems.clear();
    m_treeWidget->expandAll();
    if (m_items.isEmpty()) {
      showResult(tr("No items to put."));
      return;
    }
    updateTreeSelectionLabel();
    connect(m_treeWidget, &QTreeWidget::itemChanged, this, &SVNCommitDialog::onItemChanged);
    m_treeWidget->show();
    m_selectionCheckBox->show();
    m_selectionLabel->show();
    setMinimumSize(350, std::min(25 * m_items.size() + 160, 350));
    m_waitingLabel->hide();
    m_textLabel->hide();
    setCommentVisible(true);
    return;
  }
  if (m_sceneIconAdded != 0)
    for (const QString &file : m_files)
      if (isSceneIcon(file) && !m_filesToAdd.contains(file)) m_filesToAdd << file;
  m_filesToPut = m_filesToAdd + m_filesToCommit;
  if (m_filesToPut.isEmpty()) {
    showResult(tr("No items to put."));
    return;
  }
  m_textLabel->setText(tr("%1 items to put.").arg(m_filesToPut.size() - m_sceneIconAdded));
  initLevelTree(m_treeWidget, m_filesToPut);
  if (hasScene(m_filesToPut)) m_commitSceneContentsCheckBox->show();
  setMinimumSize(350, m_treeWidget->isVisible()
                          ? std::min(25 * m_filesToPut.size() + 160, 350)
                          : 160);
  m_waitingLabel->hide();
  setCommentVisible(true);
  m_commitButton->setEnabled(true);
}

QTreeWidgetItem *SVNCommitDialog::itemFor(const QString &key, QTreeWidgetItem *parent,
                                          const QString &text) {
  // Top items join the tree once, when all are made: a large status then
  // costs the view one insertion instead of one per item.
  auto *item = parent ? new QTreeWidgetItem(parent, QStringList(text))
                      : new QTreeWidgetItem(QStringList(text));
  if (!parent) m_newTopItems << item;
  if (QFileInfo(m_workingDir + "/" + key).isDir()) {
    QIcon icon = createQIcon("folder_vc", true, false);
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DirIcon);
    item->setIcon(0, icon);
  }
  m_items.insert(key, item);
  return item;
}

void SVNCommitDialog::addModifiedItem(const QString &relativePath) {
  const QStringList parts = relativePath.split(QRegularExpression("[/\\\\]"));
  QTreeWidgetItem *parent = nullptr;
  QString key;
  for (const QString &part : parts) {
    key = key.isEmpty() ? part : key + "/" + part;
    if (QTreeWidgetItem *found = m_items.value(key)) {
      parent = found;
      continue;
    }
    QTreeWidgetItem *item = itemFor(key, parent, part);
    item->setCheckState(0, Qt::Checked);
    item->setForeground(0, QBrush(Qt::red));
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, false);
    parent = item;
  }
}

void SVNCommitDialog::addUnversionedItem(const QString &relativePath) {
  const QStringList parts = relativePath.split(QRegularExpression("[/\\\\]"));
  QTreeWidgetItem *parent = nullptr;
  QString key;
  for (int i = 0; i < parts.size(); ++i) {
    key = key.isEmpty() ? parts[i] : key + "/" + parts[i];
    if (QTreeWidgetItem *found = m_items.value(key)) {
      parent = found;
      continue;
    }
    if (QFileInfo(m_workingDir + "/" + key).isHidden()) continue;
    QTreeWidgetItem *item = itemFor(key, parent, parts[i]);
    if (i == parts.size() - 1) {
      item->setCheckState(0, m_folderOnly ? Qt::Unchecked : Qt::Checked);
      item->setData(0, Qt::UserRole, relativePath);
      item->setData(0, Qt::UserRole + 1, true);
    }
    parent = item;
  }
  const QFileInfo info(m_workingDir + "/" + relativePath);
  if (info.isDir() && !info.isHidden())
    addUnversionedFolders(QDir(info.filePath()), relativePath);
}

void SVNCommitDialog::addUnversionedFolders(const QDir &dir, const QString &relativePath) {
  const QFileInfoList list =
      dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QFileInfo &info : list) {
    if (info.isHidden()) continue;
    const QString key = relativePath + "/" + info.fileName();
    if (m_items.contains(key)) continue;
    QTreeWidgetItem *item = itemFor(key, m_items.value(relativePath), info.fileName());
    item->setCheckState(0, m_folderOnly ? Qt::Unchecked : Qt::Checked);
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, true);
    if (info.isDir()) addUnversionedFolders(QDir(info.filePath()), key);
  }
}

void SVNCommitDialog::updateTreeSelectionLabel() {
  int total = 0, selected = 0;
  for (QTreeWidgetItem *item : m_items) {
    if (!item->data(0, Qt::CheckStateRole).isValid()) continue;
    ++total;
    if (item->checkState(0) == Qt::Checked) ++selected;
  }
  m_selectionLabel->setText(tr("%1 Selected / %2 Total").arg(selected).arg(total));
  m_commitButton->setEnabled(selected != 0);
}

void SVNCommitDialog::onItemChanged(QTreeWidgetItem *item) {
  disconnect(m_treeWidget, &QTreeWidget::itemChanged, this, &SVNCommitDialog::onItemChanged);
  const Qt::CheckState state = item->checkState(0);
  for (QTreeWidgetItem *other : m_treeWidget->selectedItems())
    if (other != item && other->data(0, Qt::CheckStateRole).isValid())
      other->setCheckState(0, state);
  connect(m_treeWidget, &QTreeWidget::itemChanged, this, &SVNCommitDialog::onItemChanged);
  updateTreeSelectionLabel();
}

void SVNCommitDialog::onSelectionCheckBoxClicked(bool checked) {
  // One pass and one count: the label is not recounted per item.
  const QSignalBlocker blocker(m_treeWidget);
  for (QTreeWidgetItem *item : m_items)
    if (item->data(0, Qt::CheckStateRole).isValid())
      item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  updateTreeSelectionLabel();
}

void SVNCommitDialog::onCommiSceneContentsToggled(bool checked) {
  m_sceneResourcesToCommit.clear();
  if (checked) {
    const QDir dir(m_workingDir);
    for (const QString &path : sceneContents(m_filesToPut))
      m_sceneResourcesToCommit << dir.relativeFilePath(path);
  }
  m_textLabel->setText(tr("%1 items to put.")
                           .arg(m_sceneResourcesToCommit.size() + m_filesToPut.size() -
                                m_sceneIconAdded));
}

void SVNCommitDialog::onCommitButtonClicked() {
  if (m_folderOnly) {
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
      QTreeWidgetItem *item = it.value();
      if (!item->data(0, Qt::CheckStateRole).isValid() || item->checkState(0) != Qt::Checked)
        continue;
      const QString path = item->data(0, Qt::UserRole).toString();
      if (item->data(0, Qt::UserRole + 1).toBool())
        m_filesToAdd << path;
      else
        m_filesToCommit << path;
    }
  } else
    m_commitSceneContentsCheckBox->hide();
  m_commitButton->setEnabled(false);
  if (!m_folderOnly && !m_sceneResourcesToCommit.isEmpty()) {
    runStatus(m_sceneResourcesToCommit, true, false, this,
              &SVNCommitDialog::onResourcesStatusRetrieved);
    return;
  }
  addFiles();
}

void SVNCommitDialog::onResourcesStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  checkFiles(true);
  addFiles();
}

void SVNCommitDialog::addFiles() {
  m_waitingLabel->show();
  setCommentVisible(false);
  m_treeWidget->hide();
  if (m_folderOnly) {
    m_selectionCheckBox->hide();
    m_selectionLabel->hide();
  }
  m_textLabel->show();
  if (m_filesToAdd.isEmpty() && m_sceneResourcesToCommit.isEmpty()) {
    onAddDone();
    return;
  }
  m_textLabel->setText(tr("Adding %1 items...").arg(m_filesToAdd.size() - m_sceneIconAdded));
  for (const QString &file : m_filesToAdd)
    if (!m_filesToCommit.contains(file)) m_filesToCommit << file;
  QStringList args{"add", "--parents", "-N"};
  args << targetArguments(m_filesToAdd + m_sceneResourcesToCommit);
  runCommand(args, true, this, &SVNCommitDialog::onAddDone);
}

void SVNCommitDialog::onAddDone() {
  removeTargetFile();
  if (m_filesToAdd.isEmpty() && m_sceneResourcesToCommit.isEmpty()) {
    if (!m_filesToCommit.isEmpty())
      m_textLabel->setText(
          tr("Committing %1 items...").arg(m_filesToCommit.size() - m_sceneIconAdded));
    commitFiles();
    return;
  }
  m_textLabel->setText(tr("Getting repository status..."));
  QStringList list = m_files;
  for (const QString &file : m_filesToAdd)
    if (!list.contains(file)) list << file;
  for (const QString &path : m_sceneResourcesToCommit) appendParents(path, list);
  for (const QString &file : m_filesToAdd)
    if (isSceneIcon(file)) appendParents(file, list);
  runStatus(list, true, false, this, &SVNCommitDialog::onStatusRetrievedAfterAdd);
}

void SVNCommitDialog::onStatusRetrievedAfterAdd(const QString &xml) {
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  for (const SVNStatus &s : entries(xml)) {
    if (s.m_item != "added") continue;
    const QString path =
        QFileInfo(s.m_path).isAbsolute() ? s.m_path : m_workingDir + "/" + s.m_path;
    if (QFileInfo(path).isFile()) {
      if (!m_filesAdded.contains(s.m_path)) m_filesAdded << s.m_path;
    } else if (!QFileInfo(s.m_path).isAbsolute() && !m_filesToCommit.contains(s.m_path)) {
      m_filesToCommit << s.m_path;
      ++m_folderAdded;
    }
  }
  setPropertyFiles();
}

void SVNCommitDialog::setPropertyFiles() {
  m_textLabel->setText(tr("Set needs-lock property..."));
  if (m_filesAdded.isEmpty()) {
    onSetPropertyDone();
    return;
  }
  QStringList args{"propset", "svn:needs-lock", "'*'"};
  args << targetArguments(m_filesAdded);
  runCommand(args, true, this, &SVNCommitDialog::onSetPropertyDone);
}

void SVNCommitDialog::onSetPropertyDone() {
  removeTargetFile();
  if (!m_filesToCommit.isEmpty() || !m_sceneResourcesToCommit.isEmpty()) {
    int shared = 0;
    for (const QString &path : m_sceneResourcesToCommit)
      if (m_filesToCommit.contains(path)) ++shared;
    m_textLabel->setText(tr("Putting %1 items...")
                             .arg(m_filesToCommit.size() - m_sceneIconAdded - m_folderAdded -
                                  shared));
  }
  commitFiles();
}

void SVNCommitDialog::commitFiles() {
  m_waitingLabel->show();
  if (m_filesToCommit.isEmpty()) {
    onCommitDone();
    return;
  }
  QStringList args{"commit", "-N"};
  args << targetArguments(m_filesToCommit + m_sceneResourcesToCommit);
  args << messageArgument(comment(), " commit changes.");
  disconnectRunner(SIGNAL(statusRetrieved(const QString &)));
  runCommand(args, true, this, &SVNCommitDialog::onCommitDone);
}

void SVNCommitDialog::onCommitDone() {
  m_waitingLabel->hide();
  removeTargetFile();
  finishWith(tr("Put done successfully."), m_filesToCommit);
}

void SVNCommitDialog::switchToCloseButton() { VersionControlDialog::switchToCloseButton(); }

void SVNCommitDialog::showError(const QString &text) {
  VersionControlDialog::showError(text);
  // Files already added or marked stay so: the browser shows them as they are.
  if (!m_filesToAdd.isEmpty()) VersionControl::instance()->notifyFilesChanged(m_filesToAdd);
}
