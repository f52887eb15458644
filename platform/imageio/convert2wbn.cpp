#include "convert2wbn.h"

#include "kravorasterformats.h"
#include "tenv.h"
#include "texception.h"
#include "tlevelio.h"
#include "wbnbuild.h"
#include "wbnio.h"

#include <QObject>

#include <algorithm>
#include <set>

namespace {

std::string convert2WbnText(const TException &e) {
  return QString::fromStdWString(e.getMessage()).toStdString();
}

std::string frameText(const char *text, const TFilePath &path, const TFrameId &fid) {
  return QObject::tr(text).arg(path.getQString()).arg(fid.getNumber()).toStdString();
}

TImageP loadFrame(const TFilePath &path, const TFrameId &fid) {
  TLevelReaderP reader(path);
  const TSmartPointerT<TImageReader> frameReader = reader ? reader->getFrameReader(fid) : nullptr;
  return frameReader ? frameReader->load() : TImageP();
}

}  // namespace

Convert2Wbn::Convert2Wbn(const TFilePath &source, const TFilePath &unpainted,
                         const TFilePath &outFolder, const QString &outName, int from, int to,
                         bool autoclose, const TFilePath &palettePath, int tolerance,
                         int antialiasMode, int antialiasValue, bool noAntialias,
                         bool appendDefaultPalette, double dpi)
    : m_source(source)
    , m_unpainted(unpainted)
    , m_palettePath(palettePath)
    , m_from(from)
    , m_to(to)
    , m_tolerance(tolerance)
    , m_antialiasMode(antialiasMode)
    , m_antialiasValue(antialiasValue)
    , m_autoclose(autoclose)
    , m_noAntialias(noAntialias)
    , m_appendDefaultPalette(appendDefaultPalette)
    , m_dpi(dpi) {
  const TFilePath name = outName.isEmpty() ? TFilePath(source.getWideName())
                                           : TFilePath(outName.toStdWString());
  m_levelOut = (outFolder + name).withType("wbn");
}

bool Convert2Wbn::init(std::string &error) {
  m_frames.clear();
  m_built.clear();
  m_next = 0;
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
    if (!m_unpainted.isEmpty()) {
      // Every painted frame needs its lines: better say so before building.
      TLevelReaderP unpainted(m_unpainted);
      const TLevelP lines = unpainted ? unpainted->loadInfo() : TLevelP();
      for (const TFrameId &fid : m_frames)
        if (!lines || !lines->getTable()->count(fid)) {
          error = frameText("%1: frame %2 of the unpainted level cannot be found.", m_unpainted,
                            fid);
          return false;
        }
    }
    if (!m_palettePath.isEmpty()) m_palette = KravoRasterFormats::loadPalette(m_palettePath);
    if (!m_palette) m_palette = TPaletteP(reader->getPalette());
    if (!m_palette) m_palette = TPaletteP(new TPalette);
    if (m_appendDefaultPalette) {
      const TFilePath defaults =
          TEnv::getSystemVarPathValue("STUDIOPALETTE") + "cleanup_default.qsd";
      m_defaultPalette = KravoRasterFormats::loadPalette(defaults);
      if (!m_defaultPalette) {
        error = QObject::tr("%1: the default palette cannot be found.")
                    .arg(defaults.getQString())
                    .toStdString();
        return false;
      }
    }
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
  const bool built   = buildFrame(fid, error);
  if (m_next < m_frames.size() || m_built.empty()) return built;
  // After the last frame the level is written with every frame that was built.
  try {
    if (m_defaultPalette)
      WbnBuild::appendPalette(m_palette.getPointer(), m_defaultPalette.getPointer());
    std::map<TFrameId, WbnIo::EncodedFrame> encoded;
    for (const auto &item : m_built)
      encoded[item.first] = WbnIo::encode(m_levelOut, item.first, item.second);
    WbnIo::writeFrames(m_levelOut, encoded, false);
    KravoRasterFormats::savePalette(m_levelOut.withNoFrame().withType("qsd"),
                                    m_palette.getPointer());
    m_built.clear();
  } catch (const TException &e) {
    m_built.clear();
    error = built ? convert2WbnText(e) : error + "\n" + convert2WbnText(e);
    return false;
  }
  return built;
}

bool Convert2Wbn::buildFrame(const TFrameId &fid, std::string &error) {
  try {
    const TImageP image = loadFrame(m_source, fid);
    if (!image) {
      error = frameText("%1: frame %2 cannot be read.", m_source, fid);
      return false;
    }
    TKravoImageP wbn(image);
    if (!wbn) {
      const TImageP linesImage = m_unpainted.isEmpty() ? image : loadFrame(m_unpainted, fid);
      if (!linesImage) {
        error = frameText("%1: frame %2 cannot be read.", m_unpainted, fid);
        return false;
      }
      const TRasterImageP painted(image), lines(linesImage);
      if (!painted || !painted->getRaster() || !lines || !lines->getRaster()) {
        error = frameText("%1: frame %2 is not a full-colour or grey picture.",
                          painted ? m_unpainted : m_source, fid);
        return false;
      }
      if (lines->getRaster()->getSize() != painted->getRaster()->getSize()) {
        error = frameText("%1: frame %2 of the unpainted level has another size.", m_unpainted,
                          fid);
        return false;
      }
      WbnBuild::Options options;
      options.tolerance      = m_tolerance;
      options.hardEdges      = m_noAntialias;
      options.antialiasMode  = m_antialiasMode;
      options.antialiasValue = m_antialiasValue;
      options.autoclose      = m_autoclose;
      std::set<int> used;
      const TRasterCM32P cm =
          WbnBuild::inkRaster(lines->getRaster(), m_palette.getPointer(), options, used);
      if (!m_unpainted.isEmpty())
        WbnBuild::paintAreas(cm, painted->getRaster(), m_palette.getPointer(), options, used);
      wbn = TKravoImageP(cm, WbnBuild::inkedBox(cm));
      double dpix, dpiy;
      painted->getDpi(dpix, dpiy);
      wbn->setDpi(dpix, dpiy);
    }
    if (m_dpi > 0) wbn->setDpi(m_dpi, m_dpi);
    // Single pictures become frame 1 of the level.
    m_built[fid.getNumber() < 0 ? TFrameId(1) : fid] = wbn;
    return true;
  } catch (const TException &e) {
    // Which frame failed, then why.
    error = frameText("%1: frame %2 cannot be converted: ", m_source, fid) + convert2WbnText(e);
    return false;
  }
}

void Convert2Wbn::abort() {
  m_built.clear();
  m_next = m_frames.size();
}
