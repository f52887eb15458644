#pragma once

// The New Level dialog: a name, a range of frame numbers with their step and
// increment, the level type, the folder and, for raster types, the image
// size. apply() makes the level and exposes it from the current cell down as
// one undo step.

#include "dialogs.h"

#include <string>

class QComboBox;
class QLabel;
class QShowEvent;

namespace RkGui {
class DoubleLineEdit;
class FileField;
class IntLineEdit;
class LineEdit;
class MeasuredDoubleLineEdit;
}  // namespace RkGui

class LevelCreatePopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  LevelCreatePopup();

  // The type code of the current entry of the type list.
  int getLevelType() const;
  void setSizeWidgetEnable(bool isEnabled);
  // The Save In folder of the current type, in the scene's coded form.
  void updatePath();
  // A file or level is at the target path, or the cast holds the name (an
  // unused cast level does not count when unused levels are replaced).
  bool levelExists(const std::wstring &levelName) const;
  // The first name of the builder that levelExists does not know.
  void nextName();
  // Folder, units, size, DPI and type from the preferences and the scene.
  void update();
  // Creates the level; false, with the scene as before, on a refused input.
  bool apply();

protected:
  void showEvent(QShowEvent *event) override;

private slots:
  void onLevelTypeChanged(int index);
  void onOkBtn();
  void onApplyButton();

private:
  RkGui::LineEdit *m_nameFld;
  RkGui::IntLineEdit *m_fromFld, *m_toFld;
  QComboBox *m_levelTypeOm;
  RkGui::IntLineEdit *m_stepFld, *m_incFld;
  RkGui::FileField *m_pathFld;
  QLabel *m_widthLabel, *m_heightLabel, *m_dpiLabel;
  RkGui::MeasuredDoubleLineEdit *m_widthFld, *m_heightFld;
  RkGui::DoubleLineEdit *m_dpiFld;
};

// Binds "MI_NewLevel" to the dialog; start-up calls it once.
void installLevelCreatePopup();
