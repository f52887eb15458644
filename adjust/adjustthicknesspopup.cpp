#include "adjustthicknesspopup.h"
#include "rasteradjustpopup.h"

#include "cellselection.h"
#include "columnselection.h"
#include "levelframesselection.h"
#include "levelselection.h"
#include "ttool.h"
#include "strokeselection.h"

#include "doublefield.h"
#include "icongenerator.h"
#include "menuitemhandlers.h"
#include "tselectionhandle.h"

#include "stage.h"
#include "strokeoutline.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include "txsheet.h"
#include "txshcell.h"
#include "txshcellcolumn.h"

#include "tpalette.h"
#include "tstroke.h"
#include "tstrokeutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

OpenPopupCommandHandler<AdjustThicknessPopup> openAdjustThicknessPopup("MI_AdjustThickness");

bool isVectorLevel(const TXshSimpleLevel *sl) { return sl && sl->getType() == PLI_XSHLEVEL; }

bool isIdentity(const double (&t)[2]) { return t[0] == 0 && t[1] == 1; }

// Strokes of no thickness stay as they are: a centre line is not a line to
// thicken. Without a list, every stroke.
void transformStrokes(const TVectorImageP &vi, const double (&transform)[2],
                      const std::vector<int> *only = nullptr) {
  if (isIdentity(transform)) return;
  bool changed   = false;
  const int count = only ? int(only->size()) : vi->getStrokeCount();
  for (int k = 0; k < count; ++k) {
    const int i = only ? (*only)[k] : k;
    if (i < 0 || i >= vi->getStrokeCount()) continue;
    TStroke *stroke = vi->getStroke(i);
    if (!stroke || stroke->getMaxThickness() <= 0) continue;
    transform_thickness(*stroke, transform, 2);
    changed = true;
  }
  if (changed) vi->notifyChangedStrokes();
}

}  // namespace

// --- frames and selections ------------------------------------------------------

AdjustThicknessPopup::FrameData AdjustThicknessPopup::FrameData::getCurrent() {
  TApp *app = TApp::instance();
  FrameData data;
  TFrameId fid;
  if (app->getCurrentFrame()->isEditingLevel()) {
    data.m_sl = app->getCurrentLevel()->getSimpleLevel();
    fid       = app->getCurrentFrame()->getFid();
  } else {
    const TXshCell cell = app->getCurrentXsheet()->getXsheet()->getCell(
        app->getCurrentFrame()->getFrame(), app->getCurrentColumn()->getColumnIndex());
    data.m_sl = cell.getSimpleLevel();
    fid       = cell.getFrameId();
  }
  data.m_frameIdx = data.m_sl ? data.m_sl->fid2index(fid) : -1;
  return data;
}

TVectorImageP AdjustThicknessPopup::FrameData::image() const {
  if (!m_sl || m_frameIdx < 0) return TVectorImageP();
  return m_sl->getFullsampledFrame(m_sl->index2fid(m_frameIdx), 0);
}

AdjustThicknessPopup::SelectionData::SelectionData(const TSelection *selection) {
  if (!selection || selection->isEmpty()) return;
  if (auto *cells = dynamic_cast<const TCellSelection *>(selection)) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    setCells(r0, c0, r1, c1);
  } else if (auto *frames = dynamic_cast<const LevelFramesSelection *>(selection)) {
    TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
    if (!isVectorLevel(sl)) return;
    m_contentType = IMAGE;
    m_framesType  = SELECTED_FRAMES;
    m_sl          = sl;
    for (const TFrameId &fid : frames->getSelectedFids()) m_frameIdxs.insert(sl->fid2index(fid));
    check();
  } else if (auto *strokes = dynamic_cast<const StrokeSelection *>(selection)) {
    // The strokes of the current drawing: one frame, the start setting.
    const FrameData frame = FrameData::getCurrent();
    if (!isVectorLevel(frame.m_sl.getPointer())) return;
    m_contentType = STROKES;
    m_framesType  = SELECTED_FRAMES;
    m_sl          = frame.m_sl;
    m_frameIdxs.insert(frame.m_frameIdx);
    check();
    if (!*this) return;
    m_idxs.assign(strokes->getSelection().begin(), strokes->getSelection().end());
    if (m_idxs.empty()) *this = SelectionData();
  } else if (auto *level = dynamic_cast<const LevelSelection *>(selection)) {
    TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
    if (!sl) return;
    m_sl = sl;
    switch (level->filter()) {
    case LevelSelection::SELECTED_STYLES:
      if (level->styles().empty()) {
        *this = SelectionData();
        return;
      }
      m_contentType = STYLES;
      m_idxs.assign(level->styles().begin(), level->styles().end());
      break;
    case LevelSelection::BOUNDARY_STROKES: m_contentType = BOUNDARIES; break;
    case LevelSelection::WHOLE: m_contentType = IMAGE; break;
    case LevelSelection::EMPTY: break;
    }
    if (level->framesMode() == LevelSelection::FRAMES_ALL)
      m_framesType = ALL_FRAMES;
    else {
      m_framesType = SELECTED_FRAMES;
      if (level->framesMode() == LevelSelection::FRAMES_SELECTED)
        for (const TFrameId &fid : TTool::getSelectedFrames()) m_frameIdxs.insert(sl->fid2index(fid));
      else {
        // Neither selected nor all frames: the current frame, as a stroke
        // selection takes it, rather than a range nobody chose.
        const FrameData frame = FrameData::getCurrent();
        if (frame.m_sl == m_sl) m_frameIdxs.insert(frame.m_frameIdx);
      }
    }
    if (m_contentType == NONE) {
      *this = SelectionData();
      return;
    }
    check();
  } else if (auto *columns = dynamic_cast<const TColumnSelection *>(selection)) {
    if (columns->getIndices().size() != 1) return;
    const int c       = *columns->getIndices().begin();
    TXshColumn *column = TApp::instance()->getCurrentXsheet()->getXsheet()->getColumn(c);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    int r0, r1;
    if (cellColumn && cellColumn->getRange(r0, r1)) setCells(r0, c, r1, c);
  }
}

AdjustThicknessPopup::SelectionData::SelectionData(const FrameData &frame) {
  m_contentType = IMAGE;
  m_framesType  = SELECTED_FRAMES;
  m_sl          = frame.m_sl;
  m_frameIdxs.insert(frame.m_frameIdx);
  if (!isVectorLevel(m_sl.getPointer()) || frame.m_frameIdx < 0 ||
      m_sl->index2fid(frame.m_frameIdx).getNumber() < 0) {
    *this = SelectionData();
    return;
  }
  check();
}

void AdjustThicknessPopup::SelectionData::setCells(int r0, int c0, int r1, int c1) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const TXshCell cell = xsh->getCell(r, c);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!isVectorLevel(sl)) continue;
      if (!m_sl) {
        m_sl          = sl;
        m_contentType = IMAGE;
        m_framesType  = SELECTED_FRAMES;
      } else if (m_sl.getPointer() != sl) {
        // Two drawings' worth of levels cannot share one range.
        *this = SelectionData();
        return;
      }
      const int idx = sl->fid2index(cell.getFrameId());
      if (idx >= 0) m_frameIdxs.insert(idx);
    }
  check();
}

void AdjustThicknessPopup::SelectionData::check() {
  if (!m_sl) return;
  if (!isVectorLevel(m_sl.getPointer())) {
    *this = SelectionData();
    return;
  }
  const int count = m_sl->getFrameCount();
  if (m_framesType == SELECTED_FRAMES) {
    m_frameIdxs.erase(m_frameIdxs.begin(), m_frameIdxs.lower_bound(0));
    m_frameIdxs.erase(m_frameIdxs.lower_bound(count), m_frameIdxs.end());
    if (m_frameIdxs.empty()) *this = SelectionData();
  } else if (count == 0)
    *this = SelectionData();
}

void AdjustThicknessPopup::SelectionData::getRange(int &startIdx, int &endIdx) const {
  if (m_contentType == NONE) return;
  if (m_framesType == ALL_FRAMES) {
    startIdx = 0;
    endIdx   = m_sl ? m_sl->getFrameCount() - 1 : -1;
  } else if (!m_frameIdxs.empty()) {
    startIdx = *m_frameIdxs.begin();
    endIdx   = *m_frameIdxs.rbegin();
  }
}

TVectorImageP processFrame(const AdjustThicknessPopup::SelectionData &selData, int slFrameIndex,
                           const double (&fromTransform)[2], const double (&toTransform)[2]) {
  if (!selData || !selData.m_sl) return TVectorImageP();
  const TVectorImageP vi =
      selData.m_sl->getFullsampledFrame(selData.m_sl->index2fid(slFrameIndex), 0);
  if (!vi) return TVectorImageP();
  int s = 0, e = -1;
  selData.getRange(s, e);
  if (e < s) return TVectorImageP();
  const TVectorImageP out(static_cast<TVectorImage *>(vi->cloneImage()));
  using Data = AdjustThicknessPopup::SelectionData;
  if (selData.m_contentType == Data::STROKES) {
    // A stroke selection covers one frame, where the blend gives the start.
    transformStrokes(out, fromTransform, &selData.m_idxs);
    return out;
  }
  const double w = s == e ? 0 : std::min(1.0, std::max(0.0, double(slFrameIndex - s) / (e - s)));
  const double transform[2] = {(1 - w) * fromTransform[0] + w * toTransform[0],
                               (1 - w) * fromTransform[1] + w * toTransform[1]};
  switch (selData.m_contentType) {
  case Data::IMAGE: transformStrokes(out, transform); break;
  case Data::STYLES: {
    std::vector<int> ofStyles;
    for (int i = 0; i < out->getStrokeCount(); ++i)
      if (std::binary_search(selData.m_idxs.begin(), selData.m_idxs.end(),
                             out->getStroke(i)->getStyle()))
        ofStyles.push_back(i);
    transformStrokes(out, transform, &ofStyles);
    break;
  }
  case Data::BOUNDARIES: {
    const std::vector<int> outline = getBoundaryStrokes(*out);
    transformStrokes(out, transform, &outline);
    break;
  }
  default: break;
  }
  return out;
}

// --- the dialog ---------------------------------------------------------------

void AdjustThicknessPopup::Swatch::paintGL() {
  drawBackground();
  if (!m_vi) return;
  // The drawing is filled at the view's zoom, then laid in world coordinates.
  const TRectD box = m_vi->getBBox().enlarge(2);
  if (box.isEmpty()) return;
  const double scale = std::min(4.0, zoom());
  const int lx = std::min(4096, int(std::ceil(box.getLx() * scale))),
            ly = std::min(4096, int(std::ceil(box.getLy() * scale)));
  if (lx <= 0 || ly <= 0) return;
  QImage picture(lx, ly, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const TAffine toPicture = TScale(scale) * TTranslation(-box.x0, -box.y0);
    const TPalette *palette = m_vi->getPalette();
    for (int i = 0; i < m_vi->getStrokeCount(); ++i) {
      const TStroke *stroke = m_vi->getStroke(i);
      const TColorStyle *style = palette ? palette->getStyle(stroke->getStyle()) : nullptr;
      const TPixel32 c = style ? style->getMainColor() : TPixel32::Black;
      painter.setBrush(QColor(c.r, c.g, c.b, c.m));
      painter.drawPath(strokeOutline(*stroke, toPicture, scale, 1, 20000));
    }
  }
  // Rows as the raster counts them: from the bottom.
  TRaster32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    memcpy(ras->pixels(y), picture.constScanLine(y), size_t(lx) * 4);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  pushGLWorldCoordinates();
  glTranslated((box.x0 + box.x1) * 0.5, (box.y0 + box.y1) * 0.5, 0);
  glScaled(1 / scale, 1 / scale, 1);
  draw(ras);
  popGLWorldCoordinates();
  glDisable(GL_BLEND);
}

AdjustThicknessPopup::AdjustThicknessPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "AdjustThickness") {
  m_viewer = new Swatch();
  m_viewer->setObjectName("ThicknessSwatch");
  m_okBtn      = new QPushButton(this);
  QFrame *frame = setUpAdjustDialog(this, m_topLayout, tr("Adjust Thickness"), m_viewer, m_okBtn);
  auto *grid = new QGridLayout(frame);

  m_thicknessMode = new QComboBox(frame);
  m_thicknessMode->setObjectName("ThicknessMode");
  m_thicknessMode->addItems(
      {tr("Scale Thickness"), tr("Add Thickness"), tr("Constant Thickness")});
  auto scaleField = [frame](const char *name) {
    // Shown in per cent; the value is the factor.
    auto *field = new RkGui::DoubleField(frame, true, 2);
    field->setObjectName(name);
    field->setRange(0, 1e6);
    field->setValue(100);
    return field;
  };
  auto lengthField = [frame](const char *name) {
    auto *field = new RkGui::DoubleField(frame, true, 3);
    field->setObjectName(name);
    field->setRange(-1e6, 1e6);
    field->setValue(0);
    return field;
  };
  m_fromScale        = scaleField("FromScale");
  m_fromDisplacement = lengthField("FromDisplacement");
  m_toScale          = scaleField("ToScale");
  m_toDisplacement   = lengthField("ToDisplacement");

  grid->addWidget(new QLabel(tr("Mode:"), frame), 0, 1, Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_thicknessMode, 0, 2, Qt::AlignLeft);
  grid->addWidget(new QLabel(tr("Start:"), frame), 1, 1, Qt::AlignRight | Qt::AlignVCenter);
  auto *row = new QHBoxLayout;
  row->addWidget(m_fromScale);
  row->addWidget(m_fromDisplacement);
  row->addWidget(new QLabel(tr("End:"), frame));
  row->addWidget(m_toScale);
  row->addWidget(m_toDisplacement);
  row->addStretch(1);
  grid->addLayout(row, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);
  connect(m_thicknessMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &AdjustThicknessPopup::onModeChanged);
  for (RkGui::DoubleField *field : {m_fromScale, m_fromDisplacement, m_toScale, m_toDisplacement})
    connect(field, &RkGui::DoubleField::valueChanged, this,
            &AdjustThicknessPopup::onParamsChanged);
  connect(m_okBtn, &QPushButton::clicked, this, &AdjustThicknessPopup::apply);

  onModeChanged();
}

AdjustThicknessPopup::~AdjustThicknessPopup() = default;

void AdjustThicknessPopup::getTransformParameters(double (&fromTransform)[2],
                                                  double (&toTransform)[2]) const {
  switch (m_thicknessMode->currentIndex()) {
  case 0:
    fromTransform[0] = 0, fromTransform[1] = m_fromScale->getValue() / 100.0;
    toTransform[0] = 0, toTransform[1] = m_toScale->getValue() / 100.0;
    break;
  default: {
    const double keep = m_thicknessMode->currentIndex() == 1 ? 1 : 0;
    fromTransform[0] = m_fromDisplacement->getValue() * Stage::inch, fromTransform[1] = keep;
    toTransform[0] = m_toDisplacement->getValue() * Stage::inch, toTransform[1] = keep;
  }
  }
}

void AdjustThicknessPopup::showEvent(QShowEvent *) {
  TApp *app = TApp::instance();
  connect(app->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
          &AdjustThicknessPopup::onSelectionChanged);
  connect(app->getCurrentSelection(), &TSelectionHandle::selectionSwitched, this,
          &AdjustThicknessPopup::onSelectionChanged);
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
          &AdjustThicknessPopup::onXsheetChanged);
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this,
          &AdjustThicknessPopup::onXsheetChanged);
  connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
          &AdjustThicknessPopup::onFrameChanged);
  connect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
          &AdjustThicknessPopup::onFrameChanged);
  onModeChanged();
  onXsheetChanged();
}

void AdjustThicknessPopup::hideEvent(QHideEvent *event) {
  RkGui::Dialog::hideEvent(event);
  TApp *app = TApp::instance();
  disconnect(app->getCurrentSelection(), nullptr, this, nullptr);
  disconnect(app->getCurrentXsheet(), nullptr, this, nullptr);
  disconnect(app->getCurrentFrame(), nullptr, this, nullptr);
  disconnect(app->getCurrentColumn(), nullptr, this, nullptr);
  m_selectionData      = SelectionData();
  m_currentFrameData   = FrameData();
  m_previewedFrameData = FrameData();
  m_viewer->image()    = TVectorImageP();
}

void AdjustThicknessPopup::updateSelectionData() {
  m_selectionData = SelectionData(TApp::instance()->getCurrentSelection()->getSelection());
}

void AdjustThicknessPopup::updateCurrentFrameData() {
  m_currentFrameData = FrameData::getCurrent();
}

void AdjustThicknessPopup::updateSelectionGui() {
  m_okBtn->setEnabled(bool(m_selectionData) || bool(SelectionData(m_currentFrameData)));
}

void AdjustThicknessPopup::schedulePreviewUpdate() {
  m_validPreview = false;
  QTimer::singleShot(0, this, &AdjustThicknessPopup::updatePreview);
}

void AdjustThicknessPopup::onModeChanged() {
  const bool scale = m_thicknessMode->currentIndex() == 0;
  m_fromScale->setVisible(scale);
  m_toScale->setVisible(scale);
  m_fromDisplacement->setVisible(!scale);
  m_toDisplacement->setVisible(!scale);
  schedulePreviewUpdate();
}

void AdjustThicknessPopup::onParamsChanged() { schedulePreviewUpdate(); }

void AdjustThicknessPopup::onSelectionChanged() {
  updateSelectionData();
  updateSelectionGui();
  schedulePreviewUpdate();
}

void AdjustThicknessPopup::onXsheetChanged() {
  updateSelectionData();
  updateCurrentFrameData();
  updateSelectionGui();
  schedulePreviewUpdate();
}

void AdjustThicknessPopup::onFrameChanged() {
  updateCurrentFrameData();
  if (m_currentFrameData == m_previewedFrameData) return;
  updateSelectionGui();
  schedulePreviewUpdate();
}

void AdjustThicknessPopup::updatePreview() {
  if (m_validPreview) return;
  m_validPreview = true;
  double from[2], to[2];
  getTransformParameters(from, to);
  if (m_selectionData) {
    m_previewedFrameData.m_sl       = m_selectionData.m_sl;
    m_previewedFrameData.m_frameIdx = m_currentFrameData.m_frameIdx;
    m_viewer->image() = processFrame(m_selectionData, m_currentFrameData.m_frameIdx, from, to);
  } else {
    m_previewedFrameData = m_currentFrameData;
    m_viewer->image() =
        processFrame(SelectionData(m_currentFrameData), m_currentFrameData.m_frameIdx, from, to);
  }
  m_viewer->update();
}

void AdjustThicknessPopup::apply() {
  // The current selection, not a stale copy from before the last change.
  updateSelectionData();
  if (!m_selectionData) {
    RkGui::error(tr("The current selection is invalid."));
    return;
  }
  double from[2], to[2];
  getTransformParameters(from, to);
  auto *undo = new AdjustThicknessUndo(m_selectionData, from, to);
  undo->redo();
  TUndoManager::manager()->add(undo);
  close();
}

// --- undo -----------------------------------------------------------------------

AdjustThicknessUndo::AdjustThicknessUndo(const AdjustThicknessPopup::SelectionData &selData,
                                         const double (&fromTransform)[2],
                                         const double (&toTransform)[2])
    : m_selData(selData) {
  std::copy(fromTransform, fromTransform + 2, m_fromTransform);
  std::copy(toTransform, toTransform + 2, m_toTransform);
}

void AdjustThicknessUndo::redo() const {
  m_originalImages.clear();
  TXshSimpleLevel *sl = m_selData.m_sl.getPointer();
  if (!sl) return;
  std::vector<int> indexes;
  if (m_selData.m_framesType == AdjustThicknessPopup::SelectionData::ALL_FRAMES)
    for (int i = 0; i < sl->getFrameCount(); ++i) indexes.push_back(i);
  else
    indexes.assign(m_selData.m_frameIdxs.begin(), m_selData.m_frameIdxs.end());
  for (int i : indexes) {
    const TFrameId fid     = sl->index2fid(i);
    const TVectorImageP vi = sl->getFullsampledFrame(fid, 0);
    if (!vi) continue;
    m_originalImages.push_back({fid, vi});
    sl->setFrame(fid, processFrame(m_selData, i, m_fromTransform, m_toTransform));
    sl->setDirtyFlag(true);
    IconGenerator::instance()->invalidate(sl, fid, false);
  }
}

void AdjustThicknessUndo::undo() const {
  TXshSimpleLevel *sl = m_selData.m_sl.getPointer();
  for (const ImageBackup &backup : m_originalImages) {
    sl->setFrame(backup.m_fid, backup.m_vi);
    sl->setDirtyFlag(true);
    IconGenerator::instance()->invalidate(sl, backup.m_fid, false);
  }
}
