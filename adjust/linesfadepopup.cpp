#include "linesfadepopup.h"

#include "colorfield.h"
#include "intfield.h"
#include "menuitemhandlers.h"

#include <algorithm>

namespace {

OpenPopupCommandHandler<LinesFadePopup> openLinesFadePopup("MI_LinesFade");

bool is32(const TRasterP &raster) { return bool(TRaster32P(raster)); }

int premultiplied(int c, int a) {
  return int((TUINT32(c) * (TUINT32(a) * 65793u) + 8388608u) >> 24);
}

int fade(int target, int value, double s, double k) {
  return std::min(255, int((target * s - value) * k + value + 0.5));
}

}  // namespace

void LinesFade::onChange(const TRaster32P &rasIn, const TRaster32P &rasOut, TPixel32 col,
                         int intensity) {
  if (!rasIn || !rasOut) return;
  col = TPixel32(premultiplied(col.r, col.m), premultiplied(col.g, col.m),
                 premultiplied(col.b, col.m), col.m);
  const double k = intensity / 100.0;
  rasIn->lock();
  rasOut->lock();
  const int lx = std::min(rasIn->getLx(), rasOut->getLx());
  const int ly = std::min(rasIn->getLy(), rasOut->getLy());
  for (int y = 0; y < ly; ++y) {
    const TPixel32 *src = rasIn->pixels(y);
    TPixel32 *dst       = rasOut->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const TPixel32 p = src[x];
      const double s   = p.m / 255.0;
      dst[x] = TPixel32(fade(col.r, p.r, s, k), fade(col.g, p.g, s, k), fade(col.b, p.b, s, k),
                        fade(col.m, p.m, s, k));
    }
  }
  rasOut->unlock();
  rasIn->unlock();
}

LinesFadePopup::LinesFadePopup() : RasterAdjustPopup("LinesFade", tr("Color Fade")) {
  m_linesColorField = new RkGui::ColorField(this, true, TPixel32::Black, 40, true, -1);
  m_linesColorField->setObjectName("FadeColor");
  m_linesColorField->setFixedHeight(40);
  m_intensity = new RkGui::IntField(this);
  m_intensity->setObjectName("Intensity");
  m_intensity->setRange(0, 100);
  m_intensity->setValue(100);
  addParameter(tr("Fade:"), m_linesColorField);
  addParameter(tr("Intensity:"), m_intensity);
  connect(m_linesColorField, &RkGui::ColorField::colorChanged, this,
          &LinesFadePopup::onLinesColorChanged);
  connect(m_intensity, &RkGui::IntField::valueChanged, this, &LinesFadePopup::onIntensityChanged);
}

LinesFadePopup::~LinesFadePopup() = default;

void LinesFadePopup::onLinesColorChanged(const TPixel32 &, bool) { updatePreview(); }

void LinesFadePopup::onIntensityChanged(bool) { updatePreview(); }

bool LinesFadePopup::accepts(const TRasterP &raster) const { return is32(raster); }

void LinesFadePopup::process(const TRasterP &in, const TRasterP &out) const {
  LinesFade::onChange(in, out, m_linesColorField->getColor(), m_intensity->getValue());
}

TUndo *LinesFadePopup::createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                                  const TRasterP &rasterCopy) const {
  return new TLineFadeUndo(m_linesColorField->getColor(), m_intensity->getValue(), level, fid,
                           rasterCopy);
}

TLineFadeUndo::TLineFadeUndo(const TPixel32 &color, int intensity, TXshSimpleLevel *level,
                             const TFrameId &fid, const TRasterP &rasterCopy)
    : RasterAdjustUndo("LineFadeUndo", level, fid, rasterCopy)
    , m_color(color)
    , m_intensity(intensity) {}

void TLineFadeUndo::process(const TRasterP &raster) const {
  LinesFade::onChange(raster, raster, m_color, m_intensity);
}

bool TLineFadeUndo::accepts(const TRasterP &raster) const { return is32(raster); }
