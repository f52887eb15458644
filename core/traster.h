#pragma once

// Raster buffers: a rectangle of pixels in one memory buffer, and sub-raster
// views that share it. Row 0 is the bottom row; a new raster's rows follow each
// other without gaps (wrap == width), a view keeps the wrap of the raster it
// was cut from.

#include "tcommon.h"
#include "tgeometry.h"
#include "tpixel.h"
#include "tsmartpointer.h"

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

class TRaster;
typedef TSmartPointerT<TRaster> TRasterP;

class TRaster : public TSmartObject {
  int m_pixelSize;
  int m_lx, m_ly;
  int m_wrap;
  int m_lockCount = 0;
  TRaster *m_parent;
  UCHAR *m_buffer;
  bool m_bufferOwner;
  bool m_pooled   = false;  // the buffer goes back to the big-buffer pool
  bool m_isLinear = false;
  mutable QMutex m_mutex;

public:
  // Allocates a buffer of its own (rows without gaps). Its pixels are not
  // cleared: a big one may be a buffer another raster let go.
  TRaster(int lx, int ly, int pixelSize);
  // Uses the given buffer. A non-null parent is the raster whose buffer this
  // one shares; it is kept alive (one reference) for this raster's whole life.
  // An owned buffer must come from new UCHAR[].
  TRaster(int lx, int ly, int pixelSize, int wrap, UCHAR *buffer, TRaster *parent,
          bool bufferOwner);
  ~TRaster() override;

  virtual TRasterP clone() const = 0;
  virtual TRasterP extract(TRect &rect) = 0;
  virtual TRasterP create() const = 0;
  virtual TRasterP create(int lx, int ly) const = 0;
  virtual TRasterP extract(int x0, int y0, int x1, int y1) = 0;
  // Every pixel to its type's blank value.
  virtual void clear();

  int getPixelSize() const { return m_pixelSize; }
  int getLx() const { return m_lx; }
  int getLy() const { return m_ly; }
  int getWrap() const { return m_wrap; }
  TDimension getSize() const { return TDimension(m_lx, m_ly); }
  TRect getBounds() const { return TRect(0, 0, m_lx - 1, m_ly - 1); }
  bool isEmpty() const { return getSize() == TDimension(); }
  TPointD getCenterD() const { return TPointD(m_lx * 0.5, m_ly * 0.5); }
  UCHAR *getRawData() const { return m_buffer; }
  UCHAR *getRawData(int x, int y) const {
    return m_buffer + (std::ptrdiff_t(y) * m_wrap + x) * m_pixelSize;
  }
  bool isLinear() const { return m_isLinear; }
  void setLinear(bool linear) { m_isLinear = linear; }
  TRaster *getParent() const { return m_parent; }
  bool isBufferOwner() const { return m_bufferOwner; }

  // Copies src's pixels with src's origin at offset, clipped to this raster.
  // The pixel sizes must match (TRopException otherwise).
  void copy(const TRasterP &src, const TPoint &offset = TPoint());
  // Sets every pixel to the getPixelSize() bytes at pixel.
  void fillRawData(const UCHAR *pixel);

  // Pins the buffer while the big-memory manager is active; the count lives
  // on the raster that owns the buffer. Pair every lock with one unlock.
  void lock();
  void unlock();
  int getLockCount() const;

  // Buffers of 2 MB and more that rasters let go are kept for the next
  // rasters of their size, up to freeBufferCap() bytes in all; this gives
  // them back to the system.
  static void releaseFreeBuffers();
  static std::size_t freeBufferBytes();
  static std::size_t freeBufferCap();

protected:
  void copyFrom(const TRaster &src, const TPoint &offset);

private:
  TRaster(const TRaster &)            = delete;
  TRaster &operator=(const TRaster &) = delete;
};

template <class T>
class TRasterPT;

template <class T>
class TRasterT : public TRaster {
public:
  typedef T Pixel;

  TRasterT(int lx, int ly) : TRaster(lx, ly, int(sizeof(T))) {}
  TRasterT(int lx, int ly, int wrap, T *buffer, TRaster *parent, bool bufferOwner)
      : TRaster(lx, ly, int(sizeof(T)), wrap, reinterpret_cast<UCHAR *>(buffer), parent,
                bufferOwner) {}

  TRasterP clone() const override {
    TRasterT<T> *raster = new TRasterT<T>(getLx(), getLy());
    TRasterP result(raster);
    raster->copyFrom(*this, TPoint());
    return result;
  }
  TRasterP extract(TRect &rect) override { return TRasterP(extractView(rect)); }
  TRasterP create() const override { return TRasterP(new TRasterT<T>(getLx(), getLy())); }
  TRasterP create(int lx, int ly) const override { return TRasterP(new TRasterT<T>(lx, ly)); }
  TRasterP extract(int x0, int y0, int x1, int y1) override {
    TRect rect(x0, y0, x1, y1);
    return extract(rect);
  }
  void clear() override { TRaster::clear(); }

  // Row y, counted from the bottom; no bounds test.
  T *pixels(int y = 0) const {
    return reinterpret_cast<T *>(getRawData()) + std::ptrdiff_t(y) * getWrap();
  }

  TRasterPT<T> extractT(TRect &rect);
  TRasterPT<T> extractT(int x0, int y0, int x1, int y1);

  void fill(const T &value) { fillRawData(reinterpret_cast<const UCHAR *>(&value)); }
  // Fills every pixel that lies outside rect.
  void fillOutside(const TRect &rect, const T &value);

private:
  TRasterT<T> *extractView(TRect &rect);
};

// A colour-mapped blank is "no ink, no paint", not the zero word.
template <>
inline void TRasterT<TPixelCM32>::clear() {
  fill(TPixelCM32());
}

template <class T>
TRasterT<T> *TRasterT<T>::extractView(TRect &rect) {
  const int lx = getLx(), ly = getLy();
  if (lx == 0 && ly == 0) return nullptr;
  if (rect.x1 < 0 || rect.x0 > lx - 1 || rect.y1 < 0 || rect.y0 > ly - 1) return nullptr;
  if (lx == 0 || ly == 0 || rect.x1 < rect.x0 || rect.y1 < rect.y0) {
    rect = TRect(0, 0, -1, -1);
    return new TRasterT<T>(0, 0, getWrap(), pixels(0), this, false);
  }
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, lx - 1);
  rect.y1 = std::min(rect.y1, ly - 1);
  return new TRasterT<T>(rect.x1 - rect.x0 + 1, rect.y1 - rect.y0 + 1, getWrap(),
                         pixels(rect.y0) + rect.x0, this, false);
}

template <class T>
void TRasterT<T>::fillOutside(const TRect &rect, const T &value) {
  const TRect inside = getBounds() * rect;
  if (inside.isEmpty()) {
    fill(value);
    return;
  }
  for (int y = 0; y < getLy(); ++y) {
    T *row = pixels(y);
    if (y < inside.y0 || y > inside.y1) {
      std::fill(row, row + getLx(), value);
      continue;
    }
    std::fill(row, row + inside.x0, value);
    std::fill(row + inside.x1 + 1, row + getLx(), value);
  }
}

// A typed raster handle; built from an untyped handle it is empty unless the
// raster really holds pixels of type T.
template <class T>
class TRasterPT : public TSmartPointerT<TRasterT<T>> {
  typedef TSmartPointerT<TRasterT<T>> Base;

public:
  TRasterPT() = default;
  TRasterPT(int lx, int ly) { create(lx, ly); }
  explicit TRasterPT(const TDimension &size) { create(size.lx, size.ly); }
  TRasterPT(TRasterT<T> *raster) : Base(raster) {}
  TRasterPT(const TRasterP &src) {
    if (TRaster *raster = src.getPointer()) {
      this->m_pointer = dynamic_cast<TRasterT<T> *>(raster);
      if (this->m_pointer) this->m_pointer->addRef();
    }
  }
  // Over a caller's buffer; an owned buffer must come from new UCHAR[].
  TRasterPT(int lx, int ly, int wrap, T *buffer, bool bufferOwner)
      : Base(new TRasterT<T>(lx, ly, wrap, buffer, nullptr, bufferOwner)) {}

  // The new raster is built before the old one is released, so a failed
  // allocation leaves the handle as it was.
  void create(int lx, int ly) {
    TRasterPT<T> raster(new TRasterT<T>(lx, ly));
    *this = raster;
  }
  void create(const TDimension &size) { create(size.lx, size.ly); }

  // Gives this handle a buffer nobody else sees: a clone when the raster is
  // held elsewhere too, or when it is a view into another raster's buffer.
  void detach() {
    TRasterT<T> *raster = this->m_pointer;
    if (!raster) return;
    if (raster->getRefCount() <= 1 && !raster->getParent()) return;
    *this = TRasterPT<T>(raster->clone());
  }

  operator TRasterP() const { return TRasterP(this->m_pointer); }
};

template <class T>
TRasterPT<T> TRasterT<T>::extractT(TRect &rect) {
  return TRasterPT<T>(extractView(rect));
}

template <class T>
TRasterPT<T> TRasterT<T>::extractT(int x0, int y0, int x1, int y1) {
  TRect rect(x0, y0, x1, y1);
  return extractT(rect);
}

typedef TRasterT<TPixel32> TRaster32;
typedef TRasterT<TPixelCM32> TRasterCM32;
typedef TRasterT<TPixelGR8> TRasterGR8;
typedef TRasterT<TPixelGR16> TRasterGR16;
typedef TRasterT<TPixel64> TRaster64;

typedef TRasterPT<TPixel32> TRaster32P;
typedef TRasterPT<TPixelCM32> TRasterCM32P;
typedef TRasterPT<TPixelGR8> TRasterGR8P;
typedef TRasterPT<TPixelGR16> TRasterGR16P;
typedef TRasterPT<TPixel64> TRaster64P;

// The optional raster memory pool. Switched on once at start-up; while it is
// active, rasters count their locks so that a locked buffer stays in place.
class TBigMemoryManager {
public:
  typedef std::function<void(TUINT64 requestedBytes)> RunOutOfMemoryHandler;

  static TBigMemoryManager *instance();

  // Reserves a pool of the given size. False when the size is 0 or a pool is
  // already in place.
  bool init(TUINT64 bytes);
  // Gives the pool up; rasters stop counting locks.
  void shutdown();
  bool isActive() const { return m_active.load(); }
  TUINT64 getPoolSize() const;

  // Called with the requested size when a raster buffer cannot be allocated
  // while the pool is active.
  void setRunOutOfContiguousMemoryHandler(RunOutOfMemoryHandler handler);
  void notifyRunOutOfContiguousMemory(TUINT64 requestedBytes);

private:
  TBigMemoryManager() = default;
  TBigMemoryManager(const TBigMemoryManager &)            = delete;
  TBigMemoryManager &operator=(const TBigMemoryManager &) = delete;

  std::atomic<bool> m_active{false};
  mutable std::mutex m_mutex;
  TUINT64 m_poolSize = 0;
  RunOutOfMemoryHandler m_handler;
};
