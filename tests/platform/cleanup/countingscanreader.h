#pragma once

// Counts how often each frame of the "png" scans is decoded. Header-only.

#include "rasterlevelreader.h"
#include "tiio.h"
#include "tlevelio.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

// The pictures of one extension read through the registry as before, each
// frame's decoding counted, while an instance lives.
class CountingScanReader final : public TLevelReader {
  struct Counter {
    QMutex mutex;
    std::map<TFrameId, int> loads;
  };
  static Counter &counter() {
    static Counter c;
    return c;
  }

  class FrameReader final : public TImageReader {
    TSmartPointerT<TImageReader> m_reader;
    TFrameId m_fid;

  public:
    FrameReader(const TSmartPointerT<TImageReader> &reader, const TFrameId &fid)
        : TImageReader(reader->getFilePath()), m_reader(reader), m_fid(fid) {}
    TImageP load() override {
      {
        QMutexLocker lock(&counter().mutex);
        ++counter().loads[m_fid];
      }
      return m_reader->load();
    }
  };

  TLevelReaderP m_reader;

public:
  explicit CountingScanReader(const TFilePath &path)
      : TLevelReader(path), m_reader(new RasterLevelReader(path)) {}
  TLevelP loadInfo() override { return m_reader->loadInfo(); }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    TSmartPointerT<TImageReader> reader = m_reader->getFrameReader(fid);
    return reader ? TSmartPointerT<TImageReader>(new FrameReader(reader, fid)) : reader;
  }

  // Counts the decodings of "png" pictures from here to the scope's end.
  struct Scope {
    Scope() {
      counter().loads.clear();
      Tiio::defineLevelReader("png",
                              [](const TFilePath &path) { return new CountingScanReader(path); });
    }
    ~Scope() {
      Tiio::defineLevelReader("png",
                              [](const TFilePath &path) { return new RasterLevelReader(path); });
    }
    // Counts from zero again.
    void restart() {
      QMutexLocker lock(&counter().mutex);
      counter().loads.clear();
    }
    std::map<TFrameId, int> loads() const {
      QMutexLocker lock(&counter().mutex);
      return counter().loads;
    }
  };
};
