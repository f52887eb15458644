#pragma once

// "Purge": moves the unchanged local copies of a working folder to the trash.

#include "versioncontroldialog.h"

class SVNPurgeDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNPurgeDialog(QWidget *parent, const QString &workingDir);

protected slots:
  void onPurgeClicked();
  void onStatusRetrieved(const QString &xml);

private:
  QPushButton *m_purgeButton;
  QList<SVNStatus> m_status;
  QStringList m_filesToPurge;

  void checkFiles();
  void updateFileBrowser();
};
