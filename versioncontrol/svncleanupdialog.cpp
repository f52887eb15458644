#include "svncleanupdialog.h"

#include <QLabel>
#include <QPushButton>

SVNCleanupDialog::SVNCleanupDialog(QWidget *, const QString &workingDir)
    : VersionControlDialog(workingDir, tr("Version Control: Cleanup"), 300, 150, "SvnCleanup") {
  setObjectName("SVNCleanupDialog");
  m_textLabel->setText(tr("Cleaning up %1...").arg(workingDir));
  beginVLayout();
  addWidgets(m_waitingLabel, m_textLabel);
  endVLayout();
  m_closeButton = new QPushButton(tr("Close"));
  m_closeButton->setObjectName("closeButton");
  m_closeButton->setEnabled(false);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
  addButtonBarWidget(m_closeButton);
  runCommand(QStringList{"cleanup"}, true, this, &SVNCleanupDialog::onCleanupDone);
}

void SVNCleanupDialog::onCleanupDone() {
  m_textLabel->setText(tr("Cleanup done."));
  m_waitingLabel->hide();
  m_closeButton->setEnabled(true);
}

void SVNCleanupDialog::showError(const QString &text) {
  m_textLabel->setWordWrap(true);
  m_waitingLabel->hide();
  m_textLabel->setText(text);
  m_closeButton->setEnabled(true);
}
