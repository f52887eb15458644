#include "wbnconvert.h"

#include "kravorasterformats.h"
#include "oldkravoio.h"
#include "imagefileerror.h"
#include "texception.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "wbnio.h"

#include <QFile>
#include <QString>

namespace {

QString fidText(const TFrameId &fid) { return QString::number(fid.getNumber()) + fid.getLetter(); }

bool inRange(const TFrameId &fid, const TFrameId &from, const TFrameId &to) {
  return (from.getNumber() < 0 || !(fid < from)) && (to.getNumber() < 0 || !(to < fid));
}

TFilePath wbnBeside(const TFilePath &path) { return path.withNoFrame().withType("wbn"); }
TFilePath qsdOf(const TFilePath &path) { return path.withNoFrame().withType("qsd"); }

// Darkness over white paper, 0 (paper) to 255 (black); the matte is straight.
inline int darkness(int r, int g, int b, int m, int max) {
  const qint64 lum = (299 * qint64(r) + 587 * qint64(g) + 114 * qint64(b)) / 1000;
  return int((qint64(max) - lum) * m * 255 / (qint64(max) * max));
}

template <class Pixel, class Dark>
TRect mapRaster(const TRasterPT<Pixel> &src, const TRasterCM32P &dst, Dark dark) {
  TRect box;
  for (int y = 0; y < src->getLy(); ++y) {
    const Pixel *in = src->pixels(y);
    TPixelCM32 *out = dst->pixels(y);
    for (int x = 0; x < src->getLx(); ++x) {
      const int d = dark(in[x]);
      if (d <= 0) {
        out[x] = TPixelCM32();
        continue;
      }
      out[x] = TPixelCM32(1, 0, 255 - std::min(d, 255));
      box    = box.isEmpty() ? TRect(x, y, x, y) : box + TRect(x, y, x, y);
    }
  }
  return box;
}

}  // namespace

TKravoImageP toWbnImage(const TImageP &image, const TFilePath &path, const TFrameId &fid,
                        int threshold) {
  const TKravoImageP kravo(image);
  if (kravo) return kravo;
  const TRasterImageP rasterImage(image);
  const TRasterP raster = rasterImage ? rasterImage->getRaster() : TRasterP();
  if (!raster) fail(path, QString("Frame %1 is not a raster image.").arg(fidText(fid)));

  TRasterCM32P cm(raster->getSize());
  TRect box;
  // Below the threshold a pixel is paper, at or above it full ink: no soft edges.
  auto hard = [threshold](int d) { return threshold < 0 ? d : (d >= threshold ? 255 : 0); };
  if (TRaster32P r32 = raster) {
    box = mapRaster(r32, cm,
                    [hard](const TPixel32 &p) { return hard(darkness(p.r, p.g, p.b, p.m, 255)); });
  } else if (TRaster64P r64 = raster) {
    box = mapRaster(r64, cm, [hard](const TPixel64 &p) {
      return hard(darkness(p.r, p.g, p.b, p.m, 65535));
    });
  } else if (TRasterGR8P gr8 = raster) {
    box = mapRaster(gr8, cm, [hard](const TPixelGR8 &p) { return hard(255 - p.value); });
  } else if (TRasterGR16P gr16 = raster) {
    box = mapRaster(gr16, cm,
                    [hard](const TPixelGR16 &p) { return hard((65535 - p.value) / 257); });
  } else {
    fail(path, QString("Frame %1 has pixels that cannot be converted.").arg(fidText(fid)));
  }
  TKravoImageP result(cm, box);
  double dpix, dpiy;
  rasterImage->getDpi(dpix, dpiy);
  result->setDpi(dpix, dpiy);
  return result;
}

bool convertOldLevelToWbn(const TFilePath &src, const TFilePath &dst, const TFrameId &from,
                          const TFrameId &to, const std::function<bool(int)> &frameDone) {
  TSmartPointerT<TLevelReaderOldKravo> reader(new TLevelReaderOldKravo(src));
  const OldKravoIo::Level level = reader->getLevel();
  // A damaged palette stops the conversion before anything is written.
  const TPaletteP palette(reader->getPalette());

  std::map<TFrameId, WbnIo::EncodedFrame> encoded;
  for (const auto &item : level.frames) {
    const TFrameId &fid = item.first;
    if (!inRange(fid, from, to)) continue;
    encoded[fid] = WbnIo::encode(dst, fid, reader->loadFrame(fid));
    if (frameDone && !frameDone(int(encoded.size()))) return false;
  }
  WbnIo::writeFrames(dst, encoded, false);
  if (palette) KravoRasterFormats::savePalette(qsdOf(dst), palette.getPointer());
  return true;
}

TFilePath makeWbn(const TFilePath &path) {
  const std::string type = toLower(path.getType());
  if (type == "wbn") return path;
  const TFilePath wbn = wbnBeside(path);
  if (type == "kvx" || type == "kvu") {
    convertOldLevelToWbn(path, wbn);
    return wbn;
  }

  TLevelReaderP reader(path);
  if (!reader) fail(path, "This kind of level cannot be turned into a wbn level.");
  const TLevelP level = reader->loadInfo();
  const TPaletteP palette(reader->getPalette());
  std::map<TFrameId, WbnIo::EncodedFrame> encoded;
  for (const auto &item : *level) {
    const TFrameId &fid = item.first;
    const TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
    const TImageP image = frameReader ? frameReader->load() : TImageP();
    if (!image) fail(path, QString("Frame %1 cannot be read.").arg(fidText(fid)));
    encoded[fid] = WbnIo::encode(wbn, fid, toWbnImage(image, path, fid));
  }
  WbnIo::writeFrames(wbn, encoded, false);

  const TFilePath qsd = qsdOf(wbn);
  if (palette)
    KravoRasterFormats::savePalette(qsd, palette.getPointer());
  else if (!QFile::exists(qsd.getQString()))
    KravoRasterFormats::savePalette(qsd, TPaletteP(new TPalette).getPointer());
  return wbn;
}
