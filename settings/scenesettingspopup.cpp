#include "scenesettingspopup.h"

#include "cellmarkspopup.h"
#include "colorfilterspopup.h"
#include "menuitemhandlers.h"
#include "previewer.h"
#include "settingslayout.h"
#include "tapp.h"

#include "checkbox.h"
#include "colorfield.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "intfield.h"
#include "intlineedit.h"

#include "kravoscene.h"
#include "preferences.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include "tlevelio.h"
#include "tsystem.h"

#include <QGridLayout>
#include <QMainWindow>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

TPixel32 asPixel(const QColor &c) { return TPixel32(c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

int overlayOpacityToStored(int percent) {
  return int(std::lround(std::clamp(percent, 0, 100) * 255.0 / 100.0));
}

int overlayOpacityToShown(int stored) {
  return int(std::lround(std::clamp(stored, 0, 255) * 100.0 / 255.0));
}

SceneSettingsPopup::SceneSettingsPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, true) {
  setWindowTitle(tr("Scene Settings"));
  setObjectName("SceneSettings");

  m_frameRateFld = new RkGui::DoubleLineEdit(this, 24, 1, 100, 2);
  m_frameRateFld->setObjectName("frameRateFld");
  m_bgColorFld = new RkGui::ColorField(this, true, TPixel32::White, 40);
  m_bgColorFld->setObjectName("bgColorFld");
  m_fieldGuideFld = new RkGui::IntLineEdit(this, 16, 0, 50);
  m_fieldGuideFld->setObjectName("fieldGuideFld");
  m_aspectRatioFld = new RkGui::DoubleLineEdit(this, 1.38, -10000, 10000, 5);
  m_aspectRatioFld->setObjectName("aspectRatioFld");
  const int intMax = (std::numeric_limits<int>::max)();
  m_fullcolorSubsamplingFld = new RkGui::IntLineEdit(this, 1, 1, intMax);
  m_fullcolorSubsamplingFld->setObjectName("fullcolorSubsamplingFld");
  m_wbnSubsamplingFld = new RkGui::IntLineEdit(this, 1, 1, intMax);
  m_wbnSubsamplingFld->setObjectName("wbnSubsamplingFld");
  m_markerIntervalFld = new RkGui::IntLineEdit(this, 6, 0, intMax);
  m_markerIntervalFld->setObjectName("markerIntervalFld");
  m_startFrameFld = new RkGui::IntLineEdit(this, 1, -intMax, intMax);
  m_startFrameFld->setObjectName("startFrameFld");
  m_colorFilterOnRenderCB =
      new RkGui::CheckBox(tr("Enable Column Color Filter and Transparency for Rendering"), this);
  m_colorFilterOnRenderCB->setObjectName("colorFilterOnRenderCB");
  m_overlayFile = new RkGui::FileField(this);
  m_overlayFile->setObjectName("overlayFile");
  m_overlayFile->setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const QByteArray &format : QImageReader::supportedImageFormats())
    filters << QString::fromLatin1(format);
  filters << "pli"
          << "wbn";
  m_overlayFile->setFilters(filters);
  m_overlayOpacity = new RkGui::IntField(this, true, false);
  m_overlayOpacity->setObjectName("overlayOpacity");
  m_overlayOpacity->setRange(0, 100);
  m_overlayOpacity->setValue(100);

  QPushButton *editCellMarksBtn = new QPushButton(tr("Edit Cell Marks"), this);
  editCellMarksBtn->setObjectName("editCellMarksBtn");
  QPushButton *editColorFiltersBtn = new QPushButton(tr("Edit Column Color Filters"), this);
  editColorFiltersBtn->setObjectName("editColorFiltersBtn");

  m_topLayout->setMargin(0);
  QGridLayout *grid = createSettingsGrid(10, 5, 15);
  auto label = [this](const QString &text) { return createSettingsLabel(text, this); };
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  grid->addWidget(label(tr("Frame Rate:")), 0, 0);
  grid->addWidget(m_frameRateFld, 0, 1, 1, 4, left);
  grid->addWidget(label(tr("Camera BG Color:")), 1, 0);
  grid->addWidget(m_bgColorFld, 1, 1, 1, 4);
  grid->addWidget(label(tr("Field Guide Size:")), 2, 0);
  grid->addWidget(m_fieldGuideFld, 2, 1);
  grid->addWidget(label(tr("A/R:")), 2, 2);
  grid->addWidget(m_aspectRatioFld, 2, 3, 1, 2, left);
  grid->addWidget(label(tr("Image Subsampling:")), 3, 0);
  grid->addWidget(m_fullcolorSubsamplingFld, 3, 1);
  grid->addWidget(label(tr("WBN Subsampling:")), 4, 0);
  grid->addWidget(m_wbnSubsamplingFld, 4, 1);
  grid->addWidget(label(tr("Marker Interval:")), 5, 0);
  grid->addWidget(m_markerIntervalFld, 5, 1);
  grid->addWidget(label(tr("  Start Frame:")), 5, 2);
  grid->addWidget(m_startFrameFld, 5, 3);
  grid->addWidget(m_colorFilterOnRenderCB, 6, 0, 1, 4);
  grid->addWidget(editColorFiltersBtn, 6, 4, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(label(tr("Cell Marks:")), 7, 0);
  grid->addWidget(editCellMarksBtn, 7, 1, 1, 4, left);
  grid->addWidget(label(tr("Overlay Image:")), 8, 0);
  grid->addWidget(m_overlayFile, 8, 1, 1, 4);
  grid->addWidget(label(tr("Overlay Opacity:")), 9, 0);
  grid->addWidget(m_overlayOpacity, 9, 1, 1, 4, left);
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 0);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(9, 1);
  m_topLayout->addLayout(grid);

  connect(m_frameRateFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onFrameRateEditingFinished);
  connect(m_fieldGuideFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onFieldGuideSizeEditingFinished);
  connect(m_aspectRatioFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onFieldGuideAspectRatioEditingFinished);
  connect(m_fullcolorSubsamplingFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onFullColorSubsampEditingFinished);
  connect(m_wbnSubsamplingFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onWbnSubsampEditingFinished);
  connect(m_markerIntervalFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onMakerInformationChanged);
  connect(m_startFrameFld, &QLineEdit::editingFinished, this,
          &SceneSettingsPopup::onMakerInformationChanged);
  connect(m_bgColorFld, &RkGui::ColorField::colorChanged, this, &SceneSettingsPopup::setBgColor);
  connect(m_colorFilterOnRenderCB, &QCheckBox::stateChanged, this,
          &SceneSettingsPopup::onColorFilterOnRenderChanged);
  connect(editCellMarksBtn, &QPushButton::clicked, this,
          &SceneSettingsPopup::onEditCellMarksButtonClicked);
  connect(editColorFiltersBtn, &QPushButton::clicked, this,
          &SceneSettingsPopup::onEditColorFiltersButtonClicked);
  connect(m_overlayFile, &RkGui::FileField::pathChanged, this,
          &SceneSettingsPopup::onOverlayFileChanged);
  connect(m_overlayOpacity, &RkGui::IntField::valueChanged, this,
          &SceneSettingsPopup::onOverlayOpacityChanged);
}

TSceneProperties *SceneSettingsPopup::getProperties() const { return currentSceneProperties(); }

void SceneSettingsPopup::notifySceneChanged(bool xsheetToo) {
  TApp::instance()->getCurrentScene()->notifySceneChanged();
  if (xsheetToo) TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void SceneSettingsPopup::showEvent(QShowEvent *) {
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  connect(sceneHandle, &TSceneHandle::sceneChanged, this, &SceneSettingsPopup::update,
          Qt::UniqueConnection);
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &SceneSettingsPopup::update,
          Qt::UniqueConnection);
  update();
}

void SceneSettingsPopup::hideEvent(QHideEvent *) {
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  disconnect(sceneHandle, &TSceneHandle::sceneChanged, this, &SceneSettingsPopup::update);
  disconnect(sceneHandle, &TSceneHandle::sceneSwitched, this, &SceneSettingsPopup::update);
}

void SceneSettingsPopup::update() {
  TSceneProperties *props = getProperties();
  if (!props) return;
  // Filling the fields must not read back as edits: a refresh never
  // changes what the scene holds.
  const QList<QObject *> fields{m_frameRateFld,       m_bgColorFld,
                                m_fieldGuideFld,      m_aspectRatioFld,
                                m_fullcolorSubsamplingFld, m_wbnSubsamplingFld,
                                m_markerIntervalFld,  m_startFrameFld,
                                m_colorFilterOnRenderCB, m_overlayFile,
                                m_overlayOpacity};
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QObject *f : fields) blockers.emplace_back(new QSignalBlocker(f));

  m_frameRateFld->setValue(props->getOutputProperties()->getFrameRate());
  Preferences *prefs = Preferences::instance();
  m_bgColorFld->setChessboardColors(asPixel(prefs->getColorValue(chessboardColor1)),
                                    asPixel(prefs->getColorValue(chessboardColor2)));
  m_bgColorFld->setColor(props->getBgColor());
  m_fieldGuideFld->setValue(props->getFieldGuideSize());
  m_aspectRatioFld->setValue(props->getFieldGuideAspectRatio());
  m_fullcolorSubsamplingFld->setValue(props->getFullcolorSubsampling());
  m_wbnSubsamplingFld->setValue(props->getWbnSubsampling());
  int distance = 0, offset = 0;
  props->getMarkers(distance, offset);
  m_markerIntervalFld->setValue(distance);
  m_startFrameFld->setValue(offset + 1);
  m_colorFilterOnRenderCB->setChecked(props->isColumnColorFilterOnRenderEnabled());
  if (m_cellMarksPopup) m_cellMarksPopup->update();
  if (m_colorFiltersPopup) m_colorFiltersPopup->updateContents();
  m_overlayFile->setPath(toQString(props->getOverlayFile()));
  m_overlayOpacity->setValue(overlayOpacityToShown(props->getOverlayOpacity()));
}

void SceneSettingsPopup::onFrameRateEditingFinished() {
  TSceneProperties *props = getProperties();
  if (!props) return;
  const double frameRate = m_frameRateFld->getValue();
  if (frameRate == props->getOutputProperties()->getFrameRate()) return;
  props->getOutputProperties()->setFrameRate(frameRate);
  TApp *app = TApp::instance();
  app->getCurrentScene()->getScene()->updateSoundColumnFrameRate();
  app->getCurrentScene()->notifySceneChanged();
  if (TXsheet *xsh = app->getCurrentXsheet()->getXsheet()) xsh->updateFrameCount();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

void SceneSettingsPopup::onFieldGuideSizeEditingFinished() {
  TSceneProperties *props = getProperties();
  const int size          = m_fieldGuideFld->getValue();
  if (!props || size == props->getFieldGuideSize()) return;
  props->setFieldGuideSize(size);
  notifySceneChanged(true);
}

void SceneSettingsPopup::onFieldGuideAspectRatioEditingFinished() {
  TSceneProperties *props = getProperties();
  const double ratio      = m_aspectRatioFld->getValue();
  if (!props || ratio == props->getFieldGuideAspectRatio()) return;
  props->setFieldGuideAspectRatio(ratio);
  // A ratio the scene refuses (not positive) shows the stored one again.
  if (props->getFieldGuideAspectRatio() != ratio) {
    QSignalBlocker blocker(m_aspectRatioFld);
    m_aspectRatioFld->setValue(props->getFieldGuideAspectRatio());
    return;
  }
  notifySceneChanged(true);
}

void SceneSettingsPopup::onFullColorSubsampEditingFinished() {
  TSceneProperties *props = getProperties();
  const int value         = m_fullcolorSubsamplingFld->getValue();
  if (!props || value == props->getFullcolorSubsampling()) return;
  props->setFullcolorSubsampling(value);
  notifySceneChanged(true);
}

void SceneSettingsPopup::onWbnSubsampEditingFinished() {
  TSceneProperties *props = getProperties();
  const int value         = m_wbnSubsamplingFld->getValue();
  if (!props || value == props->getWbnSubsampling()) return;
  props->setWbnSubsampling(value);
  notifySceneChanged(true);
}

void SceneSettingsPopup::onMakerInformationChanged() {
  TSceneProperties *props = getProperties();
  if (!props) return;
  int distance = 0, offset = 0;
  props->getMarkers(distance, offset);
  const int interval = m_markerIntervalFld->getValue();
  // 64 bits: the field allows the lowest int, whose predecessor no int holds.
  const long long start = (long long)m_startFrameFld->getValue() - 1;
  if (interval == distance && start == offset) return;
  if (start < (std::numeric_limits<int>::min)()) return;
  props->setMarkers(interval, int(start));
  notifySceneChanged(true);
}

void SceneSettingsPopup::setBgColor(const TPixel32 &value, bool isDragging) {
  TSceneProperties *props = getProperties();
  if (!props) return;
  props->setBgColor(value);
  if (!isDragging) Previewer::clearAll();
  notifySceneChanged(false);
}

void SceneSettingsPopup::onColorFilterOnRenderChanged() {
  TSceneProperties *props = getProperties();
  if (!props) return;
  props->enableColumnColorFilterOnRender(m_colorFilterOnRenderCB->isChecked());
  notifySceneChanged(false);
}

void SceneSettingsPopup::onEditCellMarksButtonClicked() {
  if (!m_cellMarksPopup) m_cellMarksPopup = new CellMarksPopup(this);
  m_cellMarksPopup->show();
  m_cellMarksPopup->raise();
  m_cellMarksPopup->activateWindow();
}

void SceneSettingsPopup::onEditColorFiltersButtonClicked() {
  if (!m_colorFiltersPopup) m_colorFiltersPopup = new ColorFiltersPopup(this);
  m_colorFiltersPopup->show();
  m_colorFiltersPopup->raise();
}

void SceneSettingsPopup::onOverlayFileChanged() {
  TSceneProperties *props = getProperties();
  KravoScene *scene       = TApp::instance()->getCurrentScene()->getScene();
  if (!props || !scene) return;
  TFilePath path(m_overlayFile->getPath().toStdWString());
  if (!path.isEmpty()) {
    if (!TSystem::doesExistFileOrLevel(scene->decodeFilePath(path))) {
      path = props->getOverlayFile();
      m_overlayFile->setPath(toQString(path));
    }
    if (path.isLevelName()) {
      try {
        TLevelReaderP reader(scene->decodeFilePath(path));
        TLevelP level = reader ? reader->loadInfo() : TLevelP();
        if (level && level->getFrameCount() > 0) {
          path = path.withFrame(level->begin()->first, TFrameId::USE_CURRENT_FORMAT);
          m_overlayFile->setPath(toQString(path));
        }
      } catch (...) {
        // An unreadable sequence stays a level name: the overlay shows nothing.
      }
    }
  }
  props->setOverlayFile(path);
  scene->loadOverlayFile(path);
  notifySceneChanged(false);
}

void SceneSettingsPopup::onOverlayOpacityChanged(bool) {
  TSceneProperties *props = getProperties();
  KravoScene *scene       = TApp::instance()->getCurrentScene()->getScene();
  if (!props || !scene) return;
  const int stored = overlayOpacityToStored(m_overlayOpacity->getValue());
  props->setOverlayOpacity(stored);
  scene->setOverlayOpacity(stored);
  notifySceneChanged(false);
}

void installSceneSettingsPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<SceneSettingsPopup>("MI_SceneSettings");
  (void)handler;
}
