#include "tcleanupper.h"

#include "cleanupparameters.h"
#include "preferences.h"

#include "tcleanupstyle.h"
#include "tpalette.h"

#include <algorithm>
#include <cmath>

#include <QColor>

namespace {

// A scan as grey levels (and colours, for coloured lines), row 0 at the
// bottom. A grey raster is read where it lies, without a copy: the raster
// must outlive the scan.
struct Scan {
  int lx = 0, ly = 0;
  const unsigned char *base = nullptr;
  size_t wrap              = 0;
  std::vector<unsigned char> grey;  // the grey levels worked out from colours
  std::vector<TPixel32> color;      // empty for a grey scan
  Scan() = default;
  Scan(Scan &&) = default;  // moving keeps the buffer base may point into
  Scan(const Scan &) = delete;
  Scan &operator=(const Scan &) = delete;
  unsigned char at(int x, int y) const { return base[size_t(y) * wrap + size_t(x)]; }
};

Scan scanOf(const TRasterP &ras, bool keepColor) {
  Scan s;
  if (TRaster32P r32 = ras) {
    s.lx = r32->getLx(), s.ly = r32->getLy();
    s.grey.resize(size_t(s.lx) * size_t(s.ly));
    if (keepColor) s.color.resize(s.grey.size());
    for (int y = 0; y < s.ly; ++y) {
      const TPixel32 *row = r32->pixels(y);
      for (int x = 0; x < s.lx; ++x) {
        const TPixel32 &p = row[x];
        // Transparent areas count as paper.
        const int luma = (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
        const int v    = (luma * p.m + 255 * (255 - p.m)) / 255;
        s.grey[size_t(y) * s.lx + x] = (unsigned char)v;
        if (keepColor) s.color[size_t(y) * s.lx + x] = p;
      }
    }
    s.base = s.grey.data();
    s.wrap = size_t(s.lx);
  } else if (TRasterGR8P r8 = ras) {
    static_assert(sizeof(TPixelGR8) == 1, "grey pixels are bytes");
    s.lx = r8->getLx(), s.ly = r8->getLy();
    if (s.lx > 0 && s.ly > 0) {
      s.base = &r8->pixels(0)->value;
      s.wrap = size_t(r8->getWrap());
    }
  }
  return s;
}

TPointD dpiOf(const TRasterImageP &image, const TPointD &fallback) {
  double dx = 0, dy = 0;
  image->getDpi(dx, dy);
  if (dx <= 0 || dy <= 0) dx = fallback.x, dy = fallback.y;
  if (dx <= 0 || dy <= 0) dx = dy = 72;
  return TPointD(dx, dy);
}

// The guide's centre hole on the field, in inches, for the peg side: the
// guide is given for pegs at the bottom and turns with the side.
TPointD expectedHole(const CleanupParameters &p) {
  const double x = p.m_fdgInfo.ctr_x, y = p.m_fdgInfo.ctr_y;
  switch (p.m_pegSide) {
  case CleanupParameters::PEGS_TOP: return TPointD(-x, -y);
  case CleanupParameters::PEGS_LEFT: return TPointD(y, -x);
  case CleanupParameters::PEGS_RIGHT: return TPointD(-y, x);
  default: return TPointD(x, y);
  }
}

struct Blob {
  double cx = 0, cy = 0;
  int area = 0;
};

// Dark, compact, hole-sized patches inside a rectangle of the scan.
std::vector<Blob> holesIn(const Scan &s, const TRect &box, double minSide, double maxSide) {
  std::vector<Blob> blobs;
  const int w = box.x1 - box.x0 + 1, h = box.y1 - box.y0 + 1;
  if (w <= 0 || h <= 0) return blobs;
  std::vector<char> seen(size_t(w) * size_t(h), 0);
  std::vector<TPoint> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (seen[size_t(y) * w + x] || s.at(box.x0 + x, box.y0 + y) >= 96) continue;
      Blob b;
      int x0 = x, x1 = x, y0 = y, y1 = y;
      stack.assign(1, TPoint(x, y));
      seen[size_t(y) * w + x] = 1;
      while (!stack.empty()) {
        const TPoint p = stack.back();
        stack.pop_back();
        ++b.area, b.cx += p.x + 0.5, b.cy += p.y + 0.5;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        const TPoint next[] = {TPoint(p.x + 1, p.y), TPoint(p.x - 1, p.y), TPoint(p.x, p.y + 1),
                               TPoint(p.x, p.y - 1)};
        for (const TPoint &q : next) {
          if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) continue;
          const size_t i = size_t(q.y) * w + q.x;
          if (seen[i] || s.at(box.x0 + q.x, box.y0 + q.y) >= 96) continue;
          seen[i] = 1;
          stack.push_back(q);
        }
      }
      const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
      if (bw < minSide || bh < minSide || bw > maxSide || bh > maxSide) continue;
      if (b.area < 0.5 * bw * bh) continue;  // a line crossing the strip, not a hole
      b.cx = b.cx / b.area + box.x0, b.cy = b.cy / b.area + box.y0;
      blobs.push_back(b);
    }
  return blobs;
}

bool findPegsIn(const CleanupParameters &p, const TPointD &dpi, const Scan &s, TPointD &center,
                double &angle) {
  if (s.lx <= 0 || s.ly <= 0) return false;
  const bool vertical = p.m_pegSide == CleanupParameters::PEGS_LEFT ||
                        p.m_pegSide == CleanupParameters::PEGS_RIGHT;
  const double across = vertical ? dpi.x : dpi.y;  // pixels per inch across the strip
  const double along  = vertical ? dpi.y : dpi.x;
  const int depth =
      int(std::ceil(std::max(3 * p.m_fdgInfo.dist_ctr_hole_to_edge, 0.6) * across));
  TRect box;
  switch (p.m_pegSide) {
  case CleanupParameters::PEGS_TOP: box = TRect(0, std::max(0, s.ly - depth), s.lx - 1, s.ly - 1); break;
  case CleanupParameters::PEGS_LEFT: box = TRect(0, 0, std::min(depth, s.lx) - 1, s.ly - 1); break;
  case CleanupParameters::PEGS_RIGHT: box = TRect(std::max(0, s.lx - depth), 0, s.lx - 1, s.ly - 1); break;
  default: box = TRect(0, 0, s.lx - 1, std::min(depth, s.ly) - 1); break;
  }
  const double unit = std::min(dpi.x, dpi.y);
  std::vector<Blob> blobs = holesIn(s, box, 0.08 * unit, 0.8 * unit);
  if (blobs.empty()) return false;
  const double mid = vertical ? s.ly * 0.5 : s.lx * 0.5;
  auto pos = [&](const Blob &b) { return vertical ? b.cy : b.cx; };
  const Blob *c = &blobs.front();
  for (const Blob &b : blobs)
    if (std::abs(pos(b) - mid) < std::abs(pos(*c) - mid)) c = &b;
  center = TPointD(c->cx, c->cy);
  angle  = 0;
  // The side holes, when found, give the tilt of the peg row.
  const double spacing = p.m_fdgInfo.dist_ctr_to_ctr_hole * along;
  const Blob *lo = nullptr, *hi = nullptr;
  for (const Blob &b : blobs) {
    const double d = std::hypot(b.cx - c->cx, b.cy - c->cy);
    if (spacing <= 0 || std::abs(d - spacing) > 0.25 * spacing) continue;
    if (pos(b) < pos(*c)) lo = &b;
    else hi = &b;
  }
  if (lo || hi) {
    const TPointD a = lo ? TPointD(lo->cx, lo->cy) : center;
    const TPointD b = hi ? TPointD(hi->cx, hi->cy) : center;
    // Measured in the scan's pixels, in inches.
    const double dx = (b.x - a.x) / dpi.x, dy = (b.y - a.y) / dpi.y;
    angle = vertical ? std::atan2(-dx, dy) : std::atan2(dy, dx);
    angle *= 180.0 / M_PI;
  }
  return true;
}

// Scan pixels (pixel i covers [i, i+1)) to field inches, with the drawing
// placed on its pegs when asked and found.
TAffine placement(const CleanupParameters &p, const TPointD &dpi, const Scan &s, bool &autocentered) {
  autocentered = false;
  TAffine toInches = TScale(1.0 / dpi.x, 1.0 / dpi.y) * TTranslation(-s.lx * 0.5, -s.ly * 0.5);
  if (p.m_autocenterType != CleanupParameters::AUTOCENTER_NONE) {
    TPointD hole;
    double angle = 0;
    if (findPegsIn(p, dpi, s, hole, angle)) {
      autocentered = true;
      toInches     = TTranslation(expectedHole(p)) * TRotation(-angle) *
                 TScale(1.0 / dpi.x, 1.0 / dpi.y) * TTranslation(-hole.x, -hole.y);
    }
  }
  // Turns and flips act about the field's centre.
  TAffine turn = TRotation(double(p.m_rotate));
  if (p.m_flipx) turn = TScale(-1, 1) * turn;
  if (p.m_flipy) turn = TScale(1, -1) * turn;
  return turn * toInches;
}

// Field inches to cleanup camera pixels. The offsets move the drawing under
// the camera, in half inches: the camera sits at minus half the offsets, where
// the camera test draws and drags it.
TAffine cameraOf(const CleanupParameters &p) {
  const TDimension res = p.m_camera.getRes();
  const TPointD dpi    = p.m_camera.getDpi();
  return TTranslation(res.lx * 0.5, res.ly * 0.5) * TScale(dpi.x, dpi.y) *
         TTranslation(0.5 * p.m_offx, 0.5 * p.m_offy);
}

// The grey of the scan at an output pixel's centre, paper outside.
double sampleGrey(const Scan &s, const TAffine &outToScan, int x, int y) {
  const TPointD q = outToScan * TPointD(x + 0.5, y + 0.5);
  const double fx = q.x - 0.5, fy = q.y - 0.5;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  auto g = [&](int xx, int yy) -> double {
    if (xx < 0 || yy < 0 || xx >= s.lx || yy >= s.ly) return 255.0;
    return s.at(xx, yy);
  };
  return (g(x0, y0) * (1 - tx) + g(x0 + 1, y0) * tx) * (1 - ty) +
         (g(x0, y0 + 1) * (1 - tx) + g(x0 + 1, y0 + 1) * tx) * ty;
}

TPixel32 sampleColor(const Scan &s, const TAffine &outToScan, int x, int y) {
  const TPointD q = outToScan * TPointD(x + 0.5, y + 0.5);
  const int xx = int(std::floor(q.x)), yy = int(std::floor(q.y));
  if (xx < 0 || yy < 0 || xx >= s.lx || yy >= s.ly) return TPixel32(255, 255, 255);
  return s.color[size_t(yy) * s.lx + xx];
}

// Brightness (-100..100) moves the ink threshold, contrast (0..100) narrows
// the ramp from ink to paper.
int toneOf(double grey, double brightness, double contrast) {
  const double threshold = 128.0 - 1.27 * brightness;
  const double width     = std::max(1.0, (100.0 - contrast) * 2.55);
  const double t         = (grey - (threshold - width * 0.5)) * 255.0 / width;
  return int(std::lround(std::max(0.0, std::min(255.0, t))));
}

const TPixel32 kPaper(255, 255, 255);

struct LineStyle {
  int id;
  TPixel32 color, out;
  double brightness, contrast;
};

std::vector<LineStyle> lineStylesOf(const CleanupParameters &p) {
  std::vector<LineStyle> styles;
  if (TPalette *palette = p.m_cleanupPalette.getPointer())
    for (int id = 1; id < palette->getStyleCount(); ++id)
      // A colour taken off its page with "-" keeps its id but is no longer in use.
      if (auto *cs = dynamic_cast<TCleanupStyle *>(palette->getStyle(id));
          cs && palette->getStylePage(id))
        styles.push_back({id, cs->getColorParamValue(0), cs->getColorParamValue(1),
                          cs->getBrightness(), cs->isContrastEnabled() ? cs->getContrast() : 100.0});
  if (styles.empty())
    styles.push_back({1, TPixel32(0, 0, 0), TPixel32(0, 0, 0), 0.0, 50.0});
  return styles;
}

// A speck is a patch of pixels that are not paper (8-connected) whose darker
// half, measured from its darkest pixel to the paper, fits in a size x size
// box; it becomes paper, faint rim and all. Light dust counts as much as dark.
void despeckle(int lx, int ly, std::vector<unsigned char> &tone, int size) {
  if (size <= 0) return;
  // Kept by each thread from frame to frame: a level's frames are alike.
  static thread_local std::vector<quint64> seenBits;
  static thread_local std::vector<int> patch, stack;
  seenBits.assign((tone.size() + 63) / 64, 0);
  auto seen = [](int k) { return (seenBits[size_t(k) >> 6] >> (k & 63)) & 1; };
  auto see  = [](int k) { seenBits[size_t(k) >> 6] |= quint64(1) << (k & 63); };
  for (int i = 0; i < int(tone.size()); ++i) {
    if (tone[size_t(i)] >= 255 || seen(i)) continue;
    patch.clear();
    stack.assign(1, i);
    see(i);
    int darkest     = 255;
    while (!stack.empty()) {
      const int k = stack.back();
      stack.pop_back();
      patch.push_back(k);
      darkest     = std::min(darkest, int(tone[size_t(k)]));
      const int x = k % lx, y = k / lx;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= lx || ny >= ly) continue;
          const int n = ny * lx + nx;
          if (tone[size_t(n)] >= 255 || seen(n)) continue;
          see(n);
          stack.push_back(n);
        }
    }
    const int core = (darkest + 255) / 2;
    int x0 = lx, x1 = -1, y0 = ly, y1 = -1;
    bool big = false;
    for (int k : patch) {
      if (tone[size_t(k)] > core) continue;
      const int x = k % lx, y = k / lx;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      if (x1 - x0 >= size || y1 - y0 >= size) {
        big = true;
        break;
      }
    }
    if (big) continue;
    for (int k : patch) tone[size_t(k)] = 255;
  }
}

void postProcess(const CleanupParameters &p, int lx, int ly, std::vector<unsigned char> &tone) {
  despeckle(lx, ly, tone, p.m_despeckling);
  if (p.m_noAntialias)
    for (unsigned char &t : tone) t = t < 128 ? 0 : 255;
}

}  // namespace

TCleanupper *TCleanupper::instance() {
  static TCleanupper engine;
  return &engine;
}

bool TCleanupper::findPegs(const CleanupParameters &params, const TPointD &dpi, const TRasterP &ras,
                           TPointD &centerHole, double &angle) {
  return findPegsIn(params, dpi, scanOf(ras, false), centerHole, angle);
}

CleanupPreprocessedImage *TCleanupper::preprocess(const CleanupParameters &p,
                                                  const TPointD &sourceDpi,
                                                  const TRasterImageP &image, TAffine *aff) {
  if (!image || !image->getRaster()) return nullptr;
  const bool colorLines = p.m_lineProcessingMode == CleanupParameters::lpColor;
  const Scan s          = scanOf(image->getRaster(), colorLines);
  if (s.lx <= 0 || s.ly <= 0) return nullptr;
  const TPointD dpi = dpiOf(image, sourceDpi);

  auto *out = new CleanupPreprocessedImage;
  const TAffine scanToOut = cameraOf(p) * placement(p, dpi, s, out->m_autocentered);
  if (aff) *aff = scanToOut;
  const TAffine outToScan = scanToOut.inv();
  out->m_size             = p.m_camera.getRes();
  out->m_dpi              = p.m_camera.getDpi();
  const int lx = out->m_size.lx, ly = out->m_size.ly;
  // Every pixel is set below, in order.
  out->m_tone.reserve(size_t(lx) * size_t(ly));
  out->m_ink.reserve(size_t(lx) * size_t(ly));

  const std::vector<LineStyle> styles = lineStylesOf(p);
  const LineStyle &black              = styles.front();
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      int tone = toneOf(sampleGrey(s, outToScan, x, y), black.brightness, black.contrast);
      int ink        = black.id;
      if (colorLines && !s.color.empty() && styles.size() > 1) {
        // The nearest of the paper and the line colours decides the style;
        // paper and black lines keep the black line's tone ramp, so the
        // paper stays paper and grey rims stay soft.
        const TPixel32 c = sampleColor(s, outToScan, x, y);
        auto distance    = [&c](const TPixel32 &o) {
          return (c.r - o.r) * (c.r - o.r) + (c.g - o.g) * (c.g - o.g) + (c.b - o.b) * (c.b - o.b);
        };
        int best = distance(kPaper);
        for (const LineStyle &st : styles) {
          const int d = distance(st.color);
          if (d < best) best = d, ink = st.id;
        }
        if (ink != black.id) {
          const int chroma = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
          tone             = std::max(0, 255 - chroma * 2);
        }
      }
      out->m_tone.push_back((unsigned char)tone);
      out->m_ink.push_back((unsigned short)(tone < 255 ? ink : 0));
    }
  return out;
}

TKravoImageP TCleanupper::finalize(const CleanupParameters &p, CleanupPreprocessedImage *image) {
  if (!image) return TKravoImageP();
  const int lx = image->m_size.lx, ly = image->m_size.ly;
  // The image's tones stay as they are; the copy is this thread's own.
  static thread_local std::vector<unsigned char> tone;
  tone.assign(image->m_tone.begin(), image->m_tone.end());
  postProcess(p, lx, ly, tone);
  TRasterCM32P ras(lx, ly);
  TRect box;
  bool any = false;
  for (int y = 0; y < ly; ++y) {
    TPixelCM32 *row = ras->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const size_t i = size_t(y) * lx + x;
      const int t    = tone[i];
      row[x]         = TPixelCM32(t < 255 ? image->m_ink[i] : 0, 0, t);
      if (t < 255) {
        box = any ? TRect(std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                          std::max(box.y1, y))
                  : TRect(x, y, x, y);
        any = true;
      }
    }
  }
  TKravoImageP out(new TKravoImage(ras, any ? box : TRect()));
  out->setDpi(image->m_dpi.x, image->m_dpi.y);
  return out;
}

CleanupPreprocessedImage *TCleanupper::process(TRasterImageP &image, bool firstImage,
                                               TRasterImageP &out, bool isCameraTest,
                                               bool returnResampled, bool onlyForSwatch,
                                               TAffine *aff, TRasterP templateForResampled) {
  (void)firstImage, (void)isCameraTest, (void)onlyForSwatch, (void)templateForResampled;
  if (!m_params) return nullptr;
  CleanupPreprocessedImage *pre = preprocess(*m_params, m_sourceDpi, image, aff);
  if (pre && returnResampled) out = resampledImage(*pre);
  return pre;
}

TRasterImageP TCleanupper::resampledImage(const CleanupPreprocessedImage &pre) {
  TRaster32P ras(pre.m_size.lx, pre.m_size.ly);
  for (int y = 0; y < pre.m_size.ly; ++y) {
    TPixel32 *row = ras->pixels(y);
    for (int x = 0; x < pre.m_size.lx; ++x) {
      const unsigned char t = pre.m_tone[size_t(y) * pre.m_size.lx + x];
      row[x]                = TPixel32(t, t, t, 255);
    }
  }
  TRasterImageP out(new TRasterImage(TRasterP(ras)));
  out->setDpi(pre.m_dpi.x, pre.m_dpi.y);
  return out;
}

TKravoImageP TCleanupper::finalize(CleanupPreprocessedImage *image, bool isCleanupper) {
  (void)isCleanupper;
  if (!m_params) return TKravoImageP();
  return finalize(*m_params, image);
}

TRasterP TCleanupper::processColors(const TRasterP &resampledTones) {
  TRaster32P in = resampledTones;
  if (!in || !m_params) return TRasterP();
  const int lx = in->getLx(), ly = in->getLy();
  std::vector<unsigned char> tone(size_t(lx) * size_t(ly));
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) tone[size_t(y) * lx + x] = in->pixels(y)[x].r;
  postProcess(*m_params, lx, ly, tone);
  TRaster32P out(lx, ly);
  if (m_params->m_transparencyCheckEnabled) {
    // The opacity check: every pixel that keeps any ink shows solid in the
    // check colour, paper is transparent, so faint rims and leftover specks
    // stand out against whatever lies behind.
    const QColor c = Preferences::instance()->getColorValue(transpCheckInkOnWhite);
    const TPixel32 check(c.red(), c.green(), c.blue(), 255);
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x)
        out->pixels(y)[x] = tone[size_t(y) * lx + x] < 255 ? check : TPixel32(0, 0, 0, 0);
    return TRasterP(out);
  }
  const TPixel32 ink   = lineStylesOf(*m_params).front().out;
  const TPixel32 paper = TPixel32(255, 255, 255, 255);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      const int t = tone[size_t(y) * lx + x];
      auto mix    = [t](int a, int b) { return (a * (255 - t) + b * t) / 255; };
      out->pixels(y)[x] =
          TPixel32(mix(ink.r, paper.r), mix(ink.g, paper.g), mix(ink.b, paper.b), 255);
    }
  return TRasterP(out);
}

TRasterImageP TCleanupper::autocenterOnly(const TRasterImageP &image, bool isCameraTest,
                                          bool &autocentered) {
  (void)isCameraTest;
  autocentered = false;
  if (!image || !image->getRaster() || !m_params) return image;
  const Scan s = scanOf(image->getRaster(), true);
  if (s.lx <= 0) return image;
  const TPointD dpi = dpiOf(image, m_sourceDpi);
  // Field inches back to this image's own pixels, centred.
  const TAffine toPixels =
      TTranslation(s.lx * 0.5, s.ly * 0.5) * TScale(dpi.x, dpi.y);
  const TAffine back = (toPixels * placement(*m_params, dpi, s, autocentered)).inv();
  TRaster32P out(s.lx, s.ly);
  for (int y = 0; y < s.ly; ++y)
    for (int x = 0; x < s.lx; ++x) {
      TPixel32 c;
      if (!s.color.empty()) c = sampleColor(s, back, x, y);
      else {
        const int g = int(std::lround(sampleGrey(s, back, x, y)));
        c           = TPixel32(g, g, g, 255);
      }
      out->pixels(y)[x] = c;
    }
  TRasterImageP result(new TRasterImage(TRasterP(out)));
  result->setDpi(dpi.x, dpi.y);
  return result;
}

TPalette *TCleanupper::createKravoPaletteFromCleanupPalette() {
  TPalette *palette = new TPalette;
  if (!m_params) return palette;
  for (const LineStyle &st : lineStylesOf(*m_params)) {
    while (palette->getStyleCount() <= st.id) palette->getPage(0)->addStyle(TPixel32(0, 0, 0));
    palette->setStyle(st.id, new TSolidColorStyle(st.out));
  }
  return palette;
}
