#include "binarizepopup.h"

#include "cellselection.h"
#include "levelframesselection.h"

#include "checkbox.h"
#include "icongenerator.h"
#include "menuitemhandlers.h"
#include "progressdialog.h"
#include "tselectionhandle.h"

#include "levelproperties.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"

#include "txsheet.h"
#include "txshcell.h"

#include "tbinarizer.h"
#include "timage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>
#include <tuple>

namespace {

OpenPopupCommandHandler<BinarizePopup> openBinarizePopup("MI_Binarize");

TRasterP plainRasterOf(const TImageP &image) {
  auto *ri = dynamic_cast<TRasterImage *>(image.getPointer());
  return ri ? ri->getRaster() : TRasterP();
}

void binarize(const TRaster32P &ras, bool alpha) {
  TBinarizer binarizer;
  binarizer.enableAlpha(alpha);
  binarizer.process(ras);
}

// By level, then frame number, then suffix.
bool frameBefore(const BinarizePopup::Frames::value_type &a,
                 const BinarizePopup::Frames::value_type &b) {
  if (a.first.getPointer() != b.first.getPointer())
    return std::less<TXshSimpleLevel *>()(a.first.getPointer(), b.first.getPointer());
  if (a.second.getNumber() != b.second.getNumber())
    return a.second.getNumber() < b.second.getNumber();
  return QString::localeAwareCompare(a.second.getLetter(), b.second.getLetter()) < 0;
}

}  // namespace

BinarizePopup::BinarizePopup() : RasterAdjustPopup("Binarize", tr("Binarize")) {
  m_alphaChk   = new RkGui::CheckBox(tr("Alpha"), this);
  m_previewChk = new RkGui::CheckBox(tr("Preview"), this);
  m_alphaChk->setObjectName("BinarizeAlpha");
  m_previewChk->setObjectName("BinarizePreview");
  parameterLayout()->addWidget(m_alphaChk, 0, 0);
  parameterLayout()->addWidget(m_previewChk, 0, 1);
  parameterLayout()->setRowStretch(0, 0);
  parameterLayout()->setRowStretch(1, 1);
  connect(m_previewChk, &QCheckBox::stateChanged, this, &BinarizePopup::onPreviewCheckboxChanged);
  connect(m_alphaChk, &QCheckBox::stateChanged, this, &BinarizePopup::onAlphaCheckboxChanged);
}

BinarizePopup::~BinarizePopup() = default;

bool BinarizePopup::accepts(const TRasterP &raster) const { return bool(TRaster32P(raster)); }

void BinarizePopup::process(const TRasterP &in, const TRasterP &out) const {
  const TRaster32P out32 = out;
  if (!out32) return;
  if (in.getPointer() != out.getPointer()) out32->copy(in);
  binarize(out32, m_alphaChk->isChecked());
}

TUndo *BinarizePopup::createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                                 const TRasterP &rasterCopy) const {
  return new TBinarizeUndo(level, fid, m_alphaChk->isChecked(), rasterCopy);
}

void BinarizePopup::connectHandles(bool on) {
  RasterAdjustPopup::connectHandles(on);
  TApp *app = TApp::instance();
  if (on) {
    connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, this,
            &BinarizePopup::fetchSample);
    connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
            &BinarizePopup::onLevelSwitched);
  } else
    disconnect(app->getCurrentLevel(), nullptr, this, nullptr);
}

void BinarizePopup::showEvent(QShowEvent *) {
  Preferences *prefs = Preferences::instance();
  auto pixel = [](const QColor &c) { return TPixel32(c.red(), c.green(), c.blue(), 255); };
  m_viewer->setBgColor(pixel(prefs->getColorValue(chessboardColor1)),
                       pixel(prefs->getColorValue(chessboardColor2)));
  connectHandles(true);
  m_previewChk->setChecked(false);
  fetchSample();
}

// The sample stays until the next showing replaces it.
void BinarizePopup::hideEvent(QHideEvent *) { connectHandles(false); }

void BinarizePopup::onLevelSwitched(TXshLevel *) { fetchSample(); }

void BinarizePopup::fetchSample() {
  TApp *app = TApp::instance();
  TImageP image;
  if (app->getCurrentFrame()->isEditingLevel()) {
    if (TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel())
      image = sl->getFrame(app->getCurrentFrame()->getFid(), false);
  } else {
    const TXshCell cell = app->getCurrentXsheet()->getXsheet()->getCell(
        app->getCurrentFrame()->getFrame(), app->getCurrentColumn()->getColumnIndex());
    if (TXshSimpleLevel *sl = cell.getSimpleLevel()) image = sl->getFrame(cell.getFrameId(), false);
  }
  setSample(plainRasterOf(image));
}

void BinarizePopup::showInSwatch(const TRasterP &ras) {
  m_viewer->raster() = ras;
  m_viewer->update();
}

void BinarizePopup::setSample(const TRasterP &ras) {
  m_inRas = ras;
  m_okBtn->setEnabled(bool(m_inRas));
  m_outRas = TRaster32P();
  m_previewChk->setChecked(false);
  showInSwatch(m_inRas);
}

void BinarizePopup::onPreviewCheckboxChanged(int state) {
  if (!m_inRas) return;
  if (state == Qt::Checked) {
    if (!m_outRas) computePreview();
    showInSwatch(m_outRas);
  } else
    showInSwatch(m_inRas);
}

void BinarizePopup::onAlphaCheckboxChanged(int) {
  if (!m_outRas || !m_previewChk->isChecked()) return;
  computePreview();
  showInSwatch(m_outRas);
}

void BinarizePopup::computePreview() {
  if (!m_inRas) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (m_outRas)
    m_outRas->copy(m_inRas);
  else
    m_outRas = m_inRas->clone();
  binarize(m_outRas, m_alphaChk->isChecked());
  QApplication::restoreOverrideCursor();
}

int BinarizePopup::getSelectedFrames() {
  m_frames.clear();
  TApp *app             = TApp::instance();
  TSelection *selection = TSelection::getCurrent();
  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = xsh->getCell(r, c);
        TXshSimpleLevel *sl = cell.getSimpleLevel();
        if (!sl || !plainRasterOf(sl->getFrame(cell.getFrameId(), false))) continue;
        const Frames::value_type pair(sl, cell.getFrameId());
        auto it = std::lower_bound(m_frames.begin(), m_frames.end(), pair, frameBefore);
        if (it == m_frames.end() || frameBefore(pair, *it)) m_frames.insert(it, pair);
      }
  } else if (auto *frames = dynamic_cast<LevelFramesSelection *>(selection)) {
    if (TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel())
      for (const TFrameId &fid : frames->getSelectedFids())
        if (plainRasterOf(sl->getFrame(fid, false))) m_frames.emplace_back(sl, fid);
  }
  return int(m_frames.size());
}

void BinarizePopup::apply() {
  if (getSelectedFrames() == 0) {
    RkGui::error(tr("No raster frames selected"));
    return;
  }
  RkGui::ProgressDialog progress(tr("Binarizing images"), tr("Cancel"), 0, int(m_frames.size()));
  progress.setObjectName("BinarizeProgress");
  progress.show();
  QCoreApplication::processEvents();

  const bool alpha = m_alphaChk->isChecked();
  {
    TUndoScopedBlock block;
    int done = 0;
    for (const auto &frame : m_frames) {
      // Frames already binarized keep their undo records in the block.
      if (progress.wasCanceled()) break;
      TXshSimpleLevel *sl = frame.first.getPointer();
      const TRaster32P ras = plainRasterOf(sl->getFrame(frame.second, true));
      if (!ras) continue;
      if (alpha) sl->getProperties()->setHasAlpha(true);
      TUndoManager::manager()->add(createUndo(sl, frame.second, ras->clone()));
      binarize(ras, alpha);
      progress.setValue(done++);
      QCoreApplication::processEvents();
      IconGenerator::instance()->invalidate(sl, frame.second, false);
      sl->setDirtyFlag(true);
    }
  }
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

TBinarizeUndo::TBinarizeUndo(TXshSimpleLevel *level, const TFrameId &fid, bool alphaEnabled,
                             const TRasterP &rasterCopy)
    : RasterAdjustUndo("BinarizeUndo", level, fid, rasterCopy), m_alphaEnabled(alphaEnabled) {}

void TBinarizeUndo::process(const TRasterP &raster) const { binarize(raster, m_alphaEnabled); }

bool TBinarizeUndo::accepts(const TRasterP &raster) const { return bool(TRaster32P(raster)); }
