#pragma once

// "Cleanup": runs the client's cleanup on a working folder and says how it went.

#include "versioncontroldialog.h"

class SVNCleanupDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNCleanupDialog(QWidget *parent, const QString &workingDir);

protected slots:
  void onCleanupDone();

private:
  QPushButton *m_closeButton;

  void showError(const QString &text) override;
};
