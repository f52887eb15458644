#pragma once

// The pixel work of a cleanup run on a pool of threads: frames are queued in
// the order they will be written and their results taken in that order, so
// the output does not depend on how many threads did the work.

#include "cleanupparameters.h"

#include "tgeometry.h"
#include "timage.h"
#include "tfilepath.h"
#include "wbnio.h"

#include <QFuture>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

struct CleanedFrame {
  // A Kravo raster image, or with lpNone the resampled 32-bit image; empty
  // when the engine had nothing to work on.
  TImageP m_image;
  // Whether the pegs were found (meaningful with autocentring on).
  bool m_autocentered = false;
  // With copies asked for at start: a second image equal to m_image that
  // only the taker holds, so that a file can be written from it while
  // m_image is shown and edited.
  TImageP m_copy;
  // With a wbn level's file given at start instead: m_image encoded for it
  // as it was cleaned, or in m_encodeError why it could not be.
  std::optional<WbnIo::EncodedFrame> m_encoded;
  std::exception_ptr m_encodeError;
};

class CleanupFrameQueue {
public:
  explicit CleanupFrameQueue(int maxThreads = 0);
  // Cancels what is queued and waits for the frames being cleaned.
  ~CleanupFrameQueue();

  QThreadPool *pool() { return &m_pool; }

  // Drops what is queued; frames queued from now on are cleaned with a copy
  // of params (its palette cloned) and sourceDpi for scans without one, and
  // with copies each brings its m_copy, made on the frame's thread; with a
  // wbnFile too, each brings m_encoded for that file instead of a copy,
  // encoded on the frame's thread.
  void start(const CleanupParameters &params, const TPointD &sourceDpi, bool copies = false,
             const TFilePath &wbnFile = TFilePath());
  void enqueue(const TFrameId &fid, const TRasterImageP &scan);
  // The same with the scan had by load on the frame's thread (read from its
  // file there), so that the thread that queues decodes nothing.
  void enqueue(const TFrameId &fid, std::function<TRasterImageP()> load);
  // Reads frame fid of the level file path with a reader of its own; null
  // when it cannot be read or is no raster. Any thread.
  static TRasterImageP readScan(const TFilePath &path, const TFrameId &fid);
  bool isEmpty() const { return m_jobs.empty(); }
  int size() const { return int(m_jobs.size()); }
  TFrameId frontFid() const { return m_jobs.front().fid; }
  QFuture<CleanedFrame> front() const { return m_jobs.front().future; }
  void pop() { m_jobs.pop_front(); }
  // Forgets every queued frame; those not begun return at once.
  void cancel();

  // The work of one frame, the same on any thread.
  static CleanedFrame clean(const CleanupParameters &params, const TPointD &sourceDpi,
                            const TRasterImageP &scan);

private:
  struct Job {
    TFrameId fid;
    QFuture<CleanedFrame> future;
  };
  QThreadPool m_pool;
  std::shared_ptr<const CleanupParameters> m_params;
  TPointD m_sourceDpi;
  bool m_copies = false;
  TFilePath m_wbnFile;
  std::shared_ptr<std::atomic<bool>> m_cancelled;
  std::deque<Job> m_jobs;
};
