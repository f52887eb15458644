#include "startuppopup.h"

#include "recentfiles.h"
#include "desktopopen.h"
#include "documentcommands.h"
#include "startupvaluefield.h"
#include "tapp.h"

#include "menuitemhandlers.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "filefield.h"
#include "iconutils.h"

#include "kravofolder.h"
#include "kravoscene.h"
#include "preferences.h"
#include "stage.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "replacingfile.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tsystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

OpenPopupCommandHandler<StartupPopup> openStartupPopup("MI_StartupPopup");

const char *const kPlaceholder = "...";

// The camera units in the order of the units combo, as the preferences store them.
const QStringList &unitNames() {
  static const QStringList names = {"pixel", "cm", "mm", "inch", "field"};
  return names;
}

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TFilePath currentScenesFolder() {
  const KravoScene *scene = currentScene();
  const TProject *project = scene ? scene->getProject() : nullptr;
  if (project) return project->getScenesPath();
  return TProjectManager::instance()->getCurrentProject()->getScenesPath();
}

// Resolutions follow sizes kept in inches: a size typed in pixels comes back a
// hair under its whole number, which plain truncation would lose.
int truncated(double value) { return int(value + (value < 0 ? -1e-9 : 1e-9)); }

QString removeZeros(QString srcStr) {
  if (!srcStr.contains('.')) return srcStr;
  while (srcStr.endsWith('0')) srcStr.chop(1);
  if (srcStr.endsWith('.')) srcStr.chop(1);
  return srcStr;
}

QString shortNumber(double value) { return removeZeros(QString::number(value, 'g', 6)); }

// Qt's own warning box; the text is recorded first so that tests read it,
// and without a screen it is not shown.
void presetWarning(QWidget *parent, const QString &title, const QString &text) {
  RkGui::ScriptedAnswers::record(text);
  if (!RkGui::ScriptedAnswers::isInteractive()) return;
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void emptyLayout(QLayout *layout) {
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      // Deferred: the clicked label may still be handling its click.
      widget->hide();
      widget->deleteLater();
    } else if (QLayout *child = item->layout()) {
      emptyLayout(child);
    }
    delete item;
  }
}

void addRecentProject(const TFilePath &projectFolder) {
  RecentFiles::instance()->addFilePath(projectFolder.getQString(), RecentFiles::Project);
}

}  // namespace

// StartupLabel

StartupLabel::StartupLabel(const QString &text, QWidget *parent, int index)
    : QLabel(text, parent), m_text(text), m_index(index) {
  setObjectName("StartupLabel");
}

void StartupLabel::mousePressEvent(QMouseEvent *event) {
  Q_UNUSED(event);
  m_text = text();
  // The receiver may rebuild the box that holds this label: nothing here
  // touches the label after the signal.
  emit wasClicked(m_index);
}

// StartupScenesList

StartupScenesList::StartupScenesList(QWidget *parent, const QSize &iconSize)
    : QListWidget(parent), m_iconSize(iconSize) {
  setObjectName("StartupScenesList");
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setMovement(QListView::Static);
  // Each tile is sized for its own picture and a name of up to two lines
  // under it: sizes shared from a first item (the small "New Scene" icon)
  // cut the pictures and hid the names.
  setIconSize(m_iconSize);
  setWordWrap(true);
  setGridSize(QSize(m_iconSize.width() + 24, m_iconSize.height() + 2 * fontMetrics().height() + 12));
  setMouseTracking(true);
  verticalScrollBar()->setCursor(Qt::ArrowCursor);
  horizontalScrollBar()->setCursor(Qt::ArrowCursor);
  connect(this, &QListWidget::itemClicked, this, &StartupScenesList::onItemClicked);
}

void StartupScenesList::addScene(const QString &name, const QString &path) {
  QPixmap picture;
  if (path == ":") {
    // The icon centred on a tile of the pictures' size, so that its name
    // lines up with theirs.
    const QPixmap icon = createQIcon("new_scene", true).pixmap(m_iconSize);
    picture            = QPixmap(m_iconSize);
    picture.fill(icon.isNull() ? QColor(Qt::white) : QColor(Qt::transparent));
    if (!icon.isNull()) {
      QPainter painter(&picture);
      painter.drawPixmap((m_iconSize.width() - icon.width()) / 2,
                         (m_iconSize.height() - icon.height()) / 2, icon);
    }
  } else {
    picture = createScenePreview(name, TFilePath(path));
  }
  QListWidgetItem *item = new QListWidgetItem(name, this);
  item->setData(Qt::UserRole, path);
  item->setData(Qt::ToolTipRole, name);
  item->setData(Qt::DecorationRole, picture);
}

QPixmap StartupScenesList::createScenePreview(const QString &name, const TFilePath &fp) const {
  Q_UNUSED(name);
  QPixmap canvas(m_iconSize);
  canvas.fill(Qt::white);
  const QPixmap picture(KravoScene::getIconPath(fp).getQString());
  if (picture.isNull()) return canvas;

  const QPixmap scaled = picture.scaled(m_iconSize, Qt::KeepAspectRatio, Qt::FastTransformation);
  const int x = (m_iconSize.width() - scaled.width()) / 2;
  const int y = (m_iconSize.height() - scaled.height()) / 2;
  QPainter painter(&canvas);
  painter.drawPixmap(x, y, scaled);
  painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.drawRect(x, y, scaled.width() - 1, scaled.height() - 1);
  return canvas;
}

void StartupScenesList::clearScenes() { clear(); }

void StartupScenesList::findFirstScenePath(const QList<QString> &recentScenes) {
  if (count() == 0) {
    clearSelection();
    return;
  }
  int row                   = 0;
  const RecentFiles *recent = RecentFiles::instance();
  bool found                = false;
  for (int i = 0; i < recentScenes.size() && !found; ++i) {
    const QString path = recent->getFilePath(i, RecentFiles::Scene);
    for (int r = 0; r < count(); ++r)
      if (item(r)->data(Qt::UserRole).toString() == path) {
        row   = r;
        found = true;
        break;
      }
  }
  setCurrentItem(item(row));
  clearSelection();
}

void StartupScenesList::onItemClicked(QListWidgetItem *clicked) {
  emit itemClicked(row(clicked));
}

void StartupScenesList::mouseMoveEvent(QMouseEvent *event) {
  if (QListWidgetItem *hovered = itemAt(event->pos())) {
    setCurrentItem(hovered);
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    setCurrentItem(nullptr);
    viewport()->unsetCursor();
  }
}

void StartupScenesList::leaveEvent(QEvent *event) {
  Q_UNUSED(event);
  viewport()->unsetCursor();
  clearSelection();
}

// StartupPopup

StartupPopup::StartupPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "StartupPopup")
    , m_dpi(Stage::standardDpi)
    , m_xRes(0)
    , m_yRes(0) {
  setWindowTitle(tr("Quilbo Startup"));
  Preferences *prefs = Preferences::instance();

  QLabel *startupPicture = new QLabel(this);
  startupPicture->setObjectName("startupPicture");
  {
    QPixmap picture(200, 24);
    picture.fill(Qt::transparent);
    const QString svgPath(":Resources/quilbo_startup.svg");
    if (QFile::exists(svgPath)) {
      QSvgRenderer svg(svgPath);
      QPainter painter(&picture);
      svg.render(&painter);
    }
    startupPicture->setPixmap(picture);
  }

  m_projectBox = new QGroupBox(tr("Current Project"), this);
  m_recentBox  = new QGroupBox(tr("Recent Scenes [Project]"), this);
  m_scenesTab  = new QTabWidget(this);
  for (QWidget *frame : {static_cast<QWidget *>(m_projectBox), static_cast<QWidget *>(m_scenesTab),
                         static_cast<QWidget *>(m_recentBox)}) {
    frame->setObjectName("SolidLineFrame");
    frame->setContentsMargins(10, 10, 10, 10);
  }
  m_recentBox->setFixedWidth(200);
  m_scenesTab->setMinimumWidth(480);
  m_projectBox->setMinimumWidth(480);
  m_projectBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  m_projectsCB = new QComboBox(m_projectBox);
  m_projectsCB->setObjectName("projectsCB");
  QPushButton *newProjectButton = new QPushButton(tr("New Project..."), m_projectBox);
  newProjectButton->setObjectName("newProjectButton");
  QPushButton *openProjectButton = new QPushButton(tr("Open Project..."), m_projectBox);
  openProjectButton->setObjectName("openProjectButton");
  QPushButton *exploreButton = new QPushButton(tr("Explore Folder"), m_projectBox);
  exploreButton->setObjectName("exploreProjectButton");
  QPushButton *loadOtherSceneButton = new QPushButton(tr("Open Another Scene..."), this);
  loadOtherSceneButton->setObjectName("loadSceneButton");

  m_existingList = new StartupScenesList(this, QSize(96, 54));

  QWidget *newScenePage = new QWidget(this);
  newScenePage->setObjectName("newScenePage");
  m_nameFld = new QLineEdit(newScenePage);
  m_nameFld->setObjectName("nameFld");
  m_nameFld->setValidator(
      new QRegExpValidator(QRegExp("^[^\\\\/:?*.\"<>|]+$"), m_nameFld));
  m_pathFld = new RkGui::FileField(newScenePage);
  m_pathFld->setObjectName("pathFld");

  m_sceneNameLabel = new QLabel(tr("Scene Name:"), newScenePage);
  m_widthLabel     = new QLabel(tr("Width:"), newScenePage);
  m_heightLabel    = new QLabel(tr("Height:"), newScenePage);
  m_fpsLabel       = new QLabel(tr("Frame Rate:"), newScenePage);
  m_unitsLabel     = new QLabel(tr("Units:"), newScenePage);
  m_resXLabel      = new QLabel(tr("X"), newScenePage);
  m_resTextLabel   = new QLabel(tr("Resolution:"), newScenePage);
  m_dpiLabel       = new QLabel(tr("DPI:"), newScenePage);
  m_unitsLabel->setObjectName("unitsLabel");
  m_resXLabel->setObjectName("resXLabel");
  m_resTextLabel->setObjectName("resTextLabel");
  m_dpiLabel->setObjectName("dpiLabel");
  QLabel *presetLabel = new QLabel(tr("Preset:"), newScenePage);
  QLabel *fpsUnitLabel = new QLabel(tr("fps"), newScenePage);

  m_dpiFld = new StartupValueField(newScenePage, 120);
  m_dpiFld->setObjectName("dpiFld");
  m_widthFld = new StartupValueField(newScenePage);
  m_widthFld->setObjectName("widthFld");
  m_widthFld->setMeasure("camera.lx");
  m_heightFld = new StartupValueField(newScenePage);
  m_heightFld->setObjectName("heightFld");
  m_heightFld->setMeasure("camera.ly");
  m_fpsFld = new StartupValueField(newScenePage, 24);
  m_fpsFld->setObjectName("fpsFld");
  m_resXFld = new StartupValueField(newScenePage, 1);
  m_resXFld->setObjectName("resXFld");
  m_resYFld = new StartupValueField(newScenePage, 1);
  m_resYFld->setObjectName("resYFld");
  m_autoSaveTimeFld = new StartupValueField(this, 10, 0);
  m_autoSaveTimeFld->setObjectName("autoSaveTimeFld");
  m_autoSaveTimeFld->setValidator(
      new QRegularExpressionValidator(QRegularExpression("\\d*"), m_autoSaveTimeFld));

  m_showAtStartCB = new QCheckBox(tr("Show this at startup"), this);
  m_showAtStartCB->setObjectName("showAtStartCB");
  m_autoSaveOnCB = new QCheckBox(tr("Automatically Save Every "), this);
  m_autoSaveOnCB->setObjectName("autoSaveOnCB");
  QLabel *minutesLabel = new QLabel(tr("Minutes"), this);

  m_unitsCB = new QComboBox(newScenePage);
  m_unitsCB->setObjectName("unitsCB");
  m_unitsCB->addItems({tr("pixel"), tr("cm"), tr("mm"), tr("inch"), tr("field")});
  m_presetCombo = new QComboBox(newScenePage);
  m_presetCombo->setObjectName("presetCombo");
  m_addPresetBtn = new QPushButton(tr("Add"), newScenePage);
  m_addPresetBtn->setObjectName("addPresetBtn");
  m_removePresetBtn = new QPushButton(tr("Remove"), newScenePage);
  m_removePresetBtn->setObjectName("removePresetBtn");
  m_createButton = new QPushButton(tr("Create Scene"), newScenePage);
  m_createButton->setObjectName("createButton");

  // Return in a field ends that field's edit; it must not press a button of
  // the dialog as well.
  for (QPushButton *button : findChildren<QPushButton *>()) button->setAutoDefault(false);

  for (StartupValueField *field : {m_widthFld, m_heightFld, m_resXFld, m_resYFld, m_dpiFld})
    field->setFixedWidth(60);
  m_fpsFld->setFixedWidth(30);
  m_showAtStartCB->setStyleSheet("QCheckBox{ background-color: none; }");
  m_autoSaveOnCB->setStyleSheet("QCheckBox{ background-color: none; }");
  m_addPresetBtn->setStyleSheet("QPushButton { padding-left: 4px; padding-right: 4px;}");
  m_removePresetBtn->setStyleSheet("QPushButton { padding-left: 4px; padding-right: 4px;}");
  minutesLabel->setStyleSheet("QLabel{ background-color: none; }");

  // Main grid.
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->setSpacing(0);
  QGridLayout *mainLayout = new QGridLayout();
  mainLayout->setContentsMargins(10, 10, 10, 10);
  mainLayout->setHorizontalSpacing(10);
  mainLayout->setVerticalSpacing(10);
  mainLayout->addWidget(startupPicture, 0, 0, 1, 2, Qt::AlignLeft);
  mainLayout->addWidget(m_projectBox, 1, 0, Qt::AlignCenter);
  mainLayout->addWidget(m_scenesTab, 2, 0, 4, 1, Qt::AlignTop);
  mainLayout->addWidget(m_recentBox, 1, 1, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
  mainLayout->addWidget(loadOtherSceneButton, 5, 1, Qt::AlignRight);
  m_topLayout->addLayout(mainLayout);

  QGridLayout *projectLayout = new QGridLayout(m_projectBox);
  projectLayout->setSpacing(8);
  projectLayout->setContentsMargins(8, 8, 8, 8);
  projectLayout->addWidget(m_projectsCB, 0, 0, 1, 3);
  projectLayout->addWidget(newProjectButton, 1, 0);
  projectLayout->addWidget(openProjectButton, 1, 1);
  projectLayout->addWidget(exploreButton, 1, 2);

  m_scenesTab->addTab(m_existingList, tr("Open Existing Scene"));
  const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
  QGridLayout *newSceneLayout    = new QGridLayout(newScenePage);
  newSceneLayout->setContentsMargins(8, 8, 8, 8);
  newSceneLayout->setHorizontalSpacing(8);
  newSceneLayout->setVerticalSpacing(8);
  newSceneLayout->addWidget(m_sceneNameLabel, 0, 0, labelAlign);
  newSceneLayout->addWidget(m_nameFld, 0, 1, 1, 5);
  newSceneLayout->addWidget(m_pathFld, 1, 1, 1, 5);
  m_pathFld->hide();
  newSceneLayout->addWidget(presetLabel, 2, 0, labelAlign);
  QHBoxLayout *presetLayout = new QHBoxLayout();
  presetLayout->setSpacing(3);
  presetLayout->setContentsMargins(1, 1, 1, 1);
  presetLayout->addWidget(m_presetCombo, 1);
  presetLayout->addWidget(m_addPresetBtn);
  presetLayout->addWidget(m_removePresetBtn);
  newSceneLayout->addLayout(presetLayout, 2, 1, 1, 5, Qt::AlignLeft);
  newSceneLayout->addWidget(m_widthLabel, 3, 0, labelAlign);
  newSceneLayout->addWidget(m_widthFld, 3, 1);
  newSceneLayout->addWidget(m_heightLabel, 3, 2, labelAlign);
  newSceneLayout->addWidget(m_heightFld, 3, 3);
  newSceneLayout->addWidget(m_fpsLabel, 3, 4, labelAlign);
  QHBoxLayout *fpsLayout = new QHBoxLayout();
  fpsLayout->addWidget(m_fpsFld);
  fpsLayout->addWidget(fpsUnitLabel);
  newSceneLayout->addLayout(fpsLayout, 3, 5);
  newSceneLayout->addWidget(m_resTextLabel, 4, 0, Qt::AlignRight);
  newSceneLayout->addWidget(m_resXFld, 4, 1);
  newSceneLayout->addWidget(m_resXLabel, 4, 2, Qt::AlignCenter);
  newSceneLayout->addWidget(m_resYFld, 4, 3);
  newSceneLayout->addWidget(m_unitsLabel, 5, 0, labelAlign);
  newSceneLayout->addWidget(m_unitsCB, 5, 1);
  newSceneLayout->addWidget(m_dpiLabel, 5, 2, labelAlign);
  newSceneLayout->addWidget(m_dpiFld, 5, 3);
  newSceneLayout->addWidget(m_createButton, 6, 1, 1, 3, Qt::AlignLeft);
  newSceneLayout->setColumnStretch(4, 1);
  m_scenesTab->addTab(newScenePage, tr("Create a New Scene"));

  m_recentSceneLay = new QVBoxLayout(m_recentBox);
  m_recentSceneLay->setContentsMargins(5, 5, 5, 5);
  m_recentSceneLay->setSpacing(2);

  // The base's button bar starts with a stretch of its own.
  while (QLayoutItem *item = m_buttonLayout->takeAt(0)) delete item;
  m_buttonFrame->setFixedHeight(34);
  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(10);
  m_buttonLayout->addWidget(m_showAtStartCB, 1);
  m_buttonLayout->addStretch();
  m_buttonLayout->addWidget(m_autoSaveOnCB);
  m_buttonLayout->addWidget(m_autoSaveTimeFld);
  m_buttonLayout->addWidget(minutesLabel);

  m_autoSaveOnCB->setChecked(prefs->getBoolValue(autosaveEnabled));
  m_autoSaveTimeFld->setEnabled(m_autoSaveOnCB->isChecked());
  m_autoSaveTimeFld->setValue(prefs->getIntValue(autosavePeriod));
  m_showAtStartCB->setChecked(prefs->getBoolValue(startupPopupEnabled));
  m_unitsCB->setCurrentIndex(0);

  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  connect(sceneHandle, &TSceneHandle::sceneChanged, this, &StartupPopup::onSceneChanged);
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &StartupPopup::onSceneChanged);
  connect(newProjectButton, &QPushButton::clicked, this,
          &StartupPopup::onNewProjectButtonPressed);
  connect(openProjectButton, &QPushButton::clicked, this,
          &StartupPopup::onOpenProjectButtonPressed);
  connect(exploreButton, &QPushButton::clicked, this,
          &StartupPopup::onExploreProjectButtonPressed);
  connect(loadOtherSceneButton, &QPushButton::clicked, this,
          &StartupPopup::onLoadSceneButtonPressed);
  connect(m_createButton, &QPushButton::clicked, this, &StartupPopup::onCreateButton);
  connect(m_showAtStartCB, &QCheckBox::stateChanged, this, &StartupPopup::onShowAtStartChanged);
  connect(m_widthFld, &StartupValueField::valueChanged, this, &StartupPopup::updateResolution);
  connect(m_heightFld, &StartupValueField::valueChanged, this, &StartupPopup::updateResolution);
  connect(m_resXFld, &StartupValueField::valueChanged, this, &StartupPopup::updateSize);
  connect(m_resYFld, &StartupValueField::valueChanged, this, &StartupPopup::updateSize);
  connect(m_presetCombo, &QComboBox::textActivated, this, &StartupPopup::onPresetSelected);
  connect(m_addPresetBtn, &QPushButton::clicked, this, &StartupPopup::addPreset);
  connect(m_unitsCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &StartupPopup::onCameraUnitChanged);
  connect(m_removePresetBtn, &QPushButton::clicked, this, &StartupPopup::removePreset);
  connect(m_nameFld, &QLineEdit::returnPressed, m_createButton,
          [this] { m_createButton->animateClick(); });
  connect(m_autoSaveOnCB, &QCheckBox::stateChanged, this, &StartupPopup::onAutoSaveOnChanged);
  connect(m_autoSaveTimeFld, &QLineEdit::editingFinished, this,
          &StartupPopup::onAutoSaveTimeChanged);
  connect(m_projectsCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &StartupPopup::onProjectComboChanged);
  connect(m_existingList, &StartupScenesList::itemClicked, this,
          &StartupPopup::onExistingSceneClicked);
}

void StartupPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  Preferences *prefs = Preferences::instance();

  loadPresetList();
  updateProjectCB();

  m_nameFld->setFocus();
  m_pathFld->setPath(currentScenesFolder().getQString());

  KravoScene *scene        = currentScene();
  TCamera *camera          = scene ? scene->getCurrentCamera() : nullptr;
  const TDimensionD size   = camera ? camera->getSize() : TDimensionD(16, 9);
  const TDimension res     = camera ? camera->getRes() : TDimension(1920, 1080);
  const double frameRate   = scene ? scene->getProperties()->getOutputProperties()->getFrameRate()
                                   : 24;
  m_widthFld->setValue(size.lx);
  m_heightFld->setValue(size.ly);
  // Known before the units are set: a switch to pixels sizes from them.
  m_xRes = res.lx;
  m_yRes = res.ly;

  bool nonPixel = false;
  if (prefs->getBoolValue(showAdvancedOptions)) {
    m_unitsLabel->show();
    m_unitsCB->show();
    nonPixel = prefs->getStringValue(cameraUnits) != "pixel";
  } else {
    if (m_unitsCB->currentText() != "pixel") m_unitsCB->setCurrentText("pixel");
    m_unitsLabel->hide();
    m_unitsCB->hide();
  }
  m_widthFld->setDecimals(nonPixel ? 4 : 0);
  m_heightFld->setDecimals(nonPixel ? 4 : 0);
  setResolutionRowsVisible(nonPixel);

  m_fpsFld->setValue(frameRate);
  m_unitsCB->setCurrentText(prefs->getStringValue(cameraUnits));

  m_dpi = size.lx > 0 ? m_xRes / size.lx : Stage::standardDpi;
  m_resXFld->setDecimals(0);
  m_resYFld->setDecimals(0);
  m_resXFld->setValue(m_xRes);
  m_resYFld->setValue(m_yRes);

  m_scenesTab->setFixedWidth(m_scenesTab->width());
  m_projectBox->setFixedWidth(m_scenesTab->width());
  m_recentBox->setMinimumHeight(m_scenesTab->height());

  m_autoSaveOnCB->setChecked(prefs->getBoolValue(autosaveEnabled));
  m_autoSaveTimeFld->setEnabled(m_autoSaveOnCB->isChecked());
  m_autoSaveTimeFld->setValue(prefs->getIntValue(autosavePeriod));
  m_showAtStartCB->setChecked(prefs->getBoolValue(startupPopupEnabled));
  refreshRecentScenes();
  refreshExistingScenes();

  QWidget *mainWindow = TApp::instance()->getMainWindow();
  QScreen *screen     = mainWindow ? mainWindow->screen() : this->screen();
  if (screen) {
    const QPoint centre = screen->availableGeometry().center();
    move(centre.x() - (width() - 1) / 2, centre.y() - (height() - 1) / 2);
  }
}

void StartupPopup::setResolutionRowsVisible(bool visible) {
  for (QWidget *widget : {static_cast<QWidget *>(m_resTextLabel), static_cast<QWidget *>(m_resXFld),
                          static_cast<QWidget *>(m_resXLabel), static_cast<QWidget *>(m_resYFld),
                          static_cast<QWidget *>(m_dpiLabel), static_cast<QWidget *>(m_dpiFld)})
    widget->setVisible(visible);
}

void StartupPopup::readCurrentScene() {
  KravoScene *scene = currentScene();
  if (!scene) return;
  m_pathFld->setPath(currentScenesFolder().getQString());
  m_fpsFld->setValue(scene->getProperties()->getOutputProperties()->getFrameRate());
  TCamera *camera = scene->getCurrentCamera();
  m_xRes          = camera->getRes().lx;
  m_yRes          = camera->getRes().ly;
  m_resXFld->setValue(m_xRes);
  m_resYFld->setValue(m_yRes);
  m_widthFld->setValue(camera->getSize().lx);
  m_heightFld->setValue(camera->getSize().ly);
}

// Projects

void StartupPopup::updateProjectCB() {
  m_updating = true;
  m_projectPaths.clear();
  m_projectsCB->clear();

  TProjectManager *projects = TProjectManager::instance();
  const TFilePath currentPath = projects->getCurrentProjectPath();
  if (!currentPath.isEmpty()) addRecentProject(currentPath.getParentDir());

  const TFilePath sandbox = projects->getSandboxProjectFolder();
  m_projectPaths << sandbox + "quilboproject.xml";
  m_projectsCB->addItem("sandbox");
  m_projectsCB->setItemData(0, sandbox.getQString(), Qt::ToolTipRole);

  const QList<QString> folders = RecentFiles::instance()->getFilesNameList(RecentFiles::Project);
  for (const QString &text : folders) {
    const TFilePath folder(text);
    if (!projects->isProject(folder)) continue;
    if (folder.getQString() == sandbox.getQString()) continue;
    m_projectPaths << projects->projectFolderToProjectPath(folder);
    const TFilePath projectFile = projects->getProjectPathByProjectFolder(folder);
    m_projectsCB->addItem(QString::fromStdWString(projectFile.getWideName()));
    m_projectsCB->setItemData(m_projectsCB->count() - 1, text, Qt::ToolTipRole);
  }

  for (int i = 0; i < m_projectPaths.size(); ++i)
    if (m_projectPaths[i] == currentPath) {
      m_projectsCB->setCurrentIndex(i);
      break;
    }

  m_pathFld->setPath(currentScenesFolder().getQString());
  m_updating = false;
}

void StartupPopup::onProjectComboChanged(int index) {
  if (m_updating || index < 0 || index >= m_projectPaths.size()) return;
  TProjectManager *projects = TProjectManager::instance();
  const TFilePath listed    = m_projectPaths[index];

  // A listed file that is not there stands for the project file of its
  // folder; a project that cannot be read at all switches nothing.
  if (!projects->setCurrentProjectPath(listed) &&
      !projects->setCurrentProjectPath(
          projects->projectFolderToProjectPath(listed.getParentDir()))) {
    updateProjectCB();
    return;
  }
  std::shared_ptr<TProject> project = projects->getCurrentProject();
  if (project->getProjectPath() != listed) {
    m_projectPaths[index] = project->getProjectPath();
    try {
      project->save();
    } catch (const TException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
    }
  }

  DocumentCommands::instance()->newScene();
  readCurrentScene();
  m_dpi = 120;

  addRecentProject(listed.getParentDir());
}

void StartupPopup::setupProjectChange() {
  DocumentCommands::instance()->newScene();
  readCurrentScene();
  const double width = m_widthFld->getValue();
  if (width > 0) m_dpi = m_xRes / width;
}

void StartupPopup::onNewProjectButtonPressed() {
  CommandManager::instance()->execute("MI_NewProject");
}

void StartupPopup::onOpenProjectButtonPressed() {
  RkGui::FileField::BrowserPopupController *browser =
      RkGui::FileField::getBrowserPopupController();
  if (!browser) return;
  TProjectManager *projects = TProjectManager::instance();
  browser->openPopup(QStringList(), true,
                     projects->getCurrentProject()->getProjectFolder().getQString(), this);
  if (!browser->isExecute()) return;
  const QString chosen = browser->getPath(false);
  if (chosen.isEmpty()) return;

  const TFilePath folder(chosen);
  const TFilePath projectPath = projects->projectFolderToProjectPath(folder);
  if (TFileStatus(projectPath).doesExist())
    projects->setCurrentProjectPath(projectPath);
  else
    projects->setCurrentProjectPath(folder);

  setupProjectChange();
  updateProjectCB();
  refreshExistingScenes();
}

void StartupPopup::onExploreProjectButtonPressed() {
  const TFilePath folder = TProjectManager::instance()->getCurrentProject()->getProjectFolder();
  RkGui::openWithDesktop(QUrl::fromLocalFile(folder.getQString()));
}

void StartupPopup::onLoadSceneButtonPressed() {
  CommandManager::instance()->execute("MI_LoadScene");
}

// Scenes

void StartupPopup::refreshRecentScenes() {
  emptyLayout(m_recentSceneLay);

  RecentFiles *recent = RecentFiles::instance();
  m_sceneNames        = recent->getFilesNameList(RecentFiles::Scene);
  m_recentNamesLabels = QVector<StartupLabel *>(m_sceneNames.size(), nullptr);

  if (m_sceneNames.isEmpty()) {
    QLabel *none = new QLabel(tr("No Recent Scenes"), this);
    none->setObjectName("noRecentScenesLabel");
    m_recentSceneLay->addWidget(none, 1, Qt::AlignTop);
  } else {
    for (int i = 0; i < m_sceneNames.size() && i < RECENT_SCENES_MAX_COUNT; ++i) {
      const QString &entry = m_sceneNames[i];
      const QString path   = entry.mid(entry.indexOf(' ') + 1);
      const QString project = recent->getFileProject(path);
      QString text          = QString::fromStdWString(TFilePath(path).getWideName());
      if (project != "-") text += " [" + project + "]";
      StartupLabel *label = new StartupLabel(text, this, i);
      label->setToolTip(path);
      m_recentNamesLabels[i] = label;
      m_recentSceneLay->addWidget(label, 0, Qt::AlignTop);
    }
  }
  for (int i = 0; i < m_sceneNames.size() && i < RECENT_SCENES_MAX_COUNT; ++i)
    connect(m_recentNamesLabels[i], &StartupLabel::wasClicked, this,
            &StartupPopup::onRecentSceneClicked);
  m_recentSceneLay->addStretch(1);
}

void StartupPopup::onRecentSceneClicked(int index) {
  if (index < 0) return;
  RecentFiles *recent = RecentFiles::instance();
  const QString path  = recent->getFilePath(index, RecentFiles::Scene);

  if (!TSystem::doesExistFileOrLevel(TFilePath(path))) {
    recent->removeFilePath(index, RecentFiles::Scene);
    recent->refreshRecentFilesMenu(RecentFiles::Scene);
    RkGui::warning(tr("The selected scene could not be found."));
    refreshRecentScenes();
    return;
  }

  // Cancelled or failed: the entry keeps its place and its project.
  if (!DocumentCommands::instance()->loadScene(TFilePath(path), false, true)) return;

  const QString stored  = recent->getFileProject(index);
  const KravoScene *scene = currentScene();
  const TProject *project = scene ? scene->getProject() : nullptr;
  const QString name      = project ? project->getName() : QString("-");
  if (stored != "-" && stored == name)
    recent->moveFilePath(index, 0, RecentFiles::Scene);
  else {
    recent->removeFilePath(index, RecentFiles::Scene);
    recent->addFilePath(path, RecentFiles::Scene, name);
  }
  recent->refreshRecentFilesMenu(RecentFiles::Scene);
  addRecentProject(TProjectManager::instance()->getCurrentProjectPath().getParentDir());
  hide();
}

void StartupPopup::refreshExistingScenes() {
  m_existingList->clearScenes();

  TFilePath folder = TProjectManager::instance()->getCurrentProject()->getScenesPath();
  const QFileInfo info(folder.getQString());
  if (info.isSymLink()) folder = TFilePath(info.symLinkTarget());

  const TFileStatus status(folder);
  if (status.doesExist() && status.isDirectory() &&
      (status.getPermissions() & QFileDevice::ReadUser)) {
    TFilePathSet levels, files;
    try {
      TSystem::readDirectory(levels, files, folder);
    } catch (...) {
      // An unreadable folder lists no scenes.
    }
    for (const TFilePath &path : levels)
      if (path.getType() == "zmr")
        m_existingList->addScene(QString::fromStdWString(path.getWideName()),
                                 path.getQString());
  }
  m_existingList->addScene(tr("New Scene"), ":");
  m_existingList->findFirstScenePath(
      RecentFiles::instance()->getFilesNameList(RecentFiles::Scene));
}

void StartupPopup::onExistingSceneClicked(int index) {
  QListWidgetItem *item = m_existingList->item(index);
  if (!item) return;
  const QString path = item->data(Qt::UserRole).toString();
  if (path == ":") {
    m_scenesTab->setCurrentIndex(1);
    m_nameFld->setFocus();
    return;
  }
  DocumentCommands::instance()->loadScene(TFilePath(path), true, true);
  hide();
}

void StartupPopup::onCreateButton() {
  const QString name = m_nameFld->text().trimmed();
  if (name.isEmpty()) {
    RkGui::warning(tr("The name cannot be empty."));
    m_nameFld->setFocus();
    return;
  }
  if (!checkCameraSize()) return;
  if (m_fpsFld->getValue() < 1) {
    RkGui::warning(tr("The frame rate must be 1 or more."));
    m_fpsFld->setFocus();
    return;
  }

  const TFilePath folder(m_pathFld->getPath());
  const TFilePath scenePath = folder + (name + ".zmr");
  if (!TFileStatus(folder).doesExist()) {
    const int ret =
        RkGui::MsgBox(tr("The chosen folder path does not exist.\nDo you want to create it?"),
                      tr("Create"), tr("Cancel"), 0);
    if (ret != 1) {
      m_pathFld->setFocus();
      return;
    }
    if (!TSystem::touchParentDir(scenePath)) {
      RkGui::warning(tr("Failed to create the folder."));
      m_pathFld->setFocus();
      return;
    }
  } else if (TSystem::doesExistFileOrLevel(scenePath)) {
    const int ret = RkGui::MsgBox(tr("The file name already exists.\nDo you want to overwrite it?"),
                                  tr("Yes"), tr("No"), 0);
    if (ret != 1) return;
  }

  // Stands for the command "MI_NewScene", which reaches the same operation
  // through the main window. Only a fresh untitled scene is named, given the
  // camera and saved: after a cancelled save question the user's own scene
  // must stay as it is.
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  bool switched             = false;
  const QMetaObject::Connection watch = connect(
      sceneHandle, &TSceneHandle::sceneSwitched, this, [&switched] { switched = true; });
  DocumentCommands::instance()->newScene();
  disconnect(watch);
  KravoScene *scene = sceneHandle->getScene();
  if (!switched || !scene || !scene->isUntitled()) return;

  scene->setScenePath(scenePath);
  scene->getProperties()->getOutputProperties()->setFrameRate(m_fpsFld->getValue());
  TCamera *camera = scene->getCurrentCamera();
  camera->setSize(TDimensionD(m_widthFld->getValue(), m_heightFld->getValue()), false, false);
  camera->setRes(TDimension(m_xRes, m_yRes));

  DocumentCommands::instance()->saveScene(0);

  sceneHandle->notifySceneSwitched();
  sceneHandle->notifyNameSceneChange();
  hide();
}

bool StartupPopup::checkCameraSize() {
  if (m_widthFld->getValue() <= 0) {
    RkGui::warning(tr("The width must be greater than zero."));
    m_widthFld->setFocus();
    return false;
  }
  if (m_heightFld->getValue() <= 0) {
    RkGui::warning(tr("The height must be greater than zero."));
    m_heightFld->setFocus();
    return false;
  }
  return true;
}

void StartupPopup::onSceneChanged() {
  const KravoScene *scene = currentScene();
  if (scene && !scene->isUntitled()) {
    hide();
    return;
  }
  updateProjectCB();
  refreshExistingScenes();
}

// Camera

void StartupPopup::onCameraUnitChanged(int index) {
  if (index < 0 || index >= unitNames().size()) return;
  Preferences *prefs  = Preferences::instance();
  const double width  = m_widthFld->getValue();
  const double height = m_heightFld->getValue();
  if (index != 0) {
    prefs->setValue(pixelsOnly, false, true);
    prefs->setValue(cameraUnits, unitNames()[index], true);
    m_widthFld->setDecimals(4);
    m_heightFld->setDecimals(4);
    setResolutionRowsVisible(true);
    m_widthFld->setMeasure("camera.lx");
    m_heightFld->setMeasure("camera.ly");
    m_widthFld->setValue(width);
    m_heightFld->setValue(height);
  } else {
    prefs->setValue(pixelsOnly, true, true);
    prefs->setValue(linearUnits, "pixel", true);
    prefs->setValue(cameraUnits, "pixel", true);
    m_widthFld->setDecimals(0);
    m_heightFld->setDecimals(0);
    setResolutionRowsVisible(false);
    m_widthFld->setMeasure("camera.lx");
    m_heightFld->setMeasure("camera.ly");
    m_widthFld->setValue(m_xRes / Stage::standardDpi);
    m_heightFld->setValue(m_yRes / Stage::standardDpi);
  }
}

void StartupPopup::updateResolution() {
  const double dpi =
      Preferences::instance()->getBoolValue(pixelsOnly) ? Stage::standardDpi : m_dpi;
  m_xRes = truncated(m_widthFld->getValue() * dpi);
  m_yRes = truncated(m_heightFld->getValue() * dpi);
  m_resXFld->setValue(m_xRes);
  m_resYFld->setValue(m_yRes);
  m_presetCombo->setCurrentIndex(0);
}

void StartupPopup::updateSize() {
  m_xRes = int(m_resXFld->getValue());
  m_yRes = int(m_resYFld->getValue());
  const double dpi =
      Preferences::instance()->getBoolValue(pixelsOnly) ? Stage::standardDpi : m_dpi;
  m_widthFld->setValue(m_xRes / dpi);
  m_heightFld->setValue(m_yRes / dpi);
  m_presetCombo->setCurrentIndex(0);
}

// Options

void StartupPopup::onShowAtStartChanged(int index) {
  Preferences::instance()->setValue(startupPopupEnabled, index == Qt::Checked, true);
}

void StartupPopup::onAutoSaveOnChanged(int index) {
  Preferences::instance()->setValue(autosaveEnabled, index == Qt::Checked, true);
  m_autoSaveTimeFld->setEnabled(index != Qt::Unchecked);
}

// The preferences would bring a period out of their range into it without a
// word; the user is told instead, and the period in force is shown again.
void StartupPopup::onAutoSaveTimeChanged() {
  Preferences *prefs         = Preferences::instance();
  const PreferencesItem item = prefs->getItem(autosavePeriod);
  const double minutes       = m_autoSaveTimeFld->getValue();
  if (minutes < item.min.toInt() || minutes > item.max.toInt()) {
    RkGui::warning(tr("The autosave period must be between %1 and %2 minutes.")
                       .arg(item.min.toInt())
                       .arg(item.max.toInt()));
    m_autoSaveTimeFld->setValue(prefs->getIntValue(autosavePeriod));
    m_autoSaveTimeFld->setFocus();
    return;
  }
  prefs->setValue(autosavePeriod, int(minutes), true);
}

// Camera presets

void StartupPopup::loadPresetList() {
  m_presetCombo->clear();
  m_presetCombo->addItem(kPlaceholder);

  const TFilePath userList = KravoFolder::getMyReslistPath(false);
  m_presetListFile         = userList.getQString();
  if (!userList.isEmpty() && !TFileStatus(userList).doesExist()) {
    try {
      TSystem::touchParentDir(userList);
      TSystem::copyFile(userList, KravoFolder::getReslistPath(false), true);
    } catch (const TException &) {
      // Without the shared list the user starts with none.
    }
  }

  QFile file(m_presetListFile);
  if (!m_presetListFile.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
      const QString line = in.readLine().trimmed();
      if (!line.isEmpty()) m_presetCombo->addItem(line);
    }
  }
  m_presetCombo->setCurrentIndex(0);
}

void StartupPopup::savePresetList() {
  if (m_presetListFile.isEmpty()) return;
  QString text;
  for (int i = 1; i < m_presetCombo->count(); ++i) text += m_presetCombo->itemText(i) + "\n";
  try {
    ReplacingFile::writeFile(TFilePath(m_presetListFile), text.toUtf8());
  } catch (const TException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
  }
}

void StartupPopup::onPresetSelected(const QString &str) {
  if (str == kPlaceholder || str.isEmpty()) return;
  QString name, xoffset, yoffset;
  int xres = 0, yres = 0;
  double fx = 0, fy = 0, ar = 0;
  if (!parsePresetString(str, name, xres, yres, fx, fy, xoffset, yoffset, ar, false)) {
    presetWarning(this, tr("Bad camera preset"),
                  tr("'%1' doesn't seem to be a well formed camera preset. \n"
                     "Possibly the preset file has been corrupted")
                      .arg(str));
    return;
  }
  m_xRes = xres;
  m_yRes = yres;
  const double dpi =
      Preferences::instance()->getBoolValue(pixelsOnly) ? Stage::standardDpi : m_dpi;
  m_widthFld->setValue(m_xRes / dpi);
  m_heightFld->setValue(m_yRes / dpi);
  m_resXFld->setValue(m_xRes);
  m_resYFld->setValue(m_yRes);
}

void StartupPopup::addPreset() {
  // Refused as Create Scene refuses it: a preset of no size is no camera.
  if (!checkCameraSize()) return;
  const double w = m_widthFld->getValue();
  const double h = m_heightFld->getValue();
  const int xres = int(w * m_dpi);
  const int yres = int(h * m_dpi);
  const QString presetText = QString("%1x%2, %3x%4, %5")
                                 .arg(xres)
                                 .arg(yres)
                                 .arg(shortNumber(w))
                                 .arg(shortNumber(h))
                                 .arg(aspectRatioValueToString(w / h, 0, 0));

  QString name;
  for (;;) {
    bool ok = false;
    name    = RkGui::getText(tr("Preset name"), tr("Enter the name for %1").arg(presetText),
                             QString(), &ok);
    if (!ok) return;
    if (name.contains(',')) {
      presetWarning(this, tr("Error : Preset Name is Invalid"),
                    tr("The preset name must not use ','(comma)."));
      continue;
    }
    // A blank name would leave a line whose first field is the resolution.
    if (name.trimmed().isEmpty()) {
      presetWarning(this, tr("Error : Preset Name is Invalid"),
                    tr("The preset name must not be empty."));
      continue;
    }
    break;
  }

  m_presetCombo->addItem(name + "," + presetText);
  {
    const QSignalBlocker blocker(m_presetCombo);
    m_presetCombo->setCurrentIndex(m_presetCombo->count() - 1);
  }
  savePresetList();
}

void StartupPopup::removePreset() {
  const int index = m_presetCombo->currentIndex();
  if (index <= 0) return;
  const int ret = RkGui::MsgBox(tr("Deleting \"%1\".\nAre you sure?").arg(m_presetCombo->currentText()),
                                tr("Delete"), tr("Cancel"), 0);
  if (ret != 1) return;
  m_presetCombo->removeItem(index);
  m_presetCombo->setCurrentIndex(0);
  savePresetList();
}

bool StartupPopup::parsePresetString(const QString &str, QString &name, int &xres, int &yres,
                                     double &fx, double &fy, QString &xoffset, QString &yoffset,
                                     double &ar, bool forCleanup) {
  const QStringList parts = str.split(',', Qt::SkipEmptyParts);
  const int count         = parts.size();
  if (!(count == 3 || (count == 4 && !forCleanup) || (count == 6 && forCleanup))) return false;

  name = parts[0];

  const QStringList res = parts[1].split('x');
  if (res.size() != 2) return false;
  bool ok = false;
  xres    = res[0].trimmed().toInt(&ok);
  if (!ok) return false;
  yres = res[1].trimmed().toInt(&ok);
  if (!ok) return false;

  if (count > 3) {
    const QStringList size = parts[2].split('x');
    if (size.size() != 2) return false;
    fx = size[0].trimmed().toDouble(&ok);
    if (!ok) return false;
    fy = size[1].trimmed().toDouble(&ok);
    if (!ok) return false;
    if (forCleanup) {
      xoffset = parts[3];
      if (xoffset.startsWith(' ')) xoffset.remove(0, 1);
      yoffset = parts[4];
      if (yoffset.startsWith(' ')) yoffset.remove(0, 1);
    }
  }

  ar = aspectRatioStringToValue(parts.last());
  return true;
}

double StartupPopup::aspectRatioStringToValue(const QString &s) {
  if (s.isEmpty()) return 1;
  const int slash = s.indexOf('/');
  if (slash >= 1 && slash + 1 < s.length()) {
    const int numerator = s.left(slash).trimmed().toInt();
    int denominator     = s.mid(slash + 1).trimmed().toInt();
    if (denominator <= 0) denominator = 1;
    return double(numerator) / denominator;
  }
  return s.trimmed().toDouble();
}

QString StartupPopup::aspectRatioValueToString(double value, int width, int height) {
  if (width != 0 && height != 0 && std::abs(value - double(width) / height) < 0.001)
    return QString("%1/%2").arg(width).arg(height);
  const double n = std::round(value);
  if (std::abs(n - value) <= 0.01) return QString::number(qint64(n));
  for (int d = 2; d < 20; ++d) {
    const double m = std::round(d * value);
    if (std::abs(m - d * value) <= 0.01) return QString("%1/%2").arg(qint64(m)).arg(d);
  }
  return QString::number(value, 'f', 5);
}
