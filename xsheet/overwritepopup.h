#pragma once

// The question asked when a file or level to be made already exists: keep
// the old one, overwrite it or rename the new one. One dialog serves a whole
// run of questions, so that "Apply to All" answers the later ones.

#include "dialogs.h"
#include "tfilepath.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class OverwriteDialog final : public RkGui::Dialog {
  Q_OBJECT

public:
  enum Resolution { CANCELED = 0, KEEP_OLD = 1, OVERWRITE = 2, RENAME = 4, ALL_RESOLUTIONS = 7 };
  enum Flags { NO_FLAG = 0, APPLY_TO_ALL_FLAG = 1 };

  // Whether a path is taken, and how the question says so.
  class ExistsFunc {
  public:
    virtual ~ExistsFunc() {}
    virtual QString conflictString(const TFilePath &path) const = 0;
    virtual bool operator()(const TFilePath &path) const        = 0;
  };

  OverwriteDialog();

  // Asks what to do about the taken path, offering only the accepted
  // resolutions. For RENAME the path becomes the new, free one. A scripted
  // answer (see RkGui::ScriptedAnswers, asked with the conflict text) gives
  // the resolution as its button and "Apply to All" as its check; a text
  // answer renames to that name. An answer that is not among the accepted
  // resolutions counts as cancelled.
  Resolution execute(TFilePath &path, const ExistsFunc &exists,
                     Resolution acceptedRes = ALL_RESOLUTIONS, Flags flags = NO_FLAG);

  // Forgets an answer given to all.
  void reset() { m_applyToAll = CANCELED; }

  // The first free path "<name><n>" beside the path.
  static TFilePath freePath(const TFilePath &path, const ExistsFunc &exists);
  // Whether the path renamed to name still names a level of that name
  // ("A_2" reads as frame 2 of "A").
  static bool isLevelName(const TFilePath &path, const std::wstring &name);
  static QString notALevelNameMessage(const QString &name);

private:
  Resolution ask(const QString &text, TFilePath &path, const ExistsFunc &exists,
                 Resolution acceptedRes, Flags flags, bool *toAll);

  QLabel *m_label;
  QRadioButton *m_keep, *m_overwrite, *m_rename;
  QLineEdit *m_newName;
  QPushButton *m_apply, *m_applyToAllButton, *m_cancel;
  Resolution m_applyToAll = CANCELED;
};
