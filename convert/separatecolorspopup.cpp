#include "separatecolorspopup.h"

#include "separationrun.h"

#include "colorfield.h"
#include "commandmanager.h"
#include "doublefield.h"
#include "filebrowser.h"
#include "filefield.h"
#include "genericfilepopups.h"
#include "imageutils.h"
#include "intfield.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "progressdialog.h"
#include "tapp.h"
#include "texception.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsystem.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QStringList kFormats = {"png", "tif"};

OpenPopupCommandHandler<SeparateColorsPopup> openSeparateColorsPopup("MI_SeparateColors");

TLevelP readLevelInfo(const TFilePath &path) {
  try {
    TLevelReaderP reader(path);
    if (reader)
      if (TLevelP level = reader->loadInfo()) return level;
  } catch (...) {
    // An unreadable level contributes no frames.
  }
  return TLevelP(new TLevel);
}

TFilePath settingsPathOf(const TFilePath &source) {
  return source.withNoFrame().withType("sep");
}

QPushButton *checkable(const QString &text, bool on, QWidget *parent) {
  QPushButton *button = new QPushButton(text, parent);
  button->setCheckable(true);
  button->setChecked(on);
  return button;
}

QIcon filledIcon(const QColor &color, bool disc) {
  QPixmap pixmap(13, 13);
  pixmap.fill(disc ? Qt::black : color);
  if (disc) {
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(3, 3, 7, 7));
  }
  return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------------------

SeparateSwatch::SeparateSwatch(QWidget *parent) : QWidget(parent) {
  setObjectName("SeparateSwatch");
  setMinimumSize(200, 150);
}

void SeparateSwatch::setRaster(const TRaster32P &org, const TRaster32P &main,
                               const TRaster32P &sub1, const TRaster32P &sub2,
                               const TRaster32P &sub3) {
  m_rasters[0] = org, m_rasters[1] = main, m_rasters[2] = sub1, m_rasters[3] = sub2;
  m_rasters[4] = sub3;
  update();
}

void SeparateSwatch::setTranspColors(const TPixel32 &main, const TPixel32 &sub1,
                                     const TPixel32 &sub2, const TPixel32 &sub3,
                                     bool showAlpha) {
  m_colors[0] = main, m_colors[1] = sub1, m_colors[2] = sub2, m_colors[3] = sub3;
  m_transparentOnBlack = showAlpha;
  update();
}

void SeparateSwatch::showSub3Swatch(bool show) {
  m_showSub3 = show;
  update();
}

QImage SeparateSwatch::toImage(const TRaster32P &raster) {
  if (!raster) return QImage();
  QImage image(raster->getLx(), raster->getLy(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < raster->getLy(); ++y) {
    const TPixel32 *row = raster->pixels(raster->getLy() - 1 - y);
    QRgb *dst           = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < raster->getLx(); ++x)
      dst[x] = qRgba(row[x].r, row[x].g, row[x].b, row[x].m);
  }
  return image;
}

QRect SeparateSwatch::paneRect(int pane) const {
  const int columns = paneCount() == 5 ? 3 : 2;
  const int w = width() / columns, h = height() / 2;
  return QRect((pane % columns) * w, (pane / columns) * h, w - 2, h - 2);
}

int SeparateSwatch::paneAt(const QPoint &pos) const {
  for (int i = 0; i < paneCount(); ++i)
    if (paneRect(i).contains(pos)) return i;
  return -1;
}

double SeparateSwatch::fitZoom() const {
  const TRaster32P &main = m_rasters[1];
  const QRect pane       = paneRect(0);
  if (!main || main->getLx() <= 0 || main->getLy() <= 0) return 0;
  return std::min(double(pane.width()) / main->getLx(), double(pane.height()) / main->getLy());
}

bool SeparateSwatch::canNavigate() const {
  const QRect pane = paneRect(0);
  return m_rasters[1] && pane.width() > 0 && pane.height() > 0;
}

QPointF SeparateSwatch::imagePointAt(const QPoint &pos) const {
  const int pane = paneAt(pos);
  if (pane < 0 || !m_rasters[1]) return QPointF();
  const QPointF centre = QRectF(paneRect(pane)).center();
  const QPointF half(m_rasters[1]->getLx() / 2.0, m_rasters[1]->getLy() / 2.0);
  return (QPointF(pos) - centre - m_pan) / m_zoom + half;
}

double SeparateSwatch::steppedZoom(double z, bool in) {
  static const double factors[] = {0.001, 0.002, 0.003, 0.004, 0.005, 0.007, 0.01,  0.015, 0.02,
                                   0.03,  0.04,  0.05,  0.0625, 0.0833, 0.125, 0.167, 0.25, 0.333,
                                   0.5,   0.667, 1,     2,     3,     4,     5,     6,     7,
                                   8,     12,    16,    24,    32,    40};
  const int count  = int(sizeof(factors) / sizeof(factors[0]));
  const double eps = 0.00001;
  if (in && (z > 40 || std::abs(z - 40) < eps)) return z;
  if (!in && (z < 0.001 || std::abs(z - 0.001) < eps)) return z;
  for (double f : factors)
    if (std::abs(z - f) < eps) z = f;
  if (in && z < 0.001) return 0.001;
  if (!in && z > 40) return 40;
  for (int i = 0; i + 1 < count; ++i) {
    if (factors[i] > z || z > factors[i + 1]) continue;
    if (in) return z == factors[i + 1] ? factors[std::min(i + 2, count - 1)] : factors[i + 1];
    return z == factors[i] ? factors[std::max(i - 1, 0)] : factors[i];
  }
  return z;
}

void SeparateSwatch::zoomAround(int pane, const QPointF &anchor, double factor) {
  // The point under anchor, relative to its pane's centre, stays put; every
  // pane shares the same offset from its own centre.
  const QPointF rel = anchor - QRectF(paneRect(pane)).center();
  m_pan             = rel - (rel - m_pan) * factor;
  m_zoom *= factor;
  update();
}

void SeparateSwatch::mousePressEvent(QMouseEvent *event) {
  m_pos     = event->pos();
  m_panning = canNavigate();
  event->ignore();
}

void SeparateSwatch::mouseMoveEvent(QMouseEvent *event) {
  if (!m_panning) return;
  const QPoint delta = event->pos() - m_pos;
  if (delta.isNull()) return;
  m_pan += delta;
  m_pos = event->pos();
  repaint();
}

void SeparateSwatch::mouseReleaseEvent(QMouseEvent *) {
  m_panning = false;
  update();
}

void SeparateSwatch::wheelEvent(QWheelEvent *event) {
  const int pane = paneAt(event->pos());
  if (!canNavigate() || pane < 0) return;
  const double f = std::exp(event->angleDelta().y() > 0 ? 0.12 : -0.12);
  if (f < 1 && m_zoom < fitZoom()) return;
  if (f > 1 && m_zoom * m_zoom > 1200) return;
  zoomAround(pane, event->posF(), f);
}

void SeparateSwatch::keyPressEvent(QKeyEvent *event) {
  if (!canNavigate()) return;
  auto shortcutText = [](const char *id) {
    QAction *action = CommandManager::instance()->getAction(id);
    return action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
  };
  const QString text = event->text();
  const int key      = event->key();
  const QString inText = shortcutText("T_Zoomin"), outText = shortcutText("T_Zoomout");
  auto matches = [&text](const QString &shortcut) {
    return !shortcut.isEmpty() && text.compare(shortcut, Qt::CaseInsensitive) == 0;
  };
  const bool isIn  = key == Qt::Key_Plus || matches(inText);
  const bool isOut = key == Qt::Key_Minus || key == Qt::Key_0 || matches(outText);
  if (!isIn && !isOut) {
    QWidget::keyPressEvent(event);
    return;
  }
  const double target = key == Qt::Key_0 && !isIn ? 1.0 : steppedZoom(m_zoom, isIn);
  if (isIn && target > 40) return;
  if (!isIn && target < fitZoom()) return;
  // Every pane keeps its centre: the shared offset only scales.
  zoomAround(0, QRectF(paneRect(0)).center(), target / m_zoom);
}

void SeparateSwatch::enterEvent(QEvent *) { setFocus(Qt::OtherFocusReason); }

void SeparateSwatch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const TPixel32 darkGrey(64, 64, 64, 255);
  auto background = [&](int pane) {
    if (pane == 0) return darkGrey;
    if (m_transparentOnBlack) return TPixel32::Black;
    // Light pen colours show over dark grey, the others over white.
    const TPixel32 &line = m_colors[pane - 1];
    double h, l, sat;
    rgb2hls(line.r / 255.0, line.g / 255.0, line.b / 255.0, &h, &l, &sat);
    return l < 0.8 ? TPixel32::White : darkGrey;
  };
  const TRaster32P &main = m_rasters[1];
  for (int i = 0; i < paneCount(); ++i) {
    const QRect pane = paneRect(i);
    if (!main) {
      p.fillRect(pane, QColor(200, 200, 200));
      continue;
    }
    const TPixel32 bg = background(i);
    p.fillRect(pane, QColor(bg.r, bg.g, bg.b));
    const QImage image = toImage(m_rasters[i]);
    if (image.isNull()) continue;
    p.save();
    p.setClipRect(pane);
    p.translate(QRectF(pane).center() + m_pan);
    p.scale(m_zoom, m_zoom);
    p.translate(-main->getLx() / 2.0, -main->getLy() / 2.0);
    p.drawImage(QPointF(0, 0), image);
    p.restore();
  }
}

// ---------------------------------------------------------------------------

SeparateColorsPopup::SeparateColorsPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, "SeparateColors")
    , m_notifier(new ImageUtils::FrameTaskNotifier) {
  setObjectName("SeparateColorsPopup");
  setModal(false);
  setMinimumSize(900, 670);

  m_autoBtn    = checkable(tr("Auto"), true, this);
  m_previewBtn = new QPushButton(tr("Preview"), this);
  m_okBtn      = new QPushButton(tr("Separate"), this);
  m_cancelBtn  = new QPushButton(tr("Close"), this);
  m_fromFld    = new RkGui::IntLineEdit(this, 1);
  m_toFld      = new RkGui::IntLineEdit(this, 1);
  m_saveInFileFld = new RkGui::FileField(this, QString());
  m_fileFormatCombo = new QComboBox(this);
  m_fileFormatCombo->addItems(kFormats);
  auto colorField = [this](const TPixel32 &color) {
    RkGui::ColorField *field = new RkGui::ColorField(this, false, color, 35, true, 55);
    connect(field, &RkGui::ColorField::colorChanged, this, &SeparateColorsPopup::onColorChange);
    return field;
  };
  m_paperColorField  = colorField(TPixel32::White);
  m_mainColorField   = colorField(TPixel32::Black);
  m_subColor1Field   = colorField(TPixel32::Red);
  m_subColor2Field   = colorField(TPixel32::Blue);
  m_subColor3Field   = colorField(TPixel32::Green);
  m_subColor3Label   = new QLabel(tr("Sub Color 3:"), this);
  m_subColorAdjustFld   = new RkGui::DoubleField(this, false, 2);
  m_borderSmoothnessFld = new RkGui::DoubleField(this, false, 2);
  m_matteGroupBox       = new QGroupBox(tr("Alpha Matting"), this);
  m_matteThreshold      = new RkGui::DoubleField(this, false, 2);
  m_matteRadius         = new RkGui::IntField(this);
  m_outMainCB           = new QCheckBox(tr("Main"), this);
  m_outSub1CB           = new QCheckBox(tr("Sub1"), this);
  m_outSub2CB           = new QCheckBox(tr("Sub2"), this);
  m_outSub3CB           = new QCheckBox(tr("Sub3"), this);
  m_mainSuffixEdit      = new QLineEdit("_m", this);
  m_sub1SuffixEdit      = new QLineEdit("_s1", this);
  m_sub2SuffixEdit      = new QLineEdit("_s2", this);
  m_sub3SuffixEdit      = new QLineEdit("_s3", this);
  m_previewFrameField   = new RkGui::IntField(this);
  m_previewFrameLabel   = new QLabel(this);
  m_pickBtn             = new QPushButton(tr("Pick Color"), this);
  m_showMatteBtn        = checkable(tr("Show Mask"), true, this);
  m_showAlphaBtn        = checkable(tr("Show Alpha"), false, this);
  m_separateSwatch      = new SeparateSwatch(this);
  QPushButton *saveSettingsBtn = new QPushButton(tr("Save Settings"), this);
  QPushButton *loadSettingsBtn = new QPushButton(tr("Load Settings"), this);

  m_okBtn->setObjectName("SeparateButton");
  m_previewBtn->setObjectName("PreviewButton");
  m_fromFld->setObjectName("StartField");
  m_toFld->setObjectName("EndField");
  m_saveInFileFld->setObjectName("SaveInField");
  m_fileFormatCombo->setObjectName("FormatCombo");
  m_previewFrameField->setObjectName("PreviewFrameField");
  m_previewFrameLabel->setObjectName("PreviewFrameLabel");
  m_outSub3CB->setObjectName("Sub3CheckBox");
  m_mainSuffixEdit->setObjectName("MainSuffix");

  for (QPushButton *b : {m_autoBtn, m_previewBtn, m_okBtn}) {
    b->setStyleSheet("font-size: 17px;");
    b->setFixedHeight(60);
  }
  m_previewBtn->setEnabled(false);
  m_subColorAdjustFld->setRange(0.5, 10);
  m_subColorAdjustFld->setValue(3);
  m_borderSmoothnessFld->setRange(0, 0.5);
  m_borderSmoothnessFld->setValue(0.1);
  m_matteGroupBox->setCheckable(true);
  m_matteGroupBox->setChecked(true);
  m_matteThreshold->setRange(0, 1);
  m_matteThreshold->setValue(0);
  m_matteRadius->setRange(0, 30);
  m_matteRadius->setValue(0);
  m_outMainCB->setChecked(true);
  m_outSub1CB->setChecked(true);
  m_outSub2CB->setChecked(true);
  m_sub3SuffixEdit->setEnabled(false);
  m_subColor3Label->hide();
  m_subColor3Field->hide();
  m_pickBtn->setMaximumWidth(130);
  if (QAction *picker = CommandManager::instance()->getAction("T_RGBPicker"))
    m_pickBtn->setIcon(picker->icon());
  m_showMatteBtn->setIcon(filledIcon(QColor(255, 128, 128), false));
  m_showAlphaBtn->setIcon(filledIcon(Qt::black, true));

  // Layout: the preview on the left, the parameters on the right.
  QSplitter *splitter = new QSplitter(Qt::Horizontal, this);
  QWidget *left = new QWidget(splitter), *right = new QWidget(splitter);
  {
    QVBoxLayout *lay = new QVBoxLayout(left);
    lay->setMargin(5), lay->setSpacing(5);
    QHBoxLayout *row = new QHBoxLayout;
    row->setMargin(0), row->setSpacing(5);
    row->addWidget(new QLabel(tr("Preview Frame:"), left), 0, Qt::AlignRight);
    row->addWidget(m_previewFrameField, 1);
    row->addWidget(m_previewFrameLabel);
    row->addSpacing(10);
    row->addWidget(m_showMatteBtn);
    row->addWidget(m_showAlphaBtn);
    row->addSpacing(20);
    row->addWidget(m_pickBtn);
    lay->addLayout(row);
    lay->addWidget(m_separateSwatch, 1);
  }
  {
    QVBoxLayout *lay = new QVBoxLayout(right);
    lay->setMargin(10), lay->setSpacing(10);
    QGridLayout *colors = new QGridLayout;
    colors->setMargin(0), colors->setHorizontalSpacing(5), colors->setVerticalSpacing(10);
    int r = 0;
    auto addRow = [&](QWidget *label, QWidget *field) {
      colors->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignVCenter);
      colors->addWidget(field, r++, 1);
    };
    addRow(new QLabel(tr("Paper Color:"), right), m_paperColorField);
    addRow(new QLabel(tr("Main Color:"), right), m_mainColorField);
    addRow(new QLabel(tr("Sub Color 1:"), right), m_subColor1Field);
    addRow(new QLabel(tr("Sub Color 2:"), right), m_subColor2Field);
    addRow(m_subColor3Label, m_subColor3Field);
    addRow(new QLabel(tr("Sub Adjust:"), right), m_subColorAdjustFld);
    addRow(new QLabel(tr("Border Smooth:"), right), m_borderSmoothnessFld);
    QGridLayout *matte = new QGridLayout(m_matteGroupBox);
    matte->setMargin(10), matte->setHorizontalSpacing(5), matte->setVerticalSpacing(10);
    matte->addWidget(new QLabel(tr("Mask Threshold:"), m_matteGroupBox), 0, 0, Qt::AlignRight);
    matte->addWidget(m_matteThreshold, 0, 1);
    matte->addWidget(new QLabel(tr("Mask Radius:"), m_matteGroupBox), 1, 0, Qt::AlignRight);
    matte->addWidget(m_matteRadius, 1, 1);
    matte->setColumnStretch(1, 1);
    colors->addWidget(m_matteGroupBox, r, 0, 1, 2);
    colors->setColumnStretch(1, 1);
    lay->addLayout(colors);

    QGridLayout *output = new QGridLayout;
    output->setMargin(0), output->setHorizontalSpacing(5), output->setVerticalSpacing(10);
    QHBoxLayout *range = new QHBoxLayout;
    range->setMargin(0), range->setSpacing(5);
    range->addWidget(m_fromFld);
    range->addSpacing(10);
    range->addWidget(new QLabel(tr("End:"), right));
    range->addWidget(m_toFld);
    range->addStretch(1);
    range->addWidget(new QLabel(tr("Format:"), right));
    range->addWidget(m_fileFormatCombo);
    output->addWidget(new QLabel(tr("Start:"), right), 0, 0, Qt::AlignRight);
    output->addLayout(range, 0, 1, 1, 6);
    output->addWidget(new QLabel(tr("Save in:"), right), 1, 0, Qt::AlignRight);
    output->addWidget(m_saveInFileFld, 1, 1, 1, 6);
    output->addWidget(new QLabel(tr("File Suffix:"), right), 2, 0, Qt::AlignRight);
    const Qt::Alignment tick = Qt::AlignRight | Qt::AlignVCenter;
    output->addWidget(m_outMainCB, 2, 1, tick);
    output->addWidget(m_mainSuffixEdit, 2, 2);
    output->addWidget(m_outSub1CB, 2, 4, tick);
    output->addWidget(m_sub1SuffixEdit, 2, 5);
    output->addWidget(m_outSub2CB, 3, 1, tick);
    output->addWidget(m_sub2SuffixEdit, 3, 2);
    output->addWidget(m_outSub3CB, 3, 4, tick);
    output->addWidget(m_sub3SuffixEdit, 3, 5);
    output->setColumnStretch(6, 1);
    lay->addLayout(output);

    lay->addSpacing(10);
    QHBoxLayout *settingsRow = new QHBoxLayout;
    settingsRow->setSpacing(0);
    settingsRow->addWidget(saveSettingsBtn, 1);
    settingsRow->addSpacing(10);
    settingsRow->addWidget(loadSettingsBtn, 1);
    lay->addLayout(settingsRow);
    lay->addSpacing(10);
    QHBoxLayout *runRow = new QHBoxLayout;
    runRow->setSpacing(0);
    runRow->addWidget(m_autoBtn);
    runRow->addWidget(m_previewBtn, 1);
    runRow->addSpacing(30);
    runRow->addWidget(m_okBtn, 1);
    lay->addLayout(runRow);
    lay->addSpacing(10);
    lay->addWidget(m_cancelBtn);
    lay->addStretch(1);
  }
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  topLayout()->addWidget(splitter, 1);

  m_progressDialog = new RkGui::ProgressDialog("", tr("Cancel"), 0, 100);
  m_progressDialog->setWindowTitle(tr("Separate by colors ... "));
  m_progressDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);

  connect(m_autoBtn, &QPushButton::toggled, m_previewBtn, &QWidget::setDisabled);
  connect(m_previewBtn, &QPushButton::clicked, this, &SeparateColorsPopup::onPreviewBtnPressed);
  connect(m_okBtn, &QPushButton::clicked, this, &SeparateColorsPopup::separate);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, m_progressDialog,
          &RkGui::ProgressDialog::setValue);
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_notifier,
          &ImageUtils::FrameTaskNotifier::onCancelTask);
  connect(m_outMainCB, &QCheckBox::toggled, m_mainSuffixEdit, &QWidget::setEnabled);
  connect(m_outSub1CB, &QCheckBox::toggled, m_sub1SuffixEdit, &QWidget::setEnabled);
  connect(m_outSub2CB, &QCheckBox::toggled, m_sub2SuffixEdit, &QWidget::setEnabled);
  connect(m_outSub3CB, &QCheckBox::toggled, m_subColor3Label, &QWidget::setVisible);
  connect(m_outSub3CB, &QCheckBox::toggled, m_subColor3Field, &QWidget::setVisible);
  connect(m_outSub3CB, &QCheckBox::toggled, m_sub3SuffixEdit, &QWidget::setEnabled);
  connect(m_outSub3CB, &QCheckBox::toggled, m_separateSwatch, &SeparateSwatch::showSub3Swatch);
  connect(m_previewFrameField, &RkGui::IntField::valueChanged, this,
          &SeparateColorsPopup::onPreviewFrameFieldValueChanged);
  connect(m_pickBtn, &QPushButton::clicked, [] {
    if (QAction *pick = CommandManager::instance()->getAction("A_ToolOption_PickScreen"))
      pick->trigger();
  });
  connect(m_matteGroupBox, &QGroupBox::toggled, m_showMatteBtn, &QWidget::setEnabled);
  connect(m_autoBtn, &QPushButton::toggled, this, &SeparateColorsPopup::onToggle);
  connect(m_subColorAdjustFld, &RkGui::DoubleField::valueChanged, this,
          &SeparateColorsPopup::onChange);
  connect(m_borderSmoothnessFld, &RkGui::DoubleField::valueChanged, this,
          &SeparateColorsPopup::onChange);
  connect(m_matteGroupBox, &QGroupBox::toggled, this, &SeparateColorsPopup::onToggle);
  connect(m_matteThreshold, &RkGui::DoubleField::valueChanged, this,
          &SeparateColorsPopup::onChange);
  connect(m_matteRadius, &RkGui::IntField::valueChanged, this, &SeparateColorsPopup::onChange);
  connect(m_outSub3CB, &QCheckBox::toggled, this, &SeparateColorsPopup::onToggle);
  connect(m_showMatteBtn, &QPushButton::toggled, this, &SeparateColorsPopup::onToggle);
  connect(m_showAlphaBtn, &QPushButton::toggled, this, &SeparateColorsPopup::onToggle);
  connect(saveSettingsBtn, &QPushButton::clicked, this, &SeparateColorsPopup::onSaveSettings);
  connect(loadSettingsBtn, &QPushButton::clicked, this, &SeparateColorsPopup::onLoadSettings);
  connect(m_saveInFileFld, &RkGui::FileField::pathChanged, this,
          &SeparateColorsPopup::onSaveInPathChanged);

  setSettings(SeparationSettingsIO::loadPersistent(kFormats));
}

SeparateColorsPopup::~SeparateColorsPopup() {
  delete m_progressDialog;
  delete m_notifier;
}

SeparateColorsPopup *SeparateColorsPopup::browserInstance() {
  static SeparateColorsPopup *popup = new SeparateColorsPopup;
  return popup;
}

SeparationSettings SeparateColorsPopup::settings() const {
  SeparationSettings s;
  s.params.paperColor     = m_paperColorField->getColor();
  s.params.mainColor      = m_mainColorField->getColor();
  s.params.sub1Color      = m_subColor1Field->getColor();
  s.params.sub2Color      = m_subColor2Field->getColor();
  s.params.sub3Color      = m_subColor3Field->getColor();
  s.params.subAdjust      = m_subColorAdjustFld->getValue();
  s.params.borderSmooth   = m_borderSmoothnessFld->getValue();
  s.params.doMatte        = m_matteGroupBox->isChecked();
  s.params.matteThreshold = m_matteThreshold->getValue();
  s.params.matteRadius    = m_matteRadius->getValue();
  s.params.showMask       = m_showMatteBtn->isChecked();
  s.params.showAlpha      = m_showAlphaBtn->isChecked();
  const QCheckBox *outs[4]    = {m_outMainCB, m_outSub1CB, m_outSub2CB, m_outSub3CB};
  const QLineEdit *suffixes[4] = {m_mainSuffixEdit, m_sub1SuffixEdit, m_sub2SuffixEdit,
                                  m_sub3SuffixEdit};
  for (int c = 0; c < 4; ++c) {
    s.outputs[c]  = outs[c]->isChecked();
    s.suffixes[c] = suffixes[c]->text();
  }
  s.fileFormat = m_fileFormatCombo->currentText();
  s.saveIn     = m_saveInFileFld->getPath();
  s.frameFrom  = m_fromFld->text();
  s.frameTo    = m_toFld->text();
  return s;
}

void SeparateColorsPopup::setSettings(const SeparationSettings &s) {
  auto opaque = [](TPixel32 c) {
    c.m = TPixel32::maxChannelValue;
    return c;
  };
  m_paperColorField->setColor(opaque(s.params.paperColor));
  m_mainColorField->setColor(opaque(s.params.mainColor));
  m_subColor1Field->setColor(opaque(s.params.sub1Color));
  m_subColor2Field->setColor(opaque(s.params.sub2Color));
  m_subColor3Field->setColor(opaque(s.params.sub3Color));
  m_subColorAdjustFld->setValue(s.params.subAdjust);
  m_borderSmoothnessFld->setValue(s.params.borderSmooth);
  m_matteGroupBox->setChecked(s.params.doMatte);
  m_matteThreshold->setValue(s.params.matteThreshold);
  m_matteRadius->setValue(s.params.matteRadius);
  QCheckBox *outs[4]     = {m_outMainCB, m_outSub1CB, m_outSub2CB, m_outSub3CB};
  QLineEdit *suffixes[4] = {m_mainSuffixEdit, m_sub1SuffixEdit, m_sub2SuffixEdit,
                            m_sub3SuffixEdit};
  for (int c = 0; c < 4; ++c) {
    outs[c]->setChecked(s.outputs[c]);
    suffixes[c]->setText(s.suffixes[c]);
  }
  const int format = m_fileFormatCombo->findText(s.fileFormat);
  if (format >= 0) m_fileFormatCombo->setCurrentIndex(format);
  m_saveInFileFld->setPath(s.saveIn);
  m_fromFld->setText(s.frameFrom);
  m_toFld->setText(s.frameTo);
}

void SeparateColorsPopup::setFiles(const std::vector<TFilePath> &fps) {
  m_srcFrames.clear();
  m_srcFilePaths = fps;
  const bool single = fps.size() == 1;
  setWindowTitle(single ? tr("Separate 1 Level") : tr("Separate %1 Levels").arg(fps.size()));
  m_fromFld->setEnabled(single);
  m_toFld->setEnabled(single);
  if (single) {
    m_fromFld->setText("1");
    m_toFld->setText(QString::number(readLevelInfo(fps[0])->getFrameCount()));
  } else {
    m_fromFld->clear();
    m_toFld->clear();
  }
  for (const TFilePath &fp : fps) {
    std::vector<TFrameId> fids;
    SeparationRun::getFrameIds(-1, -1, readLevelInfo(fp), fids);
    for (const TFrameId &fid : fids) m_srcFrames.emplace_back(fp, fid);
  }
  if (!fps.empty()) m_saveInFileFld->setPath(fps[0].getParentDir().getQString());
  m_lastAcceptedSaveInPath = m_saveInFileFld->getPath();
  m_previewFrameField->setRange(1, std::max<int>(1, int(m_srcFrames.size())));
  m_previewFrameField->setValue(1);

  if (!fps.empty()) {
    const TFilePath settingsPath = settingsPathOf(fps[0]);
    if (TSystem::doesExistFileOrLevel(settingsPath)) doLoadSettings(settingsPath, true);
  }
  onPreviewFrameFieldValueChanged(true);
}

// ---------------------------------------------------------------------------

void SeparateColorsPopup::showEvent(QShowEvent *) { onPreviewBtnPressed(); }

void SeparateColorsPopup::hideEvent(QHideEvent *) {
  SeparationSettingsIO::savePersistent(settings());
}

void SeparateColorsPopup::onChange(bool isDragging) {
  if (!m_autoBtn->isChecked() || isDragging || m_srcFrames.empty()) return;
  onPreviewBtnPressed();
}

void SeparateColorsPopup::onToggle() { onChange(false); }

void SeparateColorsPopup::onColorChange(const TPixel32 &, bool isDragging) {
  onChange(isDragging);
}

void SeparateColorsPopup::onPreviewFrameFieldValueChanged(bool isDragging) {
  const int n = m_previewFrameField->getValue();
  if (n < 1 || n > int(m_srcFrames.size())) return;
  const auto &frame = m_srcFrames[n - 1];
  m_previewFrameLabel->setText(frame.first.withFrame(frame.second).withoutParentDir().getQString());
  onChange(isDragging);
}

void SeparateColorsPopup::onPreviewBtnPressed() {
  if (m_srcFrames.empty()) return;
  const SeparationSettings s = settings();
  m_separateSwatch->setTranspColors(s.params.mainColor, s.params.sub1Color, s.params.sub2Color,
                                    s.params.sub3Color, s.params.showAlpha);
  const int n = std::max(1, std::min(m_previewFrameField->getValue(), int(m_srcFrames.size())));
  const auto &frame = m_srcFrames[n - 1];
  TRaster32P org, main, sub1, sub2, sub3;
  try {
    if (!SeparationRun::preview(frame.first, frame.second, s, org, main, sub1, sub2, sub3))
      return;
  } catch (const TException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
    return;
  } catch (const std::exception &e) {
    RkGui::warning(QString::fromLocal8Bit(e.what()));
    return;
  }
  if (s.outputs[3])
    m_separateSwatch->setRaster(org, main, sub1, sub2, sub3);
  else
    m_separateSwatch->setRaster(org, main, sub1, sub2);
}

// ---------------------------------------------------------------------------

void SeparateColorsPopup::separate() {
  // The progress window lets events through between frames: a second click
  // must not start a run inside the run.
  if (m_isConverting) return;
  const SeparationSettings s = settings();
  if (!s.outputs[0] && !s.outputs[1] && !s.outputs[2] && !s.outputs[3]) return;
  if (m_srcFilePaths.empty()) return;

  m_isConverting = true;
  m_okBtn->setEnabled(false);
  m_progressDialog->show();
  m_notifier->reset();

  int frameRate = 24;
  TFilePath saveIn(s.saveIn);
  if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene()) {
    frameRate = int(scene->getProperties()->getOutputProperties()->getFrameRate());
    saveIn    = scene->decodeFilePath(saveIn);
  }
  QStringList errors;
  const int count = int(m_srcFilePaths.size());
  for (int i = 0; i < count; ++i) {
    const TFilePath &fp = m_srcFilePaths[i];
    const QString levelName = QString::fromStdWString(fp.getWideName());
    int from, to;
    if (count == 1) {
      from = m_fromFld->text().toInt();
      to   = m_toFld->text().toInt();
      m_progressDialog->setLabelText(tr("Separating %1").arg(levelName));
    } else {
      from = 1;
      to   = readLevelInfo(fp)->getFrameCount();
      m_progressDialog->setLabelText(
          tr("Converting level %1 of %2: %3").arg(i + 1).arg(count).arg(levelName));
    }
    m_notifier->notifyFrameCompleted(0);
    const SeparationRun::Result result =
        SeparationRun::separateLevel(fp, from, to, frameRate, s, saveIn, m_notifier);
    if (!result.ok) errors << result.error;
    if (result.ok || result.framesWritten > 0) doSaveSettings(settingsPathOf(fp));
    if (m_notifier->abortTask()) break;
  }
  onSeparateFinished();
  if (!errors.isEmpty()) RkGui::error(errors.join("\n"));
}

void SeparateColorsPopup::onSeparateFinished() {
  m_isConverting = false;
  m_okBtn->setEnabled(true);
  if (!m_srcFilePaths.empty() &&
      TFilePath(m_saveInFileFld->getPath()) == m_srcFilePaths[0].getParentDir())
    FileBrowser::refreshFolder(m_srcFilePaths[0].getParentDir());
  m_progressDialog->close();
}

// ---------------------------------------------------------------------------

bool SeparateColorsPopup::doSaveSettings(const TFilePath &fp) {
  QString error;
  if (SeparationSettingsIO::save(fp, settings(), &error)) return true;
  RkGui::warning(error);
  return false;
}

bool SeparateColorsPopup::doLoadSettings(const TFilePath &fp, bool loadAll) {
  SeparationSettings s = settings();
  SeparationSettingsIO::LoadOptions options;
  options.loadAll          = loadAll;
  options.frameCount       = int(m_srcFrames.size());
  options.frameFromEnabled = m_fromFld->isEnabled();
  options.frameToEnabled   = m_toFld->isEnabled();
  options.formats          = kFormats;
  QString error;
  QStringList refused;
  if (!SeparationSettingsIO::load(fp, s, options, &error, &refused)) {
    RkGui::error(error);
    return false;
  }
  const QString saveIn = s.saveIn;
  s.saveIn             = m_saveInFileFld->getPath();
  setSettings(s);
  if (!refused.isEmpty())
    RkGui::warning(tr("These suffixes of %1 would write outside the output folder and were not "
                      "loaded: %2")
                       .arg(fp.withoutParentDir().getQString(), refused.join(", ")));
  // A folder from a file is asked about like a typed one.
  if (loadAll && saveIn != m_saveInFileFld->getPath()) acceptSaveIn(saveIn);
  return true;
}

void SeparateColorsPopup::onSaveInPathChanged() { acceptSaveIn(m_saveInFileFld->getPath()); }

bool SeparateColorsPopup::acceptSaveIn(const QString &path) {
  auto accept = [this, &path] {
    m_lastAcceptedSaveInPath = path;
    m_saveInFileFld->setPath(path);
    return true;
  };
  if (!path.isEmpty() && TSystem::doesExistFileOrLevel(TFilePath(path))) return accept();
  if (!path.isEmpty() &&
      RkGui::MsgBox(tr("The chosen folder path does not exist.\nDo you want to create it?"),
                    tr("Create"), tr("Cancel"), 0, this) == 1) {
    if (TSystem::touchParentDir(TFilePath(path) + TFilePath("dummy"))) return accept();
    RkGui::warning(tr("Failed to create the folder."));
  }
  m_saveInFileFld->setPath(m_lastAcceptedSaveInPath);
  m_saveInFileFld->setFocus();
  return false;
}

void SeparateColorsPopup::onSaveSettings() {
  static GenericSaveFilePopup *savePopup = nullptr;
  if (!savePopup) {
    savePopup = new GenericSaveFilePopup(tr("Save Settings"));
    savePopup->addFilterType("sep");
  }
  if (!m_srcFilePaths.empty()) {
    savePopup->setFolder(m_srcFilePaths[0].getParentDir());
    savePopup->setFilename(settingsPathOf(m_srcFilePaths[0]).withoutParentDir());
  }
  const TFilePath path = savePopup->getPath();
  if (!path.isEmpty()) doSaveSettings(path);
}

void SeparateColorsPopup::onLoadSettings() {
  static GenericLoadFilePopup *loadPopup = nullptr;
  if (!loadPopup) {
    loadPopup = new GenericLoadFilePopup(tr("Load Settings"));
    loadPopup->addFilterType("sep");
  }
  if (!m_srcFilePaths.empty()) loadPopup->setFolder(m_srcFilePaths[0].getParentDir());
  const TFilePath path = loadPopup->getPath();
  if (path.isEmpty()) return;
  if (doLoadSettings(path, false)) onChange(false);
}
