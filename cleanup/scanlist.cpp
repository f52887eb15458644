#include "scanlist.h"

#include "cellselection.h"
#include "tapp.h"

#include "icongenerator.h"
#include "tselection.h"

#include "fullcolorpalette.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tiio.h"
#include "tlevelio.h"
#include "tproperty.h"
#include "tsystem.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

bool isScannable(const TXshSimpleLevel *sl) {
  const int type = sl->getType();
  return type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || type == KVH_XSHLEVEL;
}

typedef std::set<std::pair<TXshSimpleLevel *, TFrameId>> Cells;

void getCells(Cells &cells, std::vector<TXshSimpleLevel *> &levels, bool includeScannedFrames) {
  auto *selection = dynamic_cast<TCellSelection *>(TSelection::getCurrent());
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!selection || !scene) return;
  int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
  selection->getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh = scene->getXsheet();
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c, true, true);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!sl || !isScannable(sl)) continue;
      if (std::find(levels.begin(), levels.end(), sl) == levels.end()) levels.push_back(sl);
      if (!includeScannedFrames && sl->getFrame(cell.getFrameId())) continue;
      cells.insert(std::make_pair(sl, cell.getFrameId()));
    }
}

}  // namespace

ScanListFrame::ScanListFrame() {}

ScanListFrame::ScanListFrame(TXshSimpleLevel *xl, const TFrameId &fid) : m_xl(xl), m_fid(fid) {
  if (m_xl) m_xl->addRef();
}

ScanListFrame::ScanListFrame(const ScanListFrame &src) : m_xl(src.m_xl), m_fid(src.m_fid) {
  if (m_xl) m_xl->addRef();
}

ScanListFrame &ScanListFrame::operator=(ScanListFrame src) {
  std::swap(m_xl, src.m_xl);
  std::swap(m_fid, src.m_fid);
  return *this;
}

ScanListFrame::~ScanListFrame() {
  if (m_xl) m_xl->release();
}

std::wstring ScanListFrame::getLevelName() const { return m_xl ? m_xl->getName() : std::wstring(); }

std::wstring ScanListFrame::getName() const {
  if (!m_xl) return std::wstring();
  return TFilePath(m_xl->getName()).withFrame(m_fid, TFrameId::USE_CURRENT_FORMAT).getWideString();
}

void ScanListFrame::setRasterImage(const TRasterImageP &ras, bool isBW) const {
  if (!m_xl || !ras || !ras->getRaster()) return;
  KravoScene *scene     = TApp::instance()->getCurrentScene()->getScene();
  const TRasterP raster = ras->getRaster();
  const int pixelBytes  = raster->getPixelSize();

  LevelProperties *lp = m_xl->getProperties();
  const TPointD imageDpi = lp->getImageDpi();
  if (imageDpi.x * imageDpi.x + imageDpi.y * imageDpi.y < 1e-16) {
    double dpix = 0, dpiy = 0;
    ras->getDpi(dpix, dpiy);
    lp->setImageDpi(TPointD(dpix, dpiy));
    lp->setImageRes(TDimension(raster->getLx(), raster->getLy()));
    lp->setDpiPolicy(LevelOptions::DP_ImageDpi);
    lp->setBpp(isBW ? 1 : 8 * pixelBytes);
  }

  TFilePath path = m_xl->getScannedPath().isEmpty() ? m_xl->getPath() : m_xl->getScannedPath();
  if (scene) path = scene->decodeFilePath(path);
  TSystem::touchParentDir(path);

  TLevelWriterP writer(path, nullptr);
  if (writer) {
    TSmartPointerT<TImageWriter> frameWriter = writer->getFrameWriter(m_fid);
    std::unique_ptr<TPropertyGroup> props(
        Tiio::makeWriterProperties(path.getUndottedType()));
    if (props && frameWriter) {
      if (auto *bpp = dynamic_cast<TEnumProperty *>(props->getProperty("Bits Per Pixel"))) {
        const TEnumProperty::Range &values = bpp->getRange();
        if (isBW) {
          if (values.size() >= 3) bpp->setIndex(2);
        } else {
          const int wanted = 8 * pixelBytes;
          for (size_t i = 0; i < values.size(); ++i) {
            bool ok        = false;
            const int bits = QString::fromStdWString(values[i].substr(0, 2)).toInt(&ok);
            if (ok && (bits == wanted || (pixelBytes == 4 && bits == 24))) {
              bpp->setIndex(int(i));
              break;
            }
          }
        }
      }
      frameWriter->setProperties(props.get());
    }
    if (frameWriter) frameWriter->save(ras);
    // The writer ends the file when the last reference goes.
    frameWriter = TSmartPointerT<TImageWriter>();
    writer      = TLevelWriterP();
  }

  if (!m_xl->getScannedPath().isEmpty()) m_xl->setFrameStatus(m_fid, TXshSimpleLevel::Scanned);
  m_xl->setFrame(m_fid, ras);

  if (!m_xl->getPalette() && scene) {
    TPalette *palette = FullColorPalette::instance()->getPalette(scene);
    m_xl->setPalette(palette);
    TApp::instance()->getPaletteController()->getCurrentLevelPalette()->setPalette(palette, -1);
  }
  IconGenerator::instance()->invalidate(m_xl, m_fid, false);
  IconGenerator::instance()->invalidateSceneIcon();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
}

void ScanList::update(bool includeScannedFrames) {
  m_frames.clear();
  Cells cells;
  std::vector<TXshSimpleLevel *> levels;
  getCells(cells, levels, includeScannedFrames);
  for (TXshSimpleLevel *sl : levels)
    for (const auto &cell : cells)
      if (cell.first == sl) m_frames.push_back(ScanListFrame(sl, cell.second));
}

bool ScanList::areScannedFramesSelected() {
  Cells cells;
  std::vector<TXshSimpleLevel *> levels;
  getCells(cells, levels, true);
  for (const auto &cell : cells)
    if (cell.first->getFrame(cell.second)) return true;
  return false;
}
