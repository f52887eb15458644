#pragma once

// The project dialogs: "New Project" creates a project and makes it current,
// "Project Settings" edits the current project and saves it at once. Both
// show a project's folders, its sub-folder choice and its file path rules.

#include "dialogs.h"
#include "tfilepath.h"
#include "tproject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

namespace RkGui {
class CheckBox;
class FileField;
class LineEdit;
}  // namespace RkGui

class ProjectPopup : public RkGui::Dialog, public TProjectManager::Listener {
  Q_OBJECT

public:
  explicit ProjectPopup(bool isModal);
  ~ProjectPopup() override;

  // Folders, sub-folder choice and file path rules into the project, then the
  // project-changed notice. The rules in force for the process are left as
  // they are: they change when a saved project becomes or is current.
  void updateProjectFromFields(std::shared_ptr<TProject> project);
  void updateFieldsFromProject(std::shared_ptr<TProject> project);

  void onProjectSwitched() override;
  void onProjectChanged() override {}

protected slots:
  void onRulePreferenceToggled(int id);

protected:
  QFrame *createSettingsBox();
  void showEvent(QShowEvent *event) override;

  RkGui::LineEdit *m_nameFld;
  std::vector<std::pair<std::string, RkGui::FileField *>> m_folderFlds;
  RkGui::CheckBox *m_useSubSceneCbs;
  QLabel *m_prjNameLabel, *m_choosePrjLabel, *m_pathFieldLabel, *m_nameAsLabel;
  RkGui::FileField *m_projectLocationFld;
  QLabel *m_settingsLabel;
  QFrame *m_settingsBox;
  QPushButton *m_showSettingsButton;
  QButtonGroup *m_rulePreferenceBG;
  RkGui::CheckBox *m_acceptNonAlphabetSuffixCB;
  QComboBox *m_letterCountCombo;
};

class ProjectCreatePopup final : public ProjectPopup {
  Q_OBJECT

public:
  ProjectCreatePopup();

public slots:
  void createProject();

protected:
  void showEvent(QShowEvent *event) override;
};

class ProjectSettingsPopup final : public ProjectPopup {
  Q_OBJECT

public:
  ProjectSettingsPopup();
  void onProjectChanged() override;

public slots:
  void onSomethingChanged();

protected:
  void showEvent(QShowEvent *event) override;
};

// The user's documents folder, where new projects go by default.
TFilePath getDocumentsPath();

// Makes the project of the folder current (saving it first when it was read
// from elsewhere), remembers the folder among the recent projects and starts
// a new scene. Nothing happens for the current project's folder.
void switchToProjectFolder(const TFilePath &folder);

// Binds "MI_NewProject", "MI_ProjectSettings", "MI_LoadProject" and
// "MI_OpenRecentProject"; start-up calls it once.
void installProjectCommands();
