#pragma once

// The question asked when a file or level is about to be written where one
// already exists: keep the existing one, overwrite it, or write the new one
// under its name plus a suffix. One dialog serves a whole batch of
// questions, so that "Apply to All" answers the later ones.
//
// Two entry points: a generic one for any path, with the caller's test of
// whether a path is taken, and a scene one for a level path of a scene,
// which returns the name to give the new level.
//
// Every question goes through RkGui::ScriptedAnswers, asked with the label's
// text. A scripted answer's button is the resolution to check (KEEP_OLD,
// OVERWRITE or RENAME) and then "Apply"; its check box is "Apply to All"; a
// text answer checks "Rename" with that text as the suffix; 0 is "Cancel".

#include "dialogs.h"
#include "tfilepath.h"

#include <functional>
#include <string>

class KravoScene;
class QLabel;
class QPushButton;
class QRadioButton;

namespace RkGui {
class LineEdit;
}

class OverwriteDialog final : public RkGui::Dialog {
  Q_OBJECT

public:
  // Bit values: a set of accepted resolutions is their or.
  enum Resolution { CANCELED = 0, KEEP_OLD = 1, OVERWRITE = 2, RENAME = 4, ALL_RESOLUTIONS = 7 };
  enum Flags { NO_FLAG = 0, APPLY_TO_ALL_FLAG = 1 };

  // Whether a path is taken, and how the question says so.
  class ExistsFunc {
  public:
    virtual ~ExistsFunc() {}
    virtual QString conflictString(const TFilePath &path) const = 0;
    virtual bool operator()(const TFilePath &path) const        = 0;
  };

  // Taken: the path, decoded by the scene, exists as a file or as a level.
  class DecodeFileExistsFunc final : public ExistsFunc {
    KravoScene *m_scene;

  public:
    explicit DecodeFileExistsFunc(KravoScene *scene) : m_scene(scene) {}
    QString conflictString(const TFilePath &path) const override;
    bool operator()(const TFilePath &path) const override;
  };

  // A modal child of the main window, reset, with "Keep existing file" checked.
  OverwriteDialog();

  // The generic form: asks what to do about the taken filePath, offering only
  // the accepted resolutions. For RENAME filePath becomes the suffixed, free
  // path. A cancelled question answers CANCELED.
  Resolution execute(TFilePath &filePath, const ExistsFunc &exists,
                     Resolution acceptedRes = ALL_RESOLUTIONS, Flags flags = NO_FLAG);
  // The scene form: the name (file name without folder and type) to give a
  // level that is to be written at srcLevelPath (coded for the scene); the
  // suffixed name after a rename. Without a conflict, the path's own name and
  // nothing changes. Callers read cancelPressed() first, then getChoice().
  // Never resets: reset (or make a new dialog) before a batch.
  std::wstring execute(KravoScene *scene, const TFilePath &srcLevelPath, bool multiload);

  // Forgets the last answer: KEEP_OLD, no "Apply to All", no cancel.
  void reset();
  Resolution getChoice() const { return m_choice; }
  bool cancelPressed() const { return m_cancelPressed; }

  std::wstring getSuffix() const;
  // The path with the suffix appended to its name, before the frame part and
  // the type ("a.png" with "_1" gives "a_1.png").
  TFilePath addSuffix(const TFilePath &path) const;

  // The file name of a path without folder and type: "a" for "a..png",
  // "a_1" for "a_1.png" (which would otherwise read as frame 1 of "a").
  static std::wstring fileNameOf(const TFilePath &path);

  // The first free path "<name><n>" beside the path: a number glued to the
  // name, so that the new path still reads as a level of its own.
  static TFilePath freePath(const TFilePath &path, const ExistsFunc &exists);
  // Whether the path renamed to name still names a level of that name
  // ("A_2" reads as frame 2 of "A").
  static bool isLevelName(const TFilePath &path, const std::wstring &name);
  static QString notALevelNameMessage(const QString &name);

public slots:
  void applyToAll();
  void cancel();
  void onButtonClicked(int id);

private:
  // Runs the question modally (or takes its scripted answer): false when it
  // was left with "Cancel" or closed, which both count as "Cancel".
  bool ask();
  // Sets the suffix field to the first of its text, "_1", "_2", ... that
  // makes the path free.
  void findFreeSuffix(const TFilePath &path, const std::function<bool(const TFilePath &)> &taken);
  void updateSuffixField();

  bool m_applyToAll    = false;
  bool m_cancelPressed = false;
  Resolution m_choice  = KEEP_OLD;

  QLabel *m_label;
  QRadioButton *m_overwrite, *m_keep, *m_rename;
  RkGui::LineEdit *m_suffix;
  QPushButton *m_okBtn, *m_okToAllBtn, *m_cancelBtn;
};
