#include "movieframeloader.h"

#include "tfiletype.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct MovieFrameLoader::Job {
  // Held so that the level outlives its read.
  TXshSimpleLevelP m_level;
  TFrameId m_fid;
  std::mutex m_mutex;
  std::condition_variable m_finished;
  bool m_done = false;
  TImageP m_image;
};

MovieFrameLoader::MovieFrameLoader() : QObject(QCoreApplication::instance()) {
  // A movie's frames come from one decoder anyway: two reads let a second
  // movie go on beside a long decode.
  m_pool.setMaxThreadCount(2);
}

MovieFrameLoader::~MovieFrameLoader() { m_pool.waitForDone(); }

MovieFrameLoader *MovieFrameLoader::instance() {
  // The application's child: it ends, with its reads, before the levels do.
  static MovieFrameLoader *loader = nullptr;
  if (!loader) {
    loader = new MovieFrameLoader;
    QObject::connect(loader, &QObject::destroyed, [] { loader = nullptr; });
  }
  return loader;
}

bool MovieFrameLoader::readsLevel(const TXshSimpleLevel *sl) {
  if (!sl) return false;
  const std::vector<std::string> &movies = TFileType::movieExtensions();
  return std::count(movies.begin(), movies.end(), sl->getPath().getType()) > 0;
}

TImageP MovieFrameLoader::frame(TXshSimpleLevel *sl, const TFrameId &fid) {
  const auto key = std::make_pair(sl, fid);
  std::shared_ptr<Job> job;
  auto it = m_jobs.find(key);
  if (it != m_jobs.end()) {
    // Waited for once already: a paint of many movies waits a moment at most
    // for each frame it newly asks for, never again for one on its way.
    job = it->second;
    std::lock_guard<std::mutex> guard(job->m_mutex);
    if (!job->m_done) return TImageP();
  } else {
    job          = std::make_shared<Job>();
    job->m_level = TXshSimpleLevelP(sl);
    job->m_fid   = fid;
    m_jobs.emplace(key, job);
    m_pool.start(QRunnable::create([this, job] {
      TImageP image = job->m_level->getFrame(job->m_fid, false);
      {
        std::lock_guard<std::mutex> guard(job->m_mutex);
        job->m_image = image;
        job->m_done  = true;
      }
      job->m_finished.notify_all();
      QMetaObject::invokeMethod(
          this,
          [this, job] {
            // The frame now waits in the level's cache, not here.
            auto it = m_jobs.find(std::make_pair(job->m_level.getPointer(), job->m_fid));
            if (it != m_jobs.end() && it->second == job) m_jobs.erase(it);
            emit frameReady();
          },
          Qt::QueuedConnection);
    }));
  }
  std::unique_lock<std::mutex> lock(job->m_mutex);
  if (!job->m_finished.wait_for(lock, std::chrono::milliseconds(WaitMs),
                                [&] { return job->m_done; }))
    return TImageP();
  const TImageP image = job->m_image;
  lock.unlock();
  m_jobs.erase(key);
  return image;
}
