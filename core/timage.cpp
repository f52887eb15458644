#include "timage.h"

#include "tpalette.h"

#include <algorithm>

namespace {

// Stores palette into slot: the new reference is taken before the old one is
// dropped, as handles do.
void holdPalette(TPalette *&slot, TPalette *palette) {
  TPalette *old = slot;
  slot          = palette;
  if (palette) palette->addRef();
  if (old) old->release();
}

}  // namespace

TImage::~TImage() {
  if (m_palette) m_palette->release();
}

void TImage::setPalette(TPalette *palette) { holdPalette(m_palette, palette); }

TRasterImage::TRasterImage(const TRasterP &raster) { setRaster(raster); }

TImage *TRasterImage::cloneImage() const {
  TRasterImage *image = new TRasterImage(m_mainRaster ? m_mainRaster->clone() : TRasterP());
  image->m_dpix        = m_dpix;
  image->m_dpiy        = m_dpiy;
  image->m_savebox     = m_savebox;
  image->m_subsampling = m_subsampling;
  image->m_isScanBW    = m_isScanBW;
  image->setPalette(getPalette());
  return image;
}

void TRasterImage::setRaster(const TRasterP &raster) {
  m_mainRaster = raster;
  m_savebox    = raster ? raster->getBounds() : TRect();
}

void TRasterImage::setSavebox(const TRect &rect) {
  m_savebox = m_mainRaster ? rect * m_mainRaster->getBounds() : TRect();
}

TKravoImage::TKravoImage(const TRasterCM32P &raster, const TRect &saveBox) : m_ras(raster) {
  setSavebox(saveBox);
}

TKravoImage *TKravoImage::clone() const {
  TKravoImage *image = new TKravoImage();
  if (m_ras) image->m_ras = TRasterCM32P(m_ras->clone());
  image->m_savebox     = m_savebox;
  image->m_dpix        = m_dpix;
  image->m_dpiy        = m_dpiy;
  image->m_subsampling = m_subsampling;
  image->setPalette(getPalette());
  return image;
}

void TKravoImage::setCMapped(const TRasterCM32P &raster) {
  m_ras     = raster;
  m_savebox = raster ? raster->getBounds() : TRect();
}

void TKravoImage::setSavebox(const TRect &rect) {
  m_savebox = m_ras ? rect * m_ras->getBounds() : TRect();
}

TVectorImage::TVectorImage() = default;

TVectorImage::~TVectorImage() = default;

TImage *TVectorImage::cloneImage() const {
  TVectorImage *image = new TVectorImage();
  image->m_strokes.reserve(m_strokes.size());
  for (const auto &stroke : m_strokes) image->m_strokes.emplace_back(new TStroke(*stroke));
  image->m_info         = m_info;
  image->m_insideGroup  = m_insideGroup;
  image->m_nextStrokeId = m_nextStrokeId;
  image->m_nextGroupId  = m_nextGroupId;
  image->setPalette(getPalette());
  return image;
}

TRectD TVectorImage::getBBox() const {
  TRectD box;
  for (const auto &stroke : m_strokes) box += stroke->getBBox();
  return box;
}

TStroke *TVectorImage::getStroke(int index) const {
  if (index < 0 || index >= int(m_strokes.size())) return nullptr;
  return m_strokes[index].get();
}

int TVectorImage::addStroke(TStroke *stroke) {
  if (!stroke) return -1;
  m_strokes.emplace_back(stroke);
  m_info.push_back(StrokeInfo{m_nextStrokeId++, {}});
  emit changedStrokes();
  return int(m_strokes.size()) - 1;
}

int TVectorImage::insertStroke(int index, TStroke *stroke) {
  if (!stroke) return -1;
  index = std::max(0, std::min(index, int(m_strokes.size())));
  m_strokes.emplace(m_strokes.begin() + index, stroke);
  m_info.insert(m_info.begin() + index, StrokeInfo{m_nextStrokeId++, {}});
  emit changedStrokes();
  return index;
}

std::unique_ptr<TStroke> TVectorImage::removeStroke(int index, bool) {
  if (index < 0 || index >= int(m_strokes.size())) return nullptr;
  std::unique_ptr<TStroke> stroke = std::move(m_strokes[index]);
  m_strokes.erase(m_strokes.begin() + index);
  m_info.erase(m_info.begin() + index);
  emit changedStrokes();
  return stroke;
}

std::vector<std::unique_ptr<TStroke>> TVectorImage::removeStrokes(const std::vector<int> &indices,
                                                                  bool deleteThem, bool) {
  std::vector<bool> removed(m_strokes.size(), false);
  for (int i : indices)
    if (i >= 0 && i < int(m_strokes.size())) removed[i] = true;
  std::vector<std::unique_ptr<TStroke>> out, kept;
  std::vector<StrokeInfo> keptInfo;
  kept.reserve(m_strokes.size());
  keptInfo.reserve(m_strokes.size());
  for (size_t i = 0; i < m_strokes.size(); ++i) {
    if (!removed[i]) {
      kept.push_back(std::move(m_strokes[i]));
      keptInfo.push_back(std::move(m_info[i]));
    } else if (!deleteThem)
      out.push_back(std::move(m_strokes[i]));
  }
  const bool changed = kept.size() != m_strokes.size();
  m_strokes.swap(kept);
  m_info.swap(keptInfo);
  if (changed) emit changedStrokes();
  return out;
}

TImage *TMeshImage::cloneImage() const {
  TMeshImage *image = new TMeshImage();
  image->m_dpix     = m_dpix;
  image->m_dpiy     = m_dpiy;
  image->m_vertices = m_vertices;
  image->m_faces    = m_faces;
  image->setPalette(getPalette());
  return image;
}

TRectD TMeshImage::getBBox() const {
  if (m_vertices.empty()) return TRectD();
  TRectD box(m_vertices[0], m_vertices[0]);
  for (const TPointD &p : m_vertices) {
    box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
    box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
  }
  return box;
}

std::vector<std::pair<int, int>> TMeshImage::edges() const {
  std::vector<std::pair<int, int>> out;
  out.reserve(m_faces.size() * 3);
  for (const Face &f : m_faces)
    for (int k = 0; k < 3; ++k) {
      const int a = f.v[k], b = f.v[(k + 1) % 3];
      out.emplace_back(std::min(a, b), std::max(a, b));
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TRasterImageP::TRasterImageP(const TRasterP &raster)
    : DerivedSmartPointer(raster ? new TRasterImage(raster) : nullptr) {}

TKravoImageP::TKravoImageP(const TRasterCM32P &raster, const TRect &saveBox)
    : DerivedSmartPointer(raster ? new TKravoImage(raster, saveBox) : nullptr) {}

TLevel::~TLevel() {
  if (m_palette) m_palette->release();
}

TImageP TLevel::frame(const TFrameId &fid) const {
  auto it = m_table.find(fid);
  return it == m_table.end() ? TImageP() : it->second;
}

void TLevel::setFrame(const TFrameId &fid, const TImageP &image) { m_table[fid] = image; }

void TLevel::setPalette(TPalette *palette) { holdPalette(m_palette, palette); }
