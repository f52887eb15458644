#pragma once

#include "dialogs.h"

#include <QString>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace RkGui {

// A modal question repeated over many objects (files to overwrite, levels to
// convert...). Subclasses add radio buttons with ids from FIRST_RESOLUTION to
// the button group (and to the open vertical layout, which they close), and
// say through acceptResolution whether a choice solves the object's problem.
//
// Every question goes through ScriptedAnswers with the question's text: a
// scripted answer's button is the id of the choice to check, then "Apply";
// its check box is "Apply to All"; 0, or an id the group does not hold, is
// "Cancel". Unanswered questions without a screen count as cancelled.
class ValidatedChoiceDialog : public Dialog {
  Q_OBJECT

public:
  enum Options { NO_OPTIONS = 0x0, APPLY_TO_ALL = 0x1 };
  enum Resolution { NO_RESOLUTION = 0, CANCEL = 1, FIRST_RESOLUTION = 2 };

  explicit ValidatedChoiceDialog(QWidget *parent = nullptr, Options opts = NO_OPTIONS);
  ~ValidatedChoiceDialog() override;

  QButtonGroup *buttonGroup() const { return m_buttonGroup; }
  Options options() const { return m_options; }

  // Solves obj's problem: NO_RESOLUTION when it has none, else the id of the
  // choice that solved it, CANCEL when the user cancelled. After a choice
  // applied to all, that choice is tried first without asking.
  int execute(void *obj);
  // Forgets the choice applied to all.
  virtual void reset();

  // The question shown last.
  QString questionText() const;

protected:
  // Empty when the resolution solves obj's problem, else the new question.
  virtual QString acceptResolution(void *obj, int resolution, bool applyToAll) = 0;
  // Prepares the dialog for obj before anything is asked.
  virtual void initializeUserInteraction(const void *obj) {}

private:
  // Shows question; false when cancelled. *applyToAll tells which button
  // confirmed the choice.
  bool ask(const QString &question, bool *applyToAll);

  QButtonGroup *m_buttonGroup;
  Options m_options;
  QLabel *m_label;
  QPushButton *m_applyButton, *m_applyToAllButton, *m_cancelButton;
  bool m_appliedToAll      = false;
  int m_appliedResolution  = NO_RESOLUTION;
  bool m_lastApplyToAll    = false;
};

}  // namespace RkGui
