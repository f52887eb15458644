#include "brightnessandcontrastpopup.h"

#include "intfield.h"
#include "menuitemhandlers.h"

#include <algorithm>
#include <cmath>

namespace {

OpenPopupCommandHandler<BrightnessAndContrastPopup> openBrightnessAndContrastPopup(
    "MI_BrightnessAndContrast");

bool isAdjustable(const TRasterP &ras) {
  return TRaster32P(ras) || TRaster64P(ras) || TRasterGR8P(ras) || TRasterGR16P(ras);
}

template <class Pixel>
void lookUpGrey(const TRasterPT<Pixel> &in, const TRasterPT<Pixel> &out,
                const std::vector<int> &lut) {
  for (int y = 0; y < in->getLy(); ++y) {
    const Pixel *src = in->pixels(y);
    Pixel *dst       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) dst[x].value = lut[src[x].value];
  }
}

void lookUp32(const TRaster32P &in, const TRaster32P &out, const std::vector<int> &lut) {
  for (int y = 0; y < in->getLy(); ++y) {
    const TPixel32 *src = in->pixels(y);
    TPixel32 *dst       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) {
      const TPixel32 p = src[x];
      if (p.m == 0) continue;
      if (p.m == 255) {
        // Opaque: dividing and multiplying by the matte give the table's value.
        dst[x] = TPixel32(lut[p.r], lut[p.g], lut[p.b], 255);
        continue;
      }
      const TUINT32 mm = TUINT32(p.m) * 65793u;
      auto channel     = [&](int c) {
        // A pixel brighter than its matte is malformed; it must not read past the table.
        const int d = std::min(255, int(c * 255.0 / p.m));
        return UCHAR((TUINT32(lut[d]) * mm + 8388608u) >> 24);
      };
      dst[x] = TPixel32(channel(p.r), channel(p.g), channel(p.b), p.m);
    }
  }
}

// Straight values are looked up, then premultiplied again; rounding both ways
// makes the identity table give every pixel back unchanged.
void lookUp64(const TRaster64P &in, const TRaster64P &out, const std::vector<int> &lut) {
  for (int y = 0; y < in->getLy(); ++y) {
    const TPixel64 *src = in->pixels(y);
    TPixel64 *dst       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) {
      const TPixel64 p = src[x];
      if (p.m == 0) continue;
      auto channel = [&](int c) {
        const int d = std::min(65535, int(std::lround(c * 65535.0 / p.m)));
        return USHORT(std::lround(lut[d] * double(p.m) / 65535.0));
      };
      dst[x] = TPixel64(channel(p.r), channel(p.g), channel(p.b), p.m);
    }
  }
}

}  // namespace

void BrightnessContrast::my_compute_lut(double contrast, double brightness,
                                        std::vector<int> &lut) {
  const int M = int(lut.size()) - 1;
  if (M <= 0) return;
  const double p = contrast >= 0 ? (contrast == 1 ? M / 2.0 : 1 / (1 - contrast)) : 1 + contrast;
  for (int i = 0; i <= M; ++i) {
    double v = double(i) / M;
    if (brightness < 0)
      v *= 1 + brightness;
    else
      v += (1 - v) * brightness;
    const double x = v > 0.5 ? 1 - v : v;
    const double s = x < 0 ? 0 : 2 * x;
    double y       = 0.5 * std::pow(s, p);
    if (v > 0.5) y = 1 - y;
    lut[i] = int(y * M);
  }
}

void BrightnessContrast::onChange(const TRasterP &in, const TRasterP &out, int contrast,
                                  int brightness) {
  if (!in || !out) return;
  const double c = std::min(1.0, std::max(-1.0, contrast / 127.0));
  const double b = brightness / 127.0;
  std::vector<int> lut;
  in->lock();
  out->lock();
  if (TRaster32P in32 = in) {
    lut.resize(256);
    my_compute_lut(c, b, lut);
    if (TRaster32P out32 = out) lookUp32(in32, out32, lut);
  } else if (TRaster64P in64 = in) {
    lut.resize(65536);
    my_compute_lut(c, b, lut);
    if (TRaster64P out64 = out) lookUp64(in64, out64, lut);
  } else if (TRasterGR8P gr8 = in) {
    lut.resize(256);
    my_compute_lut(c, b, lut);
    if (TRasterGR8P o = out) lookUpGrey(gr8, o, lut);
  } else if (TRasterGR16P gr16 = in) {
    lut.resize(65536);
    my_compute_lut(c, b, lut);
    if (TRasterGR16P o = out) lookUpGrey(gr16, o, lut);
  }
  out->unlock();
  in->unlock();
}

BrightnessAndContrastPopup::BrightnessAndContrastPopup()
    : RasterAdjustPopup("BrightnessAndContrast", tr("Brightness and Contrast")) {
  m_brightnessField = new RkGui::IntField(this);
  m_contrastField   = new RkGui::IntField(this);
  m_brightnessField->setObjectName("Brightness");
  m_contrastField->setObjectName("Contrast");
  for (RkGui::IntField *field : {m_brightnessField, m_contrastField}) {
    field->setRange(-127, 127);
    field->setValue(0);
    connect(field, &RkGui::IntField::valueChanged, this,
            &BrightnessAndContrastPopup::onValuesChanged);
  }
  addParameter(tr("Brightness:"), m_brightnessField);
  addParameter(tr("Contrast:"), m_contrastField);
}

BrightnessAndContrastPopup::~BrightnessAndContrastPopup() = default;

void BrightnessAndContrastPopup::onValuesChanged(bool) { updatePreview(); }

bool BrightnessAndContrastPopup::accepts(const TRasterP &raster) const {
  return isAdjustable(raster);
}

void BrightnessAndContrastPopup::process(const TRasterP &in, const TRasterP &out) const {
  BrightnessContrast::onChange(in, out, m_contrastField->getValue(),
                               m_brightnessField->getValue());
}

TUndo *BrightnessAndContrastPopup::createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                                              const TRasterP &rasterCopy) const {
  return new TRasterBrightnessUndo(m_brightnessField->getValue(), m_contrastField->getValue(),
                                   level, fid, rasterCopy);
}

TRasterBrightnessUndo::TRasterBrightnessUndo(int brightness, int contrast,
                                             TXshSimpleLevel *level, const TFrameId &fid,
                                             const TRasterP &rasterCopy)
    : RasterAdjustUndo("BrightnessUndo", level, fid, rasterCopy)
    , m_brightness(brightness)
    , m_contrast(contrast) {}

void TRasterBrightnessUndo::process(const TRasterP &raster) const {
  BrightnessContrast::onChange(raster, raster, m_contrast, m_brightness);
}

bool TRasterBrightnessUndo::accepts(const TRasterP &raster) const { return isAdjustable(raster); }
