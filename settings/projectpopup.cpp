#include "projectpopup.h"

#include "filebrowsermodel.h"
#include "genericfilepopups.h"
#include "iocommand.h"
#include "menuitemhandlers.h"
#include "recentfiles.h"
#include "tapp.h"

#include "checkbox.h"
#include "commandmanager.h"
#include "filefield.h"
#include "filenamecheck.h"
#include "iconutils.h"
#include "lineedit.h"
#include "rkaction.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "texception.h"
#include "tsystem.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QMainWindow>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

bool sameRules(const FilePathProperties &rules) {
  return rules.m_useStandard == TFilePath::useStandard() &&
         rules.m_acceptNonAlphabetSuffix == TFilePath::acceptNonAlphabetSuffix() &&
         rules.m_letterCountForSuffix == TFilePath::letterCountForSuffix();
}

// The folder tree lists files by the rules in force: a change re-reads it.
void applyFilePathRules(const FilePathProperties &rules) {
  if (TFilePath::setFilePathProperties(rules.m_useStandard, rules.m_acceptNonAlphabetSuffix,
                                       rules.m_letterCountForSuffix))
    RkDirModel::instance()->refreshFolderChild(QModelIndex());
}

TFilePath defaultProjectLocation() {
  const QString path = Preferences::instance()->getStringValue(defaultProjectPath);
  if (!path.isEmpty() && TSystem::doesExistFileOrLevel(TFilePath(path))) return TFilePath(path);
  return TFilePath();
}

// Any ".." of a project name would put the project outside the folder it is
// created in.
bool hasParentComponent(const QString &name) {
  for (const QString &part : name.split(QRegExp("[/\\\\]"), Qt::SkipEmptyParts))
    if (part == "..") return true;
  return false;
}

// Writes the project file; false after telling the user why not.
bool saveProject(const std::function<bool()> &save,
                 const std::function<void()> &reportNotWritten) {
  try {
    if (save()) return true;
    reportNotWritten();
  } catch (const TSystemException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::warning(QObject::tr("Unhandled exception encountered"));
  }
  return false;
}

}  // namespace

TFilePath getDocumentsPath() {
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
  return locations.isEmpty() ? TFilePath() : TFilePath(locations.first());
}

ProjectPopup::ProjectPopup(bool isModal)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), isModal, false, "Project") {
  m_mainFrame->setMinimumWidth(400);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  m_choosePrjLabel = new QLabel(tr("Project:"), this);
  m_prjNameLabel   = new QLabel(tr("Project Name:"), this);
  m_pathFieldLabel = new QLabel(tr("Create Project In:"), this);
  m_nameFld        = new RkGui::LineEdit(this);
  m_nameFld->setObjectName("nameFld");
  m_nameFld->setMaximumHeight(20);
  m_nameAsLabel = new QLabel(this);
  m_nameAsLabel->setObjectName("nameAsLabel");
  m_nameAsLabel->setMaximumHeight(20);

  m_projectLocationFld = new RkGui::FileField(this, toQString(getDocumentsPath()));
  m_projectLocationFld->setObjectName("projectLocationFld");
  const TFilePath location = defaultProjectLocation();
  if (!location.isEmpty()) m_projectLocationFld->setPath(toQString(location));

  m_showSettingsButton = new QPushButton(this);
  m_showSettingsButton->setObjectName("menuToggleButton");
  m_showSettingsButton->setFixedSize(15, 15);
  m_showSettingsButton->setIcon(createQIcon("menu_toggle"));
  m_showSettingsButton->setCheckable(true);
  m_showSettingsButton->setChecked(false);
  m_showSettingsButton->setFocusPolicy(Qt::NoFocus);

  m_useSubSceneCbs = new RkGui::CheckBox(tr("*Separate assets into scene sub-folders"), this);
  m_useSubSceneCbs->setObjectName("useSubSceneCbs");
  m_useSubSceneCbs->setMaximumHeight(20);

  m_rulePreferenceBG = new QButtonGroup(this);
  QRadioButton *standardRB = new QRadioButton(tr("Standard"), this);
  standardRB->setObjectName("standardRB");
  standardRB->setToolTip(
      tr("In the standard mode files with the following file name are handled as sequential "
         "images:\n[LEVEL_NAME][\".\"or\"_\"][FRAME_NUMBER][SUFFIX].[EXTENSION]\nFor [SUFFIX] "
         "zero or one occurrences of alphabet (a-z, A-Z) can be used in the standard mode."));
  QRadioButton *customRB = new QRadioButton(QString("[Experimental]  ") + tr("Custom"), this);
  customRB->setObjectName("customRB");
  customRB->setToolTip(
      tr("In the custom mode you can customize the file path rules.\nNote that this mode uses "
         "regular expression for file name validation and may slow the operation."));
  m_rulePreferenceBG->addButton(standardRB, 0);
  m_rulePreferenceBG->addButton(customRB, 1);
  m_rulePreferenceBG->setExclusive(true);

  m_acceptNonAlphabetSuffixCB = new RkGui::CheckBox(tr("Accept Non-alphabet Suffix"), this);
  m_acceptNonAlphabetSuffixCB->setObjectName("acceptNonAlphabetSuffixCB");
  m_letterCountCombo = new QComboBox(this);
  m_letterCountCombo->setObjectName("letterCountCombo");
  for (int count : {1, 2, 3, 5}) m_letterCountCombo->addItem(QString::number(count), count);
  m_letterCountCombo->addItem(tr("Unlimited"), 0);

  m_settingsLabel = new QLabel(tr("Settings"), this);
  m_settingsBox   = createSettingsBox();

  m_topLayout->setMargin(5);
  m_topLayout->setSpacing(10);
  QGridLayout *grid = new QGridLayout();
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(10);
  grid->addWidget(m_prjNameLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_nameFld, 0, 1);
  grid->addWidget(m_nameAsLabel, 0, 1);
  grid->addWidget(m_pathFieldLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_projectLocationFld, 1, 1);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
  m_topLayout->addLayout(grid);
  QHBoxLayout *toggleRow = new QHBoxLayout();
  toggleRow->setMargin(0);
  toggleRow->setSpacing(3);
  toggleRow->addWidget(m_showSettingsButton);
  toggleRow->addWidget(m_settingsLabel);
  toggleRow->addStretch(1);
  m_topLayout->addLayout(toggleRow);
  m_topLayout->addWidget(m_settingsBox);
  m_choosePrjLabel->hide();

  connect(m_showSettingsButton, &QPushButton::toggled, m_settingsBox, &QFrame::setVisible);
  TProjectManager::instance()->addListener(this);
  connect(m_rulePreferenceBG, &QButtonGroup::idClicked, this,
          &ProjectPopup::onRulePreferenceToggled);
}

ProjectPopup::~ProjectPopup() { TProjectManager::instance()->removeListener(this); }

QFrame *ProjectPopup::createSettingsBox() {
  QFrame *box = new QFrame(this);
  box->setObjectName("ProjectSettingsBox");
  QVBoxLayout *boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(5, 5, 5, 5);
  boxLayout->setSpacing(10);
  QTabWidget *tabs = new QTabWidget(box);
  boxLayout->addWidget(tabs, 1);

  QWidget *folderPage = new QWidget(tabs);
  QGridLayout *folderGrid = new QGridLayout(folderPage);
  folderGrid->setContentsMargins(5, 5, 5, 5);
  folderGrid->setHorizontalSpacing(5);
  folderGrid->setVerticalSpacing(10);
  const std::vector<std::string> &names = TProjectManager::instance()->getFolderNames();
  int row = 4;
  for (const std::string &name : names) {
    RkGui::FileField *field = new RkGui::FileField(folderPage);
    field->setObjectName(QString("folder_%1").arg(QString::fromStdString(name)));
    m_folderFlds.emplace_back(name, field);
    QString text = "+" + QString::fromStdString(name);
    if (name == "drawings" || name == "extras" || name == "inputs") text += "*";
    QLabel *label = new QLabel(text, folderPage);
    folderGrid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    folderGrid->addWidget(field, row, 1);
    ++row;
  }
  folderGrid->addWidget(m_useSubSceneCbs, row, 1);
  tabs->addTab(folderPage, tr("Project Folder"));

  QWidget *rulesPage = new QWidget(tabs);
  QVBoxLayout *rulesLayout = new QVBoxLayout(rulesPage);
  rulesLayout->setContentsMargins(5, 5, 5, 5);
  rulesLayout->setSpacing(10);
  rulesLayout->addWidget(m_rulePreferenceBG->button(0));
  rulesLayout->addWidget(m_rulePreferenceBG->button(1));
  QGridLayout *customGrid = new QGridLayout();
  customGrid->setContentsMargins(10, 10, 10, 10);
  customGrid->setSpacing(10);
  customGrid->addWidget(m_acceptNonAlphabetSuffixCB, 0, 0, 1, 2);
  customGrid->addWidget(new QLabel(tr("Maximum Letter Count For Suffix"), rulesPage), 1, 0);
  customGrid->addWidget(m_letterCountCombo, 1, 1);
  customGrid->setColumnStretch(2, 1);
  rulesLayout->addLayout(customGrid);
  rulesLayout->addStretch(1);
  tabs->addTab(rulesPage, tr("File Path Rules"));
  return box;
}

void ProjectPopup::onRulePreferenceToggled(int id) {
  m_acceptNonAlphabetSuffixCB->setEnabled(id == 1);
  m_letterCountCombo->setEnabled(id == 1);
}

void ProjectPopup::updateProjectFromFields(std::shared_ptr<TProject> project) {
  for (const auto &folder : m_folderFlds)
    project->setFolder(folder.first, TFilePath(folder.second->getPath()));
  project->setUseSubScenePath(m_useSubSceneCbs->isChecked());
  FilePathProperties &rules       = project->getFilePathProperties();
  rules.m_useStandard             = m_rulePreferenceBG->checkedId() == 0;
  rules.m_acceptNonAlphabetSuffix = m_acceptNonAlphabetSuffixCB->isChecked();
  rules.m_letterCountForSuffix    = m_letterCountCombo->currentData().toInt();
  TProjectManager::instance()->notifyProjectChanged();
}

void ProjectPopup::updateFieldsFromProject(std::shared_ptr<TProject> project) {
  if (!project) return;
  m_nameFld->setText(project->getName());
  m_nameAsLabel->setText(project->getName());
  for (const auto &folder : m_folderFlds)
    folder.second->setPath(toQString(project->getFolder(folder.first, false)));
  {
    QSignalBlocker blocker(m_useSubSceneCbs);
    m_useSubSceneCbs->setChecked(project->getUseSubScenePath());
  }
  const FilePathProperties &rules = project->getFilePathProperties();
  const int id                    = rules.m_useStandard ? 0 : 1;
  m_rulePreferenceBG->button(id)->setChecked(true);
  onRulePreferenceToggled(id);
  m_acceptNonAlphabetSuffixCB->setChecked(rules.m_acceptNonAlphabetSuffix);
  m_letterCountCombo->setCurrentIndex(
      m_letterCountCombo->findData(rules.m_letterCountForSuffix, Qt::UserRole, Qt::MatchExactly));
}

void ProjectPopup::showEvent(QShowEvent *) {
  updateFieldsFromProject(TProjectManager::instance()->getCurrentProject());
}

void ProjectPopup::onProjectSwitched() {
  updateFieldsFromProject(TProjectManager::instance()->getCurrentProject());
}

//-----------------------------------------------------------------------------

ProjectCreatePopup::ProjectCreatePopup() : ProjectPopup(true) {
  setObjectName("ProjectCreatePopup");
  setWindowTitle(tr("New Project"));
  m_pathFieldLabel->setText(tr("Create Project In:"));

  QPushButton *okBtn = new QPushButton(tr("OK"), this);
  okBtn->setObjectName("okBtn");
  okBtn->setDefault(true);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("cancelBtn");
  m_buttonLayout->setMargin(0);
  m_buttonLayout->setSpacing(20);
  m_buttonLayout->addStretch();
  m_buttonLayout->addWidget(okBtn);
  m_buttonLayout->addWidget(cancelBtn);
  connect(okBtn, &QPushButton::clicked, this, &ProjectCreatePopup::createProject);
  connect(cancelBtn, &QPushButton::clicked, this, &ProjectCreatePopup::reject);

  m_nameAsLabel->hide();
  m_choosePrjLabel->hide();
  m_settingsBox->hide();
}

void ProjectCreatePopup::showEvent(QShowEvent *) {
  for (const auto &folder : m_folderFlds) folder.second->setPath(QString::fromStdString(folder.first));
  {
    QSignalBlocker blocker(m_useSubSceneCbs);
    m_useSubSceneCbs->setChecked(false);
  }
  const TFilePath location = defaultProjectLocation();
  if (!location.isEmpty()) m_projectLocationFld->setPath(toQString(location));
  m_nameFld->clear();
  m_nameAsLabel->clear();
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  setFixedSize(size());
  setSizeGripEnabled(false);
  m_rulePreferenceBG->button(0)->setChecked(true);
  onRulePreferenceToggled(0);
  m_acceptNonAlphabetSuffixCB->setChecked(false);
  m_letterCountCombo->setCurrentIndex(m_letterCountCombo->findData(1));
}

void ProjectCreatePopup::createProject() {
  // The name is judged before the scene is asked about: a refused name leaves
  // the open scene and its changes alone.
  const QString text     = m_nameFld->text();
  const QString baseName = QFileInfo(text).baseName();
  if (!isValidFileName(baseName) || hasParentComponent(text)) {
    RkGui::error(
        tr("Project Name cannot be empty or contain any of the following characters:\n \\ / : "
           "* ? \" < > |"));
    return;
  }
  if (isReservedFileName_message(baseName)) return;
  const TFilePath projectName(text);
  if (projectName.isEmpty()) return;
  if (projectName.isAbsolute()) {
    RkGui::error(tr("Bad project name: '%1' looks like an absolute file path").arg(text));
    return;
  }
  TProjectManager *pm          = TProjectManager::instance();
  const TFilePath projectFolder = TFilePath(m_projectLocationFld->getPath()) + projectName;
  const TFilePath projectPath   = pm->projectFolderToProjectPath(projectFolder);
  if (TSystem::doesExistFileOrLevel(projectPath)) {
    RkGui::error(tr("Project '%1' already exists").arg(text));
    return;
  }
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  bool discarded            = false;
  if (!IoCmd::saveSceneIfNeeded(QObject::tr("Create project"), &discarded)) return;
  // The scene stays open while no project is made: changes the user would
  // have dropped for the new project are still unsaved.
  const auto keepSceneModified = [&] {
    if (discarded) sceneHandle->setDirtyFlag(true);
  };

  auto project = std::make_shared<TProject>();
  updateProjectFromFields(project);
  // New scenes of the new project start as those of the current one do.
  project->setSceneProperties(pm->getCurrentProject()->getSceneProperties());
  const QString notCreated =
      tr("It is not possible to create the %1 project.").arg(toQString(projectPath));
  if (!saveProject([&] { return project->save(projectPath); },
                   [&] { RkGui::error(notCreated); })) {
    keepSceneModified();
    return;
  }
  // The new project's rules come into force with it, not before.
  const bool rulesChange = !sameRules(project->getFilePathProperties());
  if (!pm->setCurrentProjectPath(projectPath)) {
    RkGui::error(tr("It is not possible to create the %1 project.").arg(toQString(projectPath)));
    keepSceneModified();
    return;
  }
  if (rulesChange) RkDirModel::instance()->refreshFolderChild(QModelIndex());
  IoCmd::newScene();
  RkDirModel::instance()->refreshFolder(projectFolder.getParentDir());
  accept();
}

//-----------------------------------------------------------------------------

ProjectSettingsPopup::ProjectSettingsPopup() : ProjectPopup(false) {
  setObjectName("ProjectSettingsPopup");
  setWindowTitle(tr("Project Settings"));
  m_nameFld->hide();
  m_choosePrjLabel->hide();
  m_pathFieldLabel->hide();
  m_projectLocationFld->hide();
  m_showSettingsButton->hide();
  m_settingsLabel->hide();
  m_settingsBox->show();

  for (const auto &folder : m_folderFlds)
    connect(folder.second, &RkGui::FileField::pathChanged, this,
            &ProjectSettingsPopup::onSomethingChanged);
  connect(m_useSubSceneCbs, &QCheckBox::stateChanged, this,
          &ProjectSettingsPopup::onSomethingChanged);
  connect(m_rulePreferenceBG, &QButtonGroup::idClicked, this,
          &ProjectSettingsPopup::onSomethingChanged);
  connect(m_acceptNonAlphabetSuffixCB, &QCheckBox::clicked, this,
          &ProjectSettingsPopup::onSomethingChanged);
  connect(m_letterCountCombo, QOverload<int>::of(&QComboBox::activated), this,
          &ProjectSettingsPopup::onSomethingChanged);
}

void ProjectSettingsPopup::showEvent(QShowEvent *) {
  updateFieldsFromProject(TProjectManager::instance()->getCurrentProject());
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  setFixedSize(size());
  setSizeGripEnabled(false);
}

void ProjectSettingsPopup::onSomethingChanged() {
  std::shared_ptr<TProject> project = TProjectManager::instance()->getCurrentProject();
  updateProjectFromFields(project);
  const QString notWritten = tr("The project file %1 could not be written.")
                                 .arg(toQString(project->getProjectPath()));
  if (!saveProject([&] { return project->save(); }, [&] { RkGui::warning(notWritten); }))
    return;
  // Saved and current: its rules are the process's from now on.
  applyFilePathRules(project->getFilePathProperties());
  RkDirModel::instance()->refreshFolder(project->getProjectPath().getParentDir());
}

void ProjectSettingsPopup::onProjectChanged() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (scene && scene->getProject()) {
    QSignalBlocker blocker(m_projectLocationFld);
    m_projectLocationFld->setPath(toQString(scene->getProject()->getProjectPath().getParentDir()));
  }
  updateFieldsFromProject(TProjectManager::instance()->getCurrentProject());
}

//-----------------------------------------------------------------------------

void switchToProjectFolder(const TFilePath &folder) {
  TProjectManager *pm         = TProjectManager::instance();
  const TFilePath projectPath = pm->projectFolderToProjectPath(folder);
  if (projectPath == pm->getCurrentProjectPath()) return;
  if (!pm->setCurrentProjectPath(projectPath)) return;
  std::shared_ptr<TProject> project = pm->getCurrentProject();
  if (project->getProjectPath() != projectPath) project->save();
  RecentFiles::instance()->addFilePath(toQString(folder), RecentFiles::Project);
  IoCmd::newScene();
}

namespace {

class LoadProjectCommandHandler final : public MenuItemHandler {
  GenericLoadFilePopup *m_popup = nullptr;

public:
  LoadProjectCommandHandler() : MenuItemHandler("MI_LoadProject") {}
  void execute() override {
    if (!m_popup) {
      m_popup = new GenericLoadFilePopup(QObject::tr("Open Project"));
      m_popup->setFileMode(true);
    }
    const TFilePath folder = m_popup->getPath();
    if (folder.isEmpty()) return;
    if (!TProjectManager::instance()->isProject(folder)) {
      RkGui::warning(
          QObject::tr("No project found at this location. Please select another location."));
      return;
    }
    if (!IoCmd::saveSceneIfNeeded(QObject::tr("Load Project"))) return;
    switchToProjectFolder(folder);
  }
};

class OpenRecentProjectCommandHandler final : public MenuItemHandler {
public:
  OpenRecentProjectCommandHandler() : MenuItemHandler("MI_OpenRecentProject") {}
  void execute() override {
    QAction *action = CommandManager::instance()->getAction("MI_OpenRecentProject");
    auto *menu      = action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
    if (!menu) return;
    const TFilePath folder(
        RecentFiles::instance()->getFilePath(menu->getTriggeredActionIndex(), RecentFiles::Project));
    if (!TProjectManager::instance()->isProject(folder)) {
      RkGui::warning(QObject::tr("Project could not be found."));
      return;
    }
    if (!IoCmd::saveSceneIfNeeded(QObject::tr("Open Recent Project"))) return;
    switchToProjectFolder(folder);
  }
};

}  // namespace

void installProjectCommands() {
  // Live for the run, as the command manager keeps calling them.
  static auto *newProject = new OpenPopupCommandHandler<ProjectCreatePopup>("MI_NewProject");
  static auto *settings = new OpenPopupCommandHandler<ProjectSettingsPopup>("MI_ProjectSettings");
  static auto *load     = new LoadProjectCommandHandler();
  static auto *recent   = new OpenRecentProjectCommandHandler();
  (void)newProject;
  (void)settings;
  (void)load;
  (void)recent;
}
