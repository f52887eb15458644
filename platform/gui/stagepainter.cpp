#include "stagepainter.h"

#include "kravocheck.h"
#include "movieframeloader.h"
#include "preferences.h"
#include "strokeoutline.h"
#include "tpalette.h"
#include "trop.h"
#include "tstroke.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QThread>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

TPalette *stagePainterPalette(const TImageP &image, const Stage::Player &player) {
  if (image && image->getPalette()) return image->getPalette();
  return player.m_sl ? player.m_sl->getPalette() : nullptr;
}

// How a player's image is laid: its opacity with the onion-skin fade, its
// colour filter, and for ghosts the onion colour of their side (earlier
// frames, later frames) and, with the inks-only preference, no paint.
ImagePainter::LayerStyle stagePainterBaseStyle(const Stage::Player &player) {
  ImagePainter::LayerStyle style;
  double opacity = player.m_opacity;
  if (player.m_onionSkinDistance != 0 && player.m_fade >= 0)
    opacity *= std::max(0.0, 1.0 - player.m_fade);
  // Around a sub-xsheet edited in place the rest of the scene is faded.
  if (!player.m_isCurrentXsheetLevel) opacity *= 0.5;
  style.m_opacity     = int(opacity + 0.5);
  style.m_filterColor = player.m_filterColor;
  if (player.m_onionSkinDistance != 0) {
    Preferences *prefs = Preferences::instance();
    const QColor c     = prefs->getColorValue(player.m_onionSkinDistance < 0 ? backOnionColor
                                                                             : frontOnionColor);
    if (c.isValid()) style.m_tintColor = TPixel32(c.red(), c.green(), c.blue(), 255);
    if (prefs->getBoolValue(onionInksOnly)) style.m_checks |= KravoCheck::eInksOnly;
  }
  return style;
}

int stagePainterSubsampling(const TImageP &image) {
  if (TRasterImageP ri = image) return ri->getSubsampling();
  if (TKravoImageP ki = image) return ki->getSubsampling();
  return 1;
}

// Qt's blend of a premultiplied colour over a pixel, both scaled by a byte.
inline uint stagePainterByteMul(uint x, uint a) {
  quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
  t         = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
  t &= 0x00ff00ff00ff00ffULL;
  return uint(t) | uint(t >> 24);
}

// The coverage of the antialiased outlines of the strokes a viewer draws
// again unchanged at the same place: such a stroke is laid from its kept
// coverage with the painter's own blend, instead of being outlined and
// rasterised at every repaint. A stroke is kept from its second paint, so
// that one-off paints cost nothing more.
class StrokeCoverageCache {
  struct Entry {
    std::vector<TThickPoint> points;
    TAffine aff;
    TDimension size;
    quint64 lastUse = 0;
    bool captured   = false;
    int y0          = 0;
    std::vector<int> x0, length, offset;
    std::vector<uchar> coverage;
  };
  std::unordered_map<const TStroke *, Entry> m_entries;
  quint64 m_paint = 1;
  size_t m_bytes  = 0;
  QImage m_scratch;
  static constexpr size_t Budget = 64u << 20;

  static size_t bytesOf(const Entry &e) {
    return sizeof(Entry) + e.points.size() * sizeof(TThickPoint) + e.coverage.size() +
           e.x0.size() * 3 * sizeof(int);
  }

public:
  // The GUI thread's cache: viewers paint there; other threads keep none.
  static StrokeCoverageCache *current() {
    static StrokeCoverageCache cache;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? &cache : nullptr;
  }

  void nextPaint() {
    ++m_paint;
    if (m_bytes <= Budget) return;
    // Strokes not drawn by the last paint go first.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      if (it->second.lastUse + 1 < m_paint) {
        m_bytes -= bytesOf(it->second);
        it = m_entries.erase(it);
      } else
        ++it;
    }
    if (m_bytes > Budget) m_entries.clear(), m_bytes = 0;
  }

  // The entry of stroke drawn through aff into a picture of size; null the
  // first time it is met with these, when it is only remembered.
  Entry *use(const TStroke *stroke, const TAffine &aff, const TDimension &size) {
    Entry &e      = m_entries[stroke];
    const bool same = e.lastUse != 0 && e.size == size && e.aff == aff &&
                      e.points == stroke->getControlPoints();
    e.lastUse = m_paint;
    if (same) return &e;
    m_bytes -= std::min(m_bytes, bytesOf(e));
    e.points   = stroke->getControlPoints();
    e.aff      = aff;
    e.size     = size;
    e.captured = false;
    e.x0.clear(), e.length.clear(), e.offset.clear(), e.coverage.clear();
    e.x0.shrink_to_fit(), e.length.shrink_to_fit(), e.offset.shrink_to_fit();
    e.coverage.shrink_to_fit();
    m_bytes += bytesOf(e);
    return nullptr;
  }

  // Rasterises path as painter would over the picture and keeps its coverage.
  void capture(Entry &e, const QPainterPath &path, const QTransform &transform) {
    if (m_scratch.width() != e.size.lx || m_scratch.height() != e.size.ly) {
      m_scratch = QImage(e.size.lx, e.size.ly, QImage::Format_Alpha8);
      m_scratch.fill(0);
    }
    {
      QPainter painter(&m_scratch);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setTransform(transform);
      painter.fillPath(path, Qt::white);
    }
    const QRect box = transform.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-2, -2, 2, 2) &
                      m_scratch.rect();
    m_bytes -= std::min(m_bytes, bytesOf(e));
    e.y0 = box.top();
    for (int y = box.top(); y <= box.bottom(); ++y) {
      uchar *row = m_scratch.scanLine(y);
      int a = box.left(), b = box.right();
      while (a <= b && !row[a]) ++a;
      while (b >= a && !row[b]) --b;
      e.x0.push_back(a);
      e.length.push_back(std::max(0, b - a + 1));
      e.offset.push_back(int(e.coverage.size()));
      if (b >= a) {
        e.coverage.insert(e.coverage.end(), row + a, row + b + 1);
        std::fill(row + a, row + b + 1, uchar(0));
      }
    }
    e.captured = true;
    m_bytes += bytesOf(e);
  }

  // Lays the kept coverage of e in color (premultiplied, as Qt blends it)
  // over the picture, whose rows are the painter's scan lines.
  static void replay(const Entry &e, const TRaster32P &picture, uint color) {
    const uint alpha = qAlpha(color);
    for (size_t k = 0; k < e.x0.size(); ++k) {
      if (!e.length[k]) continue;
      uint *d         = reinterpret_cast<uint *>(picture->pixels(e.y0 + int(k))) + e.x0[k];
      const uchar *c  = e.coverage.data() + e.offset[k];
      for (int i = 0; i < e.length[k]; ++i) {
        const uint cov = c[i];
        if (!cov) continue;
        if (cov == 255) {
          d[i] = alpha == 255 ? color : color + stagePainterByteMul(d[i], 255 - alpha);
        } else {
          const uint s = stagePainterByteMul(color, cov);
          d[i]         = s + stagePainterByteMul(d[i], 255 - qAlpha(s));
        }
      }
    }
  }
};

// The colour Qt lays at full coverage for c under painter's opacity.
uint stagePainterQtColor(const QColor &c, qreal opacity) {
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(0);
  QPainter painter(&one);
  painter.setOpacity(opacity);
  painter.fillRect(QRectF(0, 0, 1, 1), c);
  painter.end();
  return reinterpret_cast<const uint *>(one.constScanLine(0))[0];
}

// Draws the strokes of a vector image with painter, whose device is
// picture and whose transform maps picture pixels (y up) onto it: each
// stroke is filled as one outline of its thick centre line with round
// ends. Strokes whose box misses visible (picture pixels) are skipped;
// filter, when not transparent, multiplies the colours and tint takes them
// half way to it.
void stagePainterDrawStrokes(QPainter &painter, const TRaster32P &picture, const TVectorImageP &vi,
                             const TPalette *palette, const TAffine &worldToPicture,
                             const TRectD &visible, const TPixel32 &filter, const TPixel32 &tint) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double thickScale     = std::sqrt(std::abs(worldToPicture.det()));
  StrokeCoverageCache *cache  = StrokeCoverageCache::current();
  const TDimension size       = picture->getSize();
  std::unordered_map<QRgb, uint> qtColors;
  auto shown = [&](TPixel32 color) {
    if (filter.m != 0)
      color = TPixel32(color.r * filter.r / 255, color.g * filter.g / 255,
                       color.b * filter.b / 255, color.m);
    if (tint.m != 0)
      color = TPixel32((color.r + tint.r) / 2, (color.g + tint.g) / 2, (color.b + tint.b) / 2,
                       color.m);
    return color;
  };
  const std::vector<VectorFill> fills = vectorFills(*vi);
  auto nextFill = fills.begin();
  int fillEnd   = -1;
  const QRectF visibleArea(visible.x0, visible.y0, visible.getLx(), visible.getLy());
  for (int i = 0; i < vi->getStrokeCount(); ++i) {
    // A filled shape lies just under its first stroke.
    if (nextFill != fills.end() && nextFill->firstStroke == i) {
      const VectorFill &fill   = *nextFill++;
      fillEnd                  = fill.lastStroke;
      const TColorStyle *style = palette ? palette->getStyle(fill.styleId) : nullptr;
      const TPixel32 color     = shown(style ? style->getMainColor() : TPixel32::Black);
      if ((!palette || style) && color.m > 0) {
        const QPainterPath path = vectorFillPath(*vi, fill, worldToPicture, 3.0);
        if (path.boundingRect().intersects(visibleArea))
          painter.fillPath(path, QColor(color.r, color.g, color.b, color.m));
      }
    }
    const TStroke *stroke = vi->getStroke(i);
    if (i <= fillEnd && isBareFillEdge(*stroke)) continue;
    TPixel32 color        = TPixel32::Black;
    if (palette) {
      const TColorStyle *style = palette->getStyle(stroke->getStyle());
      if (!style) continue;
      color = style->getMainColor();
    }
    if (color.m == 0) continue;
    color = shown(color);
    const TRectD box = worldToPicture * stroke->getBBox();
    double maxThick  = 0;
    for (int k = 0; k < stroke->getControlPointCount(); ++k)
      maxThick = std::max(maxThick, stroke->getControlPoint(k).thick);
    if (!box.enlarge(maxThick * thickScale + 2).overlaps(visible)) continue;

    const QColor qcolor(color.r, color.g, color.b, color.m);
    auto *entry = cache ? cache->use(stroke, worldToPicture, size) : nullptr;
    if (entry && entry->captured) {
      auto found = qtColors.find(qcolor.rgba());
      if (found == qtColors.end())
        found = qtColors.emplace(qcolor.rgba(), stagePainterQtColor(qcolor, painter.opacity())).first;
      StrokeCoverageCache::replay(*entry, picture, found->second);
      continue;
    }
    const QPainterPath path = strokeOutline(*stroke, worldToPicture, thickScale, 3.0, 2048);
    if (entry) {
      cache->capture(*entry, path, painter.transform());
      auto found = qtColors.find(qcolor.rgba());
      if (found == qtColors.end())
        found = qtColors.emplace(qcolor.rgba(), stagePainterQtColor(qcolor, painter.opacity())).first;
      StrokeCoverageCache::replay(*entry, picture, found->second);
      continue;
    }
    painter.fillPath(path, qcolor);
  }
}

// The strokes of a vector image, drawn antialiased into a premultiplied
// raster of the given size through worldToPicture.
TRaster32P stagePainterStrokes(const TVectorImageP &vi, const TPalette *palette,
                               const TAffine &worldToPicture, const TDimension &size) {
  TRaster32P raster(size.lx, size.ly);
  raster->clear();
  QImage layer(reinterpret_cast<uchar *>(raster->getRawData()), size.lx, size.ly,
               raster->getWrap() * 4, QImage::Format_ARGB32_Premultiplied);
  // The raster's row 0 (the bottom one) is the image's first scan line, so
  // picture coordinates are the image's as they are.
  QPainter painter(&layer);
  stagePainterDrawStrokes(painter, raster, vi, palette, worldToPicture,
                          TRectD(0, 0, size.lx, size.ly), TPixel32::Transparent,
                          TPixel32::Transparent);
  return raster;
}

// The outline of a raster image's box (world rectangle mapped by
// worldToPicture), one pixel wide, over the picture.
void stagePainterOutline(const TRaster32P &picture, const TRectD &world,
                         const TAffine &worldToPicture) {
  QImage target(reinterpret_cast<uchar *>(picture->getRawData()), picture->getLx(),
                picture->getLy(), picture->getWrap() * 4, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);  // picture coordinates, as stagePainterStrokes
  QPen pen(QColor(127, 127, 127));
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Through the centres of the box's edge pixels.
  const double scale = std::sqrt(std::abs(worldToPicture.det()));
  if (scale <= 0) return;
  const TRectD inner = world.enlarge(-0.5 / scale);
  QPolygonF outline;
  for (const TPointD &p : {inner.getP00(), inner.getP10(), inner.getP11(), inner.getP01()}) {
    const TPointD q = worldToPicture * p;
    outline << QPointF(q.x, q.y);
  }
  painter.drawPolygon(outline);
}

// The smallest box holding every pixel of raster that is not clear; empty
// when all are.
TRect stagePainterDrawnBox(const TRaster32P &raster) {
  int x0 = raster->getLx(), x1 = -1, y0 = -1, y1 = -1;
  static_assert(sizeof(TPixel32) == sizeof(quint32), "a pixel is a word");
  for (int y = 0; y < raster->getLy(); ++y) {
    const quint32 *row = reinterpret_cast<const quint32 *>(raster->pixels(y));
    int a = 0, b = raster->getLx() - 1;
    while (a <= b && !row[a]) ++a;
    if (a > b) continue;
    while (!row[b]) --b;
    if (y0 < 0) y0 = y;
    y1 = y, x0 = std::min(x0, a), x1 = std::max(x1, b);
  }
  return y0 < 0 ? TRect() : TRect(x0, y0, x1, y1);
}

void stagePainterBlit(const TRaster32P &raster, const TPoint &at, const TDimension &viewport) {
  if (!raster || !QOpenGLContext::currentContext()) return;
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewport.lx, 0, viewport.ly, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2i(at.x, at.y);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, raster->getWrap());
  glDrawPixels(raster->getLx(), raster->getLy(), GL_BGRA, GL_UNSIGNED_BYTE, raster->getRawData());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

}  // namespace

namespace Stage {

// RasterPainter --------------------------------------------------------

RasterPainter::RasterPainter(const TDimension &dim, const TAffine &viewAff, const TRect &clipRect,
                             const ImagePainter::VisualSettings &vs, bool checkFlags,
                             double devicePixelRatio)
    : m_dim(dim)
    , m_viewAff(viewAff)
    , m_vs(vs)
    , m_checkFlags(checkFlags)
    , m_devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0) {
  const TRect whole(0, 0, dim.lx - 1, dim.ly - 1);
  m_clipRect = clipRect.isEmpty() ? whole : clipRect * whole;
  if (StrokeCoverageCache *cache = StrokeCoverageCache::current()) cache->nextPaint();
}

RasterPainter::RasterPainter(const RasterPainter &outer, const TRect &box, size_t maskBase)
    : m_dim(outer.m_dim)
    , m_viewAff(outer.m_viewAff)
    , m_clipRect(box + outer.m_clipRect.getP00())
    , m_vs(outer.m_vs)
    , m_checkFlags(outer.m_checkFlags)
    , m_devicePixelRatio(outer.m_devicePixelRatio)
    , m_darkenBlended(outer.m_darkenBlended)
    , m_maskBase(maskBase) {}

bool RasterPainter::enterMasks(const Player &player) {
  const std::vector<ClipMask> &masks = player.m_masks;
  const size_t count = masks.size() > m_maskBase ? masks.size() - m_maskBase : 0;
  size_t kept        = 0;
  while (kept < m_openMasks.size() && kept < count &&
         m_openMasks[kept].mask.m_id == masks[m_maskBase + kept].m_id)
    ++kept;
  closeMasks(kept);
  if (count == 0) return true;
  if (!prepare()) return false;
  for (size_t i = kept; i < count; ++i) {
    m_openMasks.push_back({masks[m_maskBase + i], m_raster});
    m_raster = TRaster32P(m_clipRect.getLx(), m_clipRect.getLy());
    m_raster->clear();
  }
  // A mask that shows nothing hides what it clips, unless inverted.
  for (const OpenMask &open : m_openMasks)
    if (!open.mask.m_inverted && (!open.mask.m_drawings || open.mask.m_drawings->empty()))
      return false;
  return true;
}

void RasterPainter::closeMasks(size_t depth) {
  while (m_openMasks.size() > depth) {
    const OpenMask open = m_openMasks.back();
    m_openMasks.pop_back();
    const TRaster32P clipped = m_raster;
    m_raster                 = open.below;
    // Only the part the clipped images reached is matted and laid.
    TRect box = stagePainterDrawnBox(clipped);
    if (box.isEmpty()) continue;
    const TRaster32P part  = clipped->extract(box);
    const TRaster32P matte = maskMatte(open.mask, m_maskBase + m_openMasks.size(), box);
    if (matte)
      TRop::applyMatte(part, matte, open.mask.m_inverted);
    else if (!open.mask.m_inverted)
      continue;
    TRop::over(m_raster, part, box.getP00());
  }
}

TRaster32P RasterPainter::maskMatte(const ClipMask &mask, size_t index, const TRect &box) const {
  if (!mask.m_drawings || mask.m_drawings->empty()) return TRaster32P();
  RasterPainter painter(*this, box, index);
  for (const Player &drawing : *mask.m_drawings) painter.onImage(drawing);
  return painter.getRaster();
}

bool RasterPainter::prepare() {
  if (m_clipRect.isEmpty()) return false;
  if (!m_raster) {
    m_raster = TRaster32P(m_clipRect.getLx(), m_clipRect.getLy());
    m_raster->clear();
  }
  return true;
}

TAffine RasterPainter::toPicture(const Player &player) const {
  // The view's origin on the whole pixel at the centre (rounded down), as the
  // viewer and the render's camera box put it.
  return TTranslation(m_dim.lx / 2 - m_clipRect.x0, m_dim.ly / 2 - m_clipRect.y0) *
         TScale(m_devicePixelRatio) * m_viewAff * player.m_placement * player.m_dpiAff;
}

namespace {

// The viewer paints without waiting on a movie's decoder (MovieFrameLoader).
TImageP viewerImage(const Player &player) {
  if (player.m_image || !MovieFrameLoader::readsLevel(player.m_sl) ||
      QThread::currentThread() != QCoreApplication::instance()->thread())
    return player.image();
  return MovieFrameLoader::instance()->frame(player.m_sl, player.m_fid);
}

}  // namespace

ImagePainter::LayerStyle RasterPainter::layerStyle(const Player &player) const {
  ImagePainter::LayerStyle style = stagePainterBaseStyle(player);
  style.m_darken                 = m_darkenBlended;
  const bool current  = player.m_onionSkinDistance == 0 &&
                       (player.m_isCurrentColumn || player.m_isEditingLevel);
  if (m_checkFlags && m_vs.m_useChecks && current) {
    style.m_checks     = KravoCheck::instance()->getChecks() | style.m_checks;
    style.m_colorIndex = KravoCheck::instance()->getColorIndex();
  }
  return style;
}

void RasterPainter::onImage(const Player &player) {
  if (player.m_isMask || !enterMasks(player)) return;
  const TImageP image = viewerImage(player);
  if (TRasterImageP ri = image)
    onRasterImage(ri, player);
  else if (TKravoImageP ki = image)
    onKravoImage(ki, player);
  else if (TVectorImageP vi = image)
    onVectorImage(vi, player);
}

// The box of the current drawing of a raster level, on request.
void RasterPainter::outlineBoxIfAsked(const TRasterP &src, double subsampling,
                                      const Player &player) {
  if (!m_vs.m_showBBox || player.m_onionSkinDistance != 0) return;
  const TRectD world(-(src->getLx() / 2) * subsampling, -(src->getLy() / 2) * subsampling,
                     (src->getLx() - src->getLx() / 2) * subsampling,
                     (src->getLy() - src->getLy() / 2) * subsampling);
  stagePainterOutline(m_raster, world, toPicture(player));
}

void RasterPainter::onRasterImage(const TRasterImageP &image, const Player &player) {
  if (!image || !image->getRaster() || !prepare()) return;
  const TRasterP src = image->getRaster();
  const TAffine worldToSrc =
      TTranslation(src->getLx() / 2, src->getLy() / 2) * TScale(1.0 / stagePainterSubsampling(image));
  ImagePainter::LayerStyle style = layerStyle(player);
  style.m_checks                 = 0;
  ImagePainter::overTransformed(m_raster, m_raster->getBounds(), src,
                                worldToSrc * toPicture(player).inv(), style, m_vs);
  outlineBoxIfAsked(src, stagePainterSubsampling(image), player);
  ++m_imageCount;
}

void RasterPainter::onKravoImage(const TKravoImageP &image, const Player &player) {
  if (!image || !image->getRaster() || !prepare()) return;
  const TRasterP src = image->getRaster();
  const TAffine worldToSrc =
      TTranslation(src->getLx() / 2, src->getLy() / 2) * TScale(1.0 / stagePainterSubsampling(image));
  ImagePainter::LayerStyle style = layerStyle(player);
  style.m_palette                = stagePainterPalette(image, player);
  ImagePainter::overTransformed(m_raster, m_raster->getBounds(), src,
                                worldToSrc * toPicture(player).inv(), style, m_vs);
  outlineBoxIfAsked(src, stagePainterSubsampling(image), player);
  ++m_imageCount;
}

void RasterPainter::onVectorImage(const TVectorImageP &image, const Player &player) {
  if (!image || !prepare()) return;
  const TAffine aff = toPicture(player);
  // Only strokes that can reach the clip box are drawn.
  const TRectD picture(0, 0, m_raster->getLx(), m_raster->getLy());
  if (!(aff * image->getBBox()).enlarge(8).overlaps(picture)) return;
  ImagePainter::LayerStyle style = layerStyle(player);
  const TPalette *palette        = stagePainterPalette(image, player);
  if (!style.m_darken) {
    // Straight onto the picture, faded by the layer's opacity.
    QImage target(reinterpret_cast<uchar *>(m_raster->getRawData()), m_raster->getLx(),
                  m_raster->getLy(), m_raster->getWrap() * 4,
                  QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);  // picture coordinates, as stagePainterStrokes
    painter.setOpacity(style.m_opacity / 255.0);
    stagePainterDrawStrokes(painter, m_raster, image, palette, aff, picture, style.m_filterColor,
                            style.m_tintColor);
  } else {
    const TRaster32P layer = stagePainterStrokes(image, palette, aff, m_raster->getSize());
    style.m_checks         = 0;
    ImagePainter::overTransformed(m_raster, m_raster->getBounds(), layer, TAffine(), style, m_vs);
  }
  if (player.m_onionSkinDistance != 0 && player.m_isGuidedDrawingEnabled)
    for (int index : {player.m_guidedFrontStroke, player.m_guidedBackStroke})
      if (const TStroke *s = image->getStroke(index)) m_guidedBBoxes.push_back(s->getBBox(0, 1));
  ++m_imageCount;
}

void RasterPainter::flushRasterImages() {
  closeMasks(0);
  if (!m_raster || m_imageCount == 0) return;
  ImagePainter::applyChannelSettings(m_raster, m_vs);
  stagePainterBlit(m_raster, TPoint(m_clipRect.x0, m_clipRect.y0), m_dim);
  m_raster     = TRaster32P();
  m_imageCount = 0;
}

// OpenGlPainter --------------------------------------------------------

OpenGlPainter::OpenGlPainter(const TAffine &viewAff, const TRect &clipRect,
                             const ImagePainter::VisualSettings &vs, bool isViewer,
                             bool alphaEnabled, double devicePixelRatio)
    : m_viewAff(viewAff)
    , m_clipRect(clipRect)
    , m_vs(vs)
    , m_isViewer(isViewer)
    , m_alphaEnabled(alphaEnabled)
    , m_devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0) {}

void OpenGlPainter::onImage(const Player &player) {
  const TImageP image = viewerImage(player);
  if (!image) return;
  // The image as a premultiplied picture in its own pixels, and where its
  // corners lie in world coordinates.
  TRaster32P texture;
  TRectD world;
  ImagePainter::LayerStyle style = stagePainterBaseStyle(player);
  if (TVectorImageP vi = image) {
    const TRectD box = vi->getBBox();
    if (box.isEmpty()) return;
    const TDimension size(std::max(1, std::min(4096, int(std::ceil(box.getLx())))),
                          std::max(1, std::min(4096, int(std::ceil(box.getLy())))));
    world = TRectD(box.x0, box.y0, box.x0 + size.lx, box.y0 + size.ly);
    const TRaster32P strokes = stagePainterStrokes(vi, stagePainterPalette(image, player),
                                                   TTranslation(-box.x0, -box.y0), size);
    texture = TRaster32P(size.lx, size.ly);
    texture->clear();
    ImagePainter::overTransformed(texture, texture->getBounds(), strokes, TAffine(), style, m_vs);
  } else {
    TRasterP src;
    if (TRasterImageP ri = image) src = ri->getRaster();
    if (TKravoImageP ki = image) {
      src             = ki->getRaster();
      style.m_palette = stagePainterPalette(image, player);
    }
    if (!src) return;
    const double s = stagePainterSubsampling(image);
    world   = TRectD(-(src->getLx() / 2) * s, -(src->getLy() / 2) * s,
                   (src->getLx() - src->getLx() / 2) * s, (src->getLy() - src->getLy() / 2) * s);
    texture = TRaster32P(src->getLx(), src->getLy());
    texture->clear();
    ImagePainter::overTransformed(texture, texture->getBounds(), src, TAffine(), style, m_vs);
  }
  ImagePainter::applyChannelSettings(texture, m_vs);
  const double z = m_camera3d ? player.m_z : 0;
  if (m_imageCount == 0 || z < m_minZ) m_minZ = z;
  ++m_imageCount;
  if (!QOpenGLContext::currentContext()) return;

  const TAffine aff = m_viewAff * player.m_placement * player.m_dpiAff;
  GLuint id         = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->getWrap());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getLx(), texture->getLy(), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, texture->getRawData());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const TPointD corners[4] = {aff * world.getP00(), aff * world.getP10(), aff * world.getP11(),
                              aff * world.getP01()};
  const double uv[4][2]    = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2d(uv[i][0], uv[i][1]);
    glVertex3d(corners[i].x, corners[i].y, z);
  }
  glEnd();
  glPopAttrib();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &id);
}

}  // namespace Stage
