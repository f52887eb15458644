#include "svnpurgedialog.h"

#include "versioncontrol.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

SVNPurgeDialog::SVNPurgeDialog(QWidget *, const QString &workingDir)
    : VersionControlDialog(workingDir, tr("Version Control: Purge"), 300, 150) {
  setObjectName("SVNPurgeDialog");
  addStatusLines();
  m_purgeButton = m_mainButton = newButton(tr("Purge"), "purgeButton");
  m_purgeButton->setEnabled(false);
  connect(m_purgeButton, &QPushButton::clicked, this, &SVNPurgeDialog::onPurgeClicked);
  addButtonBarWidget(m_purgeButton, createCancelButton());
  runStatus(QStringList(), false, false, this, &SVNPurgeDialog::onStatusRetrieved);
}

void SVNPurgeDialog::checkFiles() {
  // Files only: an unchanged folder may hold changed or new files, which stay.
  for (const SVNStatus &s : m_status)
    if (s.m_item == "normal" && QFileInfo(m_workingDir + "/" + s.m_path).isFile())
      m_filesToPurge << s.m_path;
}

void SVNPurgeDialog::onStatusRetrieved(const QString &xml) {
  m_status = entries(xml);
  checkFiles();
  if (m_filesToPurge.isEmpty()) {
    showResult(tr("No items to purge."));
    return;
  }
  m_textLabel->setText(tr("%1 items to purge.").arg(m_filesToPurge.size()));
  m_waitingLabel->hide();
  m_purgeButton->setEnabled(true);
}

void SVNPurgeDialog::onPurgeClicked() {
  m_purgeButton->setEnabled(false);
  showWorking(tr("Purging files..."));
  m_cancelButton->hide();
  QStringList paths;
  for (const QString &file : m_filesToPurge) paths << m_workingDir + "/" + file;
  // A file that went with an earlier level is not moved twice.
  const QStringList failed = moveToRecycleBin(paths, true);
  updateFileBrowser();
  if (!failed.isEmpty()) {
    m_hasError = true;
    showError(failed.join("\n"));
    return;
  }
  emit done(m_filesToPurge);
  close();
}

void SVNPurgeDialog::updateFileBrowser() {
  VersionControl::refreshFolder(
      QFileInfo(m_workingDir + "/" + m_filesToPurge.value(0)).absolutePath());
}
