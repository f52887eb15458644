#pragma once

// "Get": updates files to the repository's newest state or to a date, after
// the user settled each file changed on both sides as mine or theirs.

#include "versioncontroldialog.h"

class ConflictWidget;
class DateChooserWidget;
class QCheckBox;
class QTextEdit;

class SVNUpdateDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNUpdateDialog(QWidget *parent, const QString &workingDir, const QStringList &files,
                  int sceneIconsCount, bool folderOnly, bool updateToRevision,
                  bool nonRecursive);

protected slots:
  void onStatusRetrieved(const QString &xml);
  void onUpdateButtonClicked();
  void onUpdateToRevisionButtonClicked();
  void onUpdateToMineDone();
  void onConflictResolved();
  void onConflictSetted();
  void onUpdateDone(const QString &text);
  void addOutputText(const QString &text);
  void onUpdateSceneContentsToggled(bool checked);

private:
  QPushButton *m_updateButton;
  QPushButton *m_closeButton;
  QCheckBox *m_updateSceneContentsCheckBox = nullptr;
  QStringList m_files;
  QList<SVNStatus> m_status;
  QStringList m_filesToUpdate;
  QStringList m_filesWithConflict;
  QStringList m_sceneResources;
  bool m_updateToRevision;
  bool m_nonRecursive;
  QTextEdit *m_output;
  DateChooserWidget *m_dateChooserWidget;
  ConflictWidget *m_conflictWidget;
  int m_sceneIconsCount;
  bool m_someSceneIsMissing = false;

  void checkFiles();
  void updateFiles();
  int shownCount() const;
  void showConflicts();
  // Updates the conflicting files given that option with "--accept" and the
  // choice, then goes on with next; at once when there are none.
  void acceptChoice(int option, const QString &accept, const QString &text,
                    void (SVNUpdateDialog::*next)());
  void switchToCloseButton() override;
  void showError(const QString &text) override;
};
