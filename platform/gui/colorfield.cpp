#include "colorfield.h"

#include "tcleanupstyle.h"
#include "tpalettehandle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>

namespace RkGui {

namespace {

QColor toQColor(const TPixel32 &pix) { return QColor(pix.r, pix.g, pix.b, pix.m); }

}  // namespace

ColorSample::ColorSample(QWidget *parent, int size)
    : QWidget(parent), m_chess1(180, 180, 180), m_chess2(230, 230, 230) {
  setObjectName("ColorSample");
  setFixedSize(size, size);
}

void ColorSample::setColor(const TPixel32 &color) {
  if (m_color == color) return;
  m_color = color;
  update();
}

void ColorSample::setMarked(bool marked) {
  if (m_marked == marked) return;
  m_marked = marked;
  update();
}

void ColorSample::setChessboardColors(const TPixel32 &col1, const TPixel32 &col2) {
  m_chess1 = col1;
  m_chess2 = col2;
  update();
}

void ColorSample::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect r = rect();
  if (m_color.m < 255) {
    const int step = 6;
    for (int y = 0; y < r.height(); y += step)
      for (int x = 0; x < r.width(); x += step)
        p.fillRect(x, y, step, step, toQColor(((x + y) / step) % 2 ? m_chess1 : m_chess2));
  }
  p.fillRect(r, toQColor(m_color));
  p.setPen(QPen(palette().color(QPalette::WindowText), m_marked ? 3 : 1));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

void ColorSample::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}

//-----------------------------------------------------------------------------

ColorField::ColorFieldEditorController *ColorField::m_editorController = nullptr;

ColorField::ColorField(QWidget *parent, bool isAlphaActive, TPixel32 color, int squareSize,
                       bool useStyleEditor, int sliderWidth)
    : QWidget(parent)
    , m_color(color)
    , m_alphaActive(isAlphaActive)
    , m_useStyleEditor(useStyleEditor) {
  setObjectName("ColorField");
  if (!m_alphaActive) m_color.m = 255;

  m_sample = new ColorSample(this, squareSize);
  m_sample->setColor(m_color);
  connect(m_sample, &ColorSample::clicked, this, &ColorField::onSampleClicked);

  m_channelsBox     = new QWidget(this);
  QGridLayout *grid = new QGridLayout(m_channelsBox);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  const char *names[ChannelCount]  = {"Red", "Green", "Blue", "Alpha"};
  const char *labels[ChannelCount] = {"R:", "G:", "B:", "A:"};
  for (int c = 0; c < ChannelCount; ++c) {
    m_labels[c]  = new QLabel(tr(labels[c]), m_channelsBox);
    m_sliders[c] = new QSlider(Qt::Horizontal, m_channelsBox);
    m_sliders[c]->setObjectName(QString(names[c]) + "Slider");
    m_sliders[c]->setRange(0, 255);
    if (sliderWidth > 0) m_sliders[c]->setFixedWidth(sliderWidth);
    m_fields[c] = new QSpinBox(m_channelsBox);
    m_fields[c]->setObjectName(QString(names[c]) + "Field");
    m_fields[c]->setRange(0, 255);
    grid->addWidget(m_labels[c], c, 0);
    grid->addWidget(m_sliders[c], c, 1);
    grid->addWidget(m_fields[c], c, 2);

    connect(m_sliders[c], &QSlider::valueChanged, this,
            [this, c](int value) { onChannelEdited(c, value, m_sliders[c]->isSliderDown()); });
    // The end of a drag always sends the final colour, even an unchanged one.
    connect(m_sliders[c], &QSlider::sliderReleased, this, [this]() {
      if (!m_updating) emit colorChanged(m_color, false);
    });
    connect(m_fields[c], QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this, c](int value) { onChannelEdited(c, value, false); });
  }

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_sample, 0, Qt::AlignTop);
  layout->addWidget(m_channelsBox, 1);

  setAlphaActive(m_alphaActive);
  updateChannels();
}

ColorField::~ColorField() {
  // A field that dies while edited ends the editing.
  if (isEditing() && m_editorController) m_editorController->hide();
}

void ColorField::setColor(const TPixel32 &color) {
  TPixel32 c = color;
  if (!m_alphaActive) c.m = 255;
  if (m_color == c) return;
  m_color = c;
  m_sample->setColor(m_color);
  updateChannels();
}

void ColorField::setAlphaActive(bool active) {
  m_alphaActive = active;
  m_labels[Matte]->setVisible(active);
  m_sliders[Matte]->setVisible(active);
  m_fields[Matte]->setVisible(active);
  if (!active && m_color.m != 255) {
    m_color.m = 255;
    m_sample->setColor(m_color);
    updateChannels();
  }
}

void ColorField::hideChannelsFields(bool hide) { m_channelsBox->setVisible(!hide); }

void ColorField::setChessboardColors(const TPixel32 &col1, const TPixel32 &col2) {
  m_sample->setChessboardColors(col1, col2);
}

void ColorField::setIsEditing(bool editing) {
  if (isEditing() == editing) return;
  m_sample->setMarked(editing);
  if (m_notifyEditingChange) emit editingChanged(m_color, editing);
}

void ColorField::setEditorController(ColorFieldEditorController *controller) {
  m_editorController = controller;
}

ColorField::ColorFieldEditorController *ColorField::getEditorController() {
  return m_editorController;
}

void ColorField::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (isEditing() && m_editorController) m_editorController->hide();
}

void ColorField::onSampleClicked() {
  if (m_useStyleEditor && m_editorController) m_editorController->edit(this);
}

void ColorField::updateChannels() {
  m_updating                = true;
  const int v[ChannelCount] = {m_color.r, m_color.g, m_color.b, m_color.m};
  for (int c = 0; c < ChannelCount; ++c) {
    m_sliders[c]->setValue(v[c]);
    m_fields[c]->setValue(v[c]);
  }
  m_updating = false;
}

void ColorField::onChannelEdited(int channel, int value, bool isDragging) {
  if (m_updating) return;
  TPixel32 c = m_color;
  switch (channel) {
    case Red: c.r = UCHAR(value); break;
    case Green: c.g = UCHAR(value); break;
    case Blue: c.b = UCHAR(value); break;
    default: c.m = UCHAR(value); break;
  }
  if (c == m_color) return;
  m_color = c;
  m_sample->setColor(m_color);
  updateChannels();
  emit colorChanged(m_color, isDragging);
}

//-----------------------------------------------------------------------------

CleanupColorField::CleanupColorFieldEditorController *CleanupColorField::m_editorController =
    nullptr;

CleanupColorField::CleanupColorField(QWidget *parent, TCleanupStyle *cleanupStyle,
                                     TPaletteHandle *ph, bool greyMode)
    : QWidget(parent)
    , m_style(cleanupStyle ? static_cast<TColorStyle *>(cleanupStyle)
                           : new TColorCleanupStyle(TPixel32::Black))
    , m_ph(ph) {
  setObjectName("CleanupColorField");
  m_colorSample  = new ColorSample(this, 24);
  m_outputSample = new ColorSample(this, 24);
  m_outputSample->setObjectName("OutputColorSample");
  m_outputSample->setVisible(!greyMode);
  m_brightnessField = new QSpinBox(this);
  m_brightnessField->setObjectName("BrightnessField");
  m_brightnessField->setRange(-100, 100);
  m_contrastField = new QSpinBox(this);
  m_contrastField->setObjectName("ContrastField");
  m_contrastField->setRange(0, 100);

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_colorSample);
  layout->addWidget(m_outputSample);
  layout->addWidget(new QLabel(tr("Brightness:"), this));
  layout->addWidget(m_brightnessField);
  layout->addWidget(new QLabel(tr("Contrast:"), this));
  layout->addWidget(m_contrastField);

  connect(m_colorSample, &ColorSample::clicked, this, &CleanupColorField::onSampleClicked);
  connect(m_outputSample, &ColorSample::clicked, this, &CleanupColorField::onSampleClicked);
  connect(m_brightnessField, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
    if (m_updating || getStyle()->getBrightness() == v) return;
    getStyle()->setBrightness(v);
    styleChanged();
  });
  connect(m_contrastField, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) {
    if (m_updating || getStyle()->getContrast() == v) return;
    getStyle()->setContrast(v);
    styleChanged();
  });
  updateColor();
}

CleanupColorField::~CleanupColorField() {
  if (isEditing() && m_editorController) m_editorController->hide();
}

TCleanupStyle *CleanupColorField::getStyle() const {
  return static_cast<TCleanupStyle *>(m_style.getPointer());
}

void CleanupColorField::setStyle(TColorStyle *style) {
  if (!style) return;
  TCleanupStyle *own = getStyle();
  bool changed       = false;
  for (int i = 0; i < own->getColorParamCount() && i < style->getColorParamCount(); ++i) {
    if (own->getColorParamValue(i) == style->getColorParamValue(i)) continue;
    own->setColorParamValue(i, style->getColorParamValue(i));
    changed = true;
  }
  if (!changed) return;
  updateColor();
  styleChanged();
}

TPixel32 CleanupColorField::getColor() const { return getStyle()->getMainColor(); }

void CleanupColorField::setColor(const TPixel32 &color) {
  if (getStyle()->getMainColor() == color) return;
  getStyle()->setMainColor(color);
  updateColor();
  styleChanged();
}

TPixel32 CleanupColorField::getOutputColor() const { return getStyle()->getColorParamValue(1); }

void CleanupColorField::setOutputColor(const TPixel32 &color) {
  if (getOutputColor() == color) return;
  getStyle()->setColorParamValue(1, color);
  updateColor();
  styleChanged();
}

void CleanupColorField::updateColor() {
  m_updating = true;
  m_colorSample->setColor(getColor());
  m_outputSample->setColor(getOutputColor());
  m_brightnessField->setValue(int(getStyle()->getBrightness()));
  m_contrastField->setValue(int(getStyle()->getContrast()));
  m_contrastField->setEnabled(getStyle()->isContrastEnabled());
  m_updating = false;
}

void CleanupColorField::setContrastEnabled(bool enable) {
  getStyle()->enableContrast(enable);
  m_contrastField->setEnabled(enable);
}

void CleanupColorField::setIsEditing(bool editing) {
  m_colorSample->setMarked(editing);
  m_outputSample->setMarked(editing);
}

void CleanupColorField::setEditorController(CleanupColorFieldEditorController *controller) {
  m_editorController = controller;
}

CleanupColorField::CleanupColorFieldEditorController *CleanupColorField::getEditorController() {
  return m_editorController;
}

void CleanupColorField::onSampleClicked() {
  emit StyleSelected(getStyle());
  if (m_editorController) m_editorController->edit(this);
}

void CleanupColorField::styleChanged() {
  if (m_ph) m_ph->notifyColorStyleChanged(false);
}

}  // namespace RkGui
