#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;

namespace RkGui {

// A modal question repeated over many objects (files to overwrite, levels to
// convert...). Subclasses add radio buttons to the button group with ids from
// FIRST_RESOLUTION, and say through acceptResolution whether a choice solves
// the object's problem.
class ValidatedChoiceDialog : public QDialog {
  Q_OBJECT

public:
  enum Options { NO_OPTIONS = 0x0, APPLY_TO_ALL = 0x1 };
  enum Resolution { NO_RESOLUTION = 0, CANCEL = 1, FIRST_RESOLUTION = 2 };

  explicit ValidatedChoiceDialog(QWidget *parent = nullptr, Options opts = NO_OPTIONS);
  ~ValidatedChoiceDialog() override;

  QButtonGroup *buttonGroup() const { return m_buttonGroup; }
  Options options() const { return m_options; }

protected:
  // Empty when the resolution solves obj's problem, else the new question.
  virtual QString acceptResolution(void *obj, int resolution, bool applyToAll) = 0;
  // Prepares the dialog for obj before anything is asked.
  virtual void initializeUserInteraction(const void *obj) {}

private:
  QButtonGroup *m_buttonGroup;
  Options m_options;
};

}  // namespace RkGui
