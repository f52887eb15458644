#include "traster.h"

#include "texception.h"

#include <QMutexLocker>

#include <cstdint>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <vector>

namespace {

// Large pictures are asked to sit on huge pages where the system offers them
// on request: a frame's first writes then fault in a few pages instead of
// thousands, which on virtual machines costs more than the writing itself
// and holds back threads that make frames side by side.
void adviseHugePages(UCHAR *buffer, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::size_t huge = std::size_t(2) << 20;
  if (bytes < 2 * huge) return;
  const std::uintptr_t begin = (std::uintptr_t(buffer) + huge - 1) & ~(huge - 1);
  const std::uintptr_t end   = (std::uintptr_t(buffer) + bytes) & ~(huge - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)buffer, (void)bytes;
#endif
}

UCHAR *allocateBuffer(std::size_t bytes) {
  try {
    UCHAR *buffer = new UCHAR[bytes];
    adviseHugePages(buffer, bytes);
    return buffer;
  } catch (const std::bad_alloc &) {
    TBigMemoryManager *manager = TBigMemoryManager::instance();
    if (manager->isActive()) manager->notifyRunOutOfContiguousMemory(bytes);
    throw;
  }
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
  const std::size_t bytes = std::size_t(m_lx) * std::size_t(m_ly) * std::size_t(pixelSize);
  if (bytes > 0) m_buffer = allocateBuffer(bytes);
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
  if (m_bufferOwner) delete[] m_buffer;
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
