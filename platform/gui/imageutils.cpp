#include "imageutils.h"

#include "rasterconvert.h"

#include <QFontMetrics>
#include <QPainter>

#include "kravorasterformats.h"
#include "tpalette.h"
#include "wbnbuild.h"
#include "wbnconvert.h"
#include "wbnio.h"

#include "namebuilder.h"
#include "texception.h"
#include "timage.h"
#include "tlevelio.h"
#include "tsystem.h"
#include "txshsimplelevel.h"

#include <QFile>
#include <QMetaType>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

bool imageUtilsInRange(const TFrameId &fid, const TFrameId &from, const TFrameId &to) {
  return (from.isEmptyFrame() || !(fid < from)) && (to.isEmptyFrame() || !(to < fid));
}

// The frames that the conversion will write, for the progress percentages.
int imageUtilsFramesInRange(const TFilePath &source, const TFrameId &from, const TFrameId &to) {
  TLevelReaderP reader(source);
  if (!reader) return 0;
  const TLevelP level = reader->loadInfo();
  if (!level) return 0;
  int count = 0;
  for (const auto &item : *level)
    if (imageUtilsInRange(item.first, from, to)) ++count;
  return count;
}

// 1, 1.5, 2, 3, 4, 6, ... to 1024 and their inverses, increasing.
const std::vector<double> &imageUtilsZoomLadder() {
  static const std::vector<double> ladder = [] {
    std::vector<double> up{1.0};
    for (double p = 1; p < 1024; p *= 2) {
      up.push_back(p * 1.5);
      up.push_back(p * 2);
    }
    std::vector<double> rungs;
    for (auto it = up.rbegin(); it != up.rend(); ++it)
      if (*it != 1.0) rungs.push_back(1.0 / *it);
    rungs.insert(rungs.end(), up.begin(), up.end());
    return rungs;
  }();
  return ladder;
}

// The path of one frame of a picture sequence written for the level name
// destination.
TFilePath imageUtilsFramePath(const TFilePath &destination, const TFrameId &fid,
                              const TFrameId &frameTemplate, bool removeDot) {
  const TFrameId numbered(fid.getNumber(), fid.getLetter(), frameTemplate.getZeroPadding(),
                          frameTemplate.getStartSeqInd() == '_' ? '_' : '.');
  QString number = QString::fromStdString(numbered.expand(numbered.getCurrentFormat()));
  const QString separator = removeDot ? QString() : QString(QChar(numbered.getStartSeqInd()));
  const QString name      = QString::fromStdWString(destination.getWideName()) + separator +
                       number + "." + QString::fromStdString(destination.getType());
  return destination.getParentDir() + TFilePath(name);
}

// Full-colour pixels laid over the straight colour bg, premultiplied.
TImageP imageUtilsOverBackground(const TImageP &image, const TPixel32 &bg) {
  const TRasterImageP rasterImage(image);
  const TRaster32P raster = rasterImage ? TRaster32P(rasterImage->getRaster()) : TRaster32P();
  if (!raster || bg.m == 0) return image;
  const TRaster32P out(raster->clone());
  const int m  = bg.m;
  const int br = (bg.r * m + 127) / 255, bgG = (bg.g * m + 127) / 255,
            bb = (bg.b * m + 127) / 255;
  for (int y = 0; y < out->getLy(); ++y) {
    TPixel32 *pix = out->pixels(y);
    for (int x = 0; x < out->getLx(); ++x) {
      const int k = 255 - pix[x].m;
      pix[x].r    = std::min(255, pix[x].r + (br * k + 127) / 255);
      pix[x].g    = std::min(255, pix[x].g + (bgG * k + 127) / 255);
      pix[x].b    = std::min(255, pix[x].b + (bb * k + 127) / 255);
      pix[x].m    = std::min(255, pix[x].m + (m * k + 127) / 255);
    }
  }
  TRasterImageP result(out);
  double dpix, dpiy;
  rasterImage->getDpi(dpix, dpiy);
  result->setDpi(dpix, dpiy);
  return result;
}

}  // namespace

namespace ImageUtils {

double getQuantizedZoomFactor(double zf, bool forward) {
  if (!(zf > 0) || !std::isfinite(zf)) return 1.0;
  const std::vector<double> &ladder = imageUtilsZoomLadder();
  const double tolerance            = 1e-6;
  if (forward) {
    for (double rung : ladder)
      if (rung > zf * (1 + tolerance)) return rung;
  } else {
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
      if (*it < zf * (1 - tolerance)) return *it;
  }
  return zf;
}

FrameTaskNotifier::FrameTaskNotifier(QObject *parent) : QObject(parent) {
  // Paths travel in queued signals from the worker threads.
  qRegisterMetaType<TFilePath>("TFilePath");
}

void FrameTaskNotifier::reset() {
  resetAbortFlag();
  resetErrorCount();
}

void FrameTaskNotifier::notifyError() {
  ++m_errorCount;
  emit error();
}

namespace {

// The frames of source between from and to, read through reader (opened
// here); throws when the file cannot be read or holds none of them.
std::vector<TFrameId> framesToConvert(const TFilePath &source, const TFrameId &from,
                                      const TFrameId &to, TLevelReaderP &reader) {
  reader = TLevelReaderP(source);
  if (!reader) throw TException(source.getWideString() + L": this kind of file cannot be read");
  const TLevelP level = reader->loadInfo();
  std::vector<TFrameId> fids;
  if (level)
    for (const auto &item : *level)
      if (imageUtilsInRange(item.first, from, to)) fids.push_back(item.first);
  if (fids.empty()) throw TException(source.getWideString() + L": no frame to convert");
  return fids;
}

// Runs one conversion: a failure of any kind becomes errorText and an error
// of the notifier; a job that returns false was stopped, which is no error.
bool runConversion(FrameTaskNotifier *notifier, QString *errorText,
                   const std::function<bool()> &job) {
  QString message;
  try {
    const bool done = job();
    if (errorText) errorText->clear();
    return done;
  } catch (const TException &e) {
    message = QString::fromStdWString(e.getMessage());
  } catch (const std::exception &e) {
    message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    message = QObject::tr("Unknown error");
  }
  if (errorText) *errorText = message;
  if (notifier) notifier->notifyError();
  return false;
}

}  // namespace

bool convertOldLevel2Wbn(const TFilePath &source, const TFilePath &destination,
                         const TFrameId &from, const TFrameId &to, FrameTaskNotifier *notifier,
                         QString *errorText) {
  return runConversion(notifier, errorText, [&] {
    const int total = imageUtilsFramesInRange(source, from, to);
    int lastPercent = -1;
    convertOldLevelToWbn(source, destination, from, to, [&](int done) {
      const int percent = total > 0 ? std::min(100, done * 100 / total) : 100;
      if (notifier && percent != lastPercent) notifier->notifyFrameCompleted(percent);
      lastPercent = percent;
      return true;
    });
    return true;
  });
}

TFilePath convertedFramePath(const TFilePath &destination, const TFrameId &fid,
                             const TFrameId &frameTemplate, bool removeDotBeforeFrameNumber) {
  return imageUtilsFramePath(destination, fid, frameTemplate, removeDotBeforeFrameNumber);
}

bool convert(const TFilePath &source, const TFilePath &destination, const TFrameId &from,
             const TFrameId &to, double frameRate, TPropertyGroup *properties,
             FrameTaskNotifier *notifier, const TPixel32 &bgColor,
             bool removeDotBeforeFrameNumber, const TFrameId &frameTemplate,
             QString *errorText) {
  // A frame that cannot be read is told and left out; the others are written.
  QStringList unreadable;
  const bool done = runConversion(notifier, errorText, [&] {
    TLevelReaderP reader;
    const std::vector<TFrameId> fids = framesToConvert(source, from, to, reader);

    const bool sequence = destination.getDots() == "..";
    TLevelWriterP levelWriter;
    if (!sequence) {
      levelWriter = TLevelWriterP(destination, properties);
      if (!levelWriter)
        throw TException(destination.getWideString() + L": this format cannot be written");
      levelWriter->setFrameRate(frameRate);
    }
    std::vector<std::pair<TFrameId, TImageP>> frames;
    int lastPercent = -1;
    for (size_t i = 0; i < fids.size(); ++i) {
      if (notifier && notifier->abortTask()) return false;
      const TFrameId &fid = fids[i];
      const int percent = int((i + 1) * 100 / fids.size());
      TImageP image;
      QString why;
      try {
        const TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
        if (frameReader) image = frameReader->load();
      } catch (const TException &e) {
        why = QString::fromStdWString(e.getMessage());
      }
      if (!image) {
        QString text = QString::fromStdWString(source.getWideString()) + ": frame " +
                       QString::number(fid.getNumber()) + " cannot be read";
        if (!why.isEmpty()) text += " (" + why + ")";
        unreadable << text;
        if (notifier) notifier->notifyError();
        if (notifier && percent != lastPercent) notifier->notifyFrameCompleted(percent);
        lastPercent = percent;
        continue;
      }
      image = imageUtilsOverBackground(image, bgColor);
      if (sequence) {
        const TFilePath framePath =
            imageUtilsFramePath(destination, fid, frameTemplate, removeDotBeforeFrameNumber);
        TImageWriterP writer(framePath);
        if (!writer)
          throw TException(framePath.getWideString() + L": this format cannot be written");
        writer->setProperties(properties);
        writer->save(image);
      } else {
        // Single pictures become the first frame of a level format.
        const TFrameId outFid = fid.getNumber() < 0 ? TFrameId(1) : fid;
        frames.emplace_back(outFid, image);
      }
      if (notifier && percent != lastPercent) notifier->notifyFrameCompleted(percent);
      lastPercent = percent;
    }
    if (!sequence && !frames.empty()) {
      if (notifier && notifier->abortTask()) return false;
      levelWriter->saveLevel(frames);
    }
    return true;
  });
  if (unreadable.isEmpty()) return done;
  if (errorText) {
    // Each unreadable frame is one line (and one error of the notifier).
    if (!errorText->isEmpty()) unreadable << *errorText;
    *errorText = unreadable.join('\n');
  }
  return false;
}

bool convertNaa2Wbn(const TFilePath &source, const TFilePath &destination, const TFrameId &from,
                    const TFrameId &to, FrameTaskNotifier *notifier, TPalette *palette,
                    bool removeUnusedStyles, double dpi, QString *errorText) {
  return runConversion(notifier, errorText, [&] {
    TLevelReaderP reader;
    const std::vector<TFrameId> fids = framesToConvert(source, from, to, reader);

    // The caller's palette stays as it was; the level gets its own.
    const TPaletteP outPalette(palette ? palette->clone() : new TPalette);
    std::set<int> used;
    std::map<TFrameId, WbnIo::EncodedFrame> encoded;
    int lastPercent = -1;
    for (size_t i = 0; i < fids.size(); ++i) {
      if (notifier && notifier->abortTask()) return false;
      const TFrameId &fid = fids[i];
      const TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
      const TRasterImageP image(frameReader ? frameReader->load() : TImageP());
      if (!image || !image->getRaster())
        throw TException(source.getWideString() + L": frame " +
                         std::to_wstring(fid.getNumber()) +
                         L" cannot be read as a full-colour picture");
      const TRasterCM32P cm = WbnBuild::naaRaster(image->getRaster(), outPalette.getPointer(), used);
      TKravoImageP wbn(cm, WbnBuild::inkedBox(cm));
      double dpix, dpiy;
      image->getDpi(dpix, dpiy);
      if (dpi > 0) dpix = dpiy = dpi;
      wbn->setDpi(dpix, dpiy);
      // Single pictures become the first frame of the level.
      const TFrameId outFid = fid.getNumber() < 0 ? TFrameId(1) : fid;
      encoded[outFid]       = WbnIo::encode(destination, outFid, wbn);
      const int percent     = int((i + 1) * 100 / fids.size());
      if (notifier && percent != lastPercent) notifier->notifyFrameCompleted(percent);
      lastPercent = percent;
    }
    if (notifier && notifier->abortTask()) return false;
    if (palette && removeUnusedStyles)
      WbnBuild::removeUnusedStyles(outPalette.getPointer(), used);
    WbnIo::writeFrames(destination, encoded, false);
    KravoRasterFormats::savePalette(destination.withNoFrame().withType("qsd"),
                                    outPalette.getPointer());
    return true;
  });
}

TFilePath freeLevelPath(const TFilePath &dst) {
  std::unique_ptr<NameBuilder> builder(NameBuilder::getBuilder(dst.getWideName()));
  for (;;) {
    const TFilePath candidate = dst.withName(builder->getNext());
    if (TSystem::doesExistFileOrLevel(candidate)) continue;
    TFilePathSet companions;
    TXshSimpleLevel::getFiles(candidate, companions);
    if (companions.empty()) return candidate;
  }
}

void copyLevelFiles(const TFilePath &dst, const TFilePath &src) {
  try {
    TXshSimpleLevel::copyFiles(dst, src);
  } catch (...) {
    // dst was free: whatever is there now was written by this copy.
    TFilePathSet written;
    TXshSimpleLevel::getFiles(dst, written);
    for (const TFilePath &file : written) QFile::remove(file.getQString());
    throw;
  }
}

TFilePath duplicate(const TFilePath &path) {
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path))
    throw TException(path.getWideString() + L": the file does not exist");
  const TFilePath copy = freeLevelPath(path);
  copyLevelFiles(copy, path);
  return copy;
}

}  // namespace ImageUtils

void TRasterImageUtils::addSceneNumbering(const TRasterImageP &image, int globalIndex,
                                          const std::wstring &sceneName, int sceneIndex) {
  if (!image) return;
  TRaster32P raster = image->getRaster();
  if (!raster || raster->getLx() <= 0 || raster->getLy() <= 0) return;
  QImage picture = RasterConvert::toQImage(raster);
  if (picture.isNull()) return;
  const int height = std::max(12, picture.height() / 20);
  QFont font;
  font.setPixelSize(std::max(8, height * 3 / 4));
  {
    QPainter painter(&picture);
    const QRect band(0, picture.height() - height, picture.width(), height);
    painter.fillRect(band, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.setFont(font);
    const QRect text     = band.adjusted(height / 3, 0, -height / 3, 0);
    const QString number = QString::number(globalIndex);
    const QFontMetrics metrics(font);
    // On a narrow frame the scene's text gives way to the frame number.
    const int room = text.width() - metrics.horizontalAdvance(number) - height / 2;
    const QString label = QObject::tr("Scene: %1  Frame: %2")
                              .arg(QString::fromStdWString(sceneName))
                              .arg(sceneIndex);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(label, Qt::ElideRight, std::max(0, room)));
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, number);
  }
  TRaster32P stamped = RasterConvert::toRaster32(picture);
  if (stamped) raster->copy(stamped);
}
