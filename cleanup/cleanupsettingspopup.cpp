#include "cleanupsettingspopup.h"

#include "cleanuppaletteviewer.h"
#include "cleanupsettingsmodel.h"
#include "cleanupsettingspane.h"
#include "cleanupswatch.h"

#include "tapp.h"

#include "checkbox.h"
#include "commandmanager.h"
#include "doublefield.h"
#include "filefield.h"
#include "iconutils.h"
#include "intfield.h"
#include "separator.h"
#include "tabbar.h"

#include "kravofolder.h"
#include "txshlevelhandle.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

CleanupParameters *currentParams() { return CleanupSettingsModel::getCurrentParameters(); }

void commit() { CleanupSettingsModel::instance()->commitChanges(); }

QLabel *rightLabel(const QString &text, QWidget *parent) {
  QLabel *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QComboBox *fixedCombo(const QStringList &items, const char *name, QWidget *parent) {
  QComboBox *box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setFixedHeight(20);
  return box;
}

QScrollArea *page(QWidget *content, QWidget *parent) {
  QScrollArea *area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  return area;
}


}  // namespace

//------------------------------------------------------------------------------

CleanupTab::CleanupTab(QWidget *parent) : QFrame(parent) {
  setObjectName("CleanupTab");
  m_autoCenter = new RkGui::CheckBox(tr("Autocenter"), this);
  m_autoCenter->setObjectName("autoCenter");
  m_autoCenter->setFixedSize(150, 20);
  m_pegHolesOm = fixedCombo({"Bottom", "Top", "Left", "Right"}, "pegHoles", this);
  std::vector<std::string> guides;
  CleanupParameters::getFdgNames(guides);
  QStringList guideNames;
  for (const std::string &name : guides) guideNames << QString::fromStdString(name);
  m_fieldGuideOm = fixedCombo(guideNames, "fieldGuide", this);
  m_rotateOm     = fixedCombo({"0", "90", "180", "270"}, "rotate", this);
  m_flipX        = new RkGui::CheckBox(tr("Horizontal"), this);
  m_flipX->setObjectName("flipX");
  m_flipY = new RkGui::CheckBox(tr("Vertical"), this);
  m_flipY->setObjectName("flipY");
  m_pathField = new RkGui::FileField(this, QString(), false, false, true);
  m_pathField->setObjectName("saveInField");
  m_pathField->setFixedHeight(20);

  QVBoxLayout *main = new QVBoxLayout(this);
  QGridLayout *grid = new QGridLayout;
  grid->setSpacing(9);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->addWidget(m_autoCenter, 0, 1);
  grid->addWidget(rightLabel(tr("Pegbar Holes:"), this), 1, 0);
  grid->addWidget(m_pegHolesOm, 1, 1, Qt::AlignLeft);
  grid->addWidget(rightLabel(tr("Field Guide:"), this), 2, 0);
  grid->addWidget(m_fieldGuideOm, 2, 1, Qt::AlignLeft);
  grid->addWidget(new RkGui::Separator(QString(), this), 3, 0, 1, 2);
  grid->addWidget(rightLabel(tr("Rotate:"), this), 4, 0);
  grid->addWidget(m_rotateOm, 4, 1, Qt::AlignLeft);
  grid->addWidget(rightLabel(tr("Flip:"), this), 5, 0);
  QHBoxLayout *flips = new QHBoxLayout;
  flips->addWidget(m_flipX);
  flips->addWidget(m_flipY);
  flips->addStretch(1);
  grid->addLayout(flips, 5, 1);
  grid->addWidget(rightLabel(tr("Save in:"), this), 6, 0);
  grid->addWidget(m_pathField, 6, 1);
  grid->setColumnStretch(1, 1);
  main->addLayout(grid);
  main->addStretch(1);

  for (RkGui::CheckBox *box : {m_autoCenter, m_flipX, m_flipY})
    connect(box, &QCheckBox::stateChanged, this, &CleanupTab::onGenericSettingsChange);
  for (QComboBox *box : {m_pegHolesOm, m_fieldGuideOm, m_rotateOm})
    connect(box, qOverload<int>(&QComboBox::activated), this,
            &CleanupTab::onGenericSettingsChange);
  connect(m_pathField, &RkGui::FileField::pathChanged, this, &CleanupTab::onPathChange);
}

QString CleanupTab::pathString(const TFilePath &path, bool lpNone) {
  if (!path.isEmpty()) return path.getQString();
  return lpNone ? QString("+extras") : QString("+drawings");
}

void CleanupTab::updateGui(CleanupParameters *params, CleanupParameters *) {
  // Showing the settings is no edit: a box whose state changes here must not
  // write the whole tab back.
  const QSignalBlocker b0(m_autoCenter), b1(m_flipX), b2(m_flipY), b3(m_pegHolesOm),
      b4(m_fieldGuideOm), b5(m_rotateOm), b6(m_pathField);
  m_autoCenter->setChecked(params->m_autocenterType == CleanupParameters::AUTOCENTER_FDG);
  m_pegHolesOm->setCurrentIndex(params->m_pegSide - 1);
  const QString guide = QString::fromStdString(params->m_fdgInfo.m_name);
  m_fieldGuideOm->setCurrentIndex(guide.isEmpty() ? 0 : m_fieldGuideOm->findText(guide));
  m_rotateOm->setCurrentIndex(params->m_rotate / 90);
  m_flipX->setChecked(params->m_flipx);
  m_flipY->setChecked(params->m_flipy);
  m_path = params->m_path;
  m_pathField->setPath(
      pathString(m_path, params->m_lineProcessingMode == CleanupParameters::lpNone));
}

void CleanupTab::onGenericSettingsChange() {
  CleanupParameters *params = currentParams();
  if (!params) return;
  params->m_autocenterType = m_autoCenter->isChecked() ? CleanupParameters::AUTOCENTER_FDG
                                                       : CleanupParameters::AUTOCENTER_NONE;
  params->m_pegSide = CleanupParameters::PegbarSide(m_pegHolesOm->currentIndex() + 1);
  params->setFdgByName(m_fieldGuideOm->currentText().toStdString());
  params->m_rotate = m_rotateOm->currentIndex() * 90;
  params->m_flipx  = m_flipX->isChecked();
  params->m_flipy  = m_flipY->isChecked();
  commit();
}

void CleanupTab::onPathChange() {
  CleanupParameters *params = currentParams();
  if (!params) return;
  m_path = params->m_path = TFilePath(m_pathField->getPath());
  commit();
}

//------------------------------------------------------------------------------

ProcessingTab::ProcessingTab(QWidget *parent) : QFrame(parent) {
  setObjectName("ProcessingTab");
  m_settingsFrame  = new QWidget(this);
  m_lineProcessing = fixedCombo({tr("None"), tr("Greyscale"), tr("Color")}, "lineProcessing", this);
  m_antialiasLabel = rightLabel(tr("Antialias:"), this);
  m_antialias = fixedCombo({tr("Standard"), tr("None"), tr("Morphological")}, "antialias", this);
  m_autoadjustLabel = rightLabel(tr("Autoadjust:"), this);
  m_autoadjustOm    = fixedCombo({"None", "Black-Eq", "Histo", "Histo-L"}, "autoadjust", this);
  m_sharpLabel      = rightLabel(tr("Sharpness:"), this);
  m_sharpness       = new RkGui::DoubleField(this, true, 2);
  m_sharpness->setObjectName("sharpness");
  m_sharpness->setFixedHeight(20);
  m_sharpness->setRange(0, 100);
  m_sharpness->setValue(90);
  m_despeckLabel = rightLabel(tr("Despeckling:"), this);
  m_despeckling  = new RkGui::IntField(this, true, true);
  m_despeckling->setObjectName("despeckling");
  m_despeckling->setFixedHeight(20);
  m_despeckling->setRange(0, 20);
  m_despeckling->setValue(2);
  m_aaValueLabel = rightLabel(tr("MLAA Intensity:"), this);
  m_aaValue      = new RkGui::IntField(this, true, true);
  m_aaValue->setObjectName("aaValue");
  m_aaValue->setFixedHeight(20);
  m_aaValue->setRange(0, 100);
  m_aaValue->setValue(70);
  m_paletteSep = new RkGui::Separator(QString(), this);
  m_paletteSep->setObjectName("paletteSeparator");
  m_paletteViewer = new CleanupPaletteViewer(this);

  QGridLayout *grid = new QGridLayout(m_settingsFrame);
  grid->setSpacing(9);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->addWidget(rightLabel(tr("Line Processing:"), this), 0, 0);
  grid->addWidget(m_lineProcessing, 0, 1, Qt::AlignLeft);
  grid->addWidget(m_antialiasLabel, 1, 0);
  grid->addWidget(m_antialias, 1, 1, Qt::AlignLeft);
  grid->addWidget(m_autoadjustLabel, 2, 0);
  grid->addWidget(m_autoadjustOm, 2, 1, Qt::AlignLeft);
  grid->addWidget(m_sharpLabel, 3, 0);
  grid->addWidget(m_sharpness, 3, 1);
  grid->addWidget(m_despeckLabel, 4, 0);
  grid->addWidget(m_despeckling, 4, 1);
  grid->addWidget(m_aaValueLabel, 5, 0);
  grid->addWidget(m_aaValue, 5, 1);
  grid->setColumnStretch(1, 1);

  QVBoxLayout *main = new QVBoxLayout(this);
  main->setSizeConstraint(QLayout::SetMinimumSize);
  main->addSpacing(6);
  main->addWidget(m_settingsFrame);
  main->addWidget(m_paletteSep);
  main->addWidget(m_paletteViewer, 1);
  main->addStretch();

  connect(m_sharpness, &RkGui::DoubleField::valueChanged, this,
          &ProcessingTab::onSharpnessChange);
  for (QComboBox *box : {m_lineProcessing, m_antialias, m_autoadjustOm})
    connect(box, qOverload<int>(&QComboBox::activated), this,
            &ProcessingTab::onGenericSettingsChange);
  for (RkGui::IntField *field : {m_despeckling, m_aaValue})
    connect(field, &RkGui::IntField::valueChanged, this,
            &ProcessingTab::onGenericSettingsChange);
}

void ProcessingTab::updateGui(CleanupParameters *params, CleanupParameters *) {
  const QSignalBlocker b0(m_lineProcessing), b1(m_antialias), b2(m_autoadjustOm),
      b3(m_sharpness), b4(m_despeckling), b5(m_aaValue);
  m_lineProcessing->setCurrentIndex(params->m_lineProcessingMode);
  m_antialias->setCurrentIndex(params->m_postAntialias ? 2 : params->m_noAntialias ? 1 : 0);
  m_autoadjustOm->setCurrentIndex(params->m_autoAdjustMode);
  m_sharpness->setValue(params->m_sharpness);
  m_despeckling->setValue(params->m_despeckling);
  m_aaValue->setValue(params->m_aaValue);
  updateVisibility();
}

void ProcessingTab::onGenericSettingsChange() {
  CleanupParameters *params = currentParams();
  if (!params) return;
  params->m_lineProcessingMode = m_lineProcessing->currentIndex();
  params->m_noAntialias        = m_antialias->currentIndex() > 0;
  params->m_postAntialias      = m_antialias->currentIndex() == 2;
  params->m_despeckling        = m_despeckling->getValue();
  params->m_aaValue            = m_aaValue->getValue();
  params->m_autoAdjustMode     = CleanupParameters::AutoAdjustMode(m_autoadjustOm->currentIndex());
  if (params->m_lineProcessingMode == CleanupParameters::lpNone)
    params->m_transparencyCheckEnabled = false;
  commit();
}

void ProcessingTab::onSharpnessChange(bool dragging) {
  if (dragging) return;
  CleanupParameters *params = currentParams();
  if (!params) return;
  params->m_sharpness = m_sharpness->getValue();
  commit();
}

void ProcessingTab::updateVisibility() {
  const int mode  = m_lineProcessing->currentIndex();
  const bool lp   = mode != CleanupParameters::lpNone;
  const bool grey = mode == CleanupParameters::lpGrey;
  for (QWidget *widget : std::initializer_list<QWidget *>{m_antialiasLabel, m_antialias,
                                                          m_sharpLabel, m_sharpness,
                                                          m_despeckLabel, m_despeckling})
    widget->setVisible(lp);
  m_autoadjustLabel->setVisible(grey);
  m_autoadjustOm->setVisible(grey);
  const bool mlaa = lp && m_antialias->currentIndex() == 2;
  m_aaValueLabel->setVisible(mlaa);
  m_aaValue->setVisible(mlaa);
  m_paletteViewer->setMode(grey);
  m_paletteViewer->setContrastEnabled(m_antialias->currentIndex() == 0);
  if (m_paletteViewer->isHidden() == lp) {
    m_paletteViewer->setVisible(lp);
    m_paletteSep->setVisible(lp);
  }
}

//------------------------------------------------------------------------------

CameraTab::CameraTab(QWidget *parent) : CleanupCameraSettingsWidget(parent) {
  setObjectName("CameraTab");
  connect(TApp::instance()->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
          &CameraTab::onLevelSwitched);
  connect(this, &CleanupCameraSettingsWidget::cleanupSettingsChanged, this,
          &CameraTab::onGenericSettingsChange);
}

void CameraTab::updateGui(CleanupParameters *params, CleanupParameters *oldParams) {
  {
    const QSignalBlocker blocker(this);
    setFields(params);
  }
  if (params->m_lineProcessingMode != oldParams->m_lineProcessingMode ||
      params->m_camera.getRes() != oldParams->m_camera.getRes() ||
      params->m_camera.getSize() != oldParams->m_camera.getSize() ||
      params->m_closestField != oldParams->m_closestField)
    updateImageInfo();
}

void CameraTab::updateImageInfo() {
  if (CleanupParameters *params = currentParams()) showCleanupImageInfo(this, params);
}

void CameraTab::onLevelSwitched() {
  setCurrentLevel(TApp::instance()->getCurrentLevel()->getLevel());
}

void CameraTab::onGenericSettingsChange() {
  CleanupParameters *params = currentParams();
  if (!params) return;
  getFields(params);
  commit();
}

//------------------------------------------------------------------------------

CleanupSettings::CleanupSettings(QWidget *parent) : QWidget(parent) {
  setObjectName("CleanupSettings");
  QVBoxLayout *main = new QVBoxLayout(this);
  main->setContentsMargins(1, 1, 1, 1);

  TabBarContainter *tabContainer = new TabBarContainter(this);
  RkGui::TabBar *tabBar          = new RkGui::TabBar(this);
  tabBar->setObjectName("CleanupSettingsTabs");
  tabBar->addSimpleTab(tr("Cleanup"));
  tabBar->addSimpleTab(tr("Processing"));
  tabBar->addSimpleTab(tr("Camera"));
  tabBar->setDrawBase(false);
  {
    QHBoxLayout *row = new QHBoxLayout(tabContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignLeft);
    row->addSpacing(6);
    row->addWidget(tabBar);
  }
  main->addWidget(tabContainer);

  QSplitter *splitter = new QSplitter(Qt::Vertical, this);
  splitter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  QStackedWidget *stack = new QStackedWidget(splitter);
  stack->setObjectName("CleanupSettingsPages");
  stack->setMinimumWidth(300);
  m_cleanupTab    = new CleanupTab;
  m_processingTab = new ProcessingTab;
  m_cameraTab     = new CameraTab;
  stack->addWidget(page(m_cleanupTab, stack));
  stack->addWidget(page(m_processingTab, stack));
  stack->addWidget(page(m_cameraTab, stack));
  splitter->addWidget(stack);
  splitter->setStretchFactor(0, 1);
  m_swatch = new CleanupSwatch(splitter, 200, 150);
  splitter->addWidget(m_swatch);
  main->addWidget(splitter);

  m_swatchAct = new QAction(createQIcon("preview", false, false), tr("Toggle Swatch Preview"), this);
  m_swatchAct->setObjectName("swatchAction");
  m_swatchAct->setCheckable(true);
  m_opacityAct =
      new QAction(createQIcon("opacitycheck", false, false), tr("Toggle Opacity Check"), this);
  m_opacityAct->setObjectName("opacityAction");
  m_opacityAct->setCheckable(true);
  QAction *saveAct  = new QAction(createQIcon("save", false, false), tr("Save Settings"), this);
  QAction *loadAct  = new QAction(createQIcon("load", false, false), tr("Load Settings"), this);
  QAction *resetAct =
      new QAction(createQIcon("settings_reset", false, false), tr("Reset Settings"), this);
  saveAct->setObjectName("saveAction");
  loadAct->setObjectName("loadAction");
  resetAct->setObjectName("resetAction");
  {
    QWidget *bar = new QWidget(this);
    bar->setFixedHeight(22);
    QHBoxLayout *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The row is 22 pixels high: small icons, no handle and no margins keep
    // every action in view.
    const QSize iconSize(16, 16);
    auto fit = [iconSize](QToolBar *toolBar) {
      toolBar->setIconSize(iconSize);
      toolBar->setMovable(false);
      toolBar->setContentsMargins(0, 0, 0, 0);
      toolBar->layout()->setContentsMargins(0, 0, 0, 0);
      toolBar->setFixedHeight(22);
    };
    QToolBar *left = new QToolBar(bar);
    fit(left);
    left->setFixedWidth(110);
    left->addAction(m_swatchAct);
    left->addSeparator();
    left->addAction(m_opacityAct);
    QToolBar *middle = new QToolBar(bar);
    middle->setMinimumHeight(22);
    QToolBar *right = new QToolBar(bar);
    fit(right);
    right->setFixedWidth(110);
    right->addAction(saveAct);
    right->addAction(loadAct);
    right->addSeparator();
    right->addAction(resetAct);
    row->addWidget(left, 0, Qt::AlignLeft);
    row->addWidget(middle, 1);
    row->addWidget(right, 0, Qt::AlignRight);
    main->addWidget(bar);
  }

  m_cameraTab->setCameraPresetListFile(KravoFolder::getMyReslistPath(true));
  if (CleanupParameters *params = currentParams()) m_backupParams.assign(params, false);

  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  connect(tabBar, &QTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);
  connect(m_swatchAct, &QAction::toggled, this, &CleanupSettings::enableSwatch);
  connect(m_opacityAct, &QAction::triggered, this, [] {
    if (QAction *command = CommandManager::instance()->getAction("MI_OpacityCheck"))
      command->trigger();
  });
  connect(saveAct, &QAction::triggered, model, &CleanupSettingsModel::promptSave);
  connect(loadAct, &QAction::triggered, model, &CleanupSettingsModel::promptLoad);
  connect(resetAct, &QAction::triggered, this, &CleanupSettings::onRestoreSceneSettings);
}

CleanupSettings::~CleanupSettings() {
  // Deleted while shown: the model must not count a listener that is gone.
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  if (m_previewing) model->detach(CleanupSettingsModel::PREVIEWER);
  if (m_attached) model->detach(CleanupSettingsModel::LISTENER);
}

void CleanupSettings::connectModel(bool on) {
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  if (on) {
    connect(model, &CleanupSettingsModel::imageSwitched, this, &CleanupSettings::onImageSwitched);
    connect(model, &CleanupSettingsModel::modelChanged, this, &CleanupSettings::updateGui);
    connect(model, &CleanupSettingsModel::clnLoaded, this, &CleanupSettings::onClnLoaded);
  } else {
    disconnect(model, &CleanupSettingsModel::imageSwitched, this,
               &CleanupSettings::onImageSwitched);
    disconnect(model, &CleanupSettingsModel::modelChanged, this, &CleanupSettings::updateGui);
    disconnect(model, &CleanupSettingsModel::clnLoaded, this, &CleanupSettings::onClnLoaded);
  }
}

void CleanupSettings::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (m_attached) return;
  m_attached = true;
  CleanupSettingsModel::instance()->attach(CleanupSettingsModel::LISTENER, true);
  connectModel(true);
  m_cameraTab->setCurrentLevel(TApp::instance()->getCurrentLevel()->getLevel());
  updateGui(false);
  onImageSwitched();
  onClnLoaded();
  if (m_swatchAct->isChecked()) enableSwatch(true);
}

void CleanupSettings::hideEvent(QHideEvent *event) {
  if (m_attached) {
    m_attached = false;
    CleanupSettingsModel::instance()->detach(CleanupSettingsModel::LISTENER);
    connectModel(false);
    if (m_swatchAct->isChecked()) enableSwatch(false);
  }
  QWidget::hideEvent(event);
}

void CleanupSettings::updateGui(bool needsPostProcess) {
  CleanupParameters *params = currentParams();
  if (!params) return;
  m_cleanupTab->updateGui(params, &m_backupParams);
  m_processingTab->updateGui(params, &m_backupParams);
  m_cameraTab->updateGui(params, &m_backupParams);
  m_backupParams.assign(params, false);
  m_opacityAct->setChecked(params->m_transparencyCheckEnabled);
  if (params->m_lineProcessingMode == CleanupParameters::lpNone) {
    m_swatch->setRaster(TRasterP(), TAffine(), TRasterP());
    m_swatchAct->setChecked(false);
  } else if (needsPostProcess)
    postProcess();
}

void CleanupSettings::enableSwatch(bool enable) {
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  // One previewer count per popup, however often the action toggles.
  if (enable == m_previewing) return;
  m_previewing = enable;
  if (enable) {
    model->attach(CleanupSettingsModel::PREVIEWER, true);
    connect(model, &CleanupSettingsModel::previewDataChanged, this,
            &CleanupSettings::onPreviewDataChanged);
    onPreviewDataChanged();
  } else {
    model->detach(CleanupSettingsModel::PREVIEWER);
    disconnect(model, &CleanupSettingsModel::previewDataChanged, this,
               &CleanupSettings::onPreviewDataChanged);
    m_swatch->setRaster(TRasterP(), TAffine(), TRasterP());
  }
}

void CleanupSettings::enableOpacityCheck(bool enable) {
  CleanupParameters *params = currentParams();
  if (!params) return;
  params->m_transparencyCheckEnabled = enable;
  commit();
}

void CleanupSettings::onImageSwitched() { m_cameraTab->updateImageInfo(); }

void CleanupSettings::onPreviewDataChanged() {
  TRasterImageP source, preview;
  TAffine transform;
  CleanupSettingsModel::instance()->getPreviewData(source, preview, transform);
  m_swatch->setRaster(source ? source->getRaster() : TRasterP(), transform,
                      preview ? preview->getRaster() : TRasterP());
}

void CleanupSettings::postProcess() { m_swatch->updateCleanupped(); }

void CleanupSettings::onClnLoaded() {
  const TFilePath cln = CleanupSettingsModel::instance()->clnPath();
  setWindowTitle(cln.isEmpty()
                     ? tr("Cleanup Settings")
                     : tr("Cleanup Settings: %1").arg(cln.withParentDir(TFilePath()).getQString()));
}

void CleanupSettings::onRestoreSceneSettings() {
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  if (!model->saveSettingsIfNeeded()) return;
  model->restoreGlobalSettings();
}
