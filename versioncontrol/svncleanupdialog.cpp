#include "svncleanupdialog.h"

#include <QLabel>
#include <QPushButton>

SVNCleanupDialog::SVNCleanupDialog(QWidget *, const QString &workingDir)
    : VersionControlDialog(workingDir, tr("Version Control: Cleanup"), 300, 150, "SvnCleanup") {
  setObjectName("SVNCleanupDialog");
  m_textLabel->setText(tr("Cleaning up %1...").arg(workingDir));
  addStatusLines();
  m_closeButton = newCloseButton();
  m_closeButton->setEnabled(false);
  addButtonBarWidget(m_closeButton);
  runCommand(QStringList{"cleanup"}, true, this, &SVNCleanupDialog::onCleanupDone);
}

void SVNCleanupDialog::onCleanupDone() {
  m_textLabel->setText(tr("Cleanup done."));
  m_waitingLabel->hide();
  m_closeButton->setEnabled(true);
}

void SVNCleanupDialog::showError(const QString &text) {
  showErrorText(text);
  m_closeButton->setEnabled(true);
}
