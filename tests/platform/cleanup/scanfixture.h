#pragma once

// Scan-like pictures for cleanup tests: dark lines on off-white paper with
// grain and dust specks, and a strip of peg holes along the bottom edge at a
// known field guide. Header-only.

#include "cleanupparameters.h"

#include "timage.h"
#include "traster.h"

#include <cmath>
#include <vector>

namespace ScanFixture {

const int dpi       = 100;
const int width     = 600;  // 6 x 4.5 inches
const int height    = 450;
const double holeR  = 0.12;  // inches
const double holeY  = 0.35;  // the holes' centres above the bottom edge
const double holeDx = 2.0;   // centre hole to side holes

// Dust specks of one and two pixels, in scan pixels of the unshifted sheet.
inline std::vector<TPoint> specks() {
  return {TPoint(100, 300), TPoint(420, 120), TPoint(421, 120), TPoint(250, 380),
          TPoint(251, 381)};
}

// A point on the horizontal line and one on the vertical line.
inline TPoint onLine() { return TPoint(300, 250); }
inline TPoint onVertical() { return TPoint(450, 200); }

// The sheet moved by (dx, dy) pixels inside the scanner's field.
inline TRasterImageP makeScan(int dx = 0, int dy = 0, bool withSpecks = true) {
  TRasterGR8P ras(width, height);
  unsigned seed = 12345;
  auto noise    = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 17) - 8;
  };
  const double cx = width * 0.5;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Sheet coordinates of this scanner pixel.
      const int sx = x - dx, sy = y - dy;
      int v = 232 + noise();
      const double hy = holeY * dpi;
      for (double hx : {cx - holeDx * dpi, cx, cx + holeDx * dpi})
        if (std::hypot(sx + 0.5 - hx, sy + 0.5 - hy) <= holeR * dpi) v = 15;
      if (sy >= 249 && sy <= 251 && sx >= 100 && sx <= 500) v = 25;  // horizontal line
      if (sx >= 449 && sx <= 451 && sy >= 100 && sy <= 400) v = 25;  // vertical line
      ras->pixels(y)[x].value = (unsigned char)std::max(0, std::min(255, v));
    }
  if (withSpecks)
    for (const TPoint &p : specks()) {
      const int x = p.x + dx, y = p.y + dy;
      if (x >= 0 && y >= 0 && x < width && y < height) ras->pixels(y)[x].value = 20;
    }
  TRasterImageP image(new TRasterImage(TRasterP(ras)));
  image->setDpi(dpi, dpi);
  return image;
}

// Light dust as a scanner sees it: one- and two-pixel specks well above
// mid-grey, some with a fainter rim, in scan pixels of the unshifted sheet.
inline std::vector<TPoint> lightSpecks() {
  return {TPoint(150, 320), TPoint(330, 330), TPoint(331, 330), TPoint(200, 120),
          TPoint(200, 121), TPoint(380, 170)};
}

// A point on the sheet's red line (grey in the grey scan).
inline TPoint onRedLine() { return TPoint(300, 150); }

// Whether a camera pixel lies on or beside one of the drawn lines.
inline bool nearLine(const TPoint &camera, bool withRedLine) {
  const int x = camera.x + 50, y = camera.y + 50;  // back to sheet pixels
  const bool horizontal = y >= 247 && y <= 253 && x >= 98 && x <= 502;
  const bool vertical   = x >= 447 && x <= 453 && y >= 98 && y <= 402;
  const bool red        = withRedLine && y >= 147 && y <= 153 && x >= 98 && x <= 402;
  return horizontal || vertical || red;
}

// The sheet as a colour scanner gives it: each channel of the paper grains
// on its own, the black lines of makeScan, a red line, and light dust
// (lightSpecks) instead of the dark one. color false gives the grey scan.
inline TRasterImageP makeDustyScan(bool color) {
  const TRasterImageP grey = makeScan(0, 0, false);
  const TRasterGR8P g      = grey->getRaster();
  unsigned seed            = 777;
  auto noise               = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 17) - 8;
  };
  TRaster32P ras(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int v = g->pixels(y)[x].value;
      TPixel32 p(v, v, v, 255);
      if (v > 200) {
        auto grain = [&]() { return (unsigned char)std::max(0, std::min(255, 232 + noise())); };
        p.r = grain(), p.g = grain(), p.b = grain();
      }
      if (y >= 149 && y <= 151 && x >= 100 && x <= 400) p = TPixel32(200, 30, 30, 255);
      ras->pixels(y)[x] = p;
    }
  const std::vector<TPoint> dust = lightSpecks();
  for (size_t i = 0; i < dust.size(); ++i) {
    const TPoint &d = dust[i];
    // Every other speck has a rim one pixel wide.
    if (i % 2 == 0)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) ras->pixels(d.y + dy)[d.x + dx] = TPixel32(185, 185, 185, 255);
  }
  for (size_t i = 0; i < dust.size(); ++i) {
    const int v                       = 150 + int(i % 3) * 15;
    ras->pixels(dust[i].y)[dust[i].x] = TPixel32(v, v, v, 255);
  }
  TRasterImageP image;
  if (color)
    image = TRasterImageP(new TRasterImage(TRasterP(ras)));
  else {
    TRasterGR8P out(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const TPixel32 &p       = ras->pixels(y)[x];
        out->pixels(y)[x].value = (unsigned char)((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
      }
    image = TRasterImageP(new TRasterImage(TRasterP(out)));
  }
  image->setDpi(dpi, dpi);
  return image;
}

// Parameters that clean the fixture onto a 5 x 3.5 inch camera at the scan's
// resolution, with the fixture's guide.
inline void setUp(CleanupParameters &p, bool autocenter) {
  p.m_camera.setSize(TDimensionD(5, 3.5));
  p.m_camera.setRes(TDimension(500, 350));
  p.m_autocenterType =
      autocenter ? CleanupParameters::AUTOCENTER_FDG : CleanupParameters::AUTOCENTER_NONE;
  p.m_pegSide                        = CleanupParameters::PEGS_BOTTOM;
  p.m_fdgInfo.m_name                 = "fixture";
  p.m_fdgInfo.ctr_type               = 1;
  p.m_fdgInfo.ctr_x                  = 0;
  p.m_fdgInfo.ctr_y                  = -(height * 0.5 / dpi) + holeY;
  p.m_fdgInfo.dist_ctr_to_ctr_hole   = holeDx;
  p.m_fdgInfo.dist_ctr_hole_to_edge  = holeY;
  p.m_despeckling                    = 2;
  p.m_lineProcessingMode             = CleanupParameters::lpGrey;
}

// Scan pixel of the unshifted sheet to the cleaned image's pixel when the
// sheet sits as in setUp (camera centred on the scan, same resolution).
inline TPoint toCamera(const TPoint &p) { return TPoint(p.x - 50, p.y - 50); }

}  // namespace ScanFixture
