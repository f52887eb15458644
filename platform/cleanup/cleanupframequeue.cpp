#include "cleanupframequeue.h"

#include "tcleanupper.h"

#include "tcores.h"
#include "tlevelio.h"

#include <QtConcurrent>

CleanupFrameQueue::CleanupFrameQueue(int maxThreads)
    : m_cancelled(std::make_shared<std::atomic<bool>>(false)) {
  m_pool.setMaxThreadCount(maxThreads > 0 ? maxThreads : TCores::usableCount());
}

CleanupFrameQueue::~CleanupFrameQueue() {
  cancel();
  m_pool.waitForDone();
}

void CleanupFrameQueue::start(const CleanupParameters &params, const TPointD &sourceDpi,
                              bool copies, const TFilePath &wbnFile) {
  cancel();
  m_copies  = copies;
  m_wbnFile = copies ? wbnFile : TFilePath();
  auto copy = std::make_shared<CleanupParameters>();
  copy->assign(&params, true);
  m_params    = copy;
  m_sourceDpi = sourceDpi;
}

void CleanupFrameQueue::enqueue(const TFrameId &fid, const TRasterImageP &scan) {
  enqueue(fid, [scan]() { return scan; });
}

void CleanupFrameQueue::enqueue(const TFrameId &fid, std::function<TRasterImageP()> load) {
  if (!m_params) return;
  std::shared_ptr<const CleanupParameters> params = m_params;
  std::shared_ptr<std::atomic<bool>> cancelled    = m_cancelled;
  const TPointD dpi                               = m_sourceDpi;
  const bool copies                               = m_copies;
  const TFilePath wbnFile                         = m_wbnFile;
  m_jobs.push_back(
      {fid, QtConcurrent::run(&m_pool, [params, cancelled, dpi, load, copies, wbnFile, fid]() {
         if (*cancelled) return CleanedFrame();
         CleanedFrame result = clean(*params, dpi, load ? load() : TRasterImageP());
         if (!copies || !result.m_image || *cancelled) return result;
         if (wbnFile.isEmpty()) {
           result.m_copy = TImageP(result.m_image->cloneImage());
           return result;
         }
         // A few hundred KB where a copy would take the frame's size, and
         // the file then needs no encoding of its own.
         try {
           result.m_encoded = WbnIo::encode(wbnFile, fid, result.m_image);
         } catch (...) {
           result.m_encodeError = std::current_exception();
         }
         return result;
       })});
}

TRasterImageP CleanupFrameQueue::readScan(const TFilePath &path, const TFrameId &fid) {
  try {
    TLevelReaderP reader(path);
    if (!reader) return TRasterImageP();
    reader->loadInfo();
    const TSmartPointerT<TImageReader> frame = reader->getFrameReader(fid);
    return frame ? TRasterImageP(frame->load()) : TRasterImageP();
  } catch (...) {
    // A scan that cannot be read is a frame with nothing to clean.
    return TRasterImageP();
  }
}

void CleanupFrameQueue::cancel() {
  // Jobs already handed to threads keep their own copies of what they read.
  *m_cancelled = true;
  m_cancelled  = std::make_shared<std::atomic<bool>>(false);
  m_jobs.clear();
}

CleanedFrame CleanupFrameQueue::clean(const CleanupParameters &params, const TPointD &sourceDpi,
                                      const TRasterImageP &scan) {
  CleanedFrame result;
  std::unique_ptr<CleanupPreprocessedImage> pre(
      TCleanupper::preprocess(params, sourceDpi, scan, nullptr));
  if (!pre) return result;
  result.m_autocentered = pre->m_autocentered;
  if (params.m_lineProcessingMode != CleanupParameters::lpNone) {
    result.m_image = TCleanupper::finalize(params, pre.get());
    return result;
  }
  result.m_image = TCleanupper::resampledImage(*pre);
  return result;
}
