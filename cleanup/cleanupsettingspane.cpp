#include "cleanupsettingspane.h"

#include "cleanuppaletteviewer.h"
#include "cleanupsettingsmodel.h"

#include "tapp.h"

#include "cleanupcamerasettingswidget.h"
#include "dialogs.h"
#include "doublefield.h"
#include "filefield.h"
#include "intfield.h"

#include "kravofolder.h"
#include "kravoscene.h"
#include "tscenehandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "tcleanupstyle.h"
#include "tpalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }

QLabel *gridLabel(const QString &text, QWidget *parent) {
  QLabel *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QComboBox *combo(const QStringList &items, const char *name, QWidget *parent) {
  QComboBox *box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  return box;
}

QFrame *settingsFrame(QWidget *parent) {
  QFrame *frame = new QFrame(parent);
  frame->setObjectName("CleanupSettingsFrame");
  return frame;
}

}  // namespace

void showCleanupImageInfo(CleanupCameraSettingsWidget *widget, const CleanupParameters *params) {
  TDimension size;
  double dpix = 0, dpiy = 0;
  params->getOutputImageInfo(size, dpix, dpiy);
  widget->setImageInfo(size.lx, size.ly, dpix, dpiy);
  TXshSimpleLevel *sl = nullptr;
  TFrameId fid;
  CleanupSettingsModel::getCleanupFrame(sl, fid);
  TFilePath output;
  if (sl) {
    output = CleanupSettingsModel::getOutputPath(sl, params);
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      output = scene->decodeFilePath(output);
  }
  widget->setImageInfo(output);
}

CleanupSettingsPane::CleanupSettingsPane(QWidget *parent) : QFrame(parent) {
  setObjectName("CleanupSettingsPane");
  if (CleanupParameters *params = current()) m_backupParams.assign(params, false);

  m_autocenterBox = new QGroupBox(tr("Autocenter"), this);
  m_autocenterBox->setObjectName("autocenterBox");
  m_autocenterBox->setCheckable(true);
  m_pegHolesOm = combo({tr("Bottom"), tr("Top"), tr("Left"), tr("Right")}, "pegHoles", this);
  std::vector<std::string> guides;
  CleanupParameters::getFdgNames(guides);
  QStringList guideNames;
  for (const std::string &name : guides) guideNames << QString::fromStdString(name);
  m_fieldGuideOm = combo(guideNames, "fieldGuide", this);
  m_rotateOm     = combo({"0", "90", "180", "270"}, "rotate", this);
  m_flipX        = new QCheckBox(tr("Horizontal"), this);
  m_flipX->setObjectName("flipX");
  m_flipY = new QCheckBox(tr("Vertical"), this);
  m_flipY->setObjectName("flipY");
  m_cameraWidget = new CleanupCameraSettingsWidget(this);
  m_cameraWidget->setCameraPresetListFile(KravoFolder::getMyReslistPath(true));
  m_lineProcessing =
      combo({tr("None"), tr("Greyscale"), tr("Color")}, "lineProcessing", this);
  m_antialias = combo({tr("Standard"), tr("None"), tr("Morphological")}, "antialias", this);
  m_sharpness = new RkGui::DoubleField(this, true, 2);
  m_sharpness->setObjectName("sharpness");
  m_sharpness->setRange(0, 100);
  m_sharpness->setValue(90);
  m_despeckling = new RkGui::IntField(this, true, true);
  m_despeckling->setObjectName("despeckling");
  m_despeckling->setRange(0, 20);
  m_despeckling->setValue(2);
  m_aaValueLabel = gridLabel(tr("MLAA Intensity:"), this);
  m_aaValue      = new RkGui::IntField(this, true, true);
  m_aaValue->setObjectName("aaValue");
  m_aaValue->setRange(0, 100);
  m_aaValue->setValue(70);
  m_lpNoneFormatLabel = gridLabel(tr("Format:"), this);
  m_lpNoneFormat      = combo({"tif", "png", "jpg", "tga"}, "lpNoneFormat", this);
  m_paletteViewer     = new CleanupPaletteViewer(this);
  m_pathField         = new RkGui::FileField(this, QString(), false, false, true);
  m_pathField->setObjectName("saveInField");

  QVBoxLayout *main = new QVBoxLayout(this);
  main->setSpacing(2);
  main->setContentsMargins(5, 5, 5, 5);
  {
    QGridLayout *grid = new QGridLayout(m_autocenterBox);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(3);
    grid->addWidget(gridLabel(tr("Pegbar Holes"), this), 0, 0);
    grid->addWidget(m_pegHolesOm, 0, 1);
    grid->addWidget(gridLabel(tr("Field Guide"), this), 1, 0);
    grid->addWidget(m_fieldGuideOm, 1, 1);
    grid->setColumnStretch(1, 1);
    main->addWidget(m_autocenterBox);
  }
  {
    QFrame *frame     = settingsFrame(this);
    QGridLayout *grid = new QGridLayout(frame);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(3);
    grid->addWidget(gridLabel(tr("Rotate"), this), 0, 0);
    grid->addWidget(m_rotateOm, 0, 1, 1, 2);
    grid->addWidget(gridLabel(tr("Flip"), this), 1, 0);
    grid->addWidget(m_flipX, 1, 1);
    grid->addWidget(m_flipY, 1, 2);
    grid->setColumnStretch(2, 1);
    main->addWidget(frame);
  }
  {
    QFrame *frame       = settingsFrame(this);
    QVBoxLayout *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_cameraWidget);
    main->addWidget(frame);
  }
  {
    QFrame *frame     = settingsFrame(this);
    QGridLayout *grid = new QGridLayout(frame);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(3);
    QLabel *antialiasLabel   = gridLabel(tr("Antialias:"), this);
    QLabel *sharpnessLabel   = gridLabel(tr("Sharpness:"), this);
    QLabel *despecklingLabel = gridLabel(tr("Despeckling:"), this);
    grid->addWidget(gridLabel(tr("Line Processing:"), this), 0, 0);
    grid->addWidget(m_lineProcessing, 0, 1);
    grid->addWidget(antialiasLabel, 1, 0);
    grid->addWidget(m_antialias, 1, 1);
    grid->addWidget(sharpnessLabel, 2, 0);
    grid->addWidget(m_sharpness, 2, 1);
    grid->addWidget(despecklingLabel, 3, 0);
    grid->addWidget(m_despeckling, 3, 1);
    grid->addWidget(m_aaValueLabel, 4, 0);
    grid->addWidget(m_aaValue, 4, 1);
    grid->addWidget(m_lpNoneFormatLabel, 5, 0);
    grid->addWidget(m_lpNoneFormat, 5, 1, Qt::AlignLeft);
    grid->addWidget(m_paletteViewer, 6, 0, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    main->addWidget(frame, 100);
    m_lpWidgets << antialiasLabel << m_antialias << sharpnessLabel << m_sharpness
                << despecklingLabel << m_despeckling << m_paletteViewer;
  }
  {
    QHBoxLayout *row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(new QLabel(tr("Save In"), this));
    row->addWidget(m_pathField);
    main->addLayout(row);
  }
  main->addSpacing(5);
  QPushButton *saveButton    = new QPushButton(tr("Save"), this);
  QPushButton *loadButton    = new QPushButton(tr("Load"), this);
  QPushButton *restoreButton = new QPushButton(tr("Reset"), this);
  saveButton->setObjectName("saveButton");
  loadButton->setObjectName("loadButton");
  restoreButton->setObjectName("resetButton");
  {
    QHBoxLayout *row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(saveButton);
    row->addWidget(loadButton);
    row->addWidget(restoreButton);
    main->addLayout(row);
  }

  connect(m_autocenterBox, &QGroupBox::clicked, this, &CleanupSettingsPane::onGenericSettingsChange);
  for (QComboBox *box :
       {m_pegHolesOm, m_fieldGuideOm, m_rotateOm, m_antialias, m_lineProcessing, m_lpNoneFormat})
    connect(box, qOverload<int>(&QComboBox::activated), this,
            &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_flipX, &QCheckBox::clicked, this, &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_flipY, &QCheckBox::clicked, this, &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_despeckling, &RkGui::IntField::valueChanged, this,
          &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_aaValue, &RkGui::IntField::valueChanged, this,
          &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_cameraWidget, &CleanupCameraSettingsWidget::cleanupSettingsChanged, this,
          &CleanupSettingsPane::onGenericSettingsChange);
  connect(m_pathField, &RkGui::FileField::pathChanged, this, &CleanupSettingsPane::onPathChange);
  connect(m_sharpness, &RkGui::DoubleField::valueChanged, this,
          &CleanupSettingsPane::onSharpnessChange);
  connect(TApp::instance()->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
          &CleanupSettingsPane::onLevelSwitched);
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  connect(saveButton, &QPushButton::pressed, this, &CleanupSettingsPane::onSaveSettings);
  connect(loadButton, &QPushButton::pressed, model, &CleanupSettingsModel::promptLoad);
  connect(restoreButton, &QPushButton::pressed, this, &CleanupSettingsPane::onRestoreSettings);
}

CleanupSettingsPane::~CleanupSettingsPane() {
  if (m_attached) CleanupSettingsModel::instance()->detach(CleanupSettingsModel::LISTENER);
}

void CleanupSettingsPane::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  if (m_attached) return;
  m_attached                  = true;
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  model->attach(CleanupSettingsModel::LISTENER, true);
  connect(model, &CleanupSettingsModel::imageSwitched, this, &CleanupSettingsPane::onImageSwitched);
  connect(model, &CleanupSettingsModel::modelChanged, this,
          qOverload<bool>(&CleanupSettingsPane::updateGui));
  connect(model, &CleanupSettingsModel::clnLoaded, this, &CleanupSettingsPane::onClnLoaded);
  m_cameraWidget->setCurrentLevel(TApp::instance()->getCurrentLevel()->getLevel());
  updateGui(false);
  onImageSwitched();
  onClnLoaded();
}

void CleanupSettingsPane::hideEvent(QHideEvent *event) {
  if (m_attached) {
    m_attached                  = false;
    CleanupSettingsModel *model = CleanupSettingsModel::instance();
    model->detach(CleanupSettingsModel::LISTENER);
    disconnect(model, nullptr, this, nullptr);
  }
  QFrame::hideEvent(event);
}

void CleanupSettingsPane::updateGui(bool) {
  CleanupParameters *params = current();
  if (!params) return;
  updateGui(params, &m_backupParams);
  m_backupParams.assign(params, false);
}

void CleanupSettingsPane::updateGui(CleanupParameters *params, CleanupParameters *oldParams) {
  // Filling the fields is no edit: nothing may be written back meanwhile.
  const QSignalBlocker b0(m_autocenterBox), b1(m_pegHolesOm), b2(m_fieldGuideOm), b3(m_rotateOm),
      b4(m_flipX), b5(m_flipY), b6(m_lineProcessing), b7(m_antialias), b8(m_sharpness),
      b9(m_despeckling), b10(m_aaValue), b11(m_lpNoneFormat), b12(m_pathField),
      b13(m_cameraWidget);
  m_autocenterBox->setChecked(params->m_autocenterType == CleanupParameters::AUTOCENTER_FDG);
  m_pegHolesOm->setCurrentIndex(params->m_pegSide - 1);
  const QString guide = QString::fromStdString(params->m_fdgInfo.m_name);
  m_fieldGuideOm->setCurrentIndex(guide.isEmpty() ? 0 : m_fieldGuideOm->findText(guide));
  m_rotateOm->setCurrentIndex(params->m_rotate / 90);
  m_flipX->setChecked(params->m_flipx);
  m_flipY->setChecked(params->m_flipy);
  m_lineProcessing->setCurrentIndex(params->m_lineProcessingMode);
  m_antialias->setCurrentIndex(params->m_postAntialias ? 2 : params->m_noAntialias ? 1 : 0);
  m_sharpness->setValue(params->m_sharpness);
  m_despeckling->setValue(params->m_despeckling);
  m_aaValue->setValue(params->m_aaValue);
  m_lpNoneFormat->setCurrentIndex(
      m_lpNoneFormat->findText(QString::fromStdString(params->m_lpNoneFormat)));
  m_path = params->m_path;
  m_pathField->setPath(m_path.getQString());
  updateVisibility();
  m_cameraWidget->setFields(params);
  if (params->m_lineProcessingMode != oldParams->m_lineProcessingMode ||
      params->m_camera.getRes() != oldParams->m_camera.getRes() ||
      params->m_camera.getSize() != oldParams->m_camera.getSize() ||
      params->m_closestField != oldParams->m_closestField)
    updateImageInfo();
}

void CleanupSettingsPane::updateVisibility() {
  const bool lp = m_lineProcessing->currentIndex() != CleanupParameters::lpNone;
  for (QWidget *widget : m_lpWidgets) widget->setVisible(lp);
  const bool mlaa = m_antialias->currentIndex() == 2;
  m_aaValueLabel->setVisible(mlaa);
  m_aaValue->setVisible(mlaa);
  m_lpNoneFormatLabel->setVisible(!lp);
  m_lpNoneFormat->setVisible(!lp);
  m_paletteViewer->setMode(m_lineProcessing->currentIndex() == CleanupParameters::lpGrey);
  m_paletteViewer->setContrastEnabled(m_antialias->currentIndex() == 0);
}

void CleanupSettingsPane::onGenericSettingsChange() {
  CleanupParameters *params = current();
  if (!params) return;
  params->m_autocenterType = m_autocenterBox->isChecked() ? CleanupParameters::AUTOCENTER_FDG
                                                          : CleanupParameters::AUTOCENTER_NONE;
  params->m_pegSide = CleanupParameters::PegbarSide(m_pegHolesOm->currentIndex() + 1);
  params->setFdgByName(m_fieldGuideOm->currentText().toStdString());
  params->m_rotate = m_rotateOm->currentIndex() * 90;
  params->m_flipx  = m_flipX->isChecked();
  params->m_flipy  = m_flipY->isChecked();
  const int mode   = m_lineProcessing->currentIndex();
  if (mode != params->m_lineProcessingMode) {
    const int oldMode              = params->m_lineProcessingMode;
    params->m_lineProcessingMode   = mode;
    if (mode == CleanupParameters::lpNone) params->m_transparencyCheckEnabled = false;
    // Greyscale keeps its own brightness and contrast for the black line.
    if (oldMode == CleanupParameters::lpGrey || mode == CleanupParameters::lpGrey) {
      TPalette *palette = params->m_cleanupPalette.getPointer();
      if (auto *black = palette ? dynamic_cast<TCleanupStyle *>(palette->getStyle(1)) : nullptr) {
        const double brightness = black->getBrightness(), contrast = black->getContrast();
        black->setBrightness(params->m_altBrightness);
        black->setContrast(params->m_altContrast);
        params->m_altBrightness = brightness;
        params->m_altContrast   = contrast;
      }
    }
  }
  params->m_noAntialias   = m_antialias->currentIndex() > 0;
  params->m_postAntialias = m_antialias->currentIndex() == 2;
  params->m_despeckling   = m_despeckling->getValue();
  params->m_aaValue       = m_aaValue->getValue();
  params->m_lpNoneFormat  = m_lpNoneFormat->currentText().toStdString();
  m_cameraWidget->getFields(params);
  updateVisibility();
  CleanupSettingsModel::instance()->commitChanges();
}

void CleanupSettingsPane::onSharpnessChange(bool dragging) {
  if (dragging) return;
  if (CleanupParameters *params = current()) {
    params->m_sharpness = m_sharpness->getValue();
    CleanupSettingsModel::instance()->commitChanges();
  }
}

void CleanupSettingsPane::onPathChange() {
  CleanupParameters *params = current();
  if (!params) return;
  m_path = params->m_path = TFilePath(m_pathField->getPath());
  CleanupSettingsModel::instance()->commitChanges();
}

void CleanupSettingsPane::updateImageInfo() {
  CleanupParameters *params = current();
  if (!params) return;
  showCleanupImageInfo(m_cameraWidget, params);
  updatePanelTitle();
}

void CleanupSettingsPane::updatePanelTitle() {
  if (QWidget *parent = parentWidget()) {
    const TFilePath cln = CleanupSettingsModel::instance()->clnPath();
    parent->setWindowTitle(cln.isEmpty() ? tr("Cleanup Settings (Global)")
                                         : tr("Cleanup Settings: ") +
                                               cln.withoutParentDir().getQString());
  }
}

void CleanupSettingsPane::onImageSwitched() { updateImageInfo(); }

void CleanupSettingsPane::onClnLoaded() {
  const TFilePath cln = CleanupSettingsModel::instance()->clnPath();
  setWindowTitle(cln.isEmpty()
                     ? tr("Cleanup Settings")
                     : tr("Cleanup Settings: %1").arg(cln.withoutParentDir().getQString()));
  // A file saved or loaded renames the panel at once, not at the next frame.
  updatePanelTitle();
}

void CleanupSettingsPane::onRestoreSettings() {
  CleanupSettingsModel *model = CleanupSettingsModel::instance();
  if (!model->clnPath().isEmpty())
    model->loadSettings(model->clnPath(), false);
  else if (model->saveSettingsIfNeeded())
    model->restoreGlobalSettings();
}

void CleanupSettingsPane::onLevelSwitched() {
  m_cameraWidget->setCurrentLevel(TApp::instance()->getCurrentLevel()->getLevel());
}

void CleanupSettingsPane::onSaveSettings() {
  if (m_pathField->getPath().isEmpty()) {
    RkGui::warning(tr("Please fill the Save In field."));
    return;
  }
  CleanupSettingsModel::instance()->promptSave();
}
