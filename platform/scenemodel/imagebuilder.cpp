#include "imagebuilder.h"

#include "timage.h"
#include "traster.h"

void ImageBuilder::setImageInfo(ImageInfo &info, const TImage *image) {
  info = ImageInfo();
  if (!image) return;
  info.m_bbox  = image->getBBox();
  info.m_valid = true;
  TRasterP raster;
  if (const auto *ri = dynamic_cast<const TRasterImage *>(image)) {
    raster = ri->getRaster();
    ri->getDpi(info.m_dpix, info.m_dpiy);
    info.m_savebox = ri->getSavebox();
  } else if (const auto *ki = dynamic_cast<const TKravoImage *>(image)) {
    raster = ki->getRaster();
    ki->getDpi(info.m_dpix, info.m_dpiy);
    info.m_savebox = ki->getSavebox();
  }
  if (!raster) return;
  info.m_lx  = raster->getLx();
  info.m_ly  = raster->getLy();
  info.m_bpp = raster->getPixelSize() * 8;
}
