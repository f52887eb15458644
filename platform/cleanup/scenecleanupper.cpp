#include "scenecleanupper.h"

#include "cleanupframequeue.h"
#include "levelupdater.h"
#include "tcleanupper.h"

#include "kravofolder.h"
#include "kravorasterformats.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshleveltypes.h"

#include "texception.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tstream.h"
#include "tsystem.h"

#include <QObject>

#include <algorithm>
#include <map>
#include <set>

namespace {

QString cleanupText(const std::wstring &text) { return QString::fromStdWString(text); }

}  // namespace

class SceneCleanupper::Imp {
public:
  KravoScene *m_scene;
  CleanupFrameQueue m_queue;
  CleanupParameters m_params;
  TLevelReaderP m_scanReader;

  Imp(KravoScene *scene, int maxThreads) : m_scene(scene), m_queue(maxThreads) {}

  TFilePath decode(const TFilePath &path) const {
    return m_scene ? m_scene->decodeFilePath(path) : path;
  }

  // The scene's settings, then the level's own file over them.
  void loadParams(TXshSimpleLevel *sl) {
    if (m_scene) m_params.assign(m_scene->getProperties()->getCleanupParameters(), true);
    SceneCleanupper::loadSettings(&m_params, SceneCleanupper::clnPath(sl, m_scene));
  }

  TRasterImageP scanOf(TXshSimpleLevel *sl, const TFrameId &fid) {
    return SceneCleanupper::scanOf(sl, fid, m_scene, &m_scanReader);
  }
};

SceneCleanupper::SceneCleanupper(KravoScene *scene, int maxThreads)
    : m_imp(new Imp(scene, maxThreads)) {}

SceneCleanupper::~SceneCleanupper() = default;

TFilePath SceneCleanupper::cleanedPaletteOf(const TFilePath &out) {
  return out.withNoFrame().withType("qsd");
}

TFilePath SceneCleanupper::unpaintedPathOf(const TFilePath &out) {
  return out.getParentDir() + "nopaint" +
         TFilePath(out.getWideName() + L"_np." + QString::fromStdString(out.getType()).toStdWString());
}

bool SceneCleanupper::makeCleanupFolder(const TFilePath &folder) {
  if (TSystem::doesExistFileOrLevel(folder)) return true;
  try {
    TSystem::mkDir(folder);
  } catch (const TException &) {
    return false;
  }
  return true;
}

// The frame table and the size of the first frame of an existing level.
bool SceneCleanupper::readCleanedLevel(const TFilePath &path, std::vector<TFrameId> &fids,
                                       TDimension &size) {
  try {
    TLevelReaderP reader(path);
    if (!reader) return false;
    TLevelP level = reader->loadInfo();
    if (!level || level->getFrameCount() == 0) return false;
    for (auto it = level->begin(); it != level->end(); ++it) fids.push_back(it->first);
    TSmartPointerT<TImageReader> frame = reader->getFrameReader(fids.front());
    TImageP image                      = frame ? frame->load() : TImageP();
    if (TKravoImageP km = image)
      size = km->getRaster()->getSize();
    else if (TRasterImageP ri = image)
      size = ri->getRaster()->getSize();
    else
      return false;
  } catch (const TException &) {
    return false;
  }
  return true;
}

// The studio's default cleanup styles join the level's palette; a missing
// or broken file is a note, not a failure.
void SceneCleanupper::storeCleanedFrame(TXshSimpleLevel *sl, const TFrameId &fid,
                                        const CleanedFrame &cleaned, bool lineProcessing,
                                        bool first, LevelUpdater &updater, QStringList &warnings) {
  // What is done to the image below (its palette, the level's dpi and
  // status) is not written into a frame's data: what was encoded or copied
  // as it was cleaned is what the file gets.
  const auto write = [&](const TImageP &image) {
    if (cleaned.m_encoded)
      updater.updateEncoded(fid, *cleaned.m_encoded);
    else if (cleaned.m_encodeError)
      updater.updateFailed(fid, cleaned.m_encodeError);
    else if (cleaned.m_copy)
      updater.updateOwned(fid, cleaned.m_copy);
    else
      updater.update(fid, image);
  };
  if (lineProcessing) {
    TKravoImageP image = cleaned.m_image;
    if (first) {
      mergeCleanupDefaultPalette(sl, warnings);
      if (sl->getPalette()) sl->getPalette()->setPaletteName(sl->getName());
    }
    image->setPalette(sl->getPalette());
    sl->setFrameStatus(fid, sl->getFrameStatus(fid) | TXshSimpleLevel::Cleanupped);
    sl->setFrame(fid, TImageP(image));
    write(TImageP(image));
    if (first) {
      double dx = 0, dy = 0;
      image->getDpi(dx, dy);
      if (dx != 0 && dy != 0) sl->getProperties()->setDpi(TPointD(dx, dy));
      sl->getProperties()->setImageRes(image->getRaster()->getSize());
      sl->getProperties()->setBpp(32);
    }
  } else {
    TRasterImageP image = cleaned.m_image;
    if (TRaster32P(image->getRaster())) sl->setFrame(fid, TImageP(image));
    write(TImageP(image));
  }
}

void SceneCleanupper::mergeCleanupDefaultPalette(TXshSimpleLevel *sl, QStringList &warnings) {
  TPalette *palette = sl->getPalette();
  if (!palette) return;
  const TFilePath path = KravoFolder::getStudioPaletteFolder() + "cleanup_default.qsd";
  if (!TSystem::doesExistFileOrLevel(path)) {
    warnings << QString("CleanupDefaultPalette file: %1 is not found!").arg(path.getQString());
    return;
  }
  TPaletteP defaults;
  try {
    defaults = KravoRasterFormats::loadPalette(path);
  } catch (const TException &) {
  }
  if (!defaults) {
    warnings << QString("CleanupDefaultPalette file: This is not palette file");
    return;
  }
  palette->setIsCleanupPalette(false);
  TPalette::Page *src = defaults->getPage(0), *dst = palette->getPage(0);
  if (!src || !dst) return;
  for (int i = 0; i < src->getStyleCount(); ++i) {
    if (dst->search(src->getStyleId(i)) >= 0) continue;
    TColorStyle *style = src->getStyle(i)->clone();
    style->setGlobalName(L"");
    style->setOriginalName(L"");
    dst->addStyle(palette->addStyle(style));
  }
}

QString SceneCleanupper::saveUnpaintedCopy(const TFilePath &out, TXshSimpleLevel *sl,
                                           const std::vector<TFrameId> &frames, bool keepPalette) {
  return unpaintedCopyJob(out, sl, frames, keepPalette)();
}

std::function<QString()> SceneCleanupper::unpaintedCopyJob(const TFilePath &out,
                                                           TXshSimpleLevel *sl,
                                                           const std::vector<TFrameId> &frames,
                                                           bool keepPalette, bool framesFromOut) {
  // Copies of what the level holds now: the user may paint the level while
  // the job runs on another thread.
  TPaletteP palette(sl->getPalette() ? sl->getPalette()->clone() : nullptr);
  std::vector<std::pair<TFrameId, TImageP>> images;
  if (!framesFromOut)
    for (const TFrameId &fid : frames)
      if (TKravoImageP image = sl->getFrame(fid, false)) {
        TKravoImageP copy(image->clone());
        copy->setPalette(palette.getPointer());
        images.emplace_back(fid, TImageP(copy));
      }
  const std::wstring name = sl->getName();
  const int type          = sl->getType();
  return [out, palette, images, frames, framesFromOut, name, type, keepPalette]() -> QString {
    const TFilePath np = unpaintedPathOf(out);
    const auto failed  = [&np](const QString &why) {
      return QObject::tr("The unpainted copy \"%1\" could not be written: %2")
          .arg(np.getQString(), why);
    };
    if (!makeCleanupFolder(np.getParentDir()))
      return failed(QObject::tr("the folder \"%1\" could not be made")
                        .arg(np.getParentDir().getQString()));
    try {
      if (!TSystem::doesExistFileOrLevel(np)) {
        TSystem::copyFile(np, out, true);
        if (!keepPalette && TSystem::doesExistFileOrLevel(cleanedPaletteOf(out)))
          TSystem::copyFile(cleanedPaletteOf(np), cleanedPaletteOf(out), true);
        return QString();
      }
      TXshSimpleLevelP copy(new TXshSimpleLevel(name));
      copy->setType(type);
      copy->setPath(np);
      copy->load();
      if (palette) copy->setPalette(palette.getPointer());
      std::vector<std::pair<TFrameId, TImageP>> read;
      if (framesFromOut) {
        TLevelReaderP written(out);
        if (!written) throw TException(L"No format can read " + out.getWideString());
        written->loadInfo();
        for (const TFrameId &fid : frames) {
          const TSmartPointerT<TImageReader> reader = written->getFrameReader(fid);
          TKravoImageP image(reader ? reader->load() : TImageP());
          if (!image) continue;
          image->setPalette(palette.getPointer());
          read.emplace_back(fid, TImageP(image));
        }
      }
      for (const auto &frame : framesFromOut ? read : images)
        copy->setFrame(frame.first, frame.second);
      copy->save(np, TFilePath(), !keepPalette);
    } catch (const TException &e) {
      return failed(cleanupText(e.getMessage()));
    }
    return QString();
  };
}

TImageP SceneCleanupper::scanOf(TXshSimpleLevel *sl, const TFrameId &fid, KravoScene *scene,
                                TLevelReaderP *reader) {
  TImageP image = sl->getFrameToCleanup(fid, true);
  if (TRasterImageP(image) || sl->getScannedPath().isEmpty()) return image;
  const TFilePath scans = scene ? scene->decodeFilePath(sl->getScannedPath()) : sl->getScannedPath();
  TLevelReaderP own;
  TLevelReaderP &cached = reader ? *reader : own;
  try {
    if (!cached || cached->getFilePath() != scans) {
      cached = TLevelReaderP(scans);
      if (cached) cached->loadInfo();
    }
    if (TSmartPointerT<TImageReader> frame =
            cached ? cached->getFrameReader(fid) : TSmartPointerT<TImageReader>())
      return frame->load();
  } catch (const TException &) {
    // A scan that cannot be read is a frame with nothing to clean.
  }
  return TImageP();
}

TFilePath SceneCleanupper::inputPath(const TXshSimpleLevel *sl) {
  if (!sl) return TFilePath();
  return sl->getScannedPath().isEmpty() ? sl->getPath() : sl->getScannedPath();
}

TFilePath SceneCleanupper::outputPath(const TXshSimpleLevel *sl, const CleanupParameters *params,
                                      KravoScene *scene) {
  const TFilePath input = inputPath(sl);
  if (!params || input.isEmpty()) return TFilePath();
  TFilePath folder = params->getPath(scene);
  // Without an output folder the cleaned level goes beside its scans, never
  // into the program's working folder.
  if (folder.isEmpty()) folder = input.getParentDir();
  if (params->m_lineProcessingMode != CleanupParameters::lpNone)
    return folder + TFilePath(input.getWideName()).withType("wbn");
  return folder + TFilePath(input.getLevelNameW()).withType(params->m_lpNoneFormat);
}

TFilePath SceneCleanupper::clnPath(const TXshSimpleLevel *sl, KravoScene *scene) {
  TFilePath path = inputPath(sl);
  if (path.isEmpty()) return TFilePath();
  if (scene) path = scene->decodeFilePath(path);
  return path.withNoFrame().withType("cln");
}

bool SceneCleanupper::loadSettings(CleanupParameters *params, const TFilePath &clnPath,
                                   QString *error) {
  if (!params || clnPath.isEmpty() || !TSystem::doesExistFileOrLevel(clnPath)) return false;
  // Read into a fresh set so that a file that fails halfway changes nothing.
  CleanupParameters read;
  try {
    std::unique_ptr<TIStream> is(new TIStream(clnPath));
    if (!*is) is->throwError("the file cannot be opened");
    std::string tag;
    if (is->matchTag(tag) && tag == "version") {
      int major = 0, minor = 0;
      *is >> major >> minor;
      if (!is->matchEndTag()) is->throwError("the version element holds more than a version");
      is->setVersion(VersionNumber(major, minor));
    } else
      is.reset(new TIStream(clnPath));
    read.loadData(*is, false);
  } catch (const TException &e) {
    if (error) *error = cleanupText(e.getMessage());
    return false;
  }
  params->assign(&read, false);
  return true;
}

bool SceneCleanupper::supportsCleanup(const TXshSimpleLevel *sl) {
  return sl && ((sl->getType() & FULLCOLOR_TYPE) ||
                (sl->getType() == KVX_XSHLEVEL && !sl->getScannedPath().isEmpty()));
}

void SceneCleanupper::buildList(int r0, int r1) {
  m_levels.clear();
  KravoScene *scene = m_imp->m_scene;
  TXsheet *xsh      = scene ? scene->getTopXsheet() : nullptr;
  if (!xsh) return;
  const int rows = xsh->getFrameCount();
  if (r1 < 0 || r1 >= rows) r1 = rows - 1;
  r0 = std::max(r0, 0);
  std::map<TXshSimpleLevel *, std::set<TFrameId>> framesOf;
  std::vector<TXshSimpleLevel *> order;
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c);
      TXshSimpleLevel *sl = cell.isEmpty() ? nullptr : cell.getSimpleLevel();
      if (!supportsCleanup(sl)) continue;
      if (!framesOf.count(sl)) order.push_back(sl);
      framesOf[sl].insert(cell.getFrameId());
    }
  for (TXshSimpleLevel *sl : order) {
    m_imp->loadParams(sl);
    CleanupLevel cl;
    cl.m_sl         = sl;
    cl.m_outputPath = outputPath(sl, &m_imp->m_params, scene);
    cl.m_frames.assign(framesOf[sl].begin(), framesOf[sl].end());
    m_levels.push_back(cl);
  }
}

int SceneCleanupper::frameCount() const {
  int count = 0;
  for (const CleanupLevel &cl : m_levels) count += int(cl.m_frames.size());
  return count;
}

bool SceneCleanupper::analyze(QString *error) {
  auto fail = [&](const QString &reason) {
    if (error) *error = reason;
    return false;
  };
  for (CleanupLevel &cl : m_levels) {
    TXshSimpleLevel *sl = cl.m_sl.getPointer();
    m_imp->loadParams(sl);
    if (cl.m_outputPath.isEmpty())
      return fail(QObject::tr("The level \"%1\" has no scans to clean up.")
                      .arg(cleanupText(sl->getName())));
    const TFilePath out = m_imp->decode(cl.m_outputPath);
    const TFilePath in  = m_imp->decode(inputPath(sl));
    // The dialog asks before the scans are overwritten; unasked, they never are.
    if (in == out)
      return fail(QObject::tr("The cleaned level \"%1\" would overwrite its own scans.")
                      .arg(out.getQString()));
    cl.m_outputExists = TSystem::doesExistFileOrLevel(out);
    if (!cl.m_outputExists) continue;
    std::vector<TFrameId> existing;
    TDimension size;
    if (!readCleanedLevel(out, existing, size))
      return fail(QObject::tr("There were errors opening the existing level \"%1\".")
                      .arg(out.getQString()));
    TDimension outSize;
    double dpix, dpiy;
    m_imp->m_params.getOutputImageInfo(outSize, dpix, dpiy);
    if (outSize != size)
      return fail(QObject::tr("The resulting resolution of level \"%1\" does not match with that "
                              "of previously cleaned up level drawings.")
                      .arg(out.getQString()));
  }
  m_levels.erase(std::remove_if(m_levels.begin(), m_levels.end(),
                                [](const CleanupLevel &cl) { return cl.m_frames.empty(); }),
                 m_levels.end());
  return true;
}

SceneCleanupper::Result SceneCleanupper::run(const Progress &progress,
                                             const std::atomic<bool> *cancel, QString *error) {
  TCleanupper *engine              = TCleanupper::instance();
  CleanupParameters *const before  = engine->getParameters();
  const TPointD beforeDpi          = engine->getSourceDpi();
  struct Restore {
    TCleanupper *engine;
    CleanupParameters *params;
    TPointD dpi;
    ~Restore() {
      engine->setParameters(params);
      engine->setSourceDpi(dpi);
    }
  } restore{engine, before, beforeDpi};

  auto cancelled = [cancel] { return cancel && cancel->load(); };
  auto fail      = [&](const QString &reason) {
    m_imp->m_queue.cancel();
    if (error) *error = reason;
    return Failed;
  };
  const int total = frameCount();
  int done        = 0;
  CleanupParameters &params = m_imp->m_params;

  for (CleanupLevel &cl : m_levels) {
    if (cancelled()) return Cancelled;
    TXshSimpleLevel *sl = cl.m_sl.getPointer();
    // An existing level is updated frame by frame and keeps its palette.
    const bool keepPalette = cl.m_outputExists;
    // Scans saved and unchanged since are read on the pool, each by the
    // thread that cleans it: this one decodes nothing.
    const TFilePath scanFile = m_imp->decode(inputPath(sl));
    const bool scansInFile   = !sl->getDirtyFlag() && !scanFile.isEmpty() &&
                             TSystem::doesExistFileOrLevel(scanFile);
    m_imp->loadParams(sl);
    engine->setParameters(&params);
    const TFilePath out = m_imp->decode(cl.m_outputPath);
    if (!TSystem::touchParentDir(out))
      return fail(QObject::tr("Couldn't create directory \"%1\"").arg(out.getParentDir().getQString()));
    if (sl->getProperties()->getSubsampling() != 1) {
      sl->getProperties()->setSubsampling(1);
      sl->invalidateFrames();
    }

    const bool lineProcessing = params.m_lineProcessingMode != CleanupParameters::lpNone;
    TPaletteP originalPalette;
    if (lineProcessing) {
      if (keepPalette) {
        if ((sl->getType() == KVX_XSHLEVEL || sl->getType() == KVH_XSHLEVEL) && sl->getPalette())
          originalPalette = TPaletteP(sl->getPalette()->clone());
        else if (TSystem::doesExistFileOrLevel(cleanedPaletteOf(out))) {
          TPaletteP read;
          try {
            read = KravoRasterFormats::loadPalette(cleanedPaletteOf(out));
          } catch (const TException &) {
          }
          if (!read)
            return fail(QObject::tr("The palette \"%1\" of the cleaned level cannot be read.")
                            .arg(cleanedPaletteOf(out).getQString()));
          originalPalette = TPaletteP(read->clone());
        }
      }
      if (sl->getType() == KVX_XSHLEVEL) {
        if (sl->getPath() != cl.m_outputPath) sl->setPath(cl.m_outputPath);
      } else {
        // The scans stay reachable through the scanned path.
        if (sl->getScannedPath().isEmpty()) sl->setScannedPath(sl->getPath());
        sl->setType(KVX_XSHLEVEL);
        sl->setPath(cl.m_outputPath);
        for (const TFrameId &fid : sl->getFids())
          sl->setFrameStatus(fid, sl->getFrameStatus(fid) | TXshSimpleLevel::Scanned);
      }
      sl->setPalette(engine->createKravoPaletteFromCleanupPalette());
    } else {
      // Resampled colour frames go to the output, never over the scans.
      if (sl->getType() == KVX_XSHLEVEL) {
        sl->clearFrames();
        sl->setType(OVL_XSHLEVEL);
      } else if (sl->getScannedPath().isEmpty())
        sl->setScannedPath(sl->getPath());
      sl->setPath(cl.m_outputPath);
    }

    LevelUpdater updater;
    try {
      updater.open(sl);
    } catch (const TException &) {
      return fail(QObject::tr("Couldn't open \"%1\" for write").arg(cl.m_outputPath.getQString()));
    }
    updater.setOverwritePaletteFlag(!keepPalette);

    // The scans' resolution, from the first that tells, or the level's. The
    // scan read for it is the one cleaned: no scan is decoded twice.
    TPointD sourceDpi = sl->getProperties()->getDpi();
    TFrameId firstFid;
    TRasterImageP firstScan;
    for (const TFrameId &fid : cl.m_frames) {
      firstFid  = fid;
      firstScan = scansInFile ? CleanupFrameQueue::readScan(scanFile, fid) : m_imp->scanOf(sl, fid);
      if (firstScan) {
        double dx = 0, dy = 0;
        firstScan->getDpi(dx, dy);
        if (dx != 0 || dy != 0) sourceDpi = TPointD(dx, dy);
        break;
      }
    }
    engine->setSourceDpi(sourceDpi);

    CleanupFrameQueue &queue = m_imp->m_queue;
    queue.start(params, sourceDpi);
    const int window = queue.pool()->maxThreadCount() + 1;
    size_t next      = 0;
    bool first       = true;
    std::vector<TFrameId> cleaned;
    for (const TFrameId &fid : cl.m_frames) {
      if (cancelled()) {
        queue.cancel();
        return Cancelled;
      }
      while (queue.size() < window && next < cl.m_frames.size()) {
        const TFrameId ahead = cl.m_frames[next++];
        if (firstScan && ahead == firstFid) {
          queue.enqueue(ahead, firstScan);
          firstScan = TRasterImageP();
        } else if (scansInFile)
          queue.enqueue(ahead, [scanFile, ahead]() { return CleanupFrameQueue::readScan(scanFile, ahead); });
        else
          queue.enqueue(ahead, m_imp->scanOf(sl, ahead));
      }
      QFuture<CleanedFrame> future = queue.front();
      queue.pop();
      future.waitForFinished();
      const CleanedFrame result = future.result();
      if (result.m_image) {
        storeCleanedFrame(sl, fid, result, lineProcessing, first, updater, m_warnings);
        if (lineProcessing && params.m_autocenterType == CleanupParameters::AUTOCENTER_FDG &&
            !result.m_autocentered)
          m_warnings << QObject::tr("The autocentering failed on frame %1 of \"%2\".")
                            .arg(QString::fromStdString(fid.expand()), cleanupText(sl->getName()));
        first = false;
        cleaned.push_back(fid);
      } else
        m_warnings << QObject::tr("Frame %1 of \"%2\" has no scan to clean up.")
                          .arg(QString::fromStdString(fid.expand()), cleanupText(sl->getName()));
      if (progress) progress(++done, total);
    }
    queue.cancel();

    if (cleaned.empty())
      return fail(QObject::tr("No scan of the level \"%1\" could be read.")
                      .arg(inputPath(sl).getQString()));
    if (keepPalette && originalPalette) {
      sl->setPalette(originalPalette.getPointer());
      sl->invalidateFrames();
    }
    const TFilePath written = updater.path();
    try {
      updater.close();
    } catch (const TException &e) {
      return fail(QObject::tr("The cleaned level \"%1\" could not be written: %2")
                      .arg(written.getQString(), cleanupText(e.getMessage())));
    }
    if (sl->getType() == KVX_XSHLEVEL &&
        Preferences::instance()->getBoolValue(saveUnpaintedInCleanup) &&
        !QString::fromStdWString(cl.m_outputPath.getLevelNameW()).contains("_np.") &&
        TSystem::doesExistFileOrLevel(out)) {
      const QString failed = saveUnpaintedCopy(out, sl, cleaned, keepPalette && originalPalette);
      if (!failed.isEmpty()) m_warnings << failed;
    }
  }
  return Done;
}
