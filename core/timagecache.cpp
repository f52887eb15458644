#include "timagecache.h"

#include "traster.h"
#include "tsystem.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

struct TImageCache::Entry {
  TImageP m_image;
  bool m_readable = false;
  quint64 m_hash  = 0;  // of a readable raster's pixels when added
  // Readable and held only by readers that leave it as read: no hash yet.
  bool m_unseen = false;
  qint64 m_bytes  = 0;  // counted in m_usage; 0 while spilled
  std::list<QString>::iterator m_place;  // in m_order while in memory
  bool m_inMemory = true;
  // While spilled: the file, the raster's kind and the image's save box.
  QString m_file;
  qint64 m_fileBytes = 0;
  TRasterP m_prototype;
  TRect m_savebox;
};

namespace {

const quint32 spillMagic = 0x51494331;  // "QIC1"

// The raster a cache may swap out: the image's own, not a view into another.
TRasterP imageRaster(const TImage *image) {
  if (!image) return TRasterP();
  if (auto *ri = dynamic_cast<const TRasterImage *>(image)) return ri->getRaster();
  if (auto *ki = dynamic_cast<const TKravoImage *>(image)) return ki->getCMapped();
  return TRasterP();
}

void setImageRaster(TImage *image, const TRasterP &raster, const TRect &savebox) {
  if (auto *ri = dynamic_cast<TRasterImage *>(image)) {
    ri->setRaster(raster);
    ri->setSavebox(savebox);
  } else if (auto *ki = dynamic_cast<TKravoImage *>(image)) {
    ki->setCMapped(TRasterCM32P(raster));
    ki->setSavebox(savebox);
  }
}

// A fingerprint of the pixels, at the speed of memory: it tells a picture
// changed in place from the one its file gave. It reads only the raster's
// own rows, so the address checker has nothing to add but time.
#if defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
quint64 rasterHash(const TRasterP &raster) {
  if (!raster) return 0;
  const quint64 prime = 0x100000001b3ULL;
  quint64 a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL, c = 0x9e3779b97f4a7c15ULL,
          d = 0xc2b2ae3d27d4eb4fULL;
  const size_t rowBytes = size_t(raster->getLx()) * size_t(raster->getPixelSize());
  const size_t stride   = size_t(raster->getWrap()) * size_t(raster->getPixelSize());
  // Rows that follow one another are hashed as one run.
  const size_t runBytes = stride == rowBytes ? rowBytes * size_t(raster->getLy()) : rowBytes;
  const int runs        = stride == rowBytes ? 1 : raster->getLy();
  const UCHAR *run      = raster->getRawData();
  for (int r = 0; r < runs; ++r, run += stride) {
    size_t i = 0;
    for (; i + 32 <= runBytes; i += 32) {
      quint64 w[4];
      std::memcpy(w, run + i, 32);
      a = (a ^ w[0]) * prime;
      b = (b ^ w[1]) * prime;
      c = (c ^ w[2]) * prime;
      d = (d ^ w[3]) * prime;
    }
    for (; i < runBytes; ++i) a = (a ^ run[i]) * prime;
  }
  return a ^ (b << 1) ^ (c << 2) ^ (d << 3);
}

}  // namespace

TImageCache *TImageCache::instance() {
  static TImageCache *cache = new TImageCache;
  return cache;
}

TImageCache::TImageCache() : m_budget(defaultBudget()) {
#ifdef __GLIBC__
  // Frames up to 32 MB (a 1080p picture at 16 bits a channel) come from the
  // heaps and go back to them, to be reused by the next frame: mapping each
  // afresh cost a render more time in page faults than in drawing. What the
  // heaps keep goes back to the system at New Scene, at a load and after a
  // render (TSystem::releaseFreedMemory); fixed, not the moving default.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

qint64 TImageCache::defaultBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  const qint64 total = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : (qint64(4) << 30);
  return qBound(qint64(256) << 20, total / 4, qint64(16) << 30);
}

qint64 TImageCache::imageBytes(const TImage *image) {
  if (!image) return 0;
  if (const TRasterP raster = imageRaster(image))
    return qint64(raster->getLx()) * raster->getLy() * raster->getPixelSize() + 256;
  if (auto *vi = dynamic_cast<const TVectorImage *>(image))
    return 4096 + qint64(vi->getStrokeCount()) * 1024;
  return 4096;
}

void TImageCache::touch(Entries::iterator it) const {
  Entry &entry = it->second;
  if (entry.m_inMemory) m_order.splice(m_order.end(), m_order, entry.m_place);
}

void TImageCache::store(const QString &id, const TImageP &image, bool readable, TImageP &old,
                        bool unseen) {
  auto it = m_entries.find(id);
  if (it != m_entries.end()) forget(it, old);
  Entry entry;
  entry.m_image    = image;
  entry.m_readable = readable;
  entry.m_bytes    = imageBytes(image.getPointer());
  entry.m_unseen   = readable && unseen;
  if (readable && !unseen) entry.m_hash = rasterHash(imageRaster(image.getPointer()));
  it = m_entries.emplace(id, std::move(entry)).first;
  it->second.m_place = m_order.insert(m_order.end(), id);
  m_usage += it->second.m_bytes;
  shrink(it);
}

void TImageCache::forget(Entries::iterator it, TImageP &old) const {
  Entry &entry = it->second;
  if (entry.m_inMemory) {
    m_order.erase(entry.m_place);
    m_usage -= entry.m_bytes;
  } else {
    QFile::remove(entry.m_file);
    m_spilledBytes -= entry.m_fileBytes;
    --m_spilledCount;
  }
  old = entry.m_image;
  m_entries.erase(it);
}

void TImageCache::add(const QString &id, const TImageP &image, bool overwrite) {
  if (!image) return;
  TImageP old;  // released after the lock: freeing an image may take a while
  QMutexLocker lock(&m_mutex);
  auto it = m_entries.find(id);
  if (it != m_entries.end() && !overwrite) return;
  if (it != m_entries.end() && it->second.m_image == image) {
    // The same image handed back, to be kept as it now is.
    it->second.m_readable = false;
    touch(it);
    return;
  }
  store(id, image, false, old);
}

void TImageCache::addReadable(const QString &id, const TImageP &image) {
  if (!image) return;
  TImageP old;
  QMutexLocker lock(&m_mutex);
  store(id, image, true, old);
}

void TImageCache::addReadableUnseen(const QString &id, const TImageP &image) {
  if (!image) return;
  TImageP old;
  QMutexLocker lock(&m_mutex);
  if (m_entries.count(id)) return;
  store(id, image, true, old, true);
}

TImageP TImageCache::get(const QString &id, bool toBeModified) const {
  TImageP lost;
  QMutexLocker lock(&m_mutex);
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return TImageP();
  Entry &entry = it->second;
  if (!entry.m_inMemory && !restore(it)) {
    // The spill file is gone or damaged: nothing can give the image back.
    qWarning("The image cache could not read back %s", qPrintable(entry.m_file));
    forget(it, lost);
    return TImageP();
  }
  if (toBeModified)
    entry.m_readable = false;
  else if (entry.m_unseen)
    // From here its pixels may change in place: what the file gave is noted.
    entry.m_hash = rasterHash(imageRaster(entry.m_image.getPointer()));
  entry.m_unseen = false;
  touch(it);
  TImageP image = entry.m_image;
  shrink(it);
  return image;
}

void TImageCache::remove(const QString &id) {
  TImageP old;
  QMutexLocker lock(&m_mutex);
  auto it = m_entries.find(id);
  if (it != m_entries.end()) forget(it, old);
}

bool TImageCache::isCached(const QString &id) const {
  QMutexLocker lock(&m_mutex);
  return m_entries.count(id) > 0;
}

int TImageCache::getEntryCount() const {
  QMutexLocker lock(&m_mutex);
  return int(m_entries.size());
}

int TImageCache::getEntryCount(const QString &idPrefix) const {
  QMutexLocker lock(&m_mutex);
  int count = 0;
  for (auto it = m_entries.lower_bound(idPrefix); it != m_entries.end(); ++it) {
    if (!it->first.startsWith(idPrefix)) break;
    ++count;
  }
  return count;
}

void TImageCache::shrink(Entries::iterator spare) const {
  auto place = m_order.begin();
  while (m_usage > m_budget && place != m_order.end()) {
    auto it = m_entries.find(*place);
    ++place;
    if (it == spare || it == m_entries.end()) continue;
    Entry &entry = it->second;
    // Held elsewhere too: letting go would free nothing.
    if (entry.m_image->getRefCount() > 1) continue;
    if (entry.m_readable) {
      const TRasterP raster = imageRaster(entry.m_image.getPointer());
      if (!raster || entry.m_unseen || rasterHash(raster) == entry.m_hash) {
        TImageP dropped;
        forget(it, dropped);
        continue;
      }
      // Changed in place since it was read: the file no longer gives it.
      entry.m_readable = false;
    }
    spill(entry);
  }
}

bool TImageCache::spill(Entry &entry) const {
  TRasterP raster = imageRaster(entry.m_image.getPointer());
  // Only a raster of the image's own: a view or a shared buffer stays.
  if (!raster || raster->getParent() || raster->getRefCount() > 2 || raster->isEmpty())
    return false;
  const TFilePath folder = spillDir();
  if (folder.isEmpty() || !QDir().mkpath(folder.getQString())) return false;

  const int lx = raster->getLx(), ly = raster->getLy(), pixelSize = raster->getPixelSize();
  const size_t rowBytes = size_t(lx) * size_t(pixelSize);
  QByteArray pixels(int(rowBytes * size_t(ly)), Qt::Uninitialized);
  raster->lock();
  for (int y = 0; y < ly; ++y)
    std::memcpy(pixels.data() + rowBytes * size_t(y), raster->getRawData(0, y), rowBytes);
  raster->unlock();
  const QByteArray packed = qCompress(pixels, 1);
  pixels.clear();

  const QString path =
      QDir(folder.getQString()).filePath(QString("image%1.spill").arg(++m_nextFile));
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (ok) {
    QDataStream out(&file);
    out << spillMagic << qint32(lx) << qint32(ly) << qint32(pixelSize);
    ok = out.writeRawData(packed.constData(), packed.size()) == packed.size() &&
         out.status() == QDataStream::Ok && file.flush();
    file.close();
  }
  if (!ok) {
    // A full disk keeps the image in memory: over the budget, never lost.
    qWarning("The image cache could not write %s: %s", qPrintable(path),
             qPrintable(file.errorString()));
    QFile::remove(path);
    return false;
  }
  entry.m_savebox   = TRect();
  if (auto *ri = dynamic_cast<TRasterImage *>(entry.m_image.getPointer()))
    entry.m_savebox = ri->getSavebox();
  else if (auto *ki = dynamic_cast<TKravoImage *>(entry.m_image.getPointer()))
    entry.m_savebox = ki->getSavebox();
  entry.m_prototype = raster->create(0, 0);
  entry.m_file      = path;
  entry.m_fileBytes = file.size();
  raster            = TRasterP();
  setImageRaster(entry.m_image.getPointer(), TRasterP(), TRect());
  m_order.erase(entry.m_place);
  m_usage -= entry.m_bytes;
  entry.m_bytes    = 0;
  entry.m_inMemory = false;
  m_spilledBytes += entry.m_fileBytes;
  ++m_spilledCount;
  return true;
}

bool TImageCache::restore(Entries::iterator it) const {
  Entry &entry = it->second;
  QFile file(entry.m_file);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&file);
  quint32 magic = 0;
  qint32 lx = 0, ly = 0, pixelSize = 0;
  in >> magic >> lx >> ly >> pixelSize;
  if (in.status() != QDataStream::Ok || magic != spillMagic || lx <= 0 || ly <= 0 ||
      !entry.m_prototype || pixelSize != entry.m_prototype->getPixelSize())
    return false;
  const QByteArray pixels = qUncompress(file.read(file.size()));
  const size_t rowBytes   = size_t(lx) * size_t(pixelSize);
  if (size_t(pixels.size()) != rowBytes * size_t(ly)) return false;
  TRasterP raster = entry.m_prototype->create(lx, ly);
  if (!raster) return false;
  raster->lock();
  for (int y = 0; y < ly; ++y)
    std::memcpy(raster->getRawData(0, y), pixels.constData() + rowBytes * size_t(y), rowBytes);
  raster->unlock();
  setImageRaster(entry.m_image.getPointer(), raster, entry.m_savebox);
  file.close();
  QFile::remove(entry.m_file);
  m_spilledBytes -= entry.m_fileBytes;
  --m_spilledCount;
  entry.m_file.clear();
  entry.m_fileBytes = 0;
  entry.m_prototype = TRasterP();
  entry.m_inMemory  = true;
  entry.m_bytes     = imageBytes(entry.m_image.getPointer());
  entry.m_place     = m_order.insert(m_order.end(), it->first);
  m_usage += entry.m_bytes;
  return true;
}

void TImageCache::setRootDir(const TFilePath &path) {
  QMutexLocker lock(&m_mutex);
  m_rootDir = path;
}

TFilePath TImageCache::getRootDir() const {
  QMutexLocker lock(&m_mutex);
  return m_rootDir;
}

TFilePath TImageCache::getSpillDir() const {
  QMutexLocker lock(&m_mutex);
  return spillDir();
}

TFilePath TImageCache::spillDir() const {
  if (m_rootDir.isEmpty()) return TFilePath();
  return m_rootDir + QString::number(TSystem::getProcessId());
}

void TImageCache::setBudget(qint64 bytes) {
  QMutexLocker lock(&m_mutex);
  m_budget = std::max<qint64>(0, bytes);
  shrink(m_entries.end());
}

qint64 TImageCache::getBudget() const {
  QMutexLocker lock(&m_mutex);
  return m_budget;
}

qint64 TImageCache::getMemoryUsage() const {
  QMutexLocker lock(&m_mutex);
  return m_usage;
}

int TImageCache::getSpilledCount() const {
  QMutexLocker lock(&m_mutex);
  return m_spilledCount;
}

qint64 TImageCache::getSpilledBytes() const {
  QMutexLocker lock(&m_mutex);
  return m_spilledBytes;
}

void TImageCache::clear(bool deleteFolder) {
  Entries old;
  QMutexLocker lock(&m_mutex);
  for (const auto &entry : m_entries)
    if (!entry.second.m_inMemory) QFile::remove(entry.second.m_file);
  old.swap(m_entries);
  m_order.clear();
  m_usage        = 0;
  m_spilledBytes = 0;
  m_spilledCount = 0;
  if (deleteFolder) {
    const TFilePath folder = spillDir();
    if (!folder.isEmpty()) QDir(folder.getQString()).removeRecursively();
  }
  lock.unlock();
}

void TImageCache::rename(const QString &from, const QString &to) {
  if (from == to) return;
  TImageP old;
  QMutexLocker lock(&m_mutex);
  auto it = m_entries.find(from);
  if (it == m_entries.end()) return;
  auto target = m_entries.find(to);
  if (target != m_entries.end()) forget(target, old);
  it            = m_entries.find(from);
  Entry moved   = std::move(it->second);
  const bool in = moved.m_inMemory;
  if (in) m_order.erase(moved.m_place);
  m_entries.erase(it);
  auto placed = m_entries.emplace(to, std::move(moved)).first;
  if (in) placed->second.m_place = m_order.insert(m_order.end(), to);
}
