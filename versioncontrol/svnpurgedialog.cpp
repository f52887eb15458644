#include "svnpurgedialog.h"

#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "versioncontrol.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

SVNPurgeDialog::SVNPurgeDialog(QWidget *, const QString &workingDir)
    : VersionControlDialog(workingDir, tr("Version Control: Purge"), 300, 150) {
  setObjectName("SVNPurgeDialog");
  beginVLayout();
  addWidgets(m_waitingLabel, m_textLabel);
  endVLayout();
  m_purgeButton = m_mainButton = new QPushButton(tr("Purge"));
  m_purgeButton->setObjectName("purgeButton");
  m_purgeButton->setEnabled(false);
  connect(m_purgeButton, &QPushButton::clicked, this, &SVNPurgeDialog::onPurgeClicked);
  m_cancelButton = new QPushButton(tr("Cancel"));
  m_cancelButton->setObjectName("cancelButton");
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_purgeButton, m_cancelButton);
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
    m_textLabel->setText(tr("No items to purge."));
    switchToCloseButton();
    return;
  }
  m_textLabel->setText(tr("%1 items to purge.").arg(m_filesToPurge.size()));
  m_waitingLabel->hide();
  m_purgeButton->setEnabled(true);
}

void SVNPurgeDialog::onPurgeClicked() {
  m_purgeButton->setEnabled(false);
  m_waitingLabel->show();
  m_textLabel->setText(tr("Purging files..."));
  m_cancelButton->hide();
  QStringList failed;
  for (const QString &file : m_filesToPurge) {
    const QString path = m_workingDir + "/" + file;
    // A file that went with an earlier level is not moved twice.
    if (!QFileInfo::exists(path)) continue;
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
  emit done(m_filesToPurge);
  close();
}

void SVNPurgeDialog::updateFileBrowser() {
  VersionControl::refreshFolder(
      QFileInfo(m_workingDir + "/" + m_filesToPurge.value(0)).absolutePath());
}
