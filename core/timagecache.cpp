#include "timagecache.h"

#include "tmessagerepository.h"
#include "tmemory.h"
#include "traster.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  // While spilled: the file (a name in the spill folder), what was written
  // there, the raster's kind and the image's save box.
  QString m_file;
  qint64 m_fileBytes = 0;
  quint64 m_fileHash = 0;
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

// A checksum of the bytes of a spill file, to know on the way back that
// the file holds what this process wrote.
quint64 bytesHash(const char *data, size_t size) {
  const quint64 prime = 0x100000001b3ULL;
  quint64 a = 0xcbf29ce484222325ULL ^ size, b = 0x84222325cbf29ce4ULL, c = 0x9e3779b97f4a7c15ULL,
          d = 0xc2b2ae3d27d4eb4fULL;
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    quint64 w[4];
    std::memcpy(w, data + i, 32);
    a = (a ^ w[0]) * prime;
    b = (b ^ w[1]) * prime;
    c = (c ^ w[2]) * prime;
    d = (d ^ w[3]) * prime;
  }
  for (; i < size; ++i) a = (a ^ quint64(uchar(data[i]))) * prime;
  return a ^ (b << 1) ^ (c << 2) ^ (d << 3);
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The host part of a spill folder's name: the name's own letters only.
QString hostTag() {
  QString host = QSysInfo::machineHostName();
  for (QChar &c : host)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '.' && c != '-') c = '_';
  return host.isEmpty() ? QString("localhost") : host;
}

QString defaultSpillName() {
  return QString("%1-%2-%3")
      .arg(hostTag())
      .arg(qint64(::getpid()))
      .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
}

// Empties the spill folder open as fd of its files (a link is removed, never
// followed); whatever else is inside stays, and so does the folder then.
void removeSpillFiles(int fd) {
  const int listFd = ::dup(fd);
  if (listFd < 0) return;
  DIR *dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  ::rewinddir(dir);
  std::vector<std::string> names;
  while (const dirent *item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
      names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string &name : names) ::unlinkat(fd, name.c_str(), 0);
}

// Removes the folder path if it still is the one open as fd.
void removeFolderOf(int fd, const QString &path) {
  struct stat open, there;
  const QByteArray name = QFile::encodeName(path);
  if (::fstat(fd, &open) == 0 && ::lstat(name.constData(), &there) == 0 &&
      open.st_dev == there.st_dev && open.st_ino == there.st_ino)
    ::rmdir(name.constData());
}

// Removes, in root, the spill folders this user's instances on this host
// left when they died: a live one holds a lock on its folder, and its pid
// answers. Another host's folders and another user's are never touched.
void sweepDeadFolders(const QString &root) {
  static const QRegularExpression pattern("^(.+)-(\\d+)-[0-9a-f]{16}$");
  const QString host = hostTag();
  const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString &name : names) {
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(1) != host) continue;
    bool ok = false;
    const qint64 pid = match.captured(2).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > INT_MAX || pid == ::getpid()) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    const QString path = QDir(root).filePath(name);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeSpillFiles(fd);
      removeFolderOf(fd, path);
    }
    ::close(fd);
  }
}

bool writeAll(int fd, const char *data, size_t size, int &error) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : ENOSPC;
      return false;
    }
    data += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

// Holds the cache's lock; the messages gathered meanwhile are posted once it
// is let go, since a listener may well call the cache back.
class TImageCache::Lock {
public:
  explicit Lock(const TImageCache *cache) : m_cache(cache), m_locker(&cache->m_mutex) {}
  ~Lock() {
    QStringList news;
    news.swap(m_cache->m_news);
    m_locker.unlock();
    for (const QString &message : news)
      TMessageRepository::instance()->post(TMessageRepository::Warning, message);
  }
private:
  const TImageCache *m_cache;
  QMutexLocker m_locker;
};

TImageCache *TImageCache::instance() {
  static TImageCache *cache = new TImageCache;
  return cache;
}

TImageCache::TImageCache() : m_budget(defaultBudget()) {
#ifdef __GLIBC__
  // A budget means something only if a picture let go leaves the process:
  // with the allocator's moving threshold, freed frames stay in the heaps
  // of the threads that drew them. Big blocks are always mapped apart: kept
  // in the heaps, frames let go between spills and saves left them in
  // pieces that the next frame could not use, and a long level's save grew
  // past three times the budget.
  ::mallopt(M_MMAP_THRESHOLD, 2 << 20);
#endif
}

TImageCache::~TImageCache() { clear(true); }
qint64 TImageCache::defaultBudget() {
  // Under a small limit, 256 MB would be most of it.
  const qint64 usable = TMemory::usableBytes();
  return qBound(std::min(qint64(256) << 20, usable / 2), usable / 4, qint64(16) << 30);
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
    removeSpillFile(entry.m_file);
    m_spilledBytes -= entry.m_fileBytes;
    --m_spilledCount;
  }
  old = entry.m_image;
  m_entries.erase(it);
}

void TImageCache::add(const QString &id, const TImageP &image, bool overwrite) {
  if (!image) return;
  TImageP old;  // released after the lock: freeing an image may take a while
  Lock lock(this);
  auto it = m_entries.find(id);
  if (it != m_entries.end() && !overwrite) return;
  if (it != m_entries.end() && it->second.m_image == image) {
    // The same image handed back, to be kept as it now is.
    it->second.m_readable = false;
    it->second.m_unseen   = false;
    m_lost.erase(id);
    touch(it);
    return;
  }
  m_lost.erase(id);
  store(id, image, false, old);
}

TImageP TImageCache::addReadable(const QString &id, const TImageP &image, bool toBeModified) {
  if (!image) return TImageP();
  TImageP old;
  Lock lock(this);
  auto it = m_entries.find(id);
  if (it != m_entries.end() && !it->second.m_readable) {
    // An edit, an undo copy: the file's picture is older than what is kept,
    // unless it is that very image (just saved to the file).
    if (!it->second.m_inMemory && !restore(it)) {
      lose(it, old);
    } else if (it->second.m_image == image && !toBeModified) {
      it->second.m_readable = true;
      it->second.m_hash     = rasterHash(imageRaster(image.getPointer()));
      touch(it);
      shrink(it);
      return image;
    } else {
      touch(it);
      const TImageP kept = it->second.m_image;
      shrink(it);
      return kept;
    }
  }
  store(id, image, !toBeModified, old);
  return image;
}

void TImageCache::addReadableUnseen(const QString &id, const TImageP &image) {
  if (!image) return;
  TImageP old;
  Lock lock(this);
  if (m_entries.count(id)) return;
  store(id, image, true, old, true);
}

bool TImageCache::removeUnseen(const QString &id, const TImage *image) {
  TImageP old;
  Lock lock(this);
  auto it = m_entries.find(id);
  if (it == m_entries.end() || !it->second.m_unseen || !it->second.m_readable ||
      !it->second.m_inMemory || it->second.m_image.getPointer() != image)
    return false;
  forget(it, old);
  return true;
}

TImageP TImageCache::get(const QString &id, bool toBeModified) const {
  TImageP lost;
  Lock lock(this);
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return TImageP();
  Entry &entry = it->second;
  if (!entry.m_inMemory && !restore(it)) {
    lose(it, lost);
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

void TImageCache::lose(Entries::iterator it, TImageP &old) const {
  // The spill file is gone or changed: nothing can give the image back.
  const QString path = QDir(m_spillDir.getQString()).filePath(it->second.m_file);
  qWarning("The image cache could not read back %s", qPrintable(path));
  if (!it->second.m_readable) {
    m_lost.insert(it->first);
    m_news << QString("The unsaved drawing \"%1\" could not be read back from %2: the file "
                      "was changed or removed. Its changes are lost.")
                  .arg(it->first, path);
  }
  forget(it, old);
}

bool TImageCache::takeLoss(const QString &id) {
  Lock lock(this);
  return m_lost.erase(id) > 0;
}

void TImageCache::remove(const QString &id) {
  TImageP old;
  Lock lock(this);
  m_lost.erase(id);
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
    // A folder that cannot take files is not asked again for every entry.
    if (!m_spillError.isEmpty()) continue;
    spill(entry);
  }
}

void TImageCache::spillFailed(const QString &where, int error) const {
  if (!m_spillError.isEmpty()) return;
  m_spillError = systemReason(error);
  qWarning("The image cache could not write %s: %s", qPrintable(where),
           qPrintable(m_spillError));
  m_news << QString("Unsaved drawings cannot be written to %1: %2. They stay in memory, "
                    "which is now over its budget of %3 MB.")
                .arg(where, m_spillError)
                .arg(m_budget >> 20);
}

bool TImageCache::openSpillDir() const {
  if (m_spillFd >= 0) return true;
  if (m_rootDir.isEmpty() || !m_spillError.isEmpty()) return false;
  const QString root = m_rootDir.getQString();
  if (!QDir().mkpath(root)) {
    // For the system's reason: a file in the way answers that it exists.
    const int error = ::mkdir(QFile::encodeName(root).constData(), 0755) == 0 ? 0 : errno;
    spillFailed(root, error == EEXIST ? ENOTDIR : error ? error : EACCES);
    return false;
  }
  // A name no one else can have made: anything found there is someone
  // else's, and another name is tried.
  int error = EEXIST;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString path = QDir(root).filePath(m_spillNames ? m_spillNames() : defaultSpillName());
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && info.st_nlink == 2 && ::fchmod(fd, 0700) == 0 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      m_spillFd  = fd;
      m_spillDir = TFilePath(path);
      return true;
    }
    // Taken over between the making and the opening.
    error = EEXIST;
    if (fd >= 0) ::close(fd);
  }
  spillFailed(root, error);
  return false;
}

void TImageCache::removeSpillFile(const QString &name) const {
  if (m_spillFd >= 0 && !name.isEmpty()) ::unlinkat(m_spillFd, QFile::encodeName(name), 0);
}

bool TImageCache::spill(Entry &entry) const {
  TRasterP raster = imageRaster(entry.m_image.getPointer());
  // Only a raster of the image's own: a view or a shared buffer stays.
  if (!raster || raster->getParent() || raster->getRefCount() > 2 || raster->isEmpty())
    return false;
  if (!openSpillDir()) return false;

  const int lx = raster->getLx(), ly = raster->getLy(), pixelSize = raster->getPixelSize();
  const size_t rowBytes = size_t(lx) * size_t(pixelSize);
  QByteArray pixels(int(rowBytes * size_t(ly)), Qt::Uninitialized);
  raster->lock();
  for (int y = 0; y < ly; ++y)
    std::memcpy(pixels.data() + rowBytes * size_t(y), raster->getRawData(0, y), rowBytes);
  raster->unlock();
  const quint32 header[4] = {spillMagic, quint32(lx), quint32(ly), quint32(pixelSize)};
  QByteArray blob(reinterpret_cast<const char *>(header), sizeof(header));
  blob += qCompress(pixels, 1);
  pixels.clear();

  const QString name = QString("image%1.spill").arg(++m_nextFile);
  const QByteArray fileName = QFile::encodeName(name);
  const int fd = ::openat(m_spillFd, fileName.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  int error = 0;
  bool ok = fd >= 0;
  if (!ok) error = errno;
  if (ok) ok = writeAll(fd, blob.constData(), size_t(blob.size()), error);
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    error = errno;
    ok    = false;
  }
  if (!ok) {
    // A full disk keeps the image in memory: over the budget, never lost.
    if (fd >= 0) ::unlinkat(m_spillFd, fileName.constData(), 0);
    spillFailed(m_spillDir.getQString(), error);
    return false;
  }
  entry.m_savebox = TRect();
  if (auto *ri = dynamic_cast<TRasterImage *>(entry.m_image.getPointer()))
    entry.m_savebox = ri->getSavebox();
  else if (auto *ki = dynamic_cast<TKravoImage *>(entry.m_image.getPointer()))
    entry.m_savebox = ki->getSavebox();
  entry.m_prototype = raster->create(0, 0);
  entry.m_file      = name;
  entry.m_fileBytes = blob.size();
  entry.m_fileHash  = bytesHash(blob.constData(), size_t(blob.size()));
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
  if (m_spillFd < 0 || !entry.m_prototype) return false;
  // Exactly the file written: its size and checksum, never a link.
  const int fd = ::openat(m_spillFd, QFile::encodeName(entry.m_file).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  QByteArray blob;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == entry.m_fileBytes &&
      entry.m_fileBytes >= qint64(4 * sizeof(quint32))) {
    blob.resize(int(entry.m_fileBytes));
    qint64 done = 0;
    while (done < blob.size()) {
      const ssize_t got = ::read(fd, blob.data() + done, size_t(blob.size() - done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += got;
    }
    if (done != blob.size()) blob.clear();
  }
  ::close(fd);
  if (blob.isEmpty() || bytesHash(blob.constData(), size_t(blob.size())) != entry.m_fileHash)
    return false;
  quint32 header[4];
  std::memcpy(header, blob.constData(), sizeof(header));
  const int lx = int(header[1]), ly = int(header[2]), pixelSize = int(header[3]);
  if (header[0] != spillMagic || lx <= 0 || ly <= 0 ||
      pixelSize != entry.m_prototype->getPixelSize())
    return false;
  const QByteArray pixels = qUncompress(
      reinterpret_cast<const uchar *>(blob.constData()) + sizeof(header),
      blob.size() - int(sizeof(header)));
  blob.clear();
  const size_t rowBytes = size_t(lx) * size_t(pixelSize);
  if (size_t(pixels.size()) != rowBytes * size_t(ly)) return false;
  TRasterP raster = entry.m_prototype->create(lx, ly);
  if (!raster) return false;
  raster->lock();
  for (int y = 0; y < ly; ++y)
    std::memcpy(raster->getRawData(0, y), pixels.constData() + rowBytes * size_t(y), rowBytes);
  raster->unlock();
  setImageRaster(entry.m_image.getPointer(), raster, entry.m_savebox);
  removeSpillFile(entry.m_file);
  m_spilledBytes -= entry.m_fileBytes;
  --m_spilledCount;
  entry.m_file.clear();
  entry.m_fileBytes = 0;
  entry.m_fileHash  = 0;
  entry.m_prototype = TRasterP();
  entry.m_inMemory  = true;
  entry.m_bytes     = imageBytes(entry.m_image.getPointer());
  entry.m_place     = m_order.insert(m_order.end(), it->first);
  m_usage += entry.m_bytes;
  return true;
}

void TImageCache::closeSpillDir() const {
  if (m_spillFd < 0) return;
  removeSpillFiles(m_spillFd);
  removeFolderOf(m_spillFd, m_spillDir.getQString());
  ::close(m_spillFd);
  m_spillFd = -1;
}

void TImageCache::setRootDir(const TFilePath &path) {
  Lock lock(this);
  if (path != m_rootDir) {
    // Entries on disk still need their folder; an empty one goes.
    if (m_spilledCount == 0) closeSpillDir();
    m_rootDir = path;
  }
  m_spillError.clear();
  if (!m_rootDir.isEmpty()) sweepDeadFolders(m_rootDir.getQString());
}

TFilePath TImageCache::getRootDir() const {
  QMutexLocker lock(&m_mutex);
  return m_rootDir;
}

TFilePath TImageCache::getSpillDir() const {
  QMutexLocker lock(&m_mutex);
  return m_spillDir;
}

QString TImageCache::getSpillError() const {
  QMutexLocker lock(&m_mutex);
  return m_spillError;
}

void TImageCache::setSpillNames(const std::function<QString()> &next) {
  QMutexLocker lock(&m_mutex);
  m_spillNames = next;
}

void TImageCache::setBudget(qint64 bytes) {
  Lock lock(this);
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
  Lock lock(this);
  for (const auto &entry : m_entries)
    if (!entry.second.m_inMemory) removeSpillFile(entry.second.m_file);
  old.swap(m_entries);
  m_order.clear();
  m_lost.clear();
  m_usage        = 0;
  m_spilledBytes = 0;
  m_spilledCount = 0;
  if (deleteFolder) {
    closeSpillDir();
    m_spillError.clear();
    if (!m_rootDir.isEmpty()) sweepDeadFolders(m_rootDir.getQString());
  }
}

void TImageCache::rename(const QString &from, const QString &to) {
  if (from == to) return;
  TImageP old;
  Lock lock(this);
  auto it = m_entries.find(from);
  if (it == m_entries.end()) return;
  auto target = m_entries.find(to);
  if (target != m_entries.end()) forget(target, old);
  m_lost.erase(to);
  it            = m_entries.find(from);
  Entry moved   = std::move(it->second);
  const bool in = moved.m_inMemory;
  if (in) m_order.erase(moved.m_place);
  m_entries.erase(it);
  auto placed = m_entries.emplace(to, std::move(moved)).first;
  if (in) placed->second.m_place = m_order.insert(m_order.end(), to);
}
