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
  auto *layout = newContentLayout();
  layout->addLayout(newLabelRow());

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
    m_updateSceneContentsCheckBox = newSceneContentsCheckBox(tr("Get Scene Contents"));
    connect(m_updateSceneContentsCheckBox, &QCheckBox::toggled, this,
            &SVNUpdateDialog::onUpdateSceneContentsToggled);
    layout->addLayout(newCenteredRow(m_updateSceneContentsCheckBox));
  }
  addContent(layout);

  m_updateButton = newButton(tr("Update"), "updateButton");
  m_updateButton->hide();
  if (m_updateToRevision)
    connect(m_updateButton, &QPushButton::clicked, this,
            &SVNUpdateDialog::onUpdateToRevisionButtonClicked);
  else
    connect(m_updateButton, &QPushButton::clicked, this, &SVNUpdateDialog::onUpdateButtonClicked);
  m_closeButton = newCloseButton();
  m_closeButton->setEnabled(false);
  addButtonBarWidget(m_updateButton, m_closeButton, createCancelButton());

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
      showResult(
          tr("Some items are currently modified in your working copy.\nPlease commit or revert "
             "changes first."));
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
  m_sceneResources = checked ? sceneContents(m_filesToUpdate) : QStringList();
  m_textLabel->setText(tr("%1 items to update.").arg(shownCount()));
}

void SVNUpdateDialog::onUpdateButtonClicked() {
  acceptChoice(0, "mine-full", tr("Updating items..."), &SVNUpdateDialog::onUpdateToMineDone);
}

void SVNUpdateDialog::onUpdateToMineDone() {
  acceptChoice(1, "theirs-full", tr("Updating to their items..."),
               &SVNUpdateDialog::onConflictResolved);
}

void SVNUpdateDialog::acceptChoice(int option, const QString &accept, const QString &text,
                                   void (SVNUpdateDialog::*next)()) {
  const QStringList files = m_conflictWidget->getFilesWithOption(option);
  if (files.isEmpty()) {
    (this->*next)();
    return;
  }
  m_updateButton->setEnabled(false);
  showWorking(text);
  QStringList args{"update", "--accept", accept};
  args << pathArguments(files);
  runCommand(args, true, this, next);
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
