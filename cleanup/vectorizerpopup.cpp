#include "vectorizerpopup.h"
#include "vectorizerswatch.h"

#include "castselection.h"
#include "cellselection.h"
#include "columncommand.h"
#include "genericfilepopups.h"
#include "menuitemhandlers.h"
#include "overwritepopup.h"
#include "tapp.h"

#include "checkbox.h"
#include "colorfield.h"
#include "iconutils.h"
#include "intfield.h"
#include "measureddoublelineedit.h"
#include "progressdialog.h"
#include "separator.h"
#include "tselection.h"

#include "imagemanager.h"
#include "kravoscene.h"
#include "namebuilder.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "stage.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "vectorizercore.h"

#include "texception.h"
#include "tpalette.h"
#include "tstream.h"
#include "tsystem.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <set>

namespace {

// The scene of the application, read where the run and the dialog need it.
KravoScene *vectorizerScene() { return TApp::instance()->getCurrentScene()->getScene(); }

// The brush styles of painting levels have no vector form; this system has
// none, so the target palette is a plain copy.
TPalette *replaceMyPaintBrushStyles(const TPalette *palette) { return palette->clone(); }

}  // namespace

//-----------------------------------------------------------------------------
// Vectorizer

Vectorizer::Vectorizer() : m_dialog(new OverwriteDialog) {}

Vectorizer::~Vectorizer() { wait(); }

void Vectorizer::setFids(const std::vector<TFrameId> &fids) {
  m_fids = fids;
  std::sort(m_fids.begin(), m_fids.end());
  // The dpi comes from the scene's camera: read here, on the GUI thread,
  // since the worker must not touch a scene the events may replace.
  m_dpiAffines.clear();
  for (const TFrameId &fid : m_fids)
    m_dpiAffines.push_back(m_level ? Stage::getDpiAffine(m_level.getPointer(), fid, true)
                                   : TAffine());
}

void Vectorizer::setLevel(const TXshSimpleLevelP &level) {
  m_level      = level;
  m_vLevel     = TXshSimpleLevelP();
  m_isNewLevel = false;
  if (!level || level->getFrameCount() <= 0) return;

  KravoScene *scene = vectorizerScene();
  if (!scene) return;
  std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(level->getName() + L"v"));
  std::wstring name;
  do
    name = names->getNext();
  while (name.empty() || scene->getLevelSet()->getLevel(name));

  const TFilePath path =
      scene->decodeFilePath(level->getPath().withName(name).withType("pli"));
  bool overwrite = false;
  if (TSystem::doesExistFileOrLevel(path)) {
    m_dialogShown = true;
    name          = m_dialog->execute(scene, path, true);
    if (m_dialog->cancelPressed()) return;
    if (m_dialog->getChoice() == OverwriteDialog::KEEP_OLD) {
      TXshLevel *kept = scene->getLevelSet()->getLevel(name);
      if (!kept) {
        try {
          kept = scene->loadLevel(path, nullptr, std::wstring(), std::vector<TFrameId>());
        } catch (const TException &e) {
          RkGui::error(QString::fromStdWString(e.getMessage()));
          kept = nullptr;
        }
      }
      m_vLevel = kept ? kept->getSimpleLevel() : nullptr;
      return;
    }
    overwrite = m_dialog->getChoice() == OverwriteDialog::OVERWRITE;
  }

  TXshLevel *made = scene->createNewLevel(PLI_XSHLEVEL, name, TDimension(0, 0), 0.0, TFilePath());
  TXshSimpleLevelP vl = made ? made->getSimpleLevel() : nullptr;
  if (!vl) return;
  // The worker writes frames into it while the GUI thread runs events: out
  // of the cast until then, nothing else can reach it.
  scene->getLevelSet()->removeLevel(vl.getPointer());
  if (overwrite) {
    vl->setPath(scene->codeFilePath(path));
    vl->setName(name);
  }

  TPalette *palette = nullptr;
  if (level->getType() == KVX_XSHLEVEL && level->getPalette())
    palette = replaceMyPaintBrushStyles(level->getPalette());
  else if (TPalette *defaults =
               TApp::instance()->getPaletteController()->getDefaultPalette(PLI_XSHLEVEL))
    palette = defaults->clone();
  else
    palette = new TPalette;
  palette->setPaletteName(vl->getName());
  vl->setPalette(palette);
  m_vLevel     = vl;
  m_isNewLevel = true;
}

void Vectorizer::addToCast() {
  if (!m_vLevel || !m_isNewLevel) return;
  m_isNewLevel      = false;
  KravoScene *scene = vectorizerScene();
  if (!scene || scene->getLevelSet()->hasLevel(m_vLevel.getPointer())) return;
  if (scene->getLevelSet()->getLevel(m_vLevel->getName())) {
    std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(m_vLevel->getName()));
    std::wstring name;
    do
      name = names->getNext();
    while (name.empty() || scene->getLevelSet()->getLevel(name));
    m_vLevel->setName(name);
  }
  m_vLevel->setScene(scene);
  scene->getLevelSet()->insertLevel(m_vLevel.getPointer());
}

void Vectorizer::run() { doVectorize(); }

int Vectorizer::doVectorize() {
  struct ClearShown {
    bool &flag;
    ~ClearShown() { flag = false; }
  } clearShown{m_dialogShown};

  if (!m_vLevel) return 0;
  if (m_dialogShown && m_dialog->getChoice() == OverwriteDialog::KEEP_OLD) return int(m_fids.size());
  if (!m_level || m_level->getFrameCount() <= 0 || m_fids.empty()) return 0;

  const int first = m_fids.front().getNumber(), last = m_fids.back().getNumber();
  CenterlineConfiguration centerline;
  NewOutlineConfiguration outline;
  VectorizerConfiguration &config =
      m_params.m_isOutline ? static_cast<VectorizerConfiguration &>(outline) : centerline;

  const int type = m_level->getType();
  int count      = 0;
  for (size_t i = 0; i < m_fids.size(); ++i) {
    const TFrameId &fid = m_fids[i];
    if (type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || type == KVH_XSHLEVEL) {
      TImageP image = m_level->getFullsampledFrame(fid, ImageManager::dontPutInCache);
      if (image) {
        const TAffine dpi  = m_dpiAffines[i];
        const double scale = norm(dpi * TPointD(1, 0) - dpi * TPointD(0, 0));
        TPointD center;
        if (TKravoImageP ki = image) {
          if (ki->getRaster())
            center = TPointD(ki->getRaster()->getLx() * 0.5, ki->getRaster()->getLy() * 0.5);
        } else if (TRasterImageP ri = image) {
          if (ri->getRaster())
            center = TPointD(ri->getRaster()->getLx() * 0.5, ri->getRaster()->getLy() * 0.5);
        }
        double t = 0;
        if (last - first >= 1)
          t = std::max(0.0, std::min(1.0, double(fid.getNumber() - first) / (last - first)));
        if (m_params.m_isOutline)
          outline = m_params.getOutlineConfiguration(t);
        else
          centerline = m_params.getCenterlineConfiguration(t);
        config.m_affine     = dpi * TTranslation(-center.x, -center.y);
        config.m_thickScale = scale;

        emit frameName(QString::fromStdWString(m_level->getShortName()) + " " +
                       QString::fromStdString(fid.expand(TFrameId::NO_PAD)));
        TVectorImageP vi = doVectorize(image, m_vLevel->getPalette(), config);
        if (vi) {
          const TFrameId id =
              fid.getNumber() < 0 ? TFrameId(1, fid.getLetter(), 4, '.') : fid;
          m_vLevel->setFrame(id, vi);
          vi->setPalette(m_vLevel->getPalette());
          emit frameDone(++count);
        }
      }
    }
    if (m_isCanceled) break;
  }
  return count;
}

TVectorImageP Vectorizer::doVectorize(TImageP image, TPalette *palette,
                                      const VectorizerConfiguration &config) {
  if (!TKravoImageP(image) && !TRasterImageP(image)) return TVectorImageP();
  VectorizerCore core;
  connect(&core, &VectorizerCore::partialDone, this, &Vectorizer::partialDone);
  connect(this, &Vectorizer::transmitCancel, &core, &VectorizerCore::onCancel,
          Qt::DirectConnection);
  // A cancel that came before this frame began stops it at once.
  if (m_isCanceled) core.onCancel();
  return core.vectorize(image, config, palette);
}

//-----------------------------------------------------------------------------
// Rows of the settings dialog

namespace {

struct Param {
  QString m_name;
  int m_bit;
};

struct ParamGroup {
  int m_startRow;
  int m_separatorRow;
  std::vector<Param> m_params;
};

std::vector<ParamGroup> l_centerlineParamGroups, l_outlineParamGroups;
int l_nextBit = 0;

void addGroup(std::vector<ParamGroup> &groups, int index, int startRow, int separatorRow) {
  if (index == int(groups.size())) groups.push_back(ParamGroup{startRow, separatorRow, {}});
}

// Bits are numbered in the order of the calls; only the first dialog adds
// (a group is appended only as the list's next one).
void addParam(std::vector<ParamGroup> &groups, const QString &name, bool fresh) {
  if (!fresh || groups.empty()) return;
  groups.back().m_params.push_back(Param{name, l_nextBit++});
}

// Shows or hides everything a layout item holds, at any depth.
void setItemVisible(QLayoutItem *item, bool visible) {
  if (!item) return;
  if (QWidget *w = item->widget()) w->setVisible(visible);
  if (QLayout *layout = item->layout())
    for (int i = 0; i < layout->count(); ++i) setItemVisible(layout->itemAt(i), visible);
}

bool l_quitLoop = false;

// The levels of the current selection; true for cells, with their rectangle.
bool getSelectedLevels(std::set<TXshLevel *> &levels, int &r0, int &c0, int &r1, int &c1) {
  TSelection *selection = TSelection::getCurrent();
  if (auto *cast = dynamic_cast<CastSelection *>(selection)) {
    std::vector<TXshLevel *> selected;
    cast->getSelectedLevels(selected);
    levels.insert(selected.begin(), selected.end());
    return false;
  }
  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    cells->getSelectedCells(r0, c0, r1, c1);
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = xsh->getCell(r, c, true, true);
        if (!cell.isEmpty())
          if (TXshSimpleLevel *sl = cell.getSimpleLevel()) levels.insert(sl);
      }
    return true;
  }
  return false;
}

TFilePath getSelectedLevelPath() {
  std::set<TXshLevel *> levels;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  getSelectedLevels(levels, r0, c0, r1, c1);
  if (levels.size() != 1 || !vectorizerScene()) return TFilePath();
  return vectorizerScene()->decodeFilePath((*levels.begin())->getPath());
}

RkGui::IntField *intField(QWidget *parent, bool slider = true) {
  auto *field = new RkGui::IntField(parent, true, !slider);
  return field;
}

}  // namespace

//-----------------------------------------------------------------------------
// VectorizerPopup

VectorizerPopup::VectorizerPopup(QWidget *parent, Qt::WindowFlags flags)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "Vectorizer")
    , m_sceneHandle(TApp::instance()->getCurrentScene()) {
  Q_UNUSED(parent);
  Q_UNUSED(flags);
  setObjectName("vectorizerPopup");
  setModal(false);
  setWindowTitle(tr("Convert-to-Vector Settings"));
  setLabelWidth(125);
  setTopMargin(0);
  setTopSpacing(0);

  const bool fresh = l_centerlineParamGroups.empty() && l_outlineParamGroups.empty();

  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  auto *scroll = new QScrollArea(splitter);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  m_paramsWidget = new QFrame;
  m_paramsLayout = new QGridLayout(m_paramsWidget);
  scroll->setWidget(m_paramsWidget);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(0, 1);
  m_swatchArea = new VectorizerSwatchArea;
  m_swatchArea->setEnabled(false);
  splitter->addWidget(m_swatchArea);

  QWidget *w = m_paramsWidget;
  auto label = [w](const QString &text) {
    auto *l = new QLabel(text, w);
    return l;
  };
  auto row = [this](int r, QWidget *labelWidget, QWidget *field) {
    if (labelWidget) m_paramsLayout->addWidget(labelWidget, r, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (field) m_paramsLayout->addWidget(field, r, 1);
  };
  auto check = [this, w](int r, const QString &text) {
    auto *box = new RkGui::CheckBox(text, w);
    box->setFixedHeight(20);
    m_paramsLayout->addWidget(box, r, 1);
    return box;
  };
  auto separator = [this, w](int r, const QString &text) {
    auto *s = new RkGui::Separator(text, w);
    m_paramsLayout->addWidget(s, r, 0, 1, 2);
    return s;
  };

  // Mode, common to both lists.
  addGroup(l_centerlineParamGroups, 0, 0, -1);
  addParam(l_centerlineParamGroups, tr("Mode"), fresh);
  addGroup(l_outlineParamGroups, 0, 0, -1);
  addParam(l_outlineParamGroups, tr("Mode"), fresh);
  m_typeMenu = new QComboBox(w);
  m_typeMenu->setObjectName("vectorizerMode");
  m_typeMenu->setFixedSize(245, 20);
  m_typeMenu->setMinimumHeight(20);
  m_typeMenu->addItems({tr("Centerline"), tr("Outline")});
  row(0, label(tr("Mode")), m_typeMenu);

  // Centerline rows.
  addGroup(l_centerlineParamGroups, 1, 1, -1);
  row(1, m_cThresholdLabel = label(tr("Threshold")), m_cThreshold = intField(w));
  addParam(l_centerlineParamGroups, tr("Threshold"), fresh);
  row(2, m_cAccuracyLabel = label(tr("Accuracy")), m_cAccuracy = intField(w));
  addParam(l_centerlineParamGroups, tr("Accuracy"), fresh);
  row(3, m_cDespecklingLabel = label(tr("Despeckling")), m_cDespeckling = intField(w));
  addParam(l_centerlineParamGroups, tr("Despeckling"), fresh);
  row(4, m_cMaxThicknessLabel = label(tr("Max Thickness")), m_cMaxThickness = intField(w, false));
  m_cMaxThickness->setObjectName("cMaxThickness");
  addParam(l_centerlineParamGroups, tr("Max Thickness"), fresh);
  {
    m_cThicknessRatioLabel      = label(tr("Thickness Calibration"));
    m_cThicknessRatioFirstLabel = label(tr("Start:"));
    m_cThicknessRatioFirst      = new RkGui::MeasuredDoubleLineEdit(w);
    m_cThicknessRatioFirst->setObjectName("cThicknessRatioFirst");
    m_cThicknessRatioLastLabel = label(tr("End:"));
    m_cThicknessRatioLast      = new RkGui::MeasuredDoubleLineEdit(w);
    m_cThicknessRatioLast->setObjectName("cThicknessRatioLast");
    for (RkGui::MeasuredDoubleLineEdit *e : {m_cThicknessRatioFirst, m_cThicknessRatioLast})
      e->setMeasure("percentage");
    auto *ratios = new QHBoxLayout;
    ratios->addSpacing(20);
    ratios->addWidget(m_cThicknessRatioFirstLabel);
    ratios->addWidget(m_cThicknessRatioFirst);
    ratios->addWidget(m_cThicknessRatioLastLabel);
    ratios->addWidget(m_cThicknessRatioLast);
    ratios->addStretch(1);
    m_paramsLayout->addWidget(m_cThicknessRatioLabel, 5, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_paramsLayout->addLayout(ratios, 5, 1);
  }
  addParam(l_centerlineParamGroups, tr("Thickness Calibration"), fresh);
  const QString alignTip = tr(
      "Align boundary strokes direction to be the same.\n(clockwise, i.e. left to right as "
      "viewed from inside of the shape)");
  m_cPaintFill = check(6, tr("Preserve Painted Areas"));
  addParam(l_centerlineParamGroups, tr("Preserve Painted Areas"), fresh);
  m_cAlignBoundaryStrokesDirection = check(7, tr("Align Boundary Strokes Direction"));
  m_cAlignBoundaryStrokesDirection->setToolTip(alignTip);
  addParam(l_centerlineParamGroups, tr("Align Boundary Strokes Direction"), fresh);
  m_cMakeFrame = check(8, tr("Add Border"));
  addParam(l_centerlineParamGroups, tr("Add Border"), fresh);
  addGroup(l_centerlineParamGroups, 2, 10, 9);
  m_cNaaSourceSeparator = separator(9, tr("Full color non-AA images"));
  m_cNaaSource          = check(10, tr("Enhanced ink recognition"));
  addParam(l_centerlineParamGroups, tr("Enhanced ink recognition"), fresh);

  // Outline rows.
  addGroup(l_outlineParamGroups, 1, 11, -1);
  row(11, m_oAccuracyLabel = label(tr("Accuracy")), m_oAccuracy = intField(w));
  addParam(l_outlineParamGroups, tr("Accuracy"), fresh);
  row(12, m_oDespecklingLabel = label(tr("Despeckling")), m_oDespeckling = intField(w));
  addParam(l_outlineParamGroups, tr("Despeckling"), fresh);
  m_oPaintFill = check(13, tr("Preserve Painted Areas"));
  addParam(l_outlineParamGroups, tr("Preserve Painted Areas"), fresh);
  m_oAlignBoundaryStrokesDirection = check(14, tr("Align Boundary Strokes Direction"));
  m_oAlignBoundaryStrokesDirection->setToolTip(alignTip);
  addParam(l_outlineParamGroups, tr("Align Boundary Strokes Direction"), fresh);
  addGroup(l_outlineParamGroups, 2, 16, 15);
  m_oCornersSeparator = separator(15, tr("Corners"));
  row(16, m_oAdherenceLabel = label(tr("Adherence")), m_oAdherence = intField(w));
  addParam(l_outlineParamGroups, tr("Adherence"), fresh);
  row(17, m_oAngleLabel = label(tr("Angle")), m_oAngle = intField(w));
  addParam(l_outlineParamGroups, tr("Angle"), fresh);
  row(18, m_oRelativeLabel = label(tr("Curve Radius")), m_oRelative = intField(w));
  addParam(l_outlineParamGroups, tr("Curve Radius"), fresh);
  addGroup(l_outlineParamGroups, 3, 20, 19);
  m_oFullColorSeparator = separator(19, tr("Raster Levels"));
  row(20, m_oMaxColorsLabel = label(tr("Max Colors")), m_oMaxColors = intField(w));
  addParam(l_outlineParamGroups, tr("Max Colors"), fresh);
  m_oTransparentColor = new RkGui::ColorField(w, true, TPixel32::Transparent, 48, true, -1);
  row(21, m_oTransparentColorLabel = label(tr("Transparent Color")), m_oTransparentColor);
  addParam(l_outlineParamGroups, tr("Transparent Color"), fresh);
  addGroup(l_outlineParamGroups, 4, 23, 22);
  m_oWbnSeparator = separator(22, tr("WBN Levels"));
  row(23, m_oToneThresholdLabel = label(tr("Tone Threshold")), m_oToneThreshold = intField(w));
  addParam(l_outlineParamGroups, tr("Tone Threshold"), fresh);
  m_paramsLayout->setRowStretch(24, 1);

  // Names the tests and style sheets find the fields by.
  m_cThreshold->setObjectName("cThreshold");
  m_cAccuracy->setObjectName("cAccuracy");
  m_cDespeckling->setObjectName("cDespeckling");
  m_oAccuracy->setObjectName("oAccuracy");
  m_oDespeckling->setObjectName("oDespeckling");
  m_oAdherence->setObjectName("oAdherence");
  m_oAngle->setObjectName("oAngle");
  m_oRelative->setObjectName("oRelative");
  m_oMaxColors->setObjectName("oMaxColors");
  m_oToneThreshold->setObjectName("oToneThreshold");
  m_cNaaSourceSeparator->setObjectName("cNaaSourceSeparator");
  m_cNaaSource->setObjectName("cNaaSource");

  // The bar under the settings.
  auto *bar = new QWidget(this);
  bar->setFixedHeight(22);
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  auto *left = new QToolBar(bar);
  left->setObjectName("MediumPaddingToolBar");
  left->setIconSize(QSize(17, 17));
  QAction *preview = left->addAction(createQIcon("preview"), tr("Toggle Swatch Preview"));
  preview->setObjectName("vectorizerTogglePreview");
  preview->setCheckable(true);
  connect(preview, &QAction::triggered, m_swatchArea, &VectorizerSwatchArea::enablePreview);
  QAction *centerlines = left->addAction(createQIcon("centerline"), tr("Toggle Centerlines Check"));
  centerlines->setCheckable(true);
  connect(centerlines, &QAction::triggered, m_swatchArea,
          &VectorizerSwatchArea::enableDrawCenterlines);
  barLayout->addWidget(left, 0, Qt::AlignLeft);
  auto *spacing = new QToolBar(bar);
  spacing->setFixedHeight(22);
  auto *right = new QToolBar(bar);
  right->setObjectName("MediumPaddingToolBar");
  right->setIconSize(QSize(17, 17));
  barLayout->addWidget(spacing, 1);
  barLayout->addWidget(right, 0, Qt::AlignRight);
  auto *menuButton = new QToolButton(right);
  menuButton->setObjectName("vectorizerOptions");
  menuButton->setIcon(createQIcon("menu"));
  menuButton->setText(tr("Options"));
  menuButton->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(menuButton);
  menu->setObjectName("vectorizerVisibilityMenu");
  menuButton->setMenu(menu);
  connect(menu, &QMenu::aboutToShow, this, &VectorizerPopup::populateVisibilityMenu);
  right->addWidget(menuButton);
  right->addSeparator();
  right->addAction(createQIcon("save"), tr("Save Settings"), this,
                   &VectorizerPopup::saveParameters);
  right->addAction(createQIcon("load"), tr("Load Settings"), this,
                   &VectorizerPopup::loadParameters);
  right->addSeparator();
  right->addAction(createQIcon("settings_reset"), tr("Reset Settings"), this,
                   &VectorizerPopup::resetParameters);

  topLayout()->addWidget(splitter, 1);
  topLayout()->addWidget(bar);

  m_okBtn = new QPushButton(tr("Convert"), this);
  m_okBtn->setObjectName("vectorizerConvert");
  addButtonBarWidget(m_okBtn);
  connect(m_okBtn, &QPushButton::clicked, this, &VectorizerPopup::onOk);

  connect(m_typeMenu, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorizerPopup::onTypeChange);
  connect(this, &VectorizerPopup::valuesChanged, this, &VectorizerPopup::updateSceneSettings);
  connect(this, &VectorizerPopup::valuesChanged, m_swatchArea,
          &VectorizerSwatchArea::invalidateContents);
  for (RkGui::IntField *f : {m_cThreshold, m_cAccuracy, m_cDespeckling, m_cMaxThickness,
                             m_oAccuracy, m_oDespeckling, m_oAdherence, m_oAngle, m_oRelative,
                             m_oMaxColors, m_oToneThreshold})
    connect(f, &RkGui::IntField::valueChanged, this,
            QOverload<bool>::of(&VectorizerPopup::onValueEdited));
  for (RkGui::MeasuredDoubleLineEdit *e : {m_cThicknessRatioFirst, m_cThicknessRatioLast})
    connect(e, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
            [this] { onValueEdited(false); });
  for (RkGui::CheckBox *b : {m_cPaintFill, m_cAlignBoundaryStrokesDirection, m_cMakeFrame,
                             m_cNaaSource, m_oPaintFill, m_oAlignBoundaryStrokesDirection})
    connect(b, &QCheckBox::stateChanged, this, [this] { onValueEdited(false); });
  connect(m_oTransparentColor, &RkGui::ColorField::colorChanged, this,
          QOverload<const TPixel32 &, bool>::of(&VectorizerPopup::onValueEdited));

  if (VectorizerParameters *p = getParameters()) m_typeMenu->setCurrentIndex(p->m_isOutline ? 1 : 0);
  refreshPopup();
}

VectorizerPopup::~VectorizerPopup() {}

VectorizerParameters *VectorizerPopup::getParameters() const {
  KravoScene *scene = m_sceneHandle->getScene();
  return scene && scene->getProperties() ? scene->getProperties()->getVectorizerParameters()
                                         : nullptr;
}

void VectorizerPopup::refreshPopup() {
  if (VectorizerParameters *p = getParameters()) setType(p->m_isOutline);
}

void VectorizerPopup::onTypeChange(int index) {
  VectorizerParameters *p = getParameters();
  if (!p || p->m_isOutline == (index != 0)) return;
  p->m_isOutline = index != 0;
  setType(p->m_isOutline);
  m_swatchArea->invalidateContents();
}

void VectorizerPopup::setRowVisible(int row, bool visible) {
  for (int col = 0; col < m_paramsLayout->columnCount(); ++col)
    setItemVisible(m_paramsLayout->itemAtPosition(row, col), visible);
}

void VectorizerPopup::setType(bool outline) {
  disconnect(m_typeMenu, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
             &VectorizerPopup::onTypeChange);
  m_paramsWidget->layout()->setEnabled(false);
  m_typeMenu->setCurrentIndex(outline ? 1 : 0);
  for (int r = 1; r <= 10; ++r) setRowVisible(r, !outline);
  for (int r = 11; r <= 23; ++r) setRowVisible(r, outline);
  m_paramsWidget->layout()->setEnabled(true);
  loadConfiguration(outline);
  connect(m_typeMenu, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorizerPopup::onTypeChange);
  updateVisibility();
}

void VectorizerPopup::loadRanges(bool outline) {
  if (!outline) {
    m_cThreshold->setRange(1, 10);
    m_cAccuracy->setRange(1, 10);
    m_cDespeckling->setRange(1, 10);
    m_cMaxThickness->setRange(0, 2147483647);
    m_cThicknessRatioFirst->setRange(0.0, 1.0);
    m_cThicknessRatioLast->setRange(0.0, 1.0);
  } else {
    m_oAccuracy->setRange(0, 10);
    m_oDespeckling->setRange(0, 10);
    m_oAdherence->setRange(0, 100);
    m_oAngle->setRange(0, 180);
    m_oRelative->setRange(0, 100);
    m_oMaxColors->setRange(1, 256);
    m_oToneThreshold->setRange(0, 255);
  }
}

void VectorizerPopup::loadConfiguration(bool outline) {
  disconnect(this, &VectorizerPopup::valuesChanged, nullptr, nullptr);
  loadRanges(outline);
  if (const VectorizerParameters *p = getParameters()) {
    if (!outline) {
      m_cThreshold->setValue(p->m_cThreshold);
      m_cAccuracy->setValue(p->m_cAccuracy);
      m_cDespeckling->setValue(p->m_cDespeckling);
      m_cMaxThickness->setValue(p->m_cMaxThickness);
      m_cThicknessRatioFirst->setValue(p->m_cThicknessRatioFirst / 100.0);
      m_cThicknessRatioLast->setValue(p->m_cThicknessRatioLast / 100.0);
      m_cPaintFill->setChecked(p->m_cPaintFill);
      m_cAlignBoundaryStrokesDirection->setChecked(p->m_cAlignBoundaryStrokesDirection);
      m_cMakeFrame->setChecked(p->m_cMakeFrame);
      m_cNaaSource->setChecked(p->m_cNaaSource);
    } else {
      m_oAccuracy->setValue(p->m_oAccuracy);
      m_oDespeckling->setValue(p->m_oDespeckling);
      m_oPaintFill->setChecked(p->m_oPaintFill);
      m_oAlignBoundaryStrokesDirection->setChecked(p->m_oAlignBoundaryStrokesDirection);
      m_oAdherence->setValue(p->m_oAdherence);
      m_oAngle->setValue(p->m_oAngle);
      m_oRelative->setValue(p->m_oRelative);
      m_oMaxColors->setValue(p->m_oMaxColors);
      m_oTransparentColor->setColor(p->m_oTransparentColor);
      m_oToneThreshold->setValue(p->m_oToneThreshold);
    }
  }
  connect(this, &VectorizerPopup::valuesChanged, this, &VectorizerPopup::updateSceneSettings);
  connect(this, &VectorizerPopup::valuesChanged, m_swatchArea,
          &VectorizerSwatchArea::invalidateContents);
  // Reloaded fields may come from a reset, a loaded file or another scene:
  // a result for the same cell would show settings no longer in force.
  m_swatchArea->invalidateContents();
}

void VectorizerPopup::updateSceneSettings() {
  VectorizerParameters *p = getParameters();
  if (!p) return;
  p->m_isOutline = m_typeMenu->currentIndex() == 1;
  if (!p->m_isOutline) {
    p->m_cThreshold                     = m_cThreshold->getValue();
    p->m_cAccuracy                      = m_cAccuracy->getValue();
    p->m_cDespeckling                   = m_cDespeckling->getValue();
    p->m_cMaxThickness                  = m_cMaxThickness->getValue();
    p->m_cThicknessRatioFirst           = m_cThicknessRatioFirst->getValue() * 100.0;
    p->m_cThicknessRatioLast            = m_cThicknessRatioLast->getValue() * 100.0;
    p->m_cPaintFill                     = m_cPaintFill->isChecked();
    p->m_cAlignBoundaryStrokesDirection = m_cAlignBoundaryStrokesDirection->isChecked();
    p->m_cMakeFrame                     = m_cMakeFrame->isChecked();
    p->m_cNaaSource                     = m_cNaaSource->isChecked();
  } else {
    p->m_oAccuracy                      = m_oAccuracy->getValue();
    p->m_oDespeckling                   = m_oDespeckling->getValue();
    p->m_oPaintFill                     = m_oPaintFill->isChecked();
    p->m_oAlignBoundaryStrokesDirection = m_oAlignBoundaryStrokesDirection->isChecked();
    p->m_oAdherence                     = m_oAdherence->getValue();
    p->m_oAngle                         = m_oAngle->getValue();
    p->m_oRelative                      = m_oRelative->getValue();
    p->m_oMaxColors                     = m_oMaxColors->getValue();
    p->m_oTransparentColor              = m_oTransparentColor->getColor();
    p->m_oToneThreshold                 = m_oToneThreshold->getValue();
  }
}

void VectorizerPopup::onValueEdited(bool isDrag) {
  if (!isDrag) emit valuesChanged();
}

void VectorizerPopup::onValueEdited(const TPixel32 &, bool isDrag) { onValueEdited(isDrag); }

void VectorizerPopup::updateVisibility() {
  const VectorizerParameters *p = getParameters();
  if (!p) return;
  const std::vector<ParamGroup> &groups =
      p->m_isOutline ? l_outlineParamGroups : l_centerlineParamGroups;
  for (const ParamGroup &group : groups) {
    bool anyShown = false;
    for (size_t i = 0; i < group.m_params.size(); ++i) {
      const bool shown = (p->m_visibilityBits >> group.m_params[i].m_bit) & 1;
      setRowVisible(group.m_startRow + int(i), shown);
      anyShown = anyShown || shown;
    }
    if (group.m_separatorRow >= 0) setRowVisible(group.m_separatorRow, anyShown);
  }
}

void VectorizerPopup::populateVisibilityMenu() {
  auto *menu = qobject_cast<QMenu *>(sender());
  const VectorizerParameters *p = getParameters();
  if (!menu || !p) return;
  menu->clear();
  const std::vector<ParamGroup> &groups =
      p->m_isOutline ? l_outlineParamGroups : l_centerlineParamGroups;
  for (const ParamGroup &group : groups) {
    if (group.m_separatorRow >= 0) menu->addSeparator();
    for (const Param &param : group.m_params) {
      QAction *action = menu->addAction(param.m_name);
      action->setCheckable(true);
      action->setChecked((p->m_visibilityBits >> param.m_bit) & 1);
      action->setData(param.m_bit);
      connect(action, &QAction::toggled, this, &VectorizerPopup::visibilityToggled);
    }
  }
}

void VectorizerPopup::visibilityToggled() {
  auto *action            = qobject_cast<QAction *>(sender());
  VectorizerParameters *p = getParameters();
  if (!action || !p) return;
  p->m_visibilityBits ^= 1 << action->data().toInt();
  updateVisibility();
}

namespace {

// The settings file's path from a save or load question that opens beside
// the selected level, under its name; empty when the user gives none.
template <class FilePopup>
TFilePath askSettingsPath(FilePopup *popup, const TFilePath &levelPath) {
  popup->setFilterTypes({"zmrsettings"});
  if (!levelPath.isEmpty()) {
    popup->setFolder(levelPath.getParentDir());
    popup->setFilename(levelPath.withFrame().withType("zmrsettings").withoutParentDir());
  }
  return popup->getPath();
}

}  // namespace

void VectorizerPopup::saveParameters() {
  VectorizerParameters *p = getParameters();
  if (!p) return;
  static GenericSaveFilePopup *popup = nullptr;
  if (!popup) popup = new GenericSaveFilePopup(tr("Save Vectorizer Parameters"));
  const TFilePath path = askSettingsPath(popup, getSelectedLevelPath());
  if (!path.isEmpty()) saveParametersTo(path);
}

bool VectorizerPopup::saveParametersTo(const TFilePath &path) {
  VectorizerParameters *p = getParameters();
  if (!p) return false;
  try {
    // Other objects the file holds are written back with the parameters.
    TPersistSet set;
    if (TSystem::doesExistFileOrLevel(path)) {
      TIStream is(path);
      if (!is) throw TException(tr("File could not be opened for read").toStdWString());
      set.loadData(is);
    }
    set.insert(new VectorizerParameters(*p));
    TOStream os(path);
    if (!os) throw TException(tr("File could not be opened for write").toStdWString());
    set.saveData(os);
    os.close();
    return true;
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::error(tr("Unhandled exception encountered"));
  }
  return false;
}

void VectorizerPopup::loadParameters() {
  VectorizerParameters *p = getParameters();
  if (!p) return;
  static GenericLoadFilePopup *popup = nullptr;
  if (!popup) popup = new GenericLoadFilePopup(tr("Load Vectorizer Parameters"));
  const TFilePath path = askSettingsPath(popup, getSelectedLevelPath());
  if (!path.isEmpty()) loadParametersFrom(path);
}

bool VectorizerPopup::loadParametersFrom(const TFilePath &path) {
  VectorizerParameters *p = getParameters();
  if (!p) return false;
  try {
    TIStream is(path);
    if (!is) throw TException(tr("File could not be opened for read").toStdWString());
    const std::string id = p->getStreamTag();
    std::string tag;
    while (is.matchTag(tag)) {
      if (tag == id) {
        is >> *p;
        is.matchEndTag();
      } else
        is.skipCurrentTag();
    }
    refreshPopup();
    return true;
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::error(tr("Unhandled exception encountered"));
  }
  return false;
}

void VectorizerPopup::resetParameters() {
  if (VectorizerParameters *p = getParameters()) *p = VectorizerParameters();
  refreshPopup();
}

void VectorizerPopup::showEvent(QShowEvent *event) {
  // The tracing engine is a module: loaded as the popup opens, which tells
  // the user, once, when it cannot be. Not from inside this event.
  QTimer::singleShot(0, this, [] { VectorizerCore::engineAvailable(); });
  refreshPopup();
  m_sceneSwitchedConnection = connect(m_sceneHandle, &TSceneHandle::sceneSwitched, this,
                                      &VectorizerPopup::refreshPopup);
  RkGui::Dialog::showEvent(event);
}

void VectorizerPopup::hideEvent(QHideEvent *event) {
  refreshPopup();
  disconnect(m_sceneSwitchedConnection);
  RkGui::Dialog::hideEvent(event);
}

//-----------------------------------------------------------------------------
// The conversion run

bool VectorizerPopup::isLevelToConvert(TXshSimpleLevel *sl) {
  return sl && sl->getPath().getUndottedType() != "pli";
}

void VectorizerPopup::onOk() { apply(); }

void VectorizerPopup::onFrameName(QString frameName) {
  if (m_progressDialog) m_progressDialog->setLabelText(tr("Conversion in progress: ") + frameName);
}

void VectorizerPopup::onFrameDone(int frameCount) {
  if (m_progressDialog) m_progressDialog->setValue(frameCount * 100);
  m_currFrame = frameCount;
}

void VectorizerPopup::onPartialDone(int partial, int total) {
  if (!m_progressDialog || total <= 0) return;
  const int v = int((m_currFrame + double(partial) / total) * 100.0);
  if (v > m_progressDialog->value() + 5 && v < m_progressDialog->maximum())
    m_progressDialog->setValue(v);
}

void VectorizerPopup::onFinished() { l_quitLoop = true; }

bool VectorizerPopup::apply() {
  KravoScene *scene = m_sceneHandle->getScene();
  if (!scene || !scene->getProperties() || !getParameters()) return false;
  // Without the engine every drawing would come out empty.
  if (!VectorizerCore::engineAvailable()) return false;

  std::set<TXshLevel *> levels;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  const bool isCellSelection = getSelectedLevels(levels, r0, c0, r1, c1);
  if (c0 < 0) c0 = 0;
  if (levels.empty()) {
    RkGui::error(tr("The current selection is invalid."));
    return false;
  }
  // Counted for the whole run: the events it runs may take a level out of the cast.
  std::vector<TXshLevelP> held(levels.begin(), levels.end());

  m_progressDialog = new RkGui::ProgressDialog("", "Cancel", 0, 1, nullptr,
                                               Qt::Dialog | Qt::WindowTitleHint);
  m_progressDialog->setObjectName("vectorizerProgress");
  m_progressDialog->setWindowTitle("Convert To Vector...");
  m_progressDialog->setAttribute(Qt::WA_DeleteOnClose);
  m_progressDialog->setWindowModality(Qt::WindowModal);
  m_progressDialog->setFixedSize(200, 100);

  m_vectorizer = new Vectorizer;
  m_vectorizer->setParameters(*getParameters());
  connect(m_vectorizer, &Vectorizer::frameName, this, &VectorizerPopup::onFrameName,
          Qt::QueuedConnection);
  connect(m_vectorizer, &Vectorizer::frameDone, this, &VectorizerPopup::onFrameDone,
          Qt::QueuedConnection);
  connect(m_vectorizer, &Vectorizer::partialDone, this, &VectorizerPopup::onPartialDone,
          Qt::QueuedConnection);
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_vectorizer, &Vectorizer::cancel,
          Qt::DirectConnection);
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_vectorizer,
          &Vectorizer::transmitCancel, Qt::DirectConnection);
  connect(m_vectorizer, &QThread::finished, this, &VectorizerPopup::onFinished,
          Qt::QueuedConnection);

  int nextColumn = c1 + 1;
  std::set<int> newColumnIndices;
  bool sceneGone = false;
  const bool implicitHold = Preferences::instance()->isImplicitHoldEnabled();

  for (TXshLevel *level : levels) {
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl || !isLevelToConvert(sl)) {
      RkGui::error(tr("Cannot convert to vector the current selection.") +
                   QString::fromStdWString(level->getName()));
      continue;
    }
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    std::vector<TFrameId> fids;
    if (isCellSelection) {
      std::set<TFrameId> found;
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
          const TXshCell cell = xsh->getCell(r, c, true, true);
          if (cell.getSimpleLevel() == sl) found.insert(cell.getFrameId());
        }
      fids.assign(found.begin(), found.end());
    } else
      sl->getFids(fids);

    close();
    m_progressDialog->setMaximum(100 * int(fids.size()));
    m_progressDialog->setValue(0);
    m_currFrame = 0;

    m_vectorizer->setLevel(TXshSimpleLevelP(sl));
    m_vectorizer->setFids(fids);
    m_vectorizer->start(QThread::InheritPriority);
    m_progressDialog->show();

    while (!l_quitLoop) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    l_quitLoop = false;
    m_vectorizer->wait();
    // The events run meanwhile may have replaced the scene: nothing more is
    // placed, and nothing is recorded against a sheet that is gone.
    if (m_sceneHandle->getScene() != scene) {
      sceneGone = true;
      break;
    }

    m_vectorizer->addToCast();
    TXshSimpleLevelP vl = m_vectorizer->getVectorizedLevel();
    if (vl) {
      if (isCellSelection) {
        xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
        xsh->insertColumn(nextColumn, TXshColumn::eLevelType);
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) {
            const TXshCell cell = xsh->getCell(r, c, !implicitHold, true);
            if (cell.getSimpleLevel() != sl) continue;
            const int number = cell.getFrameId().getNumber() == TFrameId::NO_FRAME
                                   ? 1
                                   : cell.getFrameId().getNumber();
            for (const TFrameId &vf : vl->getFids())
              if (vf.getNumber() == number)
                xsh->setCell(r, nextColumn, TXshCell(TXshLevelP(vl.getPointer()), vf));
          }
        newColumnIndices.insert(nextColumn);
        ++nextColumn;
      } else {
        TXsheet *sceneXsh = scene->getXsheet();
        const int column  = sceneXsh->getFirstFreeColumnIndex();
        newColumnIndices.insert(column);
        sceneXsh->exposeLevel(0, column, vl.getPointer(), std::vector<TFrameId>(),
                              TFrameId(TFrameId::EMPTY_FRAME), TFrameId(TFrameId::EMPTY_FRAME),
                              -1, -1, -1, true);
      }
    }
    if (m_vectorizer->isCanceled()) break;
  }

  // Columns already placed stay after a cancel, so they get their undo entry too.
  if (!sceneGone && !newColumnIndices.empty())
    ColumnCmd::addConvertToVectorUndo(newColumnIndices);

  m_progressDialog->close();
  m_progressDialog = nullptr;
  delete m_vectorizer;
  m_vectorizer = nullptr;
  m_sceneHandle->notifyCastChange();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  return true;
}

namespace {
OpenPopupCommandHandler<VectorizerPopup> openVectorizerPopup("MI_ConvertToVectors");
}
