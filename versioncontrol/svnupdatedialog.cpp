#include "svnupdatedialog.h"

#include "kravoscene.h"
#include "tfilepath.h"
#include "versioncontrol.h"
#include "versioncontrolwidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

SVNUpdateDialog::SVNUpdateDialog(QWidget *, const QString &workingDir, const QStringList &files,
                                 int sceneIconsCount, bool folderOnly, bool updateToRevision,
                                 bool nonRecursive)
    : VersionControlDialog(workingDir, tr("Version Control: Update"), 300, 180)
    , m_files(files)
    , m_updateToRevision(updateToRevision)
    , m_nonRecursive(nonRecursive)
    , m_sceneIconsCount(sceneIconsCount) {
  setObjectName("SVNUpdateDialog");
  auto *container = new QWidget;
  auto *layout    = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *labelRow = new QHBoxLayout;
  labelRow->addStretch();
  labelRow->addWidget(m_waitingLabel);
  labelRow->addWidget(m_textLabel);
  labelRow->addStretch();
  layout->addLayout(labelRow);

  m_output = new QTextEdit;
  m_output->setObjectName("output");
  m_output->setReadOnly(true);
  m_output->setTextInteractionFlags(Qt::NoTextInteraction);
  m_output->hide();
  layout->addWidget(m_output);
  m_conflictWidget = new ConflictWidget;
  m_conflictWidget->setObjectName("conflictWidget");
  m_conflictWidget->hide();
  layout->addWidget(m_conflictWidget);
  m_dateChooserWidget = new DateChooserWidget;
  m_dateChooserWidget->setObjectName("dateChooser");
  m_dateChooserWidget->hide();
  layout->addWidget(m_dateChooserWidget);
  if (!folderOnly) {
    layout->addSpacing(10);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_updateSceneContentsCheckBox = new QCheckBox(tr("Get Scene Contents"));
    m_updateSceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
    m_updateSceneContentsCheckBox->hide();
    connect(m_updateSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNUpdateDialog::onUpdateSceneContentsToggled);
    row->addWidget(m_updateSceneContentsCheckBox);
    row->addStretch();
    layout->addLayout(row);
  }
  beginHLayout();
  addWidget(container, false);
  endHLayout();

  m_updateButton = new QPushButton(tr("Update"));
  m_updateButton->setObjectName("updateButton");
  m_updateButton->hide();
  if (m_updateToRevision)
    connect(m_updateButton, &QPushButton::clicked, this,
            &SVNUpdateDialog::onUpdateToRevisionButtonClicked);
  else
    connect(m_updateButton, &QPushButton::clicked, this, &SVNUpdateDialog::onUpdateButtonClicked);
  m_closeButton = new QPushButton(tr("Close"));
  m_closeButton->setObjectName("closeButton");
  m_closeButton->setEnabled(false);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_updateButton, m_closeButton, m_cancelButton);

  runStatus(m_files, true, true, this, &SVNUpdateDialog::onStatusRetrieved);
}

void SVNUpdateDialog::checkFiles() {
  for (const SVNStatus &s : m_status) {
    const QString &item = s.m_item;
    const QString &repo = s.m_repoStatus;
    const bool conflict =
        item == "modified" && (m_updateToRevision || repo == "modified");
    if (conflict) {
      m_filesWithConflict.prepend(s.m_path);
      continue;
    }
    if (!(item == "none" || item == "missing" || repo == "modified")) continue;
    if (s.m_path.endsWith(".zmr") &&
        (item == "missing" || (item == "none" && repo == "added"))) {
      const TFilePath icon =
          KravoScene::getIconPath(TFilePath(m_workingDir + "/" + s.m_path));
      m_filesToUpdate.append(QDir(m_workingDir).relativeFilePath(icon.getQString()));
      ++m_sceneIconsCount;
      m_someSceneIsMissing = true;
    }
    if (m_files.size() == 1 || m_files.contains(s.m_path)) m_filesToUpdate.prepend(s.m_path);
  }
}

int SVNUpdateDialog::shownCount() const {
  int n = m_filesToUpdate.size() + m_sceneResources.size();
  if (m_filesToUpdate.size() != 1) n -= m_sceneIconsCount;
  return n;
}

void SVNUpdateDialog::showConflicts() {
  m_conflictWidget->setFiles(m_filesWithConflict);
  m_conflictWidget->show();
  m_updateButton->setEnabled(false);
  connect(m_conflictWidget, &ConflictWidget::allConflictSetted, this,
          &SVNUpdateDialog::onConflictSetted);
  adjustSize();
}

void SVNUpdateDialog::onStatusRetrieved(const QString &xml) {
  m_waitingLabel->hide();
  m_status = entries(xml);
  checkFiles();
  for (const QString &path : m_filesToUpdate) {
    if (!path.endsWith(".zmr")) continue;
    m_textLabel->setText(tr("%1 items to update.").arg(shownCount()));
    if (m_updateSceneContentsCheckBox && !m_someSceneIsMissing)
      m_updateSceneContentsCheckBox->show();
    m_updateButton->show();
    m_closeButton->hide();
    // Files changed on both sides are settled here too, never passed over.
    if (!m_updateToRevision && !m_filesWithConflict.isEmpty()) showConflicts();
    if (m_updateToRevision && !m_filesWithConflict.isEmpty()) break;
    return;
  }
  if (m_updateToRevision) {
    if (m_filesWithConflict.isEmpty()) {
      m_textLabel->setText(tr("Update to:"));
      m_textLabel->show();
      m_dateChooserWidget->show();
      m_updateButton->show();
      m_closeButton->hide();
      adjustSize();
    } else {
      m_textLabel->setText(
          tr("Some items are currently modified in your working copy.\nPlease commit or revert "
             "changes first."));
      switchToCloseButton();
    }
    return;
  }
  if (m_filesWithConflict.isEmpty()) {
    updateFiles();
    return;
  }
  m_textLabel->setText(tr("Some conflict found. Select.."));
  m_updateButton->show();
  m_closeButton->hide();
  showConflicts();
}

void SVNUpdateDialog::onConflictSetted() { m_updateButton->setEnabled(true); }

void SVNUpdateDialog::onUpdateSceneContentsToggled(bool checked) {
  m_sceneResources.clear();
  if (checked)
    for (const QString &path : m_filesToUpdate)
      if (path.endsWith(".zmr"))
        m_sceneResources << VersionControl::instance()->getSceneContents(m_workingDir, path);
  m_textLabel->setText(tr("%1 items to update.").arg(shownCount()));
}

void SVNUpdateDialog::onUpdateButtonClicked() {
  const QStringList mine = m_conflictWidget->getFilesWithOption(0);
  if (mine.isEmpty()) {
    onUpdateToMineDone();
    return;
  }
  m_updateButton->setEnabled(false);
  m_waitingLabel->show();
  m_textLabel->setText(tr("Updating items..."));
  QStringList args{"update", "--accept", "mine-full"};
  args << pathArguments(mine);
  runCommand(args, true, this, &SVNUpdateDialog::onUpdateToMineDone);
}

void SVNUpdateDialog::onUpdateToMineDone() {
  const QStringList theirs = m_conflictWidget->getFilesWithOption(1);
  if (theirs.isEmpty()) {
    onConflictResolved();
    return;
  }
  m_updateButton->setEnabled(false);
  m_waitingLabel->show();
  m_textLabel->setText(tr("Updating to their items..."));
  QStringList args{"update", "--accept", "theirs-full"};
  args << pathArguments(theirs);
  runCommand(args, true, this, &SVNUpdateDialog::onConflictResolved);
}

void SVNUpdateDialog::onConflictResolved() {
  m_conflictWidget->hide();
  updateFiles();
}

void SVNUpdateDialog::updateFiles() {
  if (m_filesToUpdate.isEmpty()) {
    m_textLabel->setText(tr("No items to update."));
    m_textLabel->show();
    switchToCloseButton();
    return;
  }
  setMinimumSize(300, 200);
  if (m_updateSceneContentsCheckBox) m_updateSceneContentsCheckBox->hide();
  m_updateButton->setEnabled(false);
  m_waitingLabel->hide();
  m_textLabel->hide();
  m_output->show();
  QStringList args{"update"};
  if (m_nonRecursive) args << "--non-recursive";
  args << pathArguments(m_filesToUpdate + m_sceneResources);
  disconnectRunner(SIGNAL(outputRetrieved(const QString &)));
  connect(&m_thread, &VersionControlThread::outputRetrieved, this,
          &SVNUpdateDialog::addOutputText);
  runCommand(args, false, this, &SVNUpdateDialog::onUpdateDone);
}

void SVNUpdateDialog::onUpdateToRevisionButtonClicked() {
  m_textLabel->hide();
  m_cancelButton->hide();
  m_updateButton->hide();
  m_dateChooserWidget->hide();
  m_output->show();
  QStringList args{"update", "-r", m_dateChooserWidget->getRevisionString()};
  args << pathArguments(m_files);
  disconnectRunner(SIGNAL(outputRetrieved(const QString &)));
  connect(&m_thread, &VersionControlThread::outputRetrieved, this,
          &SVNUpdateDialog::addOutputText);
  runCommand(args, false, this, &SVNUpdateDialog::onUpdateDone);
}

void SVNUpdateDialog::addOutputText(const QString &text) {
  QString rest = text;
  rest.remove(QRegularExpression("Updated to revision (\\d+)\\."));
  const QStringList lines = rest.split(QRegularExpression("\r\n|\n"));
  QTextCursor cursor = m_output->textCursor();
  cursor.movePosition(QTextCursor::End);
  for (const QString &line : lines)
    if (!line.isEmpty()) cursor.insertText(line + "\n");
  m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

void SVNUpdateDialog::onUpdateDone(const QString &text) {
  addOutputText(text);
  emit done(m_filesToUpdate);
  switchToCloseButton();
}

void SVNUpdateDialog::switchToCloseButton() {
  if (m_updateSceneContentsCheckBox) m_updateSceneContentsCheckBox->hide();
  m_cancelButton->hide();
  m_updateButton->hide();
  m_closeButton->show();
  m_closeButton->setEnabled(true);
}

void SVNUpdateDialog::showError(const QString &text) {
  m_textLabel->setWordWrap(true);
  m_waitingLabel->hide();
  if (!m_output->isHidden())
    addOutputText(text);
  else {
    m_textLabel->setText(text);
    m_textLabel->show();
  }
  switchToCloseButton();
}
