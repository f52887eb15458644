#include "psdsettingspopup.h"

#include "checkbox.h"
#include "kravoscene.h"
#include "tapp.h"
#include "texception.h"
#include "tpsdparser.h"
#include "tscenehandle.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <string>

QStringList PsdSettingsPopup::modesDescription;

PsdSettingsPopup::PsdSettingsPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "PsdSettings") {
  setWindowTitle(tr("Load PSD File"));
  if (modesDescription.isEmpty())
    modesDescription
        << tr("Flatten visible document layers into a single image. Layer styles are "
              "maintained.")
        << tr("Load document layers as frames into a single xsheet column.")
        << tr("Load document layers as xhseet columns.");

  m_filename  = new QLabel(this);
  m_parentDir = new QLabel(this);
  m_filename->setObjectName("psdFileName");
  m_parentDir->setObjectName("psdParentDir");

  m_loadMode = new QComboBox(this);
  m_loadMode->setObjectName("psdLoadMode");
  m_loadMode->addItem(tr("Single Image"), QString("Single Image"));
  m_loadMode->addItem(tr("Frames"), QString("Frames"));
  m_loadMode->addItem(tr("Columns"), QString("Columns"));
  m_loadMode->setFixedSize(120, 20);

  m_modeDescription = new QTextEdit(modesDescription[0], this);
  m_modeDescription->setObjectName("psdModeDescription");
  m_modeDescription->setReadOnly(true);
  m_modeDescription->setFixedHeight(40);
  m_modeDescription->setMinimumWidth(250);

  m_createSubXSheet = new RkGui::CheckBox(tr("Expose in a Sub-Scene"), this);
  m_createSubXSheet->setObjectName("psdCreateSubXSheet");

  m_levelNameType = new QComboBox(this);
  m_levelNameType->setObjectName("psdLevelNameType");
  m_levelNameType->addItems({tr("FileName#LayerName"), tr("LayerName")});
  m_levelNameType->setFixedHeight(20);

  m_psdFolderOptions = new QButtonGroup(this);
  const QStringList options = {tr("Ignore groups"),
                               tr("Expose layers in a group as columns in a sub-scene"),
                               tr("Expose layers in a group as frames in a column")};
  QList<QRadioButton *> radios;
  for (int id = 0; id < options.size(); ++id) {
    auto *radio = new QRadioButton(options[id], this);
    radio->setObjectName(QString("psdFolderOption%1").arg(id));
    m_psdFolderOptions->addButton(radio, id);
    radios << radio;
  }
  radios[0]->setChecked(true);

  m_okBtn     = new QPushButton(tr("OK"), this);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_okBtn->setObjectName("psdOk");
  m_cancelBtn->setObjectName("psdCancel");
  m_okBtn->setDefault(true);

  beginVLayout();
  addWidget(tr("Name:"), m_filename);
  addWidget(tr("Path:"), m_parentDir);
  endVLayout();
  addSeparator();
  beginVLayout();
  addWidget(tr("Load As:"), m_loadMode);
  addWidget(m_modeDescription);
  addWidget(m_createSubXSheet);
  addWidget(tr("Level Name:"), m_levelNameType);
  endVLayout();
  addSeparator(tr("Group Option"));
  beginVLayout();
  for (QRadioButton *radio : radios) addWidget(radio);
  endVLayout();
  addButtonBarWidget(m_okBtn, m_cancelBtn);

  connect(m_loadMode, &QComboBox::currentTextChanged, this, &PsdSettingsPopup::onModeChanged);
  connect(m_psdFolderOptions, &QButtonGroup::idClicked, this,
          &PsdSettingsPopup::onFolderOptionChange);
  connect(m_okBtn, &QPushButton::clicked, this, &PsdSettingsPopup::onOk);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  onModeChanged();
}

PsdSettingsPopup::~PsdSettingsPopup() = default;

void PsdSettingsPopup::setPath(const TFilePath &path) {
  m_path   = path;
  m_parsed = false;
  m_filename->setText(QString::fromStdWString(path.getWideName()));
  m_parentDir->setText(path.getParentDir().getQString());
}

void PsdSettingsPopup::enableLayerOptions(bool enabled) {
  m_createSubXSheet->setEnabled(enabled);
  m_levelNameType->setEnabled(enabled);
  for (QAbstractButton *button : m_psdFolderOptions->buttons()) button->setEnabled(enabled);
}

void PsdSettingsPopup::onModeChanged() {
  const QString mode = m_loadMode->currentData().toString();
  if (mode == "Single Image") {
    m_mode = FLAT;
    m_modeDescription->setText(modesDescription[0]);
    enableLayerOptions(false);
  } else if (mode == "Frames") {
    m_mode = FRAMES;
    m_modeDescription->setText(modesDescription[1]);
    enableLayerOptions(false);
  } else {
    const int option = m_psdFolderOptions->checkedId();
    m_mode           = option == 1 || option == 2 ? FOLDER : COLUMNS;
    m_modeDescription->setText(modesDescription[2]);
    enableLayerOptions(true);
  }
}

void PsdSettingsPopup::onFolderOptionChange(int id) {
  if (id == 0)
    m_mode = COLUMNS;
  else if (id == 1 || id == 2)
    m_mode = FOLDER;
}

void PsdSettingsPopup::onOk() {
  doPsdParser();
  accept();
}

void PsdSettingsPopup::doPsdParser() {
  m_parsed          = false;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath decoded = scene ? scene->decodeFilePath(m_path) : m_path;
  const std::wstring name = decoded.getWideName();
  TFilePath parsePath     = decoded;
  if (m_mode == COLUMNS)
    parsePath = decoded.withName(name + L"#1");
  else if (m_mode == FOLDER)
    parsePath = decoded.withName(name + L"#1#group");
  else if (m_mode == FRAMES)
    parsePath = decoded.withName(name + L"#1#frames");

  try {
    std::unique_ptr<TPSDParser> parser(new TPSDParser(parsePath));
    m_psdparser = std::move(parser);
    m_psdLevelPaths.clear();
    const std::wstring levelBase = m_path.getWideName();
    for (const TPSDParser::Level &level : m_psdparser->m_levels) {
      std::wstring levelName = levelBase;
      if (level.layerId > 0 && m_mode != FRAMES)
        levelName += (levelNameType() == 0 ? L"#" : L"##") + std::to_wstring(level.layerId);
      if (m_mode == FOLDER)
        levelName += L"#group";
      else if (m_mode == FRAMES)
        levelName += L"#frames";
      m_psdLevelPaths.push_back(m_path.withName(levelName));
    }
    m_parsed = true;
  } catch (const TImageException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::error(tr("Unhandled exception encountered"));
  }
}

int PsdSettingsPopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    setResult(Rejected);
    if (answer.button == 1) onOk();
    return result();
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered dialog (counted as cancelled):" << windowTitle();
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

TFilePath PsdSettingsPopup::getPsdPath(int levelIndex) const {
  if (levelIndex < 0 || levelIndex >= getPsdLevelCount()) return TFilePath();
  return m_psdLevelPaths[size_t(levelIndex)];
}

int PsdSettingsPopup::parserLevelIndex(int levelIndex) const {
  if (!m_psdparser || levelIndex < 0 || levelIndex >= m_psdparser->getLevelsCount()) return -1;
  return m_psdparser->getLevelIndexById(m_psdparser->m_levels[size_t(levelIndex)].layerId);
}

TFilePath PsdSettingsPopup::getPsdFramePath(int levelIndex, int frameIndex) const {
  const int index = parserLevelIndex(levelIndex);
  if (index < 0) return TFilePath();
  const TPSDParser::Level &level = m_psdparser->m_levels[size_t(index)];
  if (frameIndex < 0 || frameIndex >= int(level.framesId.size())) return TFilePath();
  const int layerId       = level.framesId[size_t(frameIndex)].layerId;
  KravoScene *scene       = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath decoded = scene ? scene->decodeFilePath(m_path) : m_path;
  std::wstring name       = m_path.getWideName();
  if (layerId > 0) name += L"#" + std::to_wstring(layerId);
  return decoded.withName(name);
}

int PsdSettingsPopup::getFramesCount(int levelIndex) const {
  if (!m_psdparser || levelIndex < 0 || levelIndex >= m_psdparser->getLevelsCount()) return 0;
  return m_psdparser->getFramesCount(m_psdparser->m_levels[size_t(levelIndex)].layerId);
}

bool PsdSettingsPopup::isFolder(int levelIndex) const {
  if (!m_psdparser || levelIndex < 0 || levelIndex >= m_psdparser->getLevelsCount()) return false;
  return m_psdparser->m_levels[size_t(levelIndex)].folder;
}

bool PsdSettingsPopup::isSubFolder(int levelIndex, int frameIndex) const {
  if (!m_psdparser || levelIndex < 0 || levelIndex >= m_psdparser->getLevelsCount()) return false;
  const TPSDParser::Level &level = m_psdparser->m_levels[size_t(levelIndex)];
  if (frameIndex < 0 || frameIndex >= int(level.framesId.size())) return false;
  return level.framesId[size_t(frameIndex)].isFolder;
}

int PsdSettingsPopup::getSubfolderLevelIndex(int psdLevelIndex, int frameIndex) const {
  const int index = parserLevelIndex(psdLevelIndex);
  if (index < 0) return -1;
  const TPSDParser::Level &level = m_psdparser->m_levels[size_t(index)];
  if (frameIndex < 0 || frameIndex >= int(level.framesId.size())) return -1;
  return m_psdparser->getLevelIndexById(level.framesId[size_t(frameIndex)].layerId);
}

bool PsdSettingsPopup::subxsheet() const {
  return m_createSubXSheet->isEnabled() && m_createSubXSheet->isChecked();
}

int PsdSettingsPopup::levelNameType() const { return m_levelNameType->currentIndex(); }

int PsdSettingsPopup::getFolderOption() const { return m_psdFolderOptions->checkedId(); }
