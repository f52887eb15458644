#include "imagepainter.h"

#include "kravocheck.h"
#include "tcores.h"
#include "tpalette.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TPixel32 premultiplied(const TPixel32 &c) {
  return TPixel32(c.r * c.m / 255, c.g * c.m / 255, c.b * c.m / 255, c.m);
}

// Mixes two premultiplied pixels: t of b, 1 - t of a.
TPixel32 imagePainterMix(const TPixel32 &a, const TPixel32 &b, double t) {
  return TPixel32(int(a.r + (b.r - a.r) * t + 0.5), int(a.g + (b.g - a.g) * t + 0.5),
                  int(a.b + (b.b - a.b) * t + 0.5), int(a.m + (b.m - a.m) * t + 0.5));
}

// The same with t in 0..255.
TPixel32 imagePainterMixInt(const TPixel32 &a, const TPixel32 &b, int t) {
  const int u = 255 - t;
  return TPixel32((a.r * u + b.r * t + 127) / 255, (a.g * u + b.g * t + 127) / 255,
                  (a.b * u + b.b * t + 127) / 255, (a.m * u + b.m * t + 127) / 255);
}

TPixel32 styleColor(const TPalette *palette, int styleId) {
  if (!palette || styleId <= 0) return TPixel32::Transparent;
  const TColorStyle *style = palette->getStyle(styleId);
  return style ? premultiplied(style->getMainColor()) : TPixel32::Transparent;
}

TPixel32 sampleBilinear(const TRaster32P &ras, double u, double v) {
  // Pixel centres sit at half units; the border pixels hold to the edge, so
  // that an enlarged image keeps sharp sides.
  const double x = std::min(std::max(u - 0.5, 0.0), ras->getLx() - 1.0);
  const double y = std::min(std::max(v - 0.5, 0.0), ras->getLy() - 1.0);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= ras->getLx() || py >= ras->getLy()) return TPixel32::Transparent;
    return ras->pixels(py)[px];
  };
  const TPixel32 bottom = imagePainterMix(at(x0, y0), at(x0 + 1, y0), fx);
  const TPixel32 top    = imagePainterMix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
  return imagePainterMix(bottom, top, fy);
}

// A layer's pixel as it is laid: tinted, filtered and faded by its style.
TPixel32 styledPixel(TPixel32 up, const ImagePainter::LayerStyle &style) {
  if (style.m_tintColor.m != 0 && up.m != 0) {
    const TPixel32 &t = style.m_tintColor;
    up.r = (up.r + t.r * up.m / 255) / 2, up.g = (up.g + t.g * up.m / 255) / 2;
    up.b = (up.b + t.b * up.m / 255) / 2;
  }
  if (style.m_filterColor.m != 0) {
    const TPixel32 &f = style.m_filterColor;
    up.r = up.r * f.r / 255, up.g = up.g * f.g / 255, up.b = up.b * f.b / 255;
  }
  if (style.m_opacity < 255) {
    up.r = up.r * style.m_opacity / 255, up.g = up.g * style.m_opacity / 255;
    up.b = up.b * style.m_opacity / 255, up.m = up.m * style.m_opacity / 255;
  }
  return up;
}

// A styled pixel over out.
inline void layStyled(TPixel32 &out, const TPixel32 &up, bool darken) {
  if (up.m == 0) return;
  const int inv = 255 - up.m;
  if (darken) {
    // Darken: the smaller of the two over a background, per channel.
    auto dk = [&](int o, int u) {
      return std::min(o * 255 + u * (255 - out.m), u * 255 + o * inv) / 255;
    };
    out.r = dk(out.r, up.r), out.g = dk(out.g, up.g), out.b = dk(out.b, up.b);
    out.m = up.m + out.m * inv / 255;
    return;
  }
  out.r = up.r + out.r * inv / 255;
  out.g = up.g + out.g * inv / 255;
  out.b = up.b + out.b * inv / 255;
  out.m = up.m + out.m * inv / 255;
}

void blendPixel(TPixel32 &out, TPixel32 up, const ImagePainter::LayerStyle &style) {
  layStyled(out, styledPixel(up, style), style.m_darken);
}

// The cores this process may use, asked once: asking reads system files.
int imagePainterThreads() {
  static const int threads = TCores::usableCount();
  return threads;
}

}  // namespace

namespace ImagePainter {

bool VisualSettings::needRepaint(const VisualSettings &vs) const {
  return m_colorMask != vs.m_colorMask || m_bg != vs.m_bg || m_greytones != vs.m_greytones ||
         m_doCompare != vs.m_doCompare || m_useLoadbox != vs.m_useLoadbox ||
         m_showBBox != vs.m_showBBox || m_blankColor != vs.m_blankColor ||
         m_drawBlankFrame != vs.m_drawBlankFrame || m_useChecks != vs.m_useChecks ||
         m_showRasterImageDarkenBlendedInViewer != vs.m_showRasterImageDarkenBlendedInViewer;
}

TPixel32 kravoPixelColor(const TPixelCM32 &pix, const TPalette *palette, int checks,
                         int colorIndex, const VisualSettings &vs) {
  const int ink = pix.getInk(), paint = pix.getPaint(), tone = pix.getTone();
  TPixel32 inkColor   = styleColor(palette, ink);
  TPixel32 paintColor = styleColor(palette, paint);
  if (checks & KravoCheck::eTransparency) {
    inkColor   = premultiplied(vs.m_transpCheckInk);
    paintColor = paint == 0 ? TPixel32::Transparent : premultiplied(vs.m_transpCheckPaint);
  }
  if ((checks & KravoCheck::eInk) && ink == colorIndex) inkColor = premultiplied(vs.m_checkInkColor);
  if ((checks & KravoCheck::eInk1) && ink == 1) inkColor = premultiplied(vs.m_checkInkColor);
  if ((checks & KravoCheck::ePaint) && paint != colorIndex) paintColor = TPixel32::Transparent;
  if (checks & KravoCheck::eInksOnly) paintColor = TPixel32::Transparent;
  if (tone == 255) return paintColor;
  if (tone == 0) return inkColor;
  return imagePainterMix(inkColor, paintColor, tone / 255.0);
}

void applyChannelSettings(const TRaster32P &raster, const VisualSettings &vs) {
  if (!raster || (vs.m_colorMask == 0 && !vs.m_greytones)) return;
  const int mask       = vs.m_colorMask & (RedChannel | GreenChannel | BlueChannel | MatteChannel);
  const int colorBits  = mask & (RedChannel | GreenChannel | BlueChannel);
  for (int y = 0; y < raster->getLy(); ++y) {
    TPixel32 *p = raster->pixels(y);
    for (int x = 0; x < raster->getLx(); ++x, ++p) {
      if (mask) {
        if (mask == MatteChannel) {
          p->r = p->g = p->b = p->m, p->m = 255;
          continue;
        }
        // One colour channel alone shows as its grey levels.
        if (colorBits == RedChannel) p->g = p->b = p->r;
        else if (colorBits == GreenChannel) p->r = p->b = p->g;
        else if (colorBits == BlueChannel) p->r = p->g = p->b;
        else {
          if (!(mask & RedChannel)) p->r = 0;
          if (!(mask & GreenChannel)) p->g = 0;
          if (!(mask & BlueChannel)) p->b = 0;
        }
        if (!(mask & MatteChannel)) p->m = 255;
      }
      if (vs.m_greytones) {
        const int grey = (p->r * 299 + p->g * 587 + p->b * 114) / 1000;
        p->r = p->g = p->b = grey;
      }
    }
  }
}

void overTransformed(const TRaster32P &dst, const TRect &rect, const TRasterP &src,
                     const TAffine &dstToSrc, const LayerStyle &style, const VisualSettings &vs) {
  if (!dst || !src) return;
  if (const TRaster64P wide = src) {
    // A 16-bit picture is shown at the screen's 8 bits a channel.
    TRaster32P narrow(wide->getLx(), wide->getLy());
    for (int y = 0; y < wide->getLy(); ++y) {
      const TPixel64 *w = wide->pixels(y);
      TPixel32 *n       = narrow->pixels(y);
      for (int x = 0; x < wide->getLx(); ++x) n[x] = toPixel32(w[x]);
    }
    overTransformed(dst, rect, narrow, dstToSrc, style, vs);
    return;
  }
  TRect area = rect * dst->getBounds();
  if (area.isEmpty() || style.m_opacity <= 0) return;
  const TRaster32P src32   = src;
  const TRasterCM32P srcCM = src;
  if (!src32 && !srcCM) return;
  const int lx = src->getLx(), ly = src->getLy();
  // Only the pixels the source can reach are visited.
  if (std::abs(dstToSrc.det()) < 1e-12) return;
  const TRectD reach = dstToSrc.inv() * TRectD(0, 0, lx, ly);
  const TRect reachPixels(int(std::floor(reach.x0)) - 1, int(std::floor(reach.y0)) - 1,
                          int(std::ceil(reach.x1)) + 1, int(std::ceil(reach.y1)) + 1);
  area = area * reachPixels;
  if (area.isEmpty()) return;

  // A whole-pixel shift at the source's own scale reads pixels as they are.
  const bool unitShift = dstToSrc.a11 == 1 && dstToSrc.a22 == 1 && dstToSrc.a12 == 0 &&
                         dstToSrc.a21 == 0 && dstToSrc.a13 == std::floor(dstToSrc.a13) &&
                         dstToSrc.a23 == std::floor(dstToSrc.a23);

  // The palette's colours, looked up once for every style.
  const bool plainKravo = srcCM && style.m_checks == 0;
  std::vector<TPixel32> colors;
  if (plainKravo && style.m_palette) {
    colors.resize(style.m_palette->getStyleCount());
    for (int id = 0; id < int(colors.size()); ++id) colors[id] = styleColor(style.m_palette, id);
  }
  const int colorCount = int(colors.size());
  auto colorOf = [&](int id) {
    return id > 0 && id < colorCount ? colors[id] : TPixel32::Transparent;
  };
  auto kravoColor = [&](const TPixelCM32 &pix) {
    if (!plainKravo)
      return kravoPixelColor(pix, style.m_palette, style.m_checks, style.m_colorIndex, vs);
    const int tone = pix.getTone();
    if (tone == 255) return colorOf(pix.getPaint());
    if (tone == 0) return colorOf(pix.getInk());
    return imagePainterMixInt(colorOf(pix.getInk()), colorOf(pix.getPaint()), tone);
  };
  // Paint 0 under no ink: nothing to lay.
  const TUINT32 paintToneMask = TPixelCM32(0, 4095, 255).getValue();
  const TUINT32 emptyValue    = TPixelCM32(0, 0, 255).getValue();

  auto doRows = [&](int y0, int y1) {
    // The styled colours of the last two Kravo values met: neighbours mostly
    // repeat them.
    TUINT32 seen[2] = {0, 0};
    TPixel32 seenUp[2];
    int seenCount = 0, seenNext = 0;
    auto layKravo = [&](TPixel32 &out, const TPixelCM32 &pix) {
      const TUINT32 v = pix.getValue();
      for (int k = 0; k < seenCount; ++k)
        if (seen[k] == v) return layStyled(out, seenUp[k], style.m_darken);
      seen[seenNext]   = v;
      seenUp[seenNext] = styledPixel(kravoColor(pix), style);
      seenCount        = std::max(seenCount, seenNext + 1);
      layStyled(out, seenUp[seenNext], style.m_darken);
      seenNext ^= 1;
    };
    for (int y = y0; y <= y1; ++y) {
      TPixel32 *row = dst->pixels(y);
      if (unitShift) {
        const int sy = y + int(dstToSrc.a23);
        if (sy < 0 || sy >= ly) continue;
        const int dx = int(dstToSrc.a13);
        const int x0 = std::max(area.x0, -dx), x1 = std::min(area.x1, lx - 1 - dx);
        if (src32) {
          const TPixel32 *srow = src32->pixels(sy) + dx;
          for (int x = x0; x <= x1; ++x)
            if (srow[x].m) blendPixel(row[x], srow[x], style);
        } else {
          const TPixelCM32 *srow = srcCM->pixels(sy) + dx;
          int x = x0;
          if (plainKravo) {
            // Runs of eight empty pixels are passed over at once.
            for (; x + 8 <= x1 + 1; x += 8) {
              TUINT32 any = 0;
              for (int k = 0; k < 8; ++k) any |= (srow[x + k].getValue() & paintToneMask) ^ emptyValue;
              if (!any) continue;
              for (int k = 0; k < 8; ++k)
                if ((srow[x + k].getValue() & paintToneMask) != emptyValue)
                  layKravo(row[x + k], srow[x + k]);
            }
          }
          for (; x <= x1; ++x) {
            if (plainKravo && (srow[x].getValue() & paintToneMask) == emptyValue) continue;
            layKravo(row[x], srow[x]);
          }
        }
        continue;
      }
      for (int x = area.x0; x <= area.x1; ++x) {
        const TPointD s = dstToSrc * TPointD(x + 0.5, y + 0.5);
        if (s.x < 0 || s.y < 0 || s.x >= lx || s.y >= ly) continue;
        const TPixel32 up = src32 ? sampleBilinear(src32, s.x, s.y)
                                  : kravoColor(srcCM->pixels(int(s.y))[int(s.x)]);
        blendPixel(row[x], up, style);
      }
    }
  };

  // Large areas are shared out by rows among the pool's threads.
  const int rows    = area.y1 - area.y0 + 1;
  const long pixels = long(rows) * (area.x1 - area.x0 + 1);
  const int threads = std::min(imagePainterThreads(), rows / 16);
  if (pixels < 200000 || threads < 2) {
    doRows(area.y0, area.y1);
    return;
  }
  // A pool of its own: its threads run nothing but rows, so a caller on any
  // other thread never waits for work queued behind itself.
  static QThreadPool *pool = [] {
    QThreadPool *p = new QThreadPool;
    p->setMaxThreadCount(imagePainterThreads());
    return p;
  }();
  QSemaphore done;
  const int chunk = (rows + threads - 1) / threads;
  int started     = 0;
  for (int y = area.y0 + chunk; y <= area.y1; y += chunk, ++started)
    pool->start(QRunnable::create([&, y] {
      doRows(y, std::min(area.y1, y + chunk - 1));
      done.release();
    }));
  doRows(area.y0, std::min(area.y1, area.y0 + chunk - 1));
  done.acquire(started);
}

void paintImage(const TImageP &image, const TDimension &imageSize, const TDimension &viewerSize,
                const TAffine &aff, const VisualSettings &vs, const CompareSettings &,
                const TRect &loadbox, TRaster32P *out) {
  if (viewerSize.lx <= 0 || viewerSize.ly <= 0) return;
  TRasterP src;
  LayerStyle style;
  if (TRasterImageP ri = image) src = ri->getRaster();
  if (TKravoImageP ki = image) {
    src             = ki->getRaster();
    style.m_palette = ki->getPalette();
  }
  if (!src) return;
  TRaster32P picture(viewerSize.lx, viewerSize.ly);
  picture->clear();
  TRasterP shown = src;
  TPoint origin;
  if (vs.m_useLoadbox && !loadbox.isEmpty()) {
    TRect box = loadbox * src->getBounds();
    if (box.isEmpty()) return;
    origin = TPoint(box.x0, box.y0);
    shown  = src->extract(box);
  }
  // Image world coordinates have their origin on the pixel corner nearest
  // the raster's centre; a smaller image keeps the corner of the full size.
  const TDimension size = imageSize.lx > 0 ? imageSize : src->getSize();
  const TAffine worldToSrc =
      TTranslation(size.lx / 2 - origin.x, size.ly / 2 - origin.y);
  const TAffine toViewer = TTranslation(viewerSize.lx / 2, viewerSize.ly / 2) * aff;
  overTransformed(picture, picture->getBounds(), shown, worldToSrc * toViewer.inv(), style, vs);
  applyChannelSettings(picture, vs);
  if (out) {
    *out = picture;
    return;
  }
  if (!QOpenGLContext::currentContext()) return;
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewerSize.lx, 0, viewerSize.ly, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2i(0, 0);
  glDrawPixels(viewerSize.lx, viewerSize.ly, GL_BGRA, GL_UNSIGNED_BYTE, picture->getRawData());
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

}  // namespace ImagePainter
