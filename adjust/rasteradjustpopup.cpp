#include "rasteradjustpopup.h"

#include "cellselection.h"
#include "levelframesselection.h"

#include "icongenerator.h"
#include "tselectionhandle.h"

#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"

#include "txsheet.h"
#include "txshcell.h"

#include "timage.h"
#include "timagecache.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>

#include <GL/gl.h>

#include <set>

namespace {

TRasterP rasterOf(const TImageP &image, bool kravoToo = false, TPalette **palette = nullptr) {
  if (auto *ri = dynamic_cast<TRasterImage *>(image.getPointer())) return ri->getRaster();
  auto *ki = kravoToo ? dynamic_cast<TKravoImage *>(image.getPointer()) : nullptr;
  if (!ki) return TRasterP();
  if (palette) *palette = ki->getPalette();
  return ki->getCMapped();
}

}  // namespace

// --- undo records -----------------------------------------------------------

RasterAdjustUndo::RasterAdjustUndo(const QString &idPrefix, const TXshSimpleLevelP &level,
                                   const TFrameId &fid, const TRasterP &rasterCopy)
    : m_level(level), m_fid(fid) {
  static quint64 counter = 0;
  m_rasId   = idPrefix + QString::number(++counter);
  m_rasSize = rasterCopy->getLx() * rasterCopy->getLy() * rasterCopy->getPixelSize();
  TImageCache::instance()->add(m_rasId, TImageP(new TRasterImage(rasterCopy)), true);
}

RasterAdjustUndo::~RasterAdjustUndo() { TImageCache::instance()->remove(m_rasId); }

int RasterAdjustUndo::getSize() const { return m_rasSize + int(sizeof(*this)); }

TRasterP RasterAdjustUndo::target() const {
  const TRasterP kept = rasterOf(TImageCache::instance()->get(m_rasId, false));
  const TRasterP ras  = rasterOf(m_level->getFrame(m_fid, true), takesKravo());
  if (!kept || !ras || ras->getSize() != kept->getSize() ||
      ras->getPixelSize() != kept->getPixelSize() || !accepts(ras))
    return TRasterP();
  return ras;
}

void RasterAdjustUndo::refresh() const {
  IconGenerator::instance()->invalidate(m_level.getPointer(), m_fid, false);
  m_level->setDirtyFlag(true);
  if (m_isLastInBlock) TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void RasterAdjustUndo::undo() const {
  const TRasterP ras = target();
  if (!ras) return;
  // Copied back, never handed out: the kept raster serves every later undo.
  ras->copy(rasterOf(TImageCache::instance()->get(m_rasId, false)));
  refresh();
}

void RasterAdjustUndo::redo() const {
  const TRasterP ras = target();
  if (!ras) return;
  process(ras);
  refresh();
}

// --- the dialog frame -------------------------------------------------------

void RasterAdjustPopup::Swatch::paintGL() {
  drawBackground();
  if (!m_ras) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  pushGLWorldCoordinates();
  draw(m_ras, m_palette.getPointer());
  popGLWorldCoordinates();
  glDisable(GL_BLEND);
}

QFrame *setUpAdjustDialog(RkGui::Dialog *dialog, QVBoxLayout *topLayout, const QString &title,
                          PlaneViewer *swatch, QPushButton *okBtn) {
  dialog->setWindowTitle(title);
  dialog->setLabelWidth(0);
  dialog->setModal(false);
  dialog->setTopMargin(0);
  dialog->setTopSpacing(0);

  auto *splitter = new QSplitter(Qt::Vertical, dialog);
  splitter->setObjectName("AdjustSplitter");
  splitter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  topLayout->addWidget(splitter, 1);

  auto *scroll = new QScrollArea(splitter);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto *frame = new QFrame(scroll);
  scroll->setWidget(frame);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(0, 1);

  swatch->setBgColor(TPixel32::White, TPixel32::White);
  swatch->setMinimumHeight(150);
  swatch->setFocusPolicy(Qt::WheelFocus);
  splitter->addWidget(swatch);

  okBtn->setText(QObject::tr("Apply"));
  okBtn->setObjectName("AdjustApply");
  dialog->addButtonBarWidget(okBtn);

  swatch->resize(0, 350);
  dialog->resize(600, 500);
  return frame;
}

RasterAdjustPopup::RasterAdjustPopup(const QString &name, const QString &title)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, name) {
  m_viewer = new Swatch();
  m_viewer->setObjectName("AdjustSwatch");
  m_okBtn = new QPushButton(this);
  m_okBtn->setEnabled(false);
  connect(m_okBtn, &QPushButton::clicked, this, &RasterAdjustPopup::apply);
  m_paramLayout = new QGridLayout(setUpAdjustDialog(this, m_topLayout, title, m_viewer, m_okBtn));
  m_paramLayout->setRowStretch(0, 1);
}

void RasterAdjustPopup::addParameter(const QString &label, QWidget *field) {
  m_paramLayout->setRowStretch(m_paramRows, 0);
  m_paramLayout->addWidget(new QLabel(label, this), m_paramRows, 0,
                           Qt::AlignRight | Qt::AlignVCenter);
  m_paramLayout->addWidget(field, m_paramRows, 1);
  ++m_paramRows;
  m_paramLayout->setRowStretch(m_paramRows, 1);
}

void RasterAdjustPopup::connectHandles(bool on) {
  TApp *app = TApp::instance();
  if (on) {
    auto refresh = [this] { refreshSample(); };
    connect(app->getCurrentFrame(), &TFrameHandle::frameTypeChanged, this, refresh);
    connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this, refresh);
    connect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this, refresh);
  } else {
    disconnect(app->getCurrentFrame(), nullptr, this, nullptr);
    disconnect(app->getCurrentColumn(), nullptr, this, nullptr);
  }
}

void RasterAdjustPopup::showEvent(QShowEvent *) {
  connectHandles(true);
  setCurrentSampleRaster();
}

void RasterAdjustPopup::hideEvent(QHideEvent *event) {
  connectHandles(false);
  RkGui::Dialog::hideEvent(event);
  m_viewer->raster() = TRasterP();
  m_viewer->setPalette(nullptr);
  m_startRas         = TRasterP();
}

TRasterP RasterAdjustPopup::acceptedRaster(const TImageP &image, TPalette **palette) const {
  const TRasterP ras = rasterOf(image, takesKravo(), palette);
  return ras && accepts(ras) ? ras : TRasterP();
}

TRasterP RasterAdjustPopup::currentFrameRaster(TPalette **palette) const {
  TApp *app             = TApp::instance();
  TSelection *selection = app->getCurrentSelection()->getSelection();
  if (dynamic_cast<TCellSelection *>(selection)) {
    const TXshCell cell = app->getCurrentXsheet()->getXsheet()->getCell(
        app->getCurrentFrame()->getFrameIndex(), app->getCurrentColumn()->getColumnIndex());
    if (TXshSimpleLevel *sl = cell.getSimpleLevel())
      return acceptedRaster(sl->getFrame(cell.getFrameId(), false), palette);
  } else if (dynamic_cast<LevelFramesSelection *>(selection)) {
    if (TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel())
      return acceptedRaster(sl->getFrame(app->getCurrentFrame()->getFid(), false), palette);
  }
  return TRasterP();
}

void RasterAdjustPopup::setCurrentSampleRaster() {
  m_startRas            = TRasterP();
  TPalette *palette     = nullptr;
  const TRasterP sample = currentFrameRaster(&palette);
  m_viewer->setPalette(palette);
  if (!sample) {
    m_viewer->raster() = TRasterP();
    m_viewer->update();
    m_okBtn->setEnabled(false);
    return;
  }
  m_okBtn->setEnabled(true);
  m_startRas         = sample->clone();
  m_viewer->raster() = sample->clone();
  updatePreview();
}

void RasterAdjustPopup::updatePreview() {
  if (!m_startRas || !m_viewer->raster()) return;
  process(m_startRas, m_viewer->raster());
  m_viewer->update();
}

void RasterAdjustPopup::changeFrame(TXshSimpleLevel *level, const TFrameId &fid,
                                    const TRasterP &raster, bool record) {
  if (record) TUndoManager::manager()->add(createUndo(level, fid, raster->clone()));
  process(raster, raster);
  IconGenerator::instance()->invalidate(level, fid, false);
  level->setDirtyFlag(true);
}

void RasterAdjustPopup::apply() {
  TApp *app             = TApp::instance();
  TSelection *selection = TSelection::getCurrent();
  // A drawing exposed in several cells changes once.
  std::set<TImage *> met;
  bool changed = false;

  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
    TUndoScopedBlock block;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = xsh->getCell(r, c);
        TXshSimpleLevel *sl = cell.getSimpleLevel();
        if (!sl) continue;
        const TImageP image = sl->getFrame(cell.getFrameId(), true);
        const TRasterP ras  = acceptedRaster(image);
        if (!ras || !met.insert(image.getPointer()).second) continue;
        changeFrame(sl, cell.getFrameId(), ras, true);
        changed = true;
      }
  } else if (auto *frames = dynamic_cast<LevelFramesSelection *>(selection)) {
    if (TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel()) {
      TUndoScopedBlock block;
      for (const TFrameId &fid : frames->getSelectedFids()) {
        const TImageP image = sl->getFrame(fid, true);
        const TRasterP ras  = acceptedRaster(image);
        if (!ras || !met.insert(image.getPointer()).second) continue;
        changeFrame(sl, fid, ras, true);
        changed = true;
      }
    }
  }

  if (changed) {
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentLevel()->notifyLevelChange();
    close();
    return;
  }
  RkGui::error(tr("The current selection is invalid."));
}
