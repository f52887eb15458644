#include "traster.h"

#include "texception.h"
#include "tmemory.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

const std::size_t HugePage = std::size_t(2) << 20;

// Buffers of this size and more come from the pool; their sizes are rounded
// up to whole huge pages, so that frames of nearly the same size share one.
const std::size_t PooledFrom = HugePage;

std::size_t sizeClassOf(std::size_t bytes) { return (bytes + HugePage - 1) & ~(HugePage - 1); }

// The kernel zeroes every page of a fresh mapping and unmapping one costs
// as much again: with a frame every few milliseconds on each thread, that
// was a third of a render's processor time. Big buffers let go are kept for the next raster
// of their size, up to a small share of the memory this process may use.
class BufferPool {
public:
  static BufferPool &instance() {
    // Never destroyed: rasters held by other statics may end after it.
    static BufferPool *pool = new BufferPool;
    return *pool;
  }

  UCHAR *take(std::size_t classBytes) {
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
        if (it->first != classBytes) continue;
        UCHAR *buffer = it->second;
        m_free.erase(std::next(it).base());
        m_heldBytes -= classBytes;
        reuse(buffer, classBytes);
        return buffer;
      }
    }
    UCHAR *buffer = map(classBytes);
    if (!buffer) {
      // Buffers of other sizes may stand in the way of this one.
      releaseAll();
      buffer = map(classBytes);
    }
    return buffer;
  }

  void give(UCHAR *buffer, std::size_t classBytes) {
    std::vector<std::pair<std::size_t, UCHAR *>> unneeded;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      if (classBytes <= capBytes()) {
        retire(buffer, classBytes);
        m_free.emplace_back(classBytes, buffer);
        m_heldBytes += classBytes;
        buffer = nullptr;
        // The oldest make room: the sizes in use now are the ones to keep.
        std::size_t drop = 0;
        while (m_heldBytes > capBytes()) {
          m_heldBytes -= m_free[drop].first;
          ++drop;
        }
        unneeded.assign(m_free.begin(), m_free.begin() + drop);
        m_free.erase(m_free.begin(), m_free.begin() + drop);
      }
    }
    if (buffer) unmap(buffer, classBytes);
    for (const auto &entry : unneeded) unmap(entry.second, entry.first);
  }

  void releaseAll() {
    std::vector<std::pair<std::size_t, UCHAR *>> all;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      all.swap(m_free);
      m_heldBytes = 0;
    }
    for (const auto &entry : all) unmap(entry.second, entry.first);
  }

  std::size_t heldBytes() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_heldBytes;
  }

  static std::size_t capBytes() {
    static const std::size_t cap = std::size_t(
        std::min<qint64>(qint64(256) << 20, TMemory::usableBytes() / 16));
    return cap;
  }

private:
  BufferPool() = default;

#if defined(__SANITIZE_ADDRESS__)
  // From the checked heap, so that overruns past the raster's own bytes and
  // uses of a buffer given back are still caught.
  static UCHAR *map(std::size_t classBytes) {
    return static_cast<UCHAR *>(::operator new(classBytes, std::nothrow));
  }
  static void unmap(UCHAR *buffer, std::size_t classBytes) {
    ASAN_UNPOISON_MEMORY_REGION(buffer, classBytes);
    ::operator delete(buffer);
  }
  static void retire(UCHAR *buffer, std::size_t classBytes) {
    ASAN_POISON_MEMORY_REGION(buffer, classBytes);
  }
  static void reuse(UCHAR *buffer, std::size_t classBytes) {
    ASAN_UNPOISON_MEMORY_REGION(buffer, classBytes);
  }
#elif defined(__linux__)
  // Mapped on a huge-page boundary and asked to sit on huge pages where the
  // system offers them on request: a frame's first writes then fault in a
  // few pages instead of thousands.
  static UCHAR *map(std::size_t classBytes) {
    const std::size_t span = classBytes + HugePage;
    void *mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const std::uintptr_t start = std::uintptr_t(mapped);
    const std::uintptr_t begin = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (begin > start) ::munmap(mapped, begin - start);
    const std::size_t tail = span - (begin - start) - classBytes;
    if (tail > 0) ::munmap(reinterpret_cast<void *>(begin + classBytes), tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void *>(begin), classBytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<UCHAR *>(begin);
  }
  static void unmap(UCHAR *buffer, std::size_t classBytes) { ::munmap(buffer, classBytes); }
  static void retire(UCHAR *, std::size_t) {}
  static void reuse(UCHAR *, std::size_t) {}
#else
  static UCHAR *map(std::size_t classBytes) {
    return static_cast<UCHAR *>(::operator new(classBytes, std::nothrow));
  }
  static void unmap(UCHAR *buffer, std::size_t) { ::operator delete(buffer); }
  static void retire(UCHAR *, std::size_t) {}
  static void reuse(UCHAR *, std::size_t) {}
#endif

  mutable std::mutex m_mutex;
  // Oldest first.
  std::vector<std::pair<std::size_t, UCHAR *>> m_free;
  std::size_t m_heldBytes = 0;
};

std::size_t bufferBytes(int lx, int ly, int pixelSize) {
  return std::size_t(lx) * std::size_t(ly) * std::size_t(pixelSize);
}

void notifyOutOfMemory(std::size_t bytes) {
  TBigMemoryManager *manager = TBigMemoryManager::instance();
  if (manager->isActive()) manager->notifyRunOutOfContiguousMemory(bytes);
}

}  // namespace

TRaster::TRaster(int lx, int ly, int pixelSize)
    : m_pixelSize(pixelSize)
    , m_lx(std::max(lx, 0))
    , m_ly(std::max(ly, 0))
    , m_wrap(m_lx)
    , m_parent(nullptr)
    , m_buffer(nullptr)
    , m_bufferOwner(true) {
  if (m_lx > 0 && std::size_t(m_ly) > SIZE_MAX / 2 / std::size_t(m_lx) / std::size_t(pixelSize))
    throw std::bad_alloc();
  const std::size_t bytes = bufferBytes(m_lx, m_ly, pixelSize);
  if (bytes == 0) return;
  if (bytes >= PooledFrom) {
    m_buffer = BufferPool::instance().take(sizeClassOf(bytes));
    if (!m_buffer) {
      notifyOutOfMemory(bytes);
      throw std::bad_alloc();
    }
    m_pooled = true;
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(m_buffer + bytes, sizeClassOf(bytes) - bytes);
#endif
    return;
  }
  try {
    m_buffer = new UCHAR[bytes];
  } catch (const std::bad_alloc &) {
    notifyOutOfMemory(bytes);
    throw;
  }
}

TRaster::TRaster(int lx, int ly, int pixelSize, int wrap, UCHAR *buffer, TRaster *parent,
                 bool bufferOwner)
    : m_pixelSize(pixelSize)
    , m_lx(std::max(lx, 0))
    , m_ly(std::max(ly, 0))
    , m_wrap(wrap)
    , m_parent(parent)
    , m_buffer(buffer)
    , m_bufferOwner(bufferOwner) {
  Q_ASSERT(m_ly <= 1 || wrap >= m_lx);
  if (m_parent) m_parent->addRef();
}

TRaster::~TRaster() {
  if (m_pooled)
    BufferPool::instance().give(m_buffer, sizeClassOf(bufferBytes(m_lx, m_ly, m_pixelSize)));
  else if (m_bufferOwner)
    delete[] m_buffer;
  if (m_parent) m_parent->release();
}

void TRaster::clear() {
  if (!m_buffer || m_lx == 0) return;
  const std::size_t rowBytes = std::size_t(m_lx) * m_pixelSize;
  for (int y = 0; y < m_ly; ++y) std::memset(getRawData(0, y), 0, rowBytes);
}

void TRaster::copy(const TRasterP &src, const TPoint &offset) {
  if (!src) return;
  copyFrom(*src, offset);
}

void TRaster::copyFrom(const TRaster &src, const TPoint &offset) {
  if (src.m_pixelSize != m_pixelSize)
    throw TRopException("TRaster::copy: the pixel sizes differ");
  const TRect dstRect = getBounds() * (src.getBounds() + offset);
  if (dstRect.isEmpty()) return;

  const int rows            = dstRect.getLy();
  const std::size_t rowBytes = std::size_t(dstRect.getLx()) * m_pixelSize;
  const UCHAR *srcRow       = src.getRawData(dstRect.x0 - offset.x, dstRect.y0 - offset.y);
  UCHAR *dstRow             = getRawData(dstRect.x0, dstRect.y0);
  std::ptrdiff_t srcStep       = std::ptrdiff_t(src.m_wrap) * m_pixelSize;
  const std::ptrdiff_t dstStep = std::ptrdiff_t(m_wrap) * m_pixelSize;

  // Views of one buffer may overlap: then go through a copy of the source.
  const std::uintptr_t s0 = std::uintptr_t(srcRow),
                       s1 = s0 + std::size_t(rows - 1) * srcStep + rowBytes;
  const std::uintptr_t d0 = std::uintptr_t(dstRow),
                       d1 = d0 + std::size_t(rows - 1) * dstStep + rowBytes;
  std::vector<UCHAR> scratch;
  if (s0 < d1 && d0 < s1) {
    scratch.resize(std::size_t(rows) * rowBytes);
    for (int y = 0; y < rows; ++y)
      std::memcpy(scratch.data() + y * rowBytes, srcRow + y * srcStep, rowBytes);
    srcRow = scratch.data();
    srcStep = std::ptrdiff_t(rowBytes);
  }
  for (int y = 0; y < rows; ++y)
    std::memcpy(dstRow + y * dstStep, srcRow + y * srcStep, rowBytes);
}

void TRaster::fillRawData(const UCHAR *pixel) {
  if (!m_buffer || m_lx == 0 || m_ly == 0) return;
  const std::size_t rowBytes = std::size_t(m_lx) * m_pixelSize;
  UCHAR *first = getRawData(0, 0);
  if (m_pixelSize == 1)
    std::memset(first, *pixel, rowBytes);
  else
    for (int x = 0; x < m_lx; ++x) std::memcpy(first + x * m_pixelSize, pixel, m_pixelSize);
  for (int y = 1; y < m_ly; ++y) std::memcpy(getRawData(0, y), first, rowBytes);
}

void TRaster::lock() {
  if (!TBigMemoryManager::instance()->isActive()) return;
  QMutexLocker guard(&m_mutex);
  if (m_parent)
    m_parent->lock();
  else
    ++m_lockCount;
}

void TRaster::unlock() {
  if (!TBigMemoryManager::instance()->isActive()) return;
  QMutexLocker guard(&m_mutex);
  if (m_parent)
    m_parent->unlock();
  else if (m_lockCount > 0)
    --m_lockCount;
}

int TRaster::getLockCount() const {
  QMutexLocker guard(&m_mutex);
  return m_lockCount;
}

void TRaster::releaseFreeBuffers() { BufferPool::instance().releaseAll(); }

std::size_t TRaster::freeBufferBytes() { return BufferPool::instance().heldBytes(); }

std::size_t TRaster::freeBufferCap() { return BufferPool::capBytes(); }

TBigMemoryManager *TBigMemoryManager::instance() {
  static TBigMemoryManager manager;
  return &manager;
}

bool TBigMemoryManager::init(TUINT64 bytes) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (bytes == 0 || m_active.load()) return false;
  m_poolSize = bytes;
  m_active.store(true);
  return true;
}

void TBigMemoryManager::shutdown() {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_active.store(false);
  m_poolSize = 0;
}

TUINT64 TBigMemoryManager::getPoolSize() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_poolSize;
}

void TBigMemoryManager::setRunOutOfContiguousMemoryHandler(RunOutOfMemoryHandler handler) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_handler = std::move(handler);
}

void TBigMemoryManager::notifyRunOutOfContiguousMemory(TUINT64 requestedBytes) {
  RunOutOfMemoryHandler handler;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    handler = m_handler;
  }
  if (handler) handler(requestedBytes);
}
