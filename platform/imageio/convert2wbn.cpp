#include "convert2wbn.h"

#include "kravorasterformats.h"
#include "texception.h"
#include "tlevelio.h"
#include "wbnconvert.h"
#include "wbnio.h"

#include <QObject>

#include <algorithm>

namespace {

std::string convert2WbnText(const TException &e) {
  return QString::fromStdWString(e.getMessage()).toStdString();
}

}  // namespace

Convert2Wbn::Convert2Wbn(const TFilePath &source, const TFilePath &unpainted,
                         const TFilePath &outFolder, const QString &outName, int from, int to,
                         bool, const TFilePath &palettePath, int, int antialiasMode,
                         int antialiasValue, bool noAntialias, bool, double dpi)
    : m_source(source)
    , m_unpainted(unpainted)
    , m_palettePath(palettePath)
    , m_from(from)
    , m_to(to)
    , m_antialiasMode(antialiasMode)
    , m_antialiasValue(antialiasValue)
    , m_noAntialias(noAntialias)
    , m_dpi(dpi) {
  const TFilePath name = outName.isEmpty() ? TFilePath(source.getWideName())
                                           : TFilePath(outName.toStdWString());
  m_levelOut = (outFolder + name).withType("wbn");
}

bool Convert2Wbn::init(std::string &error) {
  m_frames.clear();
  m_built.clear();
  m_next = 0;
  if (!m_unpainted.isEmpty()) {
    error = QObject::tr("Painted wbn levels cannot be built yet.").toStdString();
    return false;
  }
  try {
    TLevelReaderP reader(m_source);
    if (!reader) {
      error = QObject::tr("%1: this kind of file cannot be read.")
                  .arg(m_source.getQString())
                  .toStdString();
      return false;
    }
    const TLevelP level = reader->loadInfo();
    for (const auto &item : *level) {
      const int n = item.first.getNumber();
      // A single picture has no number; it is the one frame of its level.
      if (n >= 0 && ((m_from >= 0 && n < m_from) || (m_to >= 0 && n > m_to))) continue;
      m_frames.push_back(item.first);
    }
    if (!m_palettePath.isEmpty()) m_palette = KravoRasterFormats::loadPalette(m_palettePath);
    if (!m_palette) m_palette = TPaletteP(reader->getPalette());
    if (!m_palette) m_palette = TPaletteP(new TPalette);
  } catch (const TException &e) {
    error = convert2WbnText(e);
    return false;
  }
  if (m_frames.empty()) {
    error = QObject::tr("%1: the level has no frame to convert.")
                .arg(m_source.getQString())
                .toStdString();
    return false;
  }
  return true;
}

bool Convert2Wbn::convertNext(std::string &error) {
  if (m_next >= m_frames.size()) return false;
  const TFrameId fid = m_frames[m_next++];
  int threshold      = -1;
  if (m_noAntialias)
    threshold = 128;
  else if (m_antialiasMode == 2)
    threshold = std::max(1, m_antialiasValue * 255 / 100);
  try {
    TLevelReaderP reader(m_source);
    const TSmartPointerT<TImageReader> frameReader = reader ? reader->getFrameReader(fid) : nullptr;
    const TImageP image = frameReader ? frameReader->load() : TImageP();
    if (!image) {
      error = QObject::tr("%1: frame %2 cannot be read.")
                  .arg(m_source.getQString())
                  .arg(fid.getNumber())
                  .toStdString();
      return false;
    }
    TKravoImageP wbn = toWbnImage(image, m_source, fid, threshold);
    if (m_dpi > 0) wbn->setDpi(m_dpi, m_dpi);
    // Single pictures become frame 1 of the level.
    m_built[fid.getNumber() < 0 ? TFrameId(1) : fid] = wbn;
    if (m_next < m_frames.size()) return true;

    std::map<TFrameId, WbnIo::EncodedFrame> encoded;
    for (const auto &item : m_built)
      encoded[item.first] = WbnIo::encode(m_levelOut, item.first, item.second);
    WbnIo::writeFrames(m_levelOut, encoded, false);
    KravoRasterFormats::savePalette(m_levelOut.withNoFrame().withType("qsd"),
                                    m_palette.getPointer());
    m_built.clear();
    return true;
  } catch (const TException &e) {
    error = convert2WbnText(e);
    return false;
  }
}

void Convert2Wbn::abort() {
  m_built.clear();
  m_next = m_frames.size();
}
