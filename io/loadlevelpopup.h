#pragma once

// The "Load Level" dialog: the browser of the file dialog with, under it,
// how the chosen levels are read (a sub-range of the frames, the image
// options) and where they go in the sheet (frame range, step, increment,
// first and last row, name). It loads nothing itself: it fills one set of
// load arguments and hands it to IoCmd::loadResources.

#include "filebrowserpopup.h"

#include "tfilepath.h"

#include <QString>

#include <list>
#include <set>
#include <string>
#include <vector>

class FrameNumberLineEdit;
class LevelOptions;
class QComboBox;
class QFrame;
class QHideEvent;
class QLabel;
class QShowEvent;
class TSelection;

namespace RkGui {
class CheckBox;
class DoubleLineEdit;
class IntLineEdit;
class LineEdit;
}  // namespace RkGui

class LoadLevelPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  LoadLevelPopup();
  ~LoadLevelPopup() override;

  // The image options shown, into options; the reverse.
  void getLevelProperties(LevelOptions &options);
  void setLevelProperties(LevelOptions &options);

  // The name a level file gets in the scene: with the preference on, a name
  // that starts with the scene's number loses it up to its first "_".
  QString getLevelNameWithoutSceneNumber(std::string orgName);

  // Shows the range, name and settings of the one selected path; clears and
  // disables the panels for anything else.
  void updateBottomGUI();

protected:
  void initFolder() override;
  bool execute() override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onFilePathsSelected(const std::set<TFilePath> &paths,
                           const std::list<std::vector<TFrameId>> &fIds) override;
  void onFilePathDoubleClicked(const TFilePath &path) override;

public slots:
  void onSubsequentFrameChanged();
  // The last row from the first and the number of rows the level fills.
  void updatePosTo();
  // A typed name: an existing level fills the panels, a missing file makes
  // a new level of the frames From to To.
  void onNameSetEditted();
  // Another folder shown: a name typed or picked in the one before is not
  // carried over.
  void onDpiPolicyActivated();
  void onDoPremultiplyClicked();
  void onWhiteTranspClicked();
  void onFrameSwitched();
  void onSelectionChanged(TSelection *selection);
  void onPreferenceChanged(const QString &prefName);

private:
  void disableAll();
  // OK and Apply clear the browser's selection before execute(): the panels
  // must not be emptied by that.
  void runGuarded(void (FileBrowserPopup::*action)());
  void connectWhileShown(bool on);

  QFrame *m_subsequenceFrame;
  FrameNumberLineEdit *m_fromFrame, *m_toFrame;

  QWidget *m_arrLvlPropWidget;
  QFrame *m_arrangementFrame;
  FrameNumberLineEdit *m_xFrom, *m_xTo;
  QComboBox *m_stepCombo, *m_incCombo;
  RkGui::IntLineEdit *m_posFrom, *m_posTo;

  QFrame *m_levelPropertiesFrame;
  RkGui::LineEdit *m_levelName;
  QWidget *m_dpiWidget;
  QComboBox *m_dpiPolicy;
  RkGui::DoubleLineEdit *m_dpi;
  RkGui::IntLineEdit *m_subsampling;
  RkGui::IntLineEdit *m_antialias;
  RkGui::CheckBox *m_premultiply;
  RkGui::CheckBox *m_whiteTransp;

  QLabel *m_notExistLabel;
  QComboBox *m_rasterCacheBehaviorComboBox;

  bool m_takingSelection = false;
  bool m_connectedWhileShown = false;
};
