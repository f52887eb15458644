#include "stopmotionsaveinfolderpopup.h"

#include "stopmotion.h"
#include "stopmotioncontroller.h"

#include "filefield.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TEnv::IntVar CamCapOpenSaveInPopupOnLaunch("CamCapOpenSaveInPopupOnLaunch", 0);
TEnv::StringVar CamCapSaveInParentFolder("CamCapSaveInParentFolder", "");
TEnv::IntVar CamCapSaveInPopupSubFolder("CamCapSaveInPopupSubFolder", 0);
TEnv::StringVar CamCapSaveInPopupProject("CamCapSaveInPopupProject", "");
TEnv::StringVar CamCapSaveInPopupEpisode("CamCapSaveInPopupEpisode", "1");
TEnv::StringVar CamCapSaveInPopupSequence("CamCapSaveInPopupSequence", "1");
TEnv::StringVar CamCapSaveInPopupScene("CamCapSaveInPopupScene", "1");
TEnv::IntVar CamCapSaveInPopupAutoSubName("CamCapSaveInPopupAutoSubName", 1);
TEnv::IntVar CamCapSaveInPopupCreateSceneInFolder("CamCapSaveInPopupCreateSceneInFolder", 0);

bool StopMotionSaveInFolderPopup::showOnLaunch() { return CamCapOpenSaveInPopupOnLaunch != 0; }

namespace saveinfolderpopup {

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

QString envText(const TEnv::StringVar &var) {
  return QString::fromStdString(std::string(var));
}

// The characters a sub-folder name may not hold: the path separators and the
// full stop among them keep the name a plain name inside the parent folder.
const QRegularExpression &forbiddenNameCharacters() {
  static const QRegularExpression re("[\\]:;|=,\\[\\*\\.\"/\\\\]");
  return re;
}

// The parent folder with the sub-folder as its child, never as text holding a
// separator of another system.
TFilePath joinSubFolder(const QString &parent, const QString &subFolder) {
  return TFilePath(parent) + TFilePath(subFolder);
}

}  // namespace saveinfolderpopup

using namespace saveinfolderpopup;

StopMotionSaveInFolderPopup::StopMotionSaveInFolderPopup(QWidget *parent)
    : RkGui::Dialog(parent, true, false, "PencilTestSaveInFolder") {
  setWindowTitle(tr("Create the Destination Subfolder to Save"));

  m_parentFolderField = new RkGui::FileField(this, QString(""), false, false, true);
  m_parentFolderField->setObjectName("parentFolderField");
  // The default parent folder, when one was set, until the scene gives one.
  m_parentFolderField->setPath(envText(CamCapSaveInParentFolder));

  QPushButton *setAsDefaultBtn = new QPushButton(tr("Set As Default"), this);
  setAsDefaultBtn->setObjectName("setAsDefaultBtn");
  setAsDefaultBtn->setToolTip(tr("Set the current \"Save In\" path as the default."));

  m_subFolderCB = new QCheckBox(tr("Create Subfolder"), this);
  m_subFolderCB->setObjectName("subFolderCB");

  QFrame *subFolderFrame = new QFrame(this);
  subFolderFrame->setObjectName("subFolderFrame");

  QGroupBox *infoGroupBox    = new QGroupBox(tr("Infomation"), this);
  QGroupBox *subNameGroupBox = new QGroupBox(tr("Subfolder Name"), this);

  m_projectField = new QLineEdit(this);
  m_projectField->setObjectName("projectField");
  m_episodeField = new QLineEdit(this);
  m_episodeField->setObjectName("episodeField");
  m_sequenceField = new QLineEdit(this);
  m_sequenceField->setObjectName("sequenceField");
  m_sceneField = new QLineEdit(this);
  m_sceneField->setObjectName("sceneField");

  m_autoSubNameCB = new QCheckBox(tr("Auto Format:"), this);
  m_autoSubNameCB->setObjectName("autoSubNameCB");
  m_subNameFormatCombo = new QComboBox(this);
  m_subNameFormatCombo->setObjectName("subNameFormatCombo");
  m_subNameFormatCombo->addItems({tr("C- + Sequence + Scene"), tr("Sequence + Scene"),
                                  tr("Episode + Sequence + Scene"),
                                  tr("Project + Episode + Sequence + Scene")});
  m_subFolderNameField = new QLineEdit(this);
  m_subFolderNameField->setObjectName("subFolderNameField");

  QCheckBox *showPopupOnLaunchCB =
      new QCheckBox(tr("Show This on Launch of the Camera Capture"), this);
  showPopupOnLaunchCB->setObjectName("showPopupOnLaunchCB");
  m_createSceneInFolderCB = new QCheckBox(tr("Save Scene in Subfolder"), this);
  m_createSceneInFolderCB->setObjectName("createSceneInFolderCB");
  m_createSceneInFolderCB->setToolTip(
      tr("Save the current scene in the subfolder.\nSet the output folder path to the subfolder "
         "as well."));

  QPushButton *okBtn = new QPushButton(tr("OK"), this);
  okBtn->setObjectName("okBtn");
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("cancelBtn");

  // Initial values from the settings.
  const bool subFolder = CamCapSaveInPopupSubFolder != 0;
  m_subFolderCB->setChecked(subFolder);
  subFolderFrame->setEnabled(subFolder);

  QString project = envText(CamCapSaveInPopupProject);
  if (project.isEmpty())
    if (auto current = TProjectManager::instance()->getCurrentProject())
      project = current->getName();
  m_projectField->setText(project);
  m_episodeField->setText(envText(CamCapSaveInPopupEpisode));
  m_sequenceField->setText(envText(CamCapSaveInPopupSequence));
  m_sceneField->setText(envText(CamCapSaveInPopupScene));

  const int autoSubName = CamCapSaveInPopupAutoSubName;
  m_autoSubNameCB->setChecked(autoSubName != 0);
  m_subNameFormatCombo->setEnabled(autoSubName != 0);
  m_subNameFormatCombo->setCurrentIndex(autoSubName - 1);
  showPopupOnLaunchCB->setChecked(CamCapOpenSaveInPopupOnLaunch != 0);
  m_createSceneInFolderCB->setChecked(CamCapSaveInPopupCreateSceneInFolder != 0);

  // Layout.
  m_topLayout->setContentsMargins(10, 10, 10, 10);
  m_topLayout->setSpacing(10);
  {
    QHBoxLayout *saveInLay = new QHBoxLayout();
    saveInLay->setContentsMargins(0, 0, 0, 0);
    saveInLay->setSpacing(5);
    saveInLay->addWidget(new QLabel(tr("Save In:"), this), 0);
    saveInLay->addWidget(m_parentFolderField, 1);
    saveInLay->addWidget(setAsDefaultBtn, 0);
    m_topLayout->addLayout(saveInLay, 0);

    m_topLayout->addWidget(m_subFolderCB, 0, Qt::AlignLeft);

    QVBoxLayout *subFolderLay = new QVBoxLayout();
    subFolderLay->setContentsMargins(0, 0, 0, 0);
    subFolderLay->setSpacing(10);

    QGridLayout *infoLay = new QGridLayout();
    infoLay->setHorizontalSpacing(5);
    infoLay->setVerticalSpacing(10);
    const std::pair<QString, QLineEdit *> infoRows[] = {{tr("Project:"), m_projectField},
                                                         {tr("Episode:"), m_episodeField},
                                                         {tr("Sequence:"), m_sequenceField},
                                                         {tr("Scene:"), m_sceneField}};
    int row = 0;
    for (const auto &infoRow : infoRows) {
      infoLay->addWidget(new QLabel(infoRow.first, this), row, 0, Qt::AlignRight | Qt::AlignVCenter);
      infoLay->addWidget(infoRow.second, row++, 1);
    }
    infoLay->setColumnStretch(1, 1);
    infoGroupBox->setLayout(infoLay);
    subFolderLay->addWidget(infoGroupBox, 0);

    QGridLayout *subNameLay = new QGridLayout();
    subNameLay->setHorizontalSpacing(5);
    subNameLay->setVerticalSpacing(10);
    subNameLay->addWidget(m_autoSubNameCB, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    subNameLay->addWidget(m_subNameFormatCombo, 0, 1);
    subNameLay->addWidget(new QLabel(tr("Subfolder Name:"), this), 1, 0,
                          Qt::AlignRight | Qt::AlignVCenter);
    subNameLay->addWidget(m_subFolderNameField, 1, 1);
    subNameLay->setColumnStretch(1, 1);
    subNameGroupBox->setLayout(subNameLay);
    subFolderLay->addWidget(subNameGroupBox, 0);

    subFolderLay->addWidget(m_createSceneInFolderCB, 0, Qt::AlignLeft);
    subFolderFrame->setLayout(subFolderLay);
    m_topLayout->addWidget(subFolderFrame);

    m_topLayout->addWidget(showPopupOnLaunchCB, 0, Qt::AlignLeft);
    m_topLayout->addStretch(1);

    addButtonBarWidget(okBtn, cancelBtn);
  }
  resize(300, 440);

  connect(m_subFolderCB, &QCheckBox::clicked, subFolderFrame, &QWidget::setEnabled);
  for (QLineEdit *field : {m_projectField, m_episodeField, m_sequenceField, m_sceneField})
    connect(field, &QLineEdit::textEdited, this,
            &StopMotionSaveInFolderPopup::updateSubFolderName);
  connect(m_autoSubNameCB, &QCheckBox::clicked, this,
          &StopMotionSaveInFolderPopup::onAutoSubNameCBClicked);
  connect(m_subNameFormatCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &StopMotionSaveInFolderPopup::updateSubFolderName);
  connect(showPopupOnLaunchCB, &QCheckBox::clicked, this,
          &StopMotionSaveInFolderPopup::onShowPopupOnLaunchCBClicked);
  connect(m_createSceneInFolderCB, &QCheckBox::clicked, this,
          &StopMotionSaveInFolderPopup::onCreateSceneInFolderCBClicked);
  connect(setAsDefaultBtn, &QPushButton::pressed, this,
          &StopMotionSaveInFolderPopup::onSetAsDefaultBtnPressed);
  connect(okBtn, &QPushButton::clicked, this, &StopMotionSaveInFolderPopup::onOkPressed);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  updateSubFolderName();
}

QString StopMotionSaveInFolderPopup::padNumberText(const QString &text, int width) {
  if (text.isEmpty()) return QString("0").rightJustified(width, '0');
  static const QRegularExpression nonDigit("[^0-9]");
  const int firstNonDigit = text.indexOf(nonDigit);
  if (firstNonDigit == 0) return text;
  if (firstNonDigit < 0) return text.rightJustified(width, '0');
  return text.left(firstNonDigit).rightJustified(width, '0') + text.mid(firstNonDigit);
}

void StopMotionSaveInFolderPopup::updateSubFolderName() {
  if (!m_autoSubNameCB->isChecked()) return;
  const QString episode  = padNumberText(m_episodeField->text(), 3);
  const QString sequence = padNumberText(m_sequenceField->text(), 3);
  const QString scene    = padNumberText(m_sceneField->text(), 4);

  QString name;
  switch (m_subNameFormatCombo->currentIndex()) {
  case 0:
    name = QString("C-%1-%2").arg(sequence, scene);
    break;
  case 1:
    name = QString("%1-%2").arg(sequence, scene);
    break;
  case 2:
    name = QString("%1-%2-%3").arg(episode, sequence, scene);
    break;
  case 3:
    name = QString("%1-%2-%3-%4").arg(m_projectField->text(), episode, sequence, scene);
    break;
  default:
    return;
  }
  m_subFolderNameField->setText(name);
}

void StopMotionSaveInFolderPopup::onAutoSubNameCBClicked(bool on) {
  m_subNameFormatCombo->setEnabled(on);
  updateSubFolderName();
}

void StopMotionSaveInFolderPopup::onShowPopupOnLaunchCBClicked(bool on) {
  CamCapOpenSaveInPopupOnLaunch = on ? 1 : 0;
}

void StopMotionSaveInFolderPopup::onCreateSceneInFolderCBClicked(bool on) {
  CamCapSaveInPopupCreateSceneInFolder = on ? 1 : 0;
}

void StopMotionSaveInFolderPopup::onSetAsDefaultBtnPressed() {
  CamCapSaveInParentFolder = m_parentFolderField->getPath().toUtf8().toStdString();
}

void StopMotionSaveInFolderPopup::showEvent(QShowEvent *event) {
  KravoScene *scene = currentScene();
  m_createSceneInFolderCB->setVisible(scene && scene->isUntitled());
  RkGui::Dialog::showEvent(event);
}

QString StopMotionSaveInFolderPopup::getPath() {
  if (!m_subFolderCB->isChecked()) return m_parentFolderField->getPath();
  TFilePath path = joinSubFolder(m_parentFolderField->getPath(), m_subFolderNameField->text());
  if (KravoScene *scene = currentScene()) path = scene->codeFilePath(scene->decodeFilePath(path));
  return path.getQString();
}

QString StopMotionSaveInFolderPopup::getParentPath() { return m_parentFolderField->getPath(); }

void StopMotionSaveInFolderPopup::updateParentFolder() {
  m_parentFolderField->setPath(StopMotion::startingFolder());
}

void StopMotionSaveInFolderPopup::onOkPressed() {
  if (!m_subFolderCB->isChecked()) {
    accept();
    return;
  }

  const QString subFolderName = m_subFolderNameField->text();
  if (subFolderName.isEmpty()) {
    RkGui::warning(tr("Subfolder name should not be empty."));
    return;
  }
  if (subFolderName.contains(forbiddenNameCharacters())) {
    RkGui::warning(tr("Subfolder name should not contain following characters:  * . \" / \\ "
                      "[ ] : ; | = , "));
    return;
  }

  TFilePath folder = joinSubFolder(m_parentFolderField->getPath(), subFolderName);
  if (KravoScene *scene = currentScene()) folder = scene->decodeFilePath(folder);
  if (QFileInfo::exists(folder.getQString())) {
    RkGui::warning(tr("Folder %1 already exists.").arg(folder.getQString()));
    return;
  }

  CamCapSaveInPopupSubFolder = 1;
  CamCapSaveInPopupProject   = m_projectField->text().toUtf8().toStdString();
  CamCapSaveInPopupEpisode   = m_episodeField->text().toUtf8().toStdString();
  CamCapSaveInPopupSequence  = m_sequenceField->text().toUtf8().toStdString();
  CamCapSaveInPopupScene     = m_sceneField->text().toUtf8().toStdString();
  CamCapSaveInPopupAutoSubName =
      m_autoSubNameCB->isChecked() ? m_subNameFormatCombo->currentIndex() + 1 : 0;

  try {
    TSystem::mkDir(folder);
  } catch (...) {
    RkGui::MsgBox(RkGui::CRITICAL,
                  tr("It is not possible to create the %1 folder.").arg(folder.getQString()));
    return;
  }

  createSceneInFolder();
  accept();
}

void StopMotionSaveInFolderPopup::createSceneInFolder() {
  // The box shows only for an untitled scene (showEvent).
  KravoScene *scene = currentScene();
  if (!scene || !scene->isUntitled() || !m_createSceneInFolderCB->isChecked() ||
      !m_subFolderCB->isChecked())
    return;

  const TFilePath folder(getPath());
  if (Preferences::instance()->getIntValue(pathAliasPriority) != Preferences::SceneFolderAlias) {
    TOutputProperties *output = scene->getProperties()->getOutputProperties();
    output->setPath(output->getPath().withParentDir(folder));
  }
  const TFilePath scenePath = scene->decodeFilePath(folder) +
                              TFilePath(m_subFolderNameField->text()).withType("zmr");
  IoCmd::saveScene(scenePath, 0);
}

void StopMotionController::openSaveInFolderPopup() {
  // "Save In" shows the folder the frames go to now.
  m_saveInFolderPopup->m_parentFolderField->setPath(m_saveInFileFld->getPath());
  if (m_saveInFolderPopup->exec() != QDialog::Accepted) return;

  const QString oldPath = m_saveInFileFld->getPath();
  m_saveInFileFld->setPath(m_saveInFolderPopup->getPath());
  if (oldPath == m_saveInFileFld->getPath())
    m_stopMotion->setToNextNewLevel();
  else
    onSaveInPathEdited();
}
