#include "separationrun.h"

#include "imageutils.h"
#include "texception.h"
#include "tlevelio.h"
#include "tsystem.h"

#include <QObject>

#include <algorithm>
#include <exception>

namespace {

QString exceptionText(const TException &e) { return QString::fromStdWString(e.getMessage()); }

// The frame's raster, when it is a full-colour raster image.
TRasterImageP loadFullColor(const TLevelReaderP &reader, const TFrameId &fid) {
  TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
  if (!frameReader) return TRasterImageP();
  TRasterImageP image(frameReader->load());
  if (!image || !TRaster32P(image->getRaster())) return TRasterImageP();
  return image;
}

TLevelP loadLevel(const TLevelReaderP &reader) {
  TLevelP level = reader ? reader->loadInfo() : TLevelP();
  return level ? level : TLevelP(new TLevel);
}

}  // namespace

void SeparationRun::getFrameIds(int from, int to, const TLevelP &level,
                                std::vector<TFrameId> &frames) {
  if (!level) return;
  const int count = level->getFrameCount();
  if (from == -1) {
    if (to < -1) return;
    from = 1, to = count;
  }
  if (from > to) std::swap(from, to);
  from = std::max(from, 1);
  to   = std::min(to, count);
  int position = 1;
  for (auto it = level->begin(); it != level->end() && position <= to; ++it, ++position)
    if (position >= from) frames.push_back(it->first);
}

TFilePath SeparationRun::outputPath(const TFilePath &source, const TFilePath &saveIn,
                                    const QString &suffix, const QString &format) {
  return source.withParentDir(saveIn)
      .withName(source.getWideName() + suffix.toStdWString())
      .withType(format.toStdString());
}

SeparationRun::Result SeparationRun::separateLevel(const TFilePath &source, int from, int to,
                                                   int frameRate,
                                                   const SeparationSettings &settings,
                                                   const TFilePath &saveIn,
                                                   ImageUtils::FrameTaskNotifier *notifier) {
  Result result;
  auto fail = [&result](const QString &error) {
    result.ok    = false;
    result.error = error;
    return result;
  };
  const bool four = settings.outputs[3];
  TFilePath paths[4];
  for (int c = 0; c < 4; ++c) {
    if (!SeparationSettingsIO::isValidSuffix(settings.suffixes[c]))
      return fail(QObject::tr("The suffix \"%1\" cannot be part of a file name.")
                      .arg(settings.suffixes[c]));
    paths[c] = outputPath(source, saveIn, settings.suffixes[c], settings.fileFormat);
    // Writing over the level being read would destroy it.
    if (settings.outputs[c] && paths[c] == source)
      return fail(QObject::tr("The output %1 would replace its source; choose a suffix or another "
                              "folder.")
                      .arg(paths[c].withoutParentDir().getQString()));
  }

  try {
    TLevelReaderP reader(source);
    if (!reader) return fail(QObject::tr("The file %1 is not a level.").arg(source.getQString()));
    const TLevelP level = loadLevel(reader);
    std::vector<TFrameId> fids;
    getFrameIds(from, to, level, fids);
    if (fids.empty()) return result;

    if (!TSystem::touchParentDir(paths[0]))
      return fail(QObject::tr("Failed to access the destination folder!"));

    TLevelWriterP writers[4];
    for (int c = 0; c < 4; ++c) {
      if (!settings.outputs[c]) continue;
      writers[c] = TLevelWriterP(paths[c]);
      if (!writers[c])
        return fail(QObject::tr("The format %1 cannot be written.").arg(settings.fileFormat));
      writers[c]->setFrameRate(frameRate);
    }

    const int total = int(fids.size());
    for (int i = 0; i < total; ++i) {
      if (notifier && notifier->abortTask()) break;
      const TFrameId &fid = fids[i];
      if (TRasterImageP image = loadFullColor(reader, fid)) {
        double dpix, dpiy;
        image->getDpi(dpix, dpiy);
        const TRaster32P src(image->getRaster());
        const TDimension size(src->getLx(), src->getLy());
        TRaster32P outs[4];
        for (int c = 0; c < (four ? 4 : 3); ++c) outs[c] = TRaster32P(size);
        ColorSeparation::separate(settings.params, src, size, outs[0], outs[1], outs[2], outs[3],
                                  false);
        // Sub 3 first, as its frame is complete as soon as it is computed.
        for (int c : {3, 0, 1, 2}) {
          if (!writers[c] || !outs[c]) continue;
          TRasterImageP out(new TRasterImage(outs[c]));
          out->setDpi(dpix, dpiy);
          TSmartPointerT<TImageWriter> frameWriter = writers[c]->getFrameWriter(fid);
          if (!frameWriter)
            return fail(QObject::tr("The frame %1 of %2 cannot be written.")
                            .arg(QString::fromStdString(fid.expand()))
                            .arg(paths[c].getQString()));
          frameWriter->save(out);
        }
        ++result.framesWritten;
      }
      if (notifier) notifier->notifyFrameCompleted(100 * (i + 1) / total);
    }
  } catch (const TException &e) {
    return fail(exceptionText(e));
  } catch (const std::bad_alloc &) {
    return fail(QObject::tr("Not enough memory to separate %1.").arg(source.getQString()));
  } catch (const std::exception &e) {
    return fail(QString::fromLocal8Bit(e.what()));
  }
  return result;
}

bool SeparationRun::preview(const TFilePath &source, const TFrameId &fid,
                            const SeparationSettings &settings, TRaster32P &org, TRaster32P &main,
                            TRaster32P &sub1, TRaster32P &sub2, TRaster32P &sub3) {
  const TLevelReaderP reader(source);
  if (!reader) return false;
  const TRasterImageP image = loadFullColor(reader, fid);
  if (!image) return false;
  const TRaster32P src(image->getRaster());
  const TDimension size(src->getLx(), src->getLy());
  const bool four = settings.outputs[3];
  TRaster32P outs[4];
  for (int c = 0; c < (four ? 4 : 3); ++c) outs[c] = TRaster32P(size);
  ColorSeparation::separate(settings.params, src, size, outs[0], outs[1], outs[2], outs[3], true);
  org = src, main = outs[0], sub1 = outs[1], sub2 = outs[2];
  if (four) sub3 = outs[3];
  return true;
}
