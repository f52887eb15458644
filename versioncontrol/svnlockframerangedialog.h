#pragma once

// Frame ranges of shared levels: claiming and releasing a range of a level
// kept in one file (its "partial-lock" property) or of a level kept as one
// file per frame (the locks of its frame files), and showing the claims.

#include "versioncontroldialog.h"

class QPlainTextEdit;

namespace RkGui {
class IntLineEdit;
}

namespace FrameRangeClaims {
// The property value of the entries: "user@host:from:to" joined by ";".
QString value(const QList<SVNPartialLockInfo> &entries);
// Whether the entry is this user's on this computer.
bool isMine(const SVNPartialLockInfo &entry);
// The claim of from..to may be stored: it is ordered and touches no listed claim.
bool isFree(unsigned from, unsigned to, const QList<SVNPartialLockInfo> &claims);
// The frame a frame file stands for: the number in its name
// ("<level>.<number>.<type>"), else its place in the list (index + 1).
unsigned frameNumberOf(const QString &file, int index);
// The ranges of locked frame files: one per run of files of one owner, each
// file standing for the frame its name numbers; the status is paired by path.
QList<SVNPartialLockInfo> lockedRanges(const QStringList &files, const QList<SVNStatus> &status);
// "%1 on %2 is editing frames from %3 to %4." per entry, one empty line between.
QString describe(const QList<SVNPartialLockInfo> &entries, bool withHost);
}  // namespace FrameRangeClaims

// The From and To fields, the comment row and their checks, shared by the
// two "Edit Frame Range" dialogs.
class FrameRangeEditDialog : public VersionControlDialog {
  Q_OBJECT

protected:
  FrameRangeEditDialog(const QString &workingDir, int frameCount);

  QLabel *m_fromLabel;
  QLabel *m_toLabel;
  RkGui::IntLineEdit *m_fromLineEdit;
  RkGui::IntLineEdit *m_toLineEdit;
  QPushButton *m_lockButton;
  bool m_fromIsValid = true;
  bool m_toIsValid   = true;
  QList<SVNPartialLockInfo> m_lockInfos;

  void setFieldsVisible(bool visible);
  // The claims of m_lockInfos (with their computers when withHost), then the
  // fields to claim a range.
  void showClaims(bool withHost);
  void switchToCloseButton() override;

protected slots:
  void onFromLineEditTextChanged();
  void onToLineEditTextChanged();

private:
  void validate();
};

class SVNLockFrameRangeDialog final : public FrameRangeEditDialog {
  Q_OBJECT

public:
  SVNLockFrameRangeDialog(QWidget *parent, const QString &workingDir, const QString &file,
                          int frameCount);

protected slots:
  void onLockDone();
  void onPropGetDone(const QString &xmlResponse);
  void onLockButtonClicked();
  void onPropSetDone();
  void finish();
  void onCancelButtonClicked();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QString m_file;
};

class SVNUnlockFrameRangeDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNUnlockFrameRangeDialog(QWidget *parent, const QString &workingDir, const QString &file);

protected slots:
  void onUnlockButtonClicked();
  void onUpdateDone();
  void onLockDone();
  void onPropGetDone(const QString &xmlResponse);
  void onPropSetDone();
  void onCommitDone();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QString m_file;
  QPushButton *m_unlockButton;
  QList<SVNPartialLockInfo> m_lockInfos;
  SVNPartialLockInfo m_myInfo;
};

class SVNLockMultiFrameRangeDialog final : public FrameRangeEditDialog {
  Q_OBJECT

public:
  SVNLockMultiFrameRangeDialog(QWidget *parent, const QString &workingDir,
                               const QStringList &files);

protected slots:
  void onStatusRetrieved(const QString &xmlResponse);
  void onLockButtonClicked();
  void onLockDone();

private:
  QStringList m_files;
  QStringList m_filesToLock;
  QList<SVNStatus> m_status;
};

class SVNUnlockMultiFrameRangeDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNUnlockMultiFrameRangeDialog(QWidget *parent, const QString &workingDir,
                                 const QStringList &files);

protected slots:
  void onStatusRetrieved(const QString &xmlResponse);
  void onUnlockButtonClicked();
  void onUnlockDone();

private:
  QPushButton *m_unlockButton;
  QStringList m_files;
  QList<SVNStatus> m_status;
  QStringList m_filesToUnlock;
};

// The status beside the waiting animation, "Close" only, and the claims once
// known: shared by the two "Edit Info" dialogs.
class FrameRangeInfoDialog : public VersionControlDialog {
  Q_OBJECT

protected:
  explicit FrameRangeInfoDialog(const QString &workingDir);

  void showClaims(const QList<SVNPartialLockInfo> &claims, bool withHost);
  void showError(const QString &text) override;
};

class SVNFrameRangeLockInfoDialog final : public FrameRangeInfoDialog {
  Q_OBJECT

public:
  SVNFrameRangeLockInfoDialog(QWidget *parent, const QString &workingDir, const QString &file);

protected slots:
  void onPropGetDone(const QString &xmlResponse);

private:
  QString m_file;
};

class SVNMultiFrameRangeLockInfoDialog final : public FrameRangeInfoDialog {
  Q_OBJECT

public:
  SVNMultiFrameRangeLockInfoDialog(QWidget *parent, const QString &workingDir,
                                   const QStringList &files);

protected slots:
  void onStatusRetrieved(const QString &xmlResponse);

private:
  QStringList m_files;
};
