#include "tbinarizer.h"

void TBinarizer::process(const TRaster32P &ras) const {
  if (!ras) return;
  const TPixel32 ink(0, 0, 0, 255);
  const TPixel32 paper = m_alphaEnabled ? TPixel32::Transparent : TPixel32::White;
  ras->lock();
  for (int y = 0; y < ras->getLy(); ++y) {
    TPixel32 *pix = ras->pixels(y);
    for (int x = 0; x < ras->getLx(); ++x) {
      // Premultiplied: what shows on white paper is the colour plus the
      // uncovered part of the paper.
      const int paperPart = 255 - pix[x].m;
      const int lum = (299 * (pix[x].r + paperPart) + 587 * (pix[x].g + paperPart) +
                       114 * (pix[x].b + paperPart)) / 1000;
      pix[x] = lum < 128 ? ink : paper;
    }
  }
  ras->unlock();
}
