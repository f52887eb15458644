#include "adjustlevelspopup.h"

#include "histogram.h"
#include "intlineedit.h"
#include "menuitemhandlers.h"
#include "tselectionhandle.h"

#include "tapp.h"

#include "trgbmadjust.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

OpenPopupCommandHandler<AdjustLevelsPopup> openAdjustLevelsPopup("MI_AdjustLevels");

// The values in use less threshold outlying pixels at each end; the first and
// last bins only count toward the threshold.
std::pair<int, int> autoRange(const QVector<int> &v, int threshold) {
  const int n = v.size();
  if (n < 2) return {1, n - 2};
  int lo = n, hi = -1;
  long long count = v[0];
  for (int i = 1; i < n; ++i) {
    count += v[i];
    if (v[i] && count > threshold) {
      lo = i;
      break;
    }
  }
  count = v[n - 1];
  for (int i = n - 2; i >= 0; --i) {
    count += v[i];
    if (v[i] && count > threshold) {
      hi = i;
      break;
    }
  }
  return {lo, hi};
}

}  // namespace

// --- marks bar with fields ----------------------------------------------------

EditableMarksBar::EditableMarksBar(QWidget *parent) : QFrame(parent) {
  m_marksBar = new MarksBar(this, true);
  // No inner margins: with the bar's own layout margins the marks line up
  // with the histogram's bins above.
  m_marksBar->setContentsMargins(0, 0, 0, 0);
  m_marksBar->setRange(0, 256, 2);
  m_marksBar->values() = {0, 256};
  m_marksBar->colors() = {Qt::black, Qt::black};
  for (auto &field : m_fields) {
    field = new RkGui::IntLineEdit(this, 0);
    field->setFixedWidth(40);
    connect(field, &QLineEdit::editingFinished, this, &EditableMarksBar::onFieldEdited);
  }
  m_fields[0]->setObjectName("LowerValue");
  m_fields[1]->setObjectName("UpperValue");

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_marksBar);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(4, 0, 5, 0);
  row->addWidget(m_fields[0]);
  row->addStretch(1);
  row->addWidget(m_fields[1]);
  layout->addLayout(row);

  connect(m_marksBar, &MarksBar::marksUpdated, this, &EditableMarksBar::updateFields);
  connect(m_marksBar, &MarksBar::marksUpdated, this, &EditableMarksBar::paramsChanged);
  updateFields();
}

EditableMarksBar::~EditableMarksBar() = default;

void EditableMarksBar::getValues(int values[2]) const {
  values[0] = m_marksBar->values()[0];
  values[1] = m_marksBar->values()[1] - 1;
}

void EditableMarksBar::updateFields() {
  m_fields[0]->setValue(m_marksBar->values()[0]);
  m_fields[1]->setValue(m_marksBar->values()[1] - 1);
}

void EditableMarksBar::onFieldEdited() {
  QVector<int> &values = m_marksBar->values();
  values[0]            = m_fields[0]->getValue();
  values[1]            = m_fields[1]->getValue() + 1;
  m_marksBar->conformValues(true);
  // The fields show what the marks became, not a value out of range.
  updateFields();
  emit paramsChanged();
}

// --- the dialog ---------------------------------------------------------------

AdjustLevelsPopup::AdjustLevelsPopup()
    : RasterAdjustPopup("AdjustLevels", tr("Adjust Levels")) {
  m_histogram = new Histogram(this);
  m_histogram->setObjectName("AdjustLevelsHistogram");

  auto *buttons = new QVBoxLayout;
  buttons->addSpacing(50);
  const std::pair<const char *, void (AdjustLevelsPopup::*)()> actions[] = {
      {QT_TR_NOOP("Clamp"), &AdjustLevelsPopup::clampRange},
      {QT_TR_NOOP("Auto"), &AdjustLevelsPopup::autoAdjust},
      {QT_TR_NOOP("Reset"), &AdjustLevelsPopup::reset}};
  for (const auto &action : actions) {
    auto *button = new QPushButton(tr(action.first), this);
    button->setObjectName(action.first);
    button->setMinimumSize(65, 25);
    connect(button, &QPushButton::clicked, this, action.second);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);

  auto *row = new QHBoxLayout;
  row->addWidget(m_histogram);
  row->addLayout(buttons);
  parameterLayout()->addLayout(row, 0, 0, 1, 2);
  parameterLayout()->setRowStretch(0, 0);
  parameterLayout()->setRowStretch(1, 1);

  for (int c = 0; c < Histogram::ChannelCount; ++c) {
    HistogramChannelView *view = m_histogram->view(c);
    view->channelBar()->setDrawNumbers(false);
    for (int k = 0; k < 2; ++k) {
      EditableMarksBar *bar = m_marksBar[2 * c + k] = new EditableMarksBar(view);
      bar->setObjectName(QString("%1Bar%2").arg(k ? "Output" : "Input").arg(c));
      bar->layout()->setContentsMargins(6, 0, 5, 0);
      view->viewLayout()->insertWidget(k ? 3 : 1, bar);
      connect(bar, &EditableMarksBar::paramsChanged, this, &AdjustLevelsPopup::onParamsChanged);
    }
  }

  acquireRaster();
  resize(600, 700);
}

AdjustLevelsPopup::~AdjustLevelsPopup() = default;

bool AdjustLevelsPopup::accepts(const TRasterP &raster) const { return bool(raster); }

void AdjustLevelsPopup::process(const TRasterP &in, const TRasterP &out) const {
  int in0[5], in1[5], out0[5], out1[5];
  getParameters(in0, in1, out0, out1);
  TRop::rgbmAdjust(out, in, in0, in1, out0, out1);
}

TUndo *AdjustLevelsPopup::createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                                     const TRasterP &rasterCopy) const {
  int in0[5], in1[5], out0[5], out1[5];
  getParameters(in0, in1, out0, out1);
  return new AdjustLevelsUndo(in0, in1, out0, out1, level, fid, rasterCopy);
}

void AdjustLevelsPopup::getParameters(int *in0, int *in1, int *out0, int *out1) const {
  for (int c = 0; c < 5; ++c) {
    int in[2], out[2];
    m_marksBar[2 * c]->getValues(in);
    m_marksBar[2 * c + 1]->getValues(out);
    in0[c] = in[0], in1[c] = in[1], out0[c] = out[0], out1[c] = out[1];
  }
}

void AdjustLevelsPopup::setThreshold(double t) {
  m_thresholdD = t;
  if (m_inputRas) m_threshold = int(m_inputRas->getLx() * m_inputRas->getLy() * m_thresholdD);
}

void AdjustLevelsPopup::showEvent(QShowEvent *) {
  connect(TApp::instance()->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
          &AdjustLevelsPopup::onSelectionChanged);
  acquireRaster();
}

void AdjustLevelsPopup::hideEvent(QHideEvent *event) {
  RkGui::Dialog::hideEvent(event);
  disconnect(TApp::instance()->getCurrentSelection(), nullptr, this, nullptr);
  m_inputRas         = TRasterP();
  m_viewer->raster() = TRasterP();
}

void AdjustLevelsPopup::onSelectionChanged() { acquireRaster(); }

void AdjustLevelsPopup::onParamsChanged() { updateProcessedImage(); }

void AdjustLevelsPopup::acquireRaster() {
  m_inputRas = currentFrameRaster();
  if (m_inputRas) setThreshold(m_thresholdD);
  m_okBtn->setEnabled(bool(m_inputRas));
  m_histogram->setRaster(m_inputRas, nullptr);
  updateProcessedImage();
}

void AdjustLevelsPopup::updateProcessedImage() {
  TRasterP &shown = m_viewer->raster();
  if (!m_inputRas) {
    shown = TRasterP();
    m_viewer->update();
    return;
  }
  if (!shown || shown->getPixelSize() != m_inputRas->getPixelSize() ||
      shown->getSize() != m_inputRas->getSize())
    shown = m_inputRas->create(m_inputRas->getLx(), m_inputRas->getLy());
  process(m_inputRas, shown);
  m_viewer->update();
}

int AdjustLevelsPopup::shownChannel() const {
  return m_histogram->getHistograms()->currentIndex();
}

void AdjustLevelsPopup::setInputMarks(int channel, int m0, int m1) {
  EditableMarksBar *bar           = m_marksBar[2 * channel];
  bar->marksBar()->values()       = {m0, m1};
  bar->marksBar()->update();
  bar->updateFields();
  updateProcessedImage();
  update();
}

void AdjustLevelsPopup::clampRange() {
  if (!m_inputRas) return;
  const int channel      = shownChannel();
  const QVector<int> &v = m_histogram->view(channel)->graph()->values();
  const int n           = v.size();
  int lo = 0, hi = n - 1;
  while (lo < n && v[lo] == 0) ++lo;
  while (hi >= 0 && v[hi] == 0) --hi;
  if (n >= 1 && lo < hi)
    setInputMarks(channel, lo, hi + 1);
  else
    setInputMarks(channel, 0, 256);
}

void AdjustLevelsPopup::autoAdjust() {
  if (!m_inputRas) return;
  const int channel = shownChannel();
  std::pair<int, int> range;
  if (channel == Histogram::RGB) {
    range = {256, -1};
    for (int c = Histogram::Red; c <= Histogram::Blue; ++c) {
      const auto r = autoRange(m_histogram->view(c)->graph()->values(), m_threshold);
      range.first  = std::min(range.first, r.first);
      range.second = std::max(range.second, r.second);
    }
  } else
    range = autoRange(m_histogram->view(channel)->graph()->values(), m_threshold);
  if (range.first < range.second)
    setInputMarks(channel, range.first, range.second + 1);
  else
    setInputMarks(channel, 0, 256);
}

void AdjustLevelsPopup::reset() {
  for (EditableMarksBar *bar : m_marksBar) {
    bar->marksBar()->values() = {0, 256};
    bar->marksBar()->update();
    bar->updateFields();
  }
  updateProcessedImage();
  update();
}

AdjustLevelsUndo::AdjustLevelsUndo(const int *in0, const int *in1, const int *out0,
                                   const int *out1, TXshSimpleLevel *level, const TFrameId &fid,
                                   const TRasterP &rasterCopy)
    : RasterAdjustUndo("AdjustLevelsUndo", level, fid, rasterCopy) {
  std::memcpy(m_in0, in0, sizeof(m_in0));
  std::memcpy(m_in1, in1, sizeof(m_in1));
  std::memcpy(m_out0, out0, sizeof(m_out0));
  std::memcpy(m_out1, out1, sizeof(m_out1));
}

void AdjustLevelsUndo::process(const TRasterP &raster) const {
  TRop::rgbmAdjust(raster, raster, m_in0, m_in1, m_out0, m_out1);
}

bool AdjustLevelsUndo::accepts(const TRasterP &raster) const { return bool(raster); }
