#include "icongenerator.h"

#include "kravoscene.h"
#include "preferences.h"
#include "rastercodec.h"
#include "rasterconvert.h"
#include "rasterlevelreader.h"
#include "scenefx.h"
#include "tcamera.h"
#include "texception.h"
#include "tfiletype.h"
#include "timageutils.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "trenderer.h"
#include "trendersettings.h"
#include "trop.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>

namespace {

IconGenerator *s_instance = nullptr;
std::atomic<int> s_framesRead{0};

// The picture scaled into size, centred on white (drawings are on paper).
// A reduced picture of a larger frame gives the frame's own size: the icon
// keeps the frame's proportions, not those of the reduction's rounding.
QImage onPaper(const QImage &picture, const TDimension &size, QSize own = QSize()) {
  QImage icon(size.lx, size.ly, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::white);
  if (picture.isNull()) return icon;
  if (!own.isValid()) own = picture.size();
  const QSize fitted = own.scaled(size.lx, size.ly, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  const QImage scaled =
      picture.size() == fitted
          ? picture
          : picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&icon);
  painter.drawImage((size.lx - scaled.width()) / 2, (size.ly - scaled.height()) / 2, scaled);
  return icon;
}

QImage colorsOf(const TRasterCM32P &ras, const TPalette *palette) {
  TRaster32P colors(ras->getLx(), ras->getLy());
  TRop::convert(colors, ras, palette);
  return RasterConvert::toQImage(colors);
}

// A frame's raster as an icon of size. A frame much larger than the icon is
// first reduced by averaging blocks of its pixels (thin lines stay, lighter)
// to no less than three times the size it is drawn at: the smooth scaling
// then works on a small picture, and no full-size copy of the frame is made.
// From twice the size only, the smooth scaling moved sharp edges by a third
// of an icon pixel; from three times they stay where the full picture has
// them.
QImage rasterIcon(const TRasterP &ras, const TPalette *palette, const TDimension &size) {
  if (!ras || ras->isEmpty()) return onPaper(QImage(), size);
  const QSize own(ras->getLx(), ras->getLy());
  const QSize fitted = own.scaled(size.lx, size.ly, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  const int factor =
      std::min(own.width() / (3 * fitted.width()), own.height() / (3 * fitted.height()));
  if (factor >= 2)
    if (const TRasterP reduced = TRop::reduce(ras, factor, palette))
      return onPaper(RasterConvert::toQImage(reduced), size, own);
  if (const TRasterCM32P cm = ras) return onPaper(colorsOf(cm, palette), size);
  return onPaper(RasterConvert::toQImage(ras), size);
}

// Runs on a worker: the image and its palette are copies nobody else sees.
QImage renderFrame(const TImageP &image, const TDimension &size) {
  if (TRasterImageP ri = image) return rasterIcon(ri->getRaster(), nullptr, size);
  if (TKravoImageP ki = image) return rasterIcon(ki->getRaster(), ki->getPalette(), size);
  if (TVectorImageP vi = image) {
    const TRectD box = vi->getBBox();
    if (box.isEmpty()) return onPaper(QImage(), size);
    // Fit the drawing with a pixel of margin on each side.
    const double scale = std::min((size.lx - 2) / box.getLx(), (size.ly - 2) / box.getLy());
    const TPointD centre((box.x0 + box.x1) * 0.5, (box.y0 + box.y1) * 0.5);
    const TAffine aff  = TTranslation(size.lx * 0.5, size.ly * 0.5) * TScale(scale) *
                        TTranslation(-centre.x, -centre.y);
    TKravoImageP ink = KravoImageUtils::vectorToKravoImage(vi, aff, vi->getPalette(), TPointD(),
                                                           size, nullptr, true);
    return onPaper(ink ? colorsOf(ink->getRaster(), vi->getPalette()) : QImage(), size);
  }
  return onPaper(QImage(), size);
}

// The picture file decoded straight at the size that fits it into size,
// keeping its aspect ratio, and laid on white; the full picture is never
// kept. Formats Qt cannot read go through the program's own codecs. Null
// when the file gives no picture.
QImage readPicture(const TFilePath &file, const TDimension &size) {
  // A named pipe or a device would hold the worker for ever.
  if (!QFileInfo(file.getQString()).isFile()) return QImage();
  ++s_framesRead;
  QImage picture;
  QImageReader reader(file.getQString());
  reader.setAutoTransform(true);
  const QSize own = reader.size();
  if (own.isValid() && !own.isEmpty()) {
    reader.setScaledSize(own.scaled(size.lx, size.ly, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    picture = reader.read();
  }
  if (picture.isNull()) {
    try {
      if (const TRasterImageP image = RasterCodec::read(file))
        picture = RasterConvert::toQImage(image->getRaster());
    } catch (const TException &) {
    } catch (const std::exception &) {
      // Not a picture, or a damaged one: no icon.
    }
    if (picture.isNull()) return QImage();
  }
  if (picture.width() > size.lx || picture.height() > size.ly ||
      (picture.width() < size.lx && picture.height() < size.ly))
    picture = picture.scaled(size.lx, size.ly, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage icon(picture.size(), QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::white);
  QPainter painter(&icon);
  painter.drawImage(0, 0, picture);
  return icon;
}

// A frame of a level kept in one file (its first frame for NO_FRAME), with
// the level's palette; a reader of its own, so nothing is shared between
// threads. Null when it cannot be read.
TImageP readLevelFrame(const TFilePath &path, const TFrameId &fid) {
  if (!QFileInfo(path.getQString()).isFile()) return TImageP();
  ++s_framesRead;
  try {
    const TLevelReaderP reader(path);
    if (!reader) return TImageP();
    TFrameId frame = fid;
    if (frame.isNoFrame()) {
      const TLevelP level = reader->loadInfo();
      if (!level || level->begin() == level->end()) return TImageP();
      frame = level->begin()->first;
    }
    TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(frame);
    if (!frameReader) return TImageP();
    TImageP image = frameReader->load();
    if (image && !image->getPalette() && reader->getPalette() && !TRasterImageP(image))
      image->setPalette(reader->getPalette());
    return image;
  } catch (const TException &) {
  } catch (const std::exception &) {
    // A damaged or vanished file: no icon.
  }
  return TImageP();
}

// The generator's own readers of level files, shared by its workers: the
// level's reader belongs to the GUI thread. A reader is made again when its
// file (or, for a sequence of picture files, their folder) changed since.
class IconFrameReaders {
  struct Slot {
    TLevelReaderP reader;
    QDateTime modified;
    qint64 size        = -1;
    std::uint64_t used = 0;
  };

  QMutex m_mutex;
  std::map<QString, Slot> m_slots;
  std::uint64_t m_clock = 0;
  static const size_t kMaxReaders = 8;

  static QFileInfo stampOf(const TFilePath &path) {
    const QFileInfo file(path.getQString());
    return file.exists() ? file : QFileInfo(path.getParentDir().getQString());
  }

  TLevelReaderP readerFor(const TFilePath &path) {
    const QFileInfo stamp = stampOf(path);
    const QDateTime modified = stamp.lastModified();
    const qint64 size        = stamp.isFile() ? stamp.size() : -1;
    QMutexLocker guard(&m_mutex);
    Slot &slot = m_slots[path.getQString()];
    if (!slot.reader || slot.modified != modified || slot.size != size) {
      slot.reader   = TLevelReaderP(path);
      slot.modified = modified;
      slot.size     = size;
    }
    slot.used                  = ++m_clock;
    const TLevelReaderP reader = slot.reader;
    while (m_slots.size() > kMaxReaders) {
      auto oldest = std::min_element(m_slots.begin(), m_slots.end(), [](const auto &a, const auto &b) {
        return a.second.used < b.second.used;
      });
      m_slots.erase(oldest);
    }
    return reader;
  }

public:
  // The frame's image from the file, or null; any thread. The readers of
  // every format read frames on several threads at once.
  TImageP read(const TFilePath &path, const TFrameId &fid) {
    ++s_framesRead;
    try {
      const TLevelReaderP reader = readerFor(path);
      if (!reader) return TImageP();
      if (TSmartPointerT<TImageReader> frame = reader->getFrameReader(fid)) return frame->load();
    } catch (const TException &) {
    } catch (const std::exception &) {
      // A damaged or vanished file: the frame has no icon.
    }
    return TImageP();
  }

  void clear() {
    QMutexLocker guard(&m_mutex);
    m_slots.clear();
  }
};

IconFrameReaders &iconFrameReaders() {
  static IconFrameReaders readers;
  return readers;
}

qint64 pixmapBytes(const QPixmap &pixmap) {
  return qint64(pixmap.width()) * pixmap.height() * std::max(1, pixmap.depth() / 8);
}

// Levels loaded with their icons hand each frame to the generator.
struct IconMakerInstaller {
  IconMakerInstaller() {
    TXshSimpleLevel::setIconMaker(
        [](TXshSimpleLevel *level, const TFrameId &fid, const TImageP &image) {
          // No icons without a GUI application (a tool run without one).
          if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            IconGenerator::instance()->makeIconsNow(level, fid, image);
        });
  }
} s_iconMakerInstaller;

}  // namespace

IconGenerator *IconGenerator::instance() {
  if (!s_instance) s_instance = new IconGenerator(QCoreApplication::instance());
  return s_instance;
}

IconGenerator::IconGenerator(QObject *parent) : QObject(parent) {
  m_pool.setMaxThreadCount(m_maxRunning);
}

IconGenerator::~IconGenerator() {
  m_queue.clear();
  m_pool.clear();
  m_pool.waitForDone();
  if (s_instance == this) s_instance = nullptr;
}

TDimension IconGenerator::getIconSize() const {
  const QSize size = Preferences::instance()->getSizeValue(iconSize);
  return TDimension(size.width(), size.height());
}

int IconGenerator::getFramesReadCount() { return s_framesRead.load(); }

QString IconGenerator::levelKey(TXshLevel *level, const TFrameId &fid, bool filmStrip) const {
  return QString("L%1:%2:%3")
      .arg(level->getUniqueId())
      .arg(QString::fromStdString(fid.expand()))
      .arg(filmStrip ? 1 : 0);
}

QString IconGenerator::fileKey(const TFilePath &path, const TFrameId &fid) const {
  return QString("P%1:%2").arg(path.getQString(), QString::fromStdString(fid.expand()));
}

namespace {
// Pixmaps need a GUI application; without one no icon is made.
bool canMakePixmaps() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()); }
}  // namespace

QPixmap IconGenerator::getIcon(TXshLevel *level, const TFrameId &fid, bool filmStrip,
                               bool onDemand) {
  if (!level || (!level->getSimpleLevel() && !level->getChildLevel()) || !canMakePixmaps())
    return QPixmap();
  const QString key = levelKey(level, fid, filmStrip);
  auto it           = m_icons.find(key);
  if (it != m_icons.end()) {
    if (!it->pixmap.isNull()) touch(*it, key);
    const bool remake = it->stale && m_subXsheetKeys.contains(key);
    if (it->pending || it->failed || (!it->stale && !it->pixmap.isNull()) ||
        (onDemand && !remake))
      return it->pixmap;
  } else if (onDemand)
    return QPixmap();
  const QPixmap old = it != m_icons.end() ? it->pixmap : QPixmap();
  requestLevelIcon(key, level, fid, filmStrip);
  return old;
}

QPixmap IconGenerator::getIcon(const TFilePath &path, const TFrameId &fid) {
  if (path.isEmpty() || !canMakePixmaps()) return QPixmap();
  const QString key = fileKey(path, fid);
  auto it           = m_icons.find(key);
  if (it != m_icons.end()) {
    if (!it->pixmap.isNull()) touch(*it, key);
    return it->pixmap;
  }
  requestFileIcon(key, path, fid);
  return QPixmap();
}

QPixmap IconGenerator::getSizedIcon(TXshLevel *level, const TFrameId &fid,
                                    const std::string &suffix, const TDimension &size) {
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl || size.lx <= 0 || size.ly <= 0 || !canMakePixmaps()) return QPixmap();
  const QString frameKey = levelKey(level, fid, false);
  const QString key      = QString("%1:%2:%3x%4")
                          .arg(frameKey, QString::fromStdString(suffix))
                          .arg(size.lx)
                          .arg(size.ly);
  auto it = m_icons.find(key);
  if (it != m_icons.end()) {
    if (!it->pixmap.isNull()) touch(*it, key);
    if (it->pending || it->failed || (!it->stale && !it->pixmap.isNull())) return it->pixmap;
  }
  const QPixmap old = it != m_icons.end() ? it->pixmap : QPixmap();
  m_sizedKeys[frameKey].insert(key);
  requestDrawingIcon(key, sl, fid, false, size);
  return old;
}

void IconGenerator::requestLevelIcon(const QString &key, TXshLevel *level, const TFrameId &fid,
                                     bool filmStrip) {
  if (TXshChildLevel *cl = level->getChildLevel()) {
    requestSubXsheetIcon(key, cl, fid, filmStrip);
    return;
  }
  TXshSimpleLevel *sl = level->getSimpleLevel();
  if (!sl) return;
  requestDrawingIcon(key, sl, fid, filmStrip, filmStrip ? getIconSize() : getSceneIconSize());
}

void IconGenerator::requestDrawingIcon(const QString &key, TXshSimpleLevel *sl,
                                       const TFrameId &fid, bool filmStrip,
                                       const TDimension &size) {
  // Shared until the job's turn, then copied on the GUI thread: the palette
  // may be edited meanwhile, and a dropped job costs no copy.
  const TPaletteP palette(sl->getPalette());
  Job job;
  job.levelId   = sl->getUniqueId();
  job.fid       = fid;
  job.filmStrip = filmStrip;
  const TFilePath file = sl->getUnchangedFramePath(fid);
  if (!file.isEmpty()) {
    job.prepare = [file, fid, palette, size]() -> Work {
      const TPaletteP copy(palette ? palette->clone() : nullptr);
      return [file, fid, copy, size]() {
        const TImageP image = iconFrameReaders().read(file, fid);
        if (!image) return QImage();
        // The level's palette, not the file's: it may have unsaved edits.
        if (copy && !TRasterImageP(image)) image->setPalette(copy.getPointer());
        return renderFrame(image, size);
      };
    };
  } else {
    const TImageP image = sl->getFrame(fid, false);
    if (!image) return;
    job.prepare = [image, palette, size]() -> Work {
      // The worker gets copies: the level may change its drawing meanwhile.
      const TImageP copy(image->cloneImage());
      const TPaletteP own(image->getPalette() ? image->getPalette()->clone()
                          : palette           ? palette->clone()
                                              : nullptr);
      if (own) copy->setPalette(own.getPointer());
      return [copy, size]() { return renderFrame(copy, size); };
    };
  }
  job.key = key;
  enqueue(std::move(job));
}

void IconGenerator::requestSubXsheetIcon(const QString &key, TXshChildLevel *cl,
                                         const TFrameId &fid, bool filmStrip) {
  const int row = fid.getNumber() - 1;
  if (row < 0 || !cl->getXsheet()) return;
  m_subXsheetKeys.insert(key);
  Job job;
  job.key       = key;
  job.levelId   = cl->getUniqueId();
  job.fid       = fid;
  job.filmStrip = filmStrip;
  const TDimension size = filmStrip ? getIconSize() : getSceneIconSize();
  const TXshChildLevelP hold(cl);
  job.prepare = [hold, row, size]() -> Work {
    // The frame as the renderer makes it, from a copy of the tree built now
    // on the GUI thread, at the coarsest shrink that still covers the icon.
    TXsheet *xsh          = hold->getXsheet();
    const TCamera *camera = xsh ? xsh->getStageObjectTree()->getCurrentCamera() : nullptr;
    if (!camera) return []() { return QImage(); };
    const TDimension res = camera->getRes();
    const int shrink     = std::max(1, std::min(res.lx / std::max(1, size.lx),
                                                res.ly / std::max(1, size.ly)));
    TRenderSettings info;
    info.m_shrinkX = info.m_shrinkY = shrink;
    info.m_affine                   = getCameraRenderAffine(xsh, row, shrink);
    info.m_cameraBox                = getCameraRenderBox(xsh, shrink);
    info.m_isCanceled               = nullptr;
    const TFxP fx = buildSceneFx(nullptr, xsh, row, shrink, false);
    return [fx, row, info, size]() {
      const TRasterP frame = fx ? TRenderer::renderFrame(fx, row, info) : TRasterP();
      return onPaper(frame ? RasterConvert::toQImage(frame) : QImage(), size);
    };
  };
  enqueue(std::move(job));
}

void IconGenerator::invalidateSubXsheetIcons(TXshLevel *level) {
  for (const QString &key : QSet<QString>(m_subXsheetKeys)) {
    if (level && !key.startsWith(QString("L%1:").arg(level->getUniqueId()))) continue;
    auto it = m_icons.find(key);
    if (it == m_icons.end()) {
      m_subXsheetKeys.remove(key);
      continue;
    }
    // Asked for again at the next paint; the old picture shows meanwhile.
    if (!markOutOfDate(it)) m_subXsheetKeys.remove(key);
  }
}

bool IconGenerator::markOutOfDate(QHash<QString, Entry>::iterator it) {
  // A result on its way shows the picture from before.
  it->generation = ++m_lastGeneration;
  if (it->pending) --m_pending;
  it->pending = false;
  it->failed  = false;
  if (it->pixmap.isNull()) {
    m_icons.erase(it);
    return false;
  }
  it->stale = true;
  return true;
}

void IconGenerator::requestFileIcon(const QString &key, const TFilePath &path,
                                    const TFrameId &fid) {
  const TDimension size = getSceneIconSize();
  Job job;
  job.key = key;
  const std::string type = path.getType();
  const TFileType::Type kind = TFileType::getInfoFromExtension(type);
  if (type == "zmr") {
    const TFilePath icon = KravoScene::getIconPath(path);
    job.prepare = [icon, size]() -> Work {
      return [icon, size]() { return readPicture(icon, size); };
    };
  } else if (TFileType::isViewable(kind) && !TFileType::isLevel(kind)) {
    // A picture, or a frame of a numbered sequence of pictures.
    const bool sequence = path.getDots() == "..";
    job.prepare = [path, fid, sequence, size]() -> Work {
      return [path, fid, sequence, size]() {
        TFilePath file = fid.isNoFrame() ? path : path.withFrame(fid);
        if (sequence && (fid.isNoFrame() || !QFileInfo(file.getQString()).exists())) {
          // The sequence's first frame stands for it: nothing else is read.
          // A frame whose number is written otherwise than we guessed is
          // found among the sequence's files.
          const std::map<TFrameId, TFilePath> frames = RasterLevelReader::listFrames(path);
          const auto found = fid.isNoFrame() ? frames.begin() : frames.find(fid);
          if (found == frames.end()) return QImage();
          file = found->second;
        }
        return readPicture(file, size);
      };
    };
  } else if (TFileType::isViewable(kind)) {
    // A level kept in one file: its first frame through its reader, made on
    // the worker (a format without a reader gives no icon).
    job.prepare = [path, fid, size]() -> Work {
      return [path, fid, size]() {
        const TImageP image = readLevelFrame(path, fid);
        return image ? renderFrame(image, size) : QImage();
      };
    };
  } else {
    // Nothing to show for other files: the entry answers null until
    // invalidated or removed, without asking a worker.
    Entry &entry = m_icons[key];
    if (entry.pending) --m_pending;
    entry.pending    = false;
    entry.failed     = true;
    entry.generation = ++m_lastGeneration;
    releasePixmap(entry);
    return;
  }
  enqueue(std::move(job));
}

void IconGenerator::enqueue(Job job) {
  Entry &entry = m_icons[job.key];
  if (entry.pending) return;
  entry.pending    = true;
  entry.stale      = false;
  entry.failed     = false;
  entry.generation = ++m_lastGeneration;
  ++m_pending;
  // Requests made before the GUI thread gets back to its event loop form one
  // batch: the newest batch goes first, in the order it was asked for.
  if (!m_batchOpen) {
    ++m_batch;
    m_batchOpen = true;
  }
  job.generation = entry.generation;
  job.batch      = m_batch;
  m_queue.push_back(std::move(job));
  scheduleDispatch();
}

void IconGenerator::scheduleDispatch() {
  if (m_dispatchPosted) return;
  m_dispatchPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this]() {
        m_dispatchPosted = false;
        dispatch();
      },
      Qt::QueuedConnection);
}

void IconGenerator::dispatch() {
  m_batchOpen = false;
  while (m_running < m_maxRunning && !m_queue.empty()) {
    // The first job of the newest batch.
    auto pick = m_queue.end() - 1;
    while (pick != m_queue.begin() && (pick - 1)->batch == pick->batch) --pick;
    Job job = std::move(*pick);
    m_queue.erase(pick);
    auto it = m_icons.find(job.key);
    if (it == m_icons.end() || !it->pending || it->generation != job.generation) continue;
    const Work work            = job.prepare();
    const QString key          = job.key;
    const int generation       = job.generation;
    ++m_running;
    // The destructor waits for the workers, and a result posted to a
    // generator that is gone is dropped with it.
    m_pool.start(QRunnable::create([this, key, generation, work]() {
      QImage image;
      bool failed = false;
      try {
        image  = work();
        failed = image.isNull();
      } catch (const std::exception &) {
        failed = true;
      }
      QMetaObject::invokeMethod(
          this, [this, key, generation, image, failed]() { onIconReady(key, generation, image, failed); },
          Qt::QueuedConnection);
    }));
  }
}

void IconGenerator::onIconReady(const QString &key, int generation, const QImage &image,
                                bool failed) {
  --m_running;
  scheduleDispatch();
  auto it = m_icons.find(key);
  if (it == m_icons.end() || !it->pending || it->generation != generation) return;  // dropped
  it->pending = false;
  --m_pending;
  if (!image.isNull()) keep(*it, key, QPixmap::fromImage(image));
  // A file remade after a change that no longer gives a picture shows none:
  // its old icon would show what is not there any more.
  else if (key.startsWith('P'))
    releasePixmap(*it);
  // A frame that cannot be read is not read again on every repaint; an
  // invalidate or remove lets it be tried anew.
  it->failed = failed && it->pixmap.isNull();
  trimCache();
  emit iconGenerated();
}

void IconGenerator::makeIconsNow(TXshSimpleLevel *level, const TFrameId &fid,
                                 const TImageP &image) {
  if (!level || !image || !canMakePixmaps()) return;
  for (bool filmStrip : {true, false}) {
    TImageP drawing = image;
    if (!image->getPalette() && level->getPalette() && !TRasterImageP(image)) {
      drawing = TImageP(image->cloneImage());
      drawing->setPalette(level->getPalette());
    }
    const QImage icon = renderFrame(drawing, filmStrip ? getIconSize() : getSceneIconSize());
    const QString key = levelKey(level, fid, filmStrip);
    Entry &entry      = m_icons[key];
    if (entry.pending) --m_pending;
    entry.pending    = false;
    entry.stale      = false;
    entry.failed     = false;
    entry.generation = ++m_lastGeneration;  // a result on its way is older
    keep(entry, key, QPixmap::fromImage(icon));
  }
  trimCache();
  emit iconGenerated();
}

bool IconGenerator::isWanted(const Job &job) const {
  // Without a view that tells, every icon asked for is made.
  if (!job.filmStrip || !job.levelId || m_wanted.isEmpty()) return true;
  for (const Wanted &wanted : m_wanted)
    if (wanted.levelId == job.levelId && wanted.fids.count(job.fid)) return true;
  return false;
}

void IconGenerator::dropUnwanted() {
  for (auto job = m_queue.begin(); job != m_queue.end();) {
    if (isWanted(*job)) {
      ++job;
      continue;
    }
    auto it = m_icons.find(job->key);
    if (it != m_icons.end() && it->pending && it->generation == job->generation) {
      it->pending = false;
      --m_pending;
      if (it->pixmap.isNull())
        forget(job->key);
      else
        it->stale = true;  // the old icon stays until it is asked for again
    }
    job = m_queue.erase(job);
  }
}

void IconGenerator::setWantedFrames(QObject *view, TXshLevel *level,
                                    const std::vector<TFrameId> &fids) {
  if (!view) return;
  if (!m_wanted.contains(view))
    connect(view, &QObject::destroyed, this, [this, view]() {
      m_wanted.remove(view);
      dropUnwanted();
    });
  Wanted &wanted = m_wanted[view];
  wanted.levelId = level ? level->getUniqueId() : 0;
  wanted.fids    = level ? std::set<TFrameId>(fids.begin(), fids.end()) : std::set<TFrameId>();
  dropUnwanted();
}

void IconGenerator::touch(Entry &entry, const QString &key) {
  if (entry.inUseOrder) {
    m_useOrder.splice(m_useOrder.end(), m_useOrder, entry.use);  // no allocation per paint
    return;
  }
  entry.use        = m_useOrder.insert(m_useOrder.end(), key);
  entry.inUseOrder = true;
}

void IconGenerator::keep(Entry &entry, const QString &key, const QPixmap &pixmap) {
  m_cacheBytes -= pixmapBytes(entry.pixmap);
  entry.pixmap = pixmap;
  m_cacheBytes += pixmapBytes(entry.pixmap);
  touch(entry, key);
}

void IconGenerator::releasePixmap(Entry &entry) {
  m_cacheBytes -= pixmapBytes(entry.pixmap);
  entry.pixmap = QPixmap();
  if (entry.inUseOrder) m_useOrder.erase(entry.use);
  entry.inUseOrder = false;
}

void IconGenerator::trimCache() {
  // The icon used last stays, whatever the bound: it was just asked for.
  while (m_cacheBytes > m_cacheLimit && m_useOrder.size() > 1) {
    const QString key = m_useOrder.front();
    auto it           = m_icons.find(key);
    if (it == m_icons.end()) {
      m_useOrder.pop_front();
      continue;
    }
    releasePixmap(*it);
    // An icon being made again keeps its entry for the result.
    if (!it->pending) m_icons.erase(it);
  }
}

void IconGenerator::setCacheLimit(qint64 bytes) {
  m_cacheLimit = std::max<qint64>(0, bytes);
  trimCache();
}

void IconGenerator::forget(const QString &key) {
  auto it = m_icons.find(key);
  if (it == m_icons.end()) return;
  if (it->pending) --m_pending;
  releasePixmap(*it);
  m_icons.erase(it);
}

void IconGenerator::invalidate(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip) {
  if (!level) return;
  for (bool filmStrip : {true, false}) {
    if (!filmStrip && onlyFilmStrip) continue;
    const QString key = levelKey(level, fid, filmStrip);
    auto it           = m_icons.find(key);
    if (it == m_icons.end() || !markOutOfDate(it)) continue;
    // The strip asks for its icons on every repaint, so they are made again
    // then, and only those it shows: a whole level invalidated costs nothing
    // now. The other views may ask only for kept icons: theirs are made now.
    if (!filmStrip) requestLevelIcon(key, level, fid, filmStrip);
  }
  // Sized icons are made again when next asked for.
  if (!onlyFilmStrip)
    for (const QString &key : m_sizedKeys.value(levelKey(level, fid, false))) {
      auto it = m_icons.find(key);
      if (it != m_icons.end()) markOutOfDate(it);
    }
  if (level->getSimpleLevel()) invalidateSubXsheetIcons(nullptr);
}

void IconGenerator::invalidate(const TFilePath &path, const TFrameId &fid) {
  const QString key = fileKey(path, fid);
  auto it           = m_icons.find(key);
  if (it == m_icons.end()) return;
  it->generation = ++m_lastGeneration;
  if (it->pending) --m_pending;
  it->pending = false;
  requestFileIcon(key, path, fid);
}

void IconGenerator::remove(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip) {
  if (!level) return;
  forget(levelKey(level, fid, true));
  if (onlyFilmStrip) return;
  const QString frameKey = levelKey(level, fid, false);
  forget(frameKey);
  for (const QString &key : m_sizedKeys.take(frameKey)) forget(key);
}

void IconGenerator::remove(const TFilePath &path, const TFrameId &fid) {
  forget(fileKey(path, fid));
}

void IconGenerator::clearRequests() {
  m_queue.clear();
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it->pending) {
      ++it;
      continue;
    }
    releasePixmap(*it);
    it = m_icons.erase(it);
  }
  m_pending = 0;
  // A new scene's files may replace the old ones under the same names.
  iconFrameReaders().clear();
}

void IconGenerator::invalidateSceneIcon() {
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it.key().startsWith('P') || !it.key().contains(".zmr")) {
      ++it;
      continue;
    }
    if (it->pending) --m_pending;
    releasePixmap(*it);
    it = m_icons.erase(it);
  }
}

void IconGenerator::clearSceneIcons() {
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it.key().startsWith('P')) {
      ++it;
      continue;
    }
    if (it->pending) --m_pending;
    releasePixmap(*it);
    it = m_icons.erase(it);
  }
}
