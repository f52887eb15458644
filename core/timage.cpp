#include "timage.h"

#include "tpalette.h"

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

TImage *TVectorImage::cloneImage() const {
  TVectorImage *image = new TVectorImage();
  image->setPalette(getPalette());
  return image;
}

TImage *TMeshImage::cloneImage() const {
  TMeshImage *image = new TMeshImage();
  image->m_dpix     = m_dpix;
  image->m_dpiy     = m_dpiy;
  image->setPalette(getPalette());
  return image;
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
