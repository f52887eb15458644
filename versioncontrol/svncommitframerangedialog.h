#pragma once

// Putting back the work done on a claimed frame range: the level is updated
// and locked, the user's claim leaves its "partial-lock" property, the range's
// copy beside the level is merged into it and removed, and the level (with
// its hook file) is committed.

#include "versioncontroldialog.h"

#include <memory>

class KravoScene;
class TXshLevel;

class SVNCommitFrameRangeDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNCommitFrameRangeDialog(QWidget *parent, const QString &workingDir, const QString &file);
  ~SVNCommitFrameRangeDialog() override;

protected slots:
  void onPutButtonClicked();
  void onUpdateDone();
  void onLockDone();
  void onPropGetDone(const QString &xmlResponse);
  void onPropSetDone();
  void onHookFileAdded();
  void commit();
  void onCommitDone();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QPushButton *m_commitButton = nullptr;
  QStringList m_filesToCommit;
  QString m_file;
  QList<SVNPartialLockInfo> m_lockInfos;
  SVNPartialLockInfo m_myInfo;
  bool m_hasMyInfo = false;
  std::unique_ptr<KravoScene> m_scene;  // made only to load the level
  TXshLevel *m_level = nullptr;         // owned by m_scene
  QString m_hookFileName;
  QString m_newHookFileName;
  bool m_isOVLLevel = false;

  QString levelPath() const;
  // The level file (not for a sequence) and the hook file, as updated and locked.
  QStringList lockTargets() const;
  // Puts the range's copy into the level and removes it; false, with the
  // reason, when the level was left as it was.
  bool mergeOneFileLevel(QString &reason);
  bool mergeSequenceHooks(QString &reason);
  // The claim goes back into the property and the lock is given back: the
  // work stays beside the level for another try.
  void undoAfterFailedMerge(const QString &reason);
  // Nothing to put: the lock taken to look is given back at once.
  void endWithoutRange();
};
