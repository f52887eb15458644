#include "exportlevelpopup.h"

#include "columnselection.h"
#include "filebrowserhooks.h"
#include "formatsettingspopups.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "checkbox.h"
#include "colorfield.h"
#include "dialogs.h"
#include "filenamecheck.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"
#include "progressdialog.h"
#include "separator.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "preferences.h"
#include "stage.h"
#include "tcamera.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tiio.h"
#include "tproperty.h"
#include "tsystem.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

TXshSimpleLevel *currentSimpleLevel() {
  return TApp::instance()->getCurrentLevel()->getSimpleLevel();
}

TColumnSelection *currentColumnSelection() {
  return dynamic_cast<TColumnSelection *>(
      TApp::instance()->getCurrentSelection()->getSelection());
}

// The simple level of the column's first occupied cell; null for an empty
// column or one that starts with another kind of level.
TXshSimpleLevel *firstSimpleLevel(TXsheet *xsh, int col) {
  int r0 = 0, r1 = -1;
  if (!xsh->getCellRange(col, r0, r1) || r1 < r0) return nullptr;
  return xsh->getCell(r0, col).getSimpleLevel();
}

bool isEmptyColumn(TXsheet *xsh, int col) {
  int r0 = 0, r1 = -1;
  return !xsh->getCellRange(col, r0, r1) || r1 < r0;
}

int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

RkGui::MeasuredDoubleLineEdit *measuredField(QWidget *parent, const std::string &measure,
                                             double minValue, double value) {
  auto *field = new RkGui::MeasuredDoubleLineEdit(parent);
  field->setMeasure(measure);
  field->setRange(minValue, DBL_MAX);
  field->setValue(value);
  return field;
}

QLabel *rightLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

class MultiExportProgressCB final : public IoCmd::ProgressCallbacks {
  QString m_processedName;
  RkGui::ProgressDialog m_pb;

public:
  MultiExportProgressCB() : m_pb("", QObject::tr("Cancel"), 0, 0) {
    m_pb.setObjectName("ExportLevelProgress");
    m_pb.show();
  }
  void setProcessedName(const QString &name) override { m_processedName = name; }
  void setRange(int, int max) override {
    m_pb.setMaximum(max);
    m_pb.setLabelText(QObject::tr("Exporting level of %1 frames in %2")
                          .arg(QString::number(m_pb.maximum()), m_processedName));
  }
  void setValue(int value) override { m_pb.setValue(value); }
  bool canceled() const override { return m_pb.wasCanceled(); }
};

// Previous / index / next over the frames of the current level, 1-based as shown.
class LevelFrameNavigator final : public QWidget {
  TFrameHandle *m_handle;
  RkGui::IntLineEdit *m_field;

  int lastIndex() const {
    TXshSimpleLevel *sl = currentSimpleLevel();
    return sl ? std::max(0, sl->getFrameCount() - 1) : 0;
  }
  void go(int index) {
    index = std::max(0, std::min(index, lastIndex()));
    if (index != m_handle->getFrameIndex()) m_handle->setFrameIndex(index);
    m_field->setValue(index + 1);
  }

public:
  LevelFrameNavigator(TFrameHandle *handle, QWidget *parent) : QWidget(parent), m_handle(handle) {
    setObjectName("ExportLevelFrameNavigator");
    auto *prev = new QToolButton(this);
    prev->setArrowType(Qt::LeftArrow);
    auto *next = new QToolButton(this);
    next->setArrowType(Qt::RightArrow);
    m_field = new RkGui::IntLineEdit(this, 1, 1);
    m_field->setFixedWidth(50);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(prev);
    layout->addWidget(m_field);
    layout->addWidget(next);
    setFixedHeight(22);
    connect(prev, &QToolButton::clicked, this, [this] { go(m_handle->getFrameIndex() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { go(m_handle->getFrameIndex() + 1); });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { go(m_field->getValue() - 1); });
    connect(m_handle, &TFrameHandle::frameSwitched, this,
            [this] { m_field->setValue(m_handle->getFrameIndex() + 1); });
  }
};

}  // namespace

// ---------------------------------------------------------------- options panel

ExportLevelOptionsPanel::ExportLevelOptionsPanel(QWidget *parent) : QFrame(parent) {
  setObjectName("ExportLevelOptions");
  m_bgColorField = new RkGui::ColorField(this, false, TPixel32::White, 35, false);
  m_bgColorField->setObjectName("ExportLevelBgColor");
  m_noAntialias = new QCheckBox(tr("No Antialias"), this);
  m_noAntialias->setObjectName("ExportLevelNoAntialias");
  m_pliOptions = new QWidget(this);
  m_pliOptions->setObjectName("ExportLevelVectorOptions");

  m_widthFld  = measuredField(m_pliOptions, "length", 0, 0);
  m_heightFld = measuredField(m_pliOptions, "length", 0, 0);
  m_hResFld   = new RkGui::IntLineEdit(m_pliOptions, 0, 0, INT_MAX);
  m_vResFld   = new RkGui::IntLineEdit(m_pliOptions, 0, 0, INT_MAX);
  m_resScale  = measuredField(m_pliOptions, "percentage", 0, 1);
  for (QLineEdit *field :
       std::initializer_list<QLineEdit *>{m_widthFld, m_heightFld, m_hResFld, m_vResFld, m_resScale})
    field->setFixedSize(50, 20);
  m_widthFld->setObjectName("ExportLevelWidth");
  m_heightFld->setObjectName("ExportLevelHeight");
  m_hResFld->setObjectName("ExportLevelHRes");
  m_vResFld->setObjectName("ExportLevelVRes");
  m_resScale->setObjectName("ExportLevelScale");
  m_widthLabel  = rightLabel(tr("Width: "), m_pliOptions);
  m_heightLabel = rightLabel(tr("Height: "), m_pliOptions);
  m_dpiLabel    = new QLabel(m_pliOptions);
  m_dpiLabel->setObjectName("ExportLevelDpi");

  m_thicknessTransformMode = new QComboBox(m_pliOptions);
  m_thicknessTransformMode->setObjectName("ExportLevelThicknessMode");
  m_thicknessTransformMode->addItems(
      {tr("Scale Thickness"), tr("Add Thickness"), tr("Constant Thickness")});
  m_fromThicknessScale        = measuredField(m_pliOptions, "percentage", 0, 1);
  m_fromThicknessDisplacement = measuredField(m_pliOptions, "length", -DBL_MAX, 0);
  m_toThicknessScale          = measuredField(m_pliOptions, "percentage", 0, 1);
  m_toThicknessDisplacement   = measuredField(m_pliOptions, "length", -DBL_MAX, 0);
  m_fromThicknessScale->setObjectName("ExportLevelFromScale");
  m_fromThicknessDisplacement->setObjectName("ExportLevelFromDisplacement");
  m_toThicknessScale->setObjectName("ExportLevelToScale");
  m_toThicknessDisplacement->setObjectName("ExportLevelToDisplacement");

  auto *layout = new QGridLayout(this);
  layout->setColumnMinimumWidth(0, 50);
  layout->setColumnStretch(3, 1);
  layout->addWidget(rightLabel(tr("Background Color:"), this), 0, 0);
  layout->addWidget(m_bgColorField, 0, 1, 1, 3);
  layout->addWidget(m_noAntialias, 1, 1, 1, 3);
  layout->addWidget(m_pliOptions, 2, 0, 1, 4);
  layout->setRowStretch(3, 1);

  auto *pliLayout = new QGridLayout(m_pliOptions);
  pliLayout->setContentsMargins(0, 0, 0, 0);
  pliLayout->setColumnMinimumWidth(0, 50);
  pliLayout->setColumnStretch(3, 1);
  pliLayout->addWidget(new RkGui::Separator(tr("Vectors Export Box"), m_pliOptions), 0, 0, 1, 4);
  auto *boxGrid = new QGridLayout();
  boxGrid->addWidget(m_widthLabel, 0, 0);
  boxGrid->addWidget(m_widthFld, 0, 1, Qt::AlignLeft);
  boxGrid->addWidget(m_heightLabel, 0, 2);
  boxGrid->addWidget(m_heightFld, 0, 3, Qt::AlignLeft);
  boxGrid->addWidget(m_dpiLabel, 0, 4);
  boxGrid->addWidget(rightLabel(tr("H Resolution:"), m_pliOptions), 1, 0);
  boxGrid->addWidget(m_hResFld, 1, 1, Qt::AlignLeft);
  boxGrid->addWidget(rightLabel(tr("V Resolution:"), m_pliOptions), 1, 2);
  boxGrid->addWidget(m_vResFld, 1, 3, Qt::AlignLeft);
  boxGrid->addWidget(rightLabel(tr("Scale:"), m_pliOptions), 1, 4);
  boxGrid->addWidget(m_resScale, 1, 5, Qt::AlignLeft);
  pliLayout->addLayout(boxGrid, 1, 0, 1, 4);
  pliLayout->addWidget(new RkGui::Separator(tr("Vectors Thickness"), m_pliOptions), 2, 0, 1, 4);
  auto *thickGrid = new QGridLayout();
  thickGrid->addWidget(rightLabel(tr("Mode:"), m_pliOptions), 0, 0);
  thickGrid->addWidget(m_thicknessTransformMode, 0, 1, 1, 3);
  thickGrid->addWidget(rightLabel(tr("Start:"), m_pliOptions), 1, 0);
  thickGrid->addWidget(m_fromThicknessScale, 1, 1);
  thickGrid->addWidget(m_fromThicknessDisplacement, 1, 2);
  thickGrid->addWidget(rightLabel(tr("End:"), m_pliOptions), 1, 3);
  thickGrid->addWidget(m_toThicknessScale, 1, 4);
  thickGrid->addWidget(m_toThicknessDisplacement, 1, 5);
  pliLayout->addLayout(thickGrid, 3, 0, 1, 4);

  onThicknessTransformModeChanged();

  connect(m_bgColorField, &RkGui::ColorField::colorChanged, this,
          &ExportLevelOptionsPanel::optionsChanged);
  connect(m_noAntialias, &QCheckBox::clicked, this, &ExportLevelOptionsPanel::optionsChanged);
  connect(m_thicknessTransformMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ExportLevelOptionsPanel::optionsChanged);
  for (RkGui::MeasuredDoubleLineEdit *field : {m_fromThicknessScale, m_fromThicknessDisplacement,
                                               m_toThicknessScale, m_toThicknessDisplacement})
    connect(field, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
            &ExportLevelOptionsPanel::optionsChanged);
  // Queued: the resolution the edit recomputes is in place when the preview asks.
  connect(m_widthFld, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
          &ExportLevelOptionsPanel::optionsChanged, Qt::QueuedConnection);
  connect(m_heightFld, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
          &ExportLevelOptionsPanel::optionsChanged, Qt::QueuedConnection);

  connect(m_widthFld, &QLineEdit::editingFinished, this, &ExportLevelOptionsPanel::updateXRes);
  connect(m_heightFld, &QLineEdit::editingFinished, this, &ExportLevelOptionsPanel::updateYRes);
  connect(m_hResFld, &QLineEdit::editingFinished, this, &ExportLevelOptionsPanel::updateYRes);
  connect(m_vResFld, &QLineEdit::editingFinished, this, &ExportLevelOptionsPanel::updateXRes);
  connect(m_resScale, &QLineEdit::editingFinished, this, &ExportLevelOptionsPanel::scaleRes);
  connect(m_thicknessTransformMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ExportLevelOptionsPanel::onThicknessTransformModeChanged);

  updateCameraDefault();
}

void ExportLevelOptionsPanel::updateXRes() {
  const double h = m_heightFld->getValue();
  const int res  = roundHalfAway(m_widthFld->getValue() * (h > 0 ? m_vResFld->getValue() / h : 0));
  if (res == m_hResFld->getValue()) return;
  m_hResFld->setValue(res);
  updateDpi();
  emit optionsChanged();
}

void ExportLevelOptionsPanel::updateYRes() {
  const double w = m_widthFld->getValue();
  const int res  = roundHalfAway(m_heightFld->getValue() * (w > 0 ? m_hResFld->getValue() / w : 0));
  if (res == m_vResFld->getValue()) return;
  m_vResFld->setValue(res);
  updateDpi();
  emit optionsChanged();
}

void ExportLevelOptionsPanel::updateDpi() {
  const double w   = m_widthFld->getValue();
  const double dpi = w > 0 ? m_hResFld->getValue() / w : 0;
  m_dpiLabel->setText(tr("DPI: ") + QString::number(dpi, 'g', 4));
}

void ExportLevelOptionsPanel::scaleRes() {
  m_hResFld->setValue(roundHalfAway(m_hResFld->getValue() * m_resScale->getValue()));
  m_resScale->setValue(1);
  updateYRes();
}

void ExportLevelOptionsPanel::updateCameraDefault() {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  TStageObject *cameraObject =
      xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId());
  const TCamera *camera = cameraObject ? cameraObject->getCamera() : nullptr;
  if (!camera) return;
  m_widthFld->setValue(camera->getSize().lx);
  m_heightFld->setValue(camera->getSize().ly);
  m_hResFld->setValue(camera->getRes().lx);
  m_vResFld->setValue(camera->getRes().ly);
  updateYRes();
}

void ExportLevelOptionsPanel::onThicknessTransformModeChanged() {
  const bool scaleMode = m_thicknessTransformMode->currentIndex() == 0;
  m_fromThicknessScale->setVisible(scaleMode);
  m_toThicknessScale->setVisible(scaleMode);
  m_fromThicknessDisplacement->setVisible(!scaleMode);
  m_toThicknessDisplacement->setVisible(!scaleMode);
}

void ExportLevelOptionsPanel::updateOnSelection() {
  bool enabled              = false;
  TColumnSelection *columns = currentColumnSelection();
  TXsheet *xsh              = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (columns && xsh && columns->getIndices().size() > 1) {
    for (int col : columns->getIndices()) {
      TXshSimpleLevel *sl = firstSimpleLevel(xsh, col);
      if (sl && sl->getType() == PLI_XSHLEVEL) {
        enabled = true;
        break;
      }
    }
  } else if (TXshSimpleLevel *sl = currentSimpleLevel()) {
    enabled = sl->getType() != KVX_XSHLEVEL && sl->getType() != OVL_XSHLEVEL;
  }
  m_pliOptions->setEnabled(enabled);
}

void ExportLevelOptionsPanel::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  updateCameraDefault();
  updateOnSelection();
}

IoCmd::ExportLevelOptions ExportLevelOptionsPanel::getOptions() const {
  IoCmd::ExportLevelOptions opts;
  TPixel32 color = m_bgColorField->getColor();
  const unsigned m = color.m;
  auto premultiply = [m](unsigned char c) {
    return static_cast<unsigned char>((c * m * 65793u + 8388608u) >> 24);
  };
  color.r        = premultiply(color.r);
  color.g        = premultiply(color.g);
  color.b        = premultiply(color.b);
  opts.m_bgColor = color;

  opts.m_noAntialias = m_noAntialias->isChecked();
  opts.m_camera.setSize(TDimensionD(m_widthFld->getValue(), m_heightFld->getValue()), false,
                        false);
  opts.m_camera.setRes(TDimension(m_hResFld->getValue(), m_vResFld->getValue()));

  double(&t)[2][2] = opts.m_thicknessTransform;
  switch (m_thicknessTransformMode->currentIndex()) {
  case 0:
    t[0][0] = 0, t[0][1] = m_fromThicknessScale->getValue();
    t[1][0] = 0, t[1][1] = m_toThicknessScale->getValue();
    break;
  case 1:
    t[0][0] = m_fromThicknessDisplacement->getValue() * Stage::inch, t[0][1] = 1;
    t[1][0] = m_toThicknessDisplacement->getValue() * Stage::inch, t[1][1] = 1;
    break;
  default:
    t[0][0] = m_fromThicknessDisplacement->getValue() * Stage::inch, t[0][1] = 0;
    t[1][0] = m_toThicknessDisplacement->getValue() * Stage::inch, t[1][1] = 0;
    break;
  }
  return opts;
}

// ---------------------------------------------------------------- swatch

bool ExportLevelPopup::Swatch::ShortcutZoomer::setActualPixelSize() {
  m_swatch->setActualPixelSize();
  return true;
}

ExportLevelPopup::Swatch::Swatch(QWidget *parent) : PlaneViewer(parent), m_zoomer(this) {
  setObjectName("ExportLevelPreview");
}

ExportLevelPopup::Swatch::~Swatch() = default;

void ExportLevelPopup::Swatch::showEvent(QShowEvent *event) {
  PlaneViewer::showEvent(event);
  const Preferences *prefs = Preferences::instance();
  const QColor c1 = prefs->getColorValue(PreferencesItemId::chessboardColor1);
  const QColor c2 = prefs->getColorValue(PreferencesItemId::chessboardColor2);
  setBgColor(TPixel32(c1.red(), c1.green(), c1.blue()), TPixel32(c2.red(), c2.green(), c2.blue()));
}

void ExportLevelPopup::Swatch::paintGL() {
  drawBackground();
  if (!m_img) return;
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  pushGLWorldCoordinates();
  if (TRasterImageP ri = m_img)
    draw(ri->getRaster());
  else if (TKravoImageP ti = m_img)
    draw(ti->getRaster(), ti->getPalette());
  popGLWorldCoordinates();
  glPopAttrib();
}

void ExportLevelPopup::Swatch::keyPressEvent(QKeyEvent *event) {
  if (!m_zoomer.exec(event)) PlaneViewer::keyPressEvent(event);
}

void ExportLevelPopup::Swatch::setActualPixelSize() {
  double dpix = 0, dpiy = 0;
  if (TRasterImageP ri = m_img)
    ri->getDpi(dpix, dpiy);
  else if (TKravoImageP ti = m_img)
    ti->getDpi(dpix, dpiy);
  if (dpix == 0 || dpiy == 0) dpix = Stage::inch;
  const double target = dpix / Stage::inch;
  const double ratio  = devicePixelRatioF();
  zoomView(target / zoom(), TPointD(width() * ratio / 2, height() * ratio / 2));
  update();
}

// ---------------------------------------------------------------- dialog

ExportLevelPopup::ExportLevelPopup()
    : FileBrowserPopup(tr("Export Level"), CUSTOM_LAYOUT, QString()) {
  setObjectName("ExportLevelPopup");
  setOkText(tr("Export"));
  m_browser->enableGlobalSelection(false);

  m_tabBar = new QTabBar(this);
  m_tabBar->setObjectName("ExportLevelTabBar");
  m_tabBar->addTab(tr("File Browser"));
  m_tabBar->addTab(tr("Export Options"));
  m_tabBar->setDrawBase(false);
  m_tabBar->setExpanding(false);

  auto *stack = new QStackedWidget(this);
  stack->addWidget(m_browser);

  auto *optionsPage = new QWidget(this);
  auto *splitter    = new QSplitter(Qt::Vertical, optionsPage);
  auto *scroll      = new QScrollArea(splitter);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(450);
  m_exportOptions = new ExportOptions(scroll);
  scroll->setWidget(m_exportOptions);
  m_swatch = new Swatch(splitter);
  m_swatch->setMinimumHeight(150);
  m_swatch->setFocusPolicy(Qt::WheelFocus);
  splitter->addWidget(scroll);
  splitter->addWidget(m_swatch);
  splitter->setStretchFactor(0, 1);
  m_levelFrameIndexHandle.setFrame(0);
  m_frameNavigator = new LevelFrameNavigator(&m_levelFrameIndexHandle, optionsPage);
  auto *optionsLayout = new QVBoxLayout(optionsPage);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->addWidget(splitter, 1);
  optionsLayout->addWidget(m_frameNavigator, 0, Qt::AlignHCenter);
  stack->addWidget(optionsPage);

  m_format = new QComboBox(this);
  m_format->setObjectName("ExportLevelFormat");
  QStringList formats{"tga", "tif", "png", "jpg", "bmp"};
  formats.sort(Qt::CaseSensitive);
  m_format->addItems(formats);
  m_format->setFixedHeight(20);
  m_retas = new RkGui::CheckBox(tr("Retas Compliant"), this);
  m_retas->setObjectName("ExportLevelRetas");
  m_retas->setMinimumHeight(20);
  m_formatOptions = new QPushButton(tr("Options"), this);
  m_formatOptions->setObjectName("ExportLevelFormatOptions");
  m_formatOptions->setMinimumSize(60, 25);
  auto *formatLabel = new QLabel(tr("Format:"), this);
  formatLabel->setFixedHeight(20);

  auto *mainLayout = new QVBoxLayout();
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->addSpacing(6);
  mainLayout->addWidget(m_tabBar);
  mainLayout->addWidget(stack, 1);
  auto *bottom = new QHBoxLayout();
  bottom->setContentsMargins(5, 5, 5, 5);
  bottom->setSpacing(3);
  bottom->addWidget(m_nameFieldLabel);
  bottom->addWidget(m_nameField, 1);
  bottom->addWidget(formatLabel);
  bottom->addWidget(m_format);
  bottom->addWidget(m_retas);
  bottom->addWidget(m_formatOptions);
  bottom->addWidget(m_okButton);
  bottom->addWidget(m_cancelButton);
  mainLayout->addLayout(bottom);
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->addLayout(mainLayout);

  connect(m_tabBar, &QTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);
  connect(m_format, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
          &ExportLevelPopup::onformatChanged);
  connect(m_retas, &QCheckBox::stateChanged, this, &ExportLevelPopup::onRetas);
  connect(m_formatOptions, &QPushButton::clicked, this, &ExportLevelPopup::onOptionsClicked);
  connect(&m_levelFrameIndexHandle, &TFrameHandle::frameSwitched, this,
          &ExportLevelPopup::updatePreview);
  connect(m_exportOptions, &ExportOptions::optionsChanged, this,
          &ExportLevelPopup::updatePreview);
  checkAlpha();
}

ExportLevelPopup::~ExportLevelPopup() {
  for (auto &entry : m_formatProperties) delete entry.second;
}

TPropertyGroup *ExportLevelPopup::getFormatProperties(const std::string &ext) {
  auto it = m_formatProperties.find(ext);
  if (it != m_formatProperties.end()) return it->second;
  TPropertyGroup *props = Tiio::makeWriterProperties(ext);
  m_formatProperties[ext] = props;
  return props;
}

IoCmd::ExportLevelOptions ExportLevelPopup::getOptions(const std::string &ext) {
  IoCmd::ExportLevelOptions opts = m_exportOptions->getOptions();
  opts.m_props                   = getFormatProperties(ext);
  opts.m_forRetas                = m_retas->isChecked();
  if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
    opts.m_formatTemplateFId = scene->getProperties()->formatTemplateFIdForInput();
  return opts;
}

void ExportLevelPopup::setVisible(bool visible) {
  if (visible && !isVisible())
    m_heldSelection = TApp::instance()->getCurrentSelection()->getSelection();
  FileBrowserPopup::setVisible(visible);
}

void ExportLevelPopup::showEvent(QShowEvent *event) {
  const bool pixelsOnly = Preferences::instance()->getBoolValue(PreferencesItemId::pixelsOnly);
  for (QWidget *w : std::initializer_list<QWidget *>{
           m_exportOptions->m_widthFld, m_exportOptions->m_heightFld, m_exportOptions->m_widthLabel,
           m_exportOptions->m_heightLabel, m_exportOptions->m_dpiLabel})
    w->setVisible(!pixelsOnly);

  // The file dialog put the selection aside; the columns picked in the sheet
  // stay the ones this dialog exports.
  TSelectionHandle *selection = TApp::instance()->getCurrentSelection();
  if (selection->getSelection() != m_heldSelection) selection->setSelection(m_heldSelection);

  updateOnSelection();
  updatePreview();
  TXshLevelHandle *level = TApp::instance()->getCurrentLevel();
  connect(selection, &TSelectionHandle::selectionChanged, this,
          &ExportLevelPopup::updateOnSelection, Qt::UniqueConnection);
  connect(level, &TXshLevelHandle::xshLevelSwitched, this, &ExportLevelPopup::updatePreview,
          Qt::UniqueConnection);
  connect(level, &TXshLevelHandle::xshLevelChanged, this, &ExportLevelPopup::updatePreview,
          Qt::UniqueConnection);
  FileBrowserPopup::showEvent(event);
}

void ExportLevelPopup::hideEvent(QHideEvent *event) {
  disconnect(TApp::instance()->getCurrentSelection(), nullptr, this, nullptr);
  disconnect(TApp::instance()->getCurrentLevel(), nullptr, this, nullptr);
  m_swatch->setImage(TImageP());
  FileBrowserPopup::hideEvent(event);
}

void ExportLevelPopup::initFolder() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  TFilePath folder = currentDrawingsFolder();
  if (folder.isEmpty() || !TSystem::doesExistFileOrLevel(folder))
    folder = TProjectManager::instance()->getCurrentProjectPath().getParentDir();
  if (!folder.isEmpty()) setFolder(folder);
}

void ExportLevelPopup::updateOnSelection() {
  TXsheet *xsh              = TApp::instance()->getCurrentXsheet()->getXsheet();
  TColumnSelection *columns = currentColumnSelection();
  bool allPlis              = false;
  if (columns && xsh) {
    const std::set<int> &indices = columns->getIndices();
    m_nameField->setEnabled(indices.size() <= 1);
    if (!indices.empty()) {
      allPlis = true;
      for (int col : indices) {
        if (isEmptyColumn(xsh, col)) continue;
        TXshSimpleLevel *sl = firstSimpleLevel(xsh, col);
        if (!sl || sl->getType() != PLI_XSHLEVEL) {
          allPlis = false;
          break;
        }
      }
    } else {
      TXshSimpleLevel *sl = currentSimpleLevel();
      allPlis             = sl && sl->getType() == PLI_XSHLEVEL;
    }
  } else {
    m_nameField->setEnabled(true);
    TXshSimpleLevel *sl = currentSimpleLevel();
    allPlis             = sl && sl->getType() == PLI_XSHLEVEL;
  }
  const int wbn = m_format->findText("wbn");
  if (allPlis && wbn < 0)
    m_format->addItem("wbn");
  else if (!allPlis && wbn >= 0)
    m_format->removeItem(wbn);
  m_exportOptions->updateOnSelection();
}

void ExportLevelPopup::onformatChanged(const QString &) { checkAlpha(); }

void ExportLevelPopup::checkAlpha() {
  const std::string ext = m_format->currentText().toStdString();
  if (ext == "bmp" || ext == "jpg") {
    m_exportOptions->m_bgColorField->setAlphaActive(false);
    return;
  }
  TPropertyGroup *props = getFormatProperties(ext);
  if (!props) return;
  bool alpha = false;
  for (int i = 0; i < props->getPropertyCount(); ++i) {
    TProperty *p = props->getProperty(i);
    if (p->getName() == "Bits Per Pixel") {
      const QString value = QString::fromStdString(p->getValueAsString());
      alpha               = value.contains("32") || value.contains("64");
      break;
    }
    if (p->getName() == "Alpha Channel") {
      alpha = QString::fromStdString(p->getValueAsString()) == "1";
      break;
    }
  }
  m_exportOptions->m_bgColorField->setAlphaActive(alpha);
}

void ExportLevelPopup::updatePreview() {
  TXshSimpleLevel *sl = currentSimpleLevel();
  const std::string ext = m_format->currentText().toStdString();
  TImageP img;
  if (sl) {
    const IoCmd::ExportLevelOptions opts = getOptions(ext);
    const TFrameId fid = sl->index2fid(std::max(0, m_levelFrameIndexHandle.getFrameIndex()));
    img                = IoCmd::exportedImage(ext, *sl, fid, opts);
  }
  m_swatch->setImage(img);
  m_okButton->setEnabled(bool(img));
  m_swatch->update();
}

void ExportLevelPopup::onRetas(int state) {
  if (state == Qt::Checked) {
    m_format->setCurrentText("tga");
    m_format->setEnabled(false);
  } else {
    m_format->setEnabled(true);
  }
}

void ExportLevelPopup::onOptionsClicked() {
  const std::string ext = m_format->currentText().toStdString();
  TPropertyGroup *props = getFormatProperties(ext);
  TFrameId *tmpl        = nullptr;
  KravoScene *scene     = TApp::instance()->getCurrentScene()->getScene();
  if (!m_retas->isChecked() && scene)
    tmpl = &scene->getProperties()->formatTemplateFIdForInput();
  setModal(false);
  if (openFormatSettingsPopup(this, ext, props, tmpl, true, m_browser->getFolder())) checkAlpha();
}

bool ExportLevelPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath fp             = *m_selectedPaths.begin();
  const std::string ext          = m_format->currentText().toStdString();
  const IoCmd::ExportLevelOptions opts = getOptions(ext);
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFrameId fid = scene ? scene->getProperties()->formatTemplateFIdForInput() : TFrameId();

  TColumnSelection *columns = currentColumnSelection();
  TXsheet *xsh              = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (columns && xsh && columns->getIndices().size() >= 2) {
    const TFilePath base =
        (m_browser->getFolder() + TFilePath("a")).withType(ext).withFrame(
            fid, TFrameId::USE_CURRENT_FORMAT);
    IoCmd::MultiExportOverwriteCB overwrite;
    MultiExportProgressCB progress;
    return IoCmd::exportColumnLevels(base, xsh, columns->getIndices(), opts, &overwrite,
                                     &progress);
  }

  const QString name = QString::fromStdWString(fp.getWideName());
  if (!isValidFileName(name)) {
    RkGui::error(
        tr("The file name cannot be empty or contain any of the following characters:\n \\ / : * ? \"  |"));
    return false;
  }
  if (isReservedFileName_message(name)) return false;
  return IoCmd::exportLevel(fp.withType(ext).withFrame(fid, TFrameId::USE_CURRENT_FORMAT),
                            nullptr, opts);
}

// ---------------------------------------------------------------- several levels

namespace IoCmd {

bool MultiExportOverwriteCB::overwriteRequest(const TFilePath &fp) {
  if (m_yesToAll) return true;
  if (m_stopped) return false;
  const int ret = RkGui::MsgBox(QObject::tr("Warning: file %1 already exists.").arg(toQString(fp)),
                                QObject::tr("Continue Exporting"), QObject::tr("Continue to All"),
                                QObject::tr("Stop Exporting"), 0);
  m_yesToAll = ret == 2;
  m_stopped  = ret == 3 || ret == 0;
  return !m_stopped;
}

bool exportColumnLevels(const TFilePath &basePath, TXsheet *xsh, const std::set<int> &columns,
                        const ExportLevelOptions &opts, OverwriteCallbacks *overwriteCB,
                        ProgressCallbacks *progressCB) {
  // Nothing written, a cancel or a failure is not a success.
  bool exported = false;
  for (int col : columns) {
    if (progressCB->canceled()) return false;
    TXshSimpleLevel *sl = firstSimpleLevel(xsh, col);
    if (!sl) continue;
    if (!exportLevel(basePath.withName(sl->getName()), sl, opts, overwriteCB, progressCB))
      return false;
    exported = true;
  }
  return exported && !progressCB->canceled();
}

}  // namespace IoCmd

void installExportLevelPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<ExportLevelPopup>("MI_ExportLevel");
  (void)handler;
}
