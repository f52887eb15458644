#include "movierenderer.h"

#include "boardpainter.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "moviewriter.h"
#include "rasterconvert.h"
#include "rasterimagewriter.h"
#include "replacingfile.h"
#include "scenefx.h"
#include "texception.h"
#include "timagecache.h"
#include "tiio.h"
#include "tlevelio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trenderer.h"
#include "trendersettings.h"
#include "tsoundtrack.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"
#include "txsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where renders note what they are replacing; empty: nothing is noted.
std::mutex movieRendererJournalMutex;
TFilePath movieRendererJournal;

TFilePath journalFolder() {
  std::lock_guard<std::mutex> lock(movieRendererJournalMutex);
  return movieRendererJournal;
}

const char *const noteSuffix = ".render";

QString randomToken() {
  return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

// A render's note in the journal folder while it runs: the level whose save
// moves the pictures in. Its lock tells a starting program that the render
// is still alive; a note left unlocked is a render that was killed.
class RenderNote {
  int m_fd = -1;
  QString m_path;

public:
  RenderNote(const TFilePath &folder, const QString &token, const TFilePath &level) {
    if (folder.isEmpty()) return;
    if (!QDir().mkpath(folder.getQString()))
      throw TSystemException(folder, std::wstring(L"The folder cannot be created"));
    const QString base = folder.getQString() + "/" + token;
    const QByteArray fresh = QFile::encodeName(base + ".new");
    // Locked before it gets its name, so that no start takes it for a dead render's.
    m_fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) throw TSystemException(folder, errno);
    int err = ::flock(m_fd, LOCK_EX) == 0 ? 0 : errno;
    const QByteArray text = level.getQString().toUtf8();
    if (err == 0 && ::write(m_fd, text.constData(), size_t(text.size())) != ssize_t(text.size()))
      err = errno ? errno : EIO;
    if (err == 0 && ::fsync(m_fd) != 0) err = errno;
    m_path = base + noteSuffix;
    if (err == 0 && ::rename(fresh.constData(), QFile::encodeName(m_path).constData()) != 0)
      err = errno;
    if (err == 0) {
      const int dir = ::open(QFile::encodeName(folder.getQString()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0 || ::fsync(dir) != 0) err = errno;
      if (dir >= 0) ::close(dir);
    }
    if (err != 0) {
      ::unlink(fresh.constData());
      ::unlink(QFile::encodeName(m_path).constData());
      ::close(m_fd);
      m_fd = -1;
      throw TSystemException(folder, err);
    }
  }
  ~RenderNote() {
    if (m_fd < 0) return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
  }
  RenderNote(const RenderNote &)            = delete;
  RenderNote &operator=(const RenderNote &) = delete;
};

// The pictures of a sequence are moved in by the save of a level of their
// own, named after the render, which has no frames in the folder: it puts
// in the pictures as one set, a killed render's at the next start, and
// removes none of the folder's other pictures (a range render's neighbours).
TFilePath renderLevelPath(const TFilePath &path, const QString &token) {
  return path.withName(path.getWideName() + L"-render-" + token.toStdWString());
}

// Gives the staged pictures the mode of those they replace. Every place is
// checked first, so that a picture that cannot be replaced stops the render
// before anything changed.
void prepareStagedPictures(const TFilePath &staging, const TFilePath &folder) {
  QStringList names = QDir(staging.getQString()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString &n) { return n.endsWith(QLatin1String(".tmp")); }),
              names.end());
  for (const QString &name : names) {
    const QFileInfo target(folder.getQString() + "/" + name);
    if (target.exists() && (!target.isFile() || target.isSymLink()))
      throw TSystemException(TFilePath(target.filePath()),
                             std::wstring(L"The picture is in the way of something that is no "
                                          L"file and was not replaced"));
  }
  for (const QString &name : names) {
    const TFilePath target = folder + TFilePath(name);
    if (::chmod(QFile::encodeName(staging.getQString() + "/" + name).constData(),
                mode_t(TSystem::replacementFileMode(target))) != 0)
      throw TSystemException(target, errno);
  }
}

// Rows given as doubles are written under the number of their whole row.
int movieRendererRowNumber(double row) { return int(std::floor(row + 1e-9)); }

TRasterP movieRendererSixteenBit(const TRasterP &source) {
  TRaster32P in(source);
  if (!in) return source;
  TRaster64P out(in->getLx(), in->getLy());
  for (int y = 0; y < in->getLy(); ++y) {
    const TPixel32 *s = in->pixels(y);
    TPixel64 *d       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) d[x] = toPixel64(s[x]);
  }
  return out;
}

std::atomic<int> movieRendererSoundCounter{0};

}  // namespace

class MovieRenderer::Imp final : public TRenderPort {
public:
  // One scene frame of the output; its fxs are built when its turn comes.
  struct Entry {
    double m_row = 0;
    TFxPair m_fxs;
    bool m_built = false;
    TFxP m_root;  // where a frame still to build ends; null: the output
  };
  // A raster on its way to the writer thread.
  struct Job {
    int m_index = 0;
    TFrameId m_fid;
    TRasterP m_raster;
  };

  MovieRenderer *q;
  KravoScene *m_scene;
  TFilePath m_path;
  int m_threadCount;
  TRenderSettings m_settings;
  TOutputProperties m_output;
  bool m_sound = false;
  std::vector<Entry> m_entries;
  std::vector<Listener *> m_listeners;

  // Run state, GUI thread only.
  bool m_running = false, m_stopping = false;
  int m_boardCount = 0;
  TRasterP m_boardRaster;
  TRectD m_cameraBox;
  int m_shrink = 1;
  int m_nextToSubmit = 0, m_nextToHandOver = 0, m_written = 0;
  std::map<int, TRasterP> m_ready;
  std::map<unsigned long, int> m_renderIds;
  TFilePath m_wavPath;
  // The movie's length in samples of the WAV: its sound ends with its pictures.
  qint64 m_wavSamples = -1;
  // Bumped by every start and stop: notifications of an older run are ignored.
  unsigned m_generation = 0;

  // The writer thread and what it shares with the GUI thread.
  QThread *m_writerThread = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_noMoreJobs = false, m_abort = false;
  // Set by the writer once the output is in place.
  std::atomic<bool> m_placed{false};
  std::unique_ptr<TPropertyGroup> m_defaultProperties;
  TPropertyGroup *m_properties = nullptr;
  bool m_isMovie               = false;
  bool m_sixteenBit            = false;
  double m_frameRate           = 24;

  // The pictures the frames read for themselves, let go as they are done with them.
  ScenePictureReads m_reads;

  // Declared last: dies first, so its workers never see a dead port.
  std::unique_ptr<TRenderer> m_renderer;

  Imp(MovieRenderer *owner, KravoScene *scene, const TFilePath &path, int threadCount)
      : q(owner), m_scene(scene), m_path(path), m_threadCount(std::max(1, threadCount)) {}

  ~Imp() override { stopEverything(); }

  int totalCount() const { return m_boardCount + int(m_entries.size()); }
  int window() const {
    const int byThreads = MovieRenderer::framesInFlight(m_threadCount);
    // A frame in flight holds about two camera-sized pictures (its drawings
    // and its result) beside the image cache, whose budget it shares.
    const double frameBytes = 8.0 * m_cameraBox.getLx() * m_cameraBox.getLy();
    if (frameBytes < 1) return byThreads;
    const double byBudget = double(TImageCache::instance()->getBudget()) / frameBytes;
    return std::max(2, int(std::min(double(byThreads), byBudget)));
  }
  double rowOf(int index) const {
    return index < m_boardCount ? -1 : m_entries[index - m_boardCount].m_row;
  }

  bool hasListener(Listener *l) const {
    return std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end();
  }

  // Pictures of a sequence are numbered by row (row 0 is frame 1); an active
  // board takes the first numbers and moves the rows after it. A movie
  // numbers its frames in order.
  TFrameId frameIdOf(int index) const {
    int number = index + 1;
    if (!m_isMovie) {
      const int firstRow =
          m_entries.empty() ? 0 : movieRendererRowNumber(m_entries.front().m_row);
      number = index < m_boardCount ? firstRow + index + 1
                                    : movieRendererRowNumber(rowOf(index)) + 1 + m_boardCount;
    }
    const TFrameId &format = m_output.formatTemplateFId();
    return TFrameId(number, 0, format.getZeroPadding(), format.getStartSeqInd());
  }

  // TRenderPort, on the GUI thread.
  void onRenderRasterCompleted(const RenderData &data) override {
    auto it = m_renderIds.find(data.m_renderId);
    if (it == m_renderIds.end()) return;
    const int index = it->second;
    m_renderIds.erase(it);
    m_reads.frameDone(index);
    if (!data.m_rasA) {
      fail(index, QObject::tr("The frame could not be rendered."));
      return;
    }
    m_ready[index] = data.m_rasA;
    handOver();
  }

  void onRenderFailure(const RenderData &data, TException &e) override {
    auto it = m_renderIds.find(data.m_renderId);
    if (it == m_renderIds.end()) return;
    fail(it->second, QString::fromStdWString(e.getMessage()));
  }

  TRasterP blankFrame() const {
    TRaster32P ras(int(std::lround(m_cameraBox.getLx())), int(std::lround(m_cameraBox.getLy())));
    ras->clear();
    return ras;
  }

  // Builds (on this thread, which owns the scene) and queues output frame i.
  bool submit(int index) {
    if (index < m_boardCount) {
      m_ready[index] = m_boardRaster;
      return true;
    }
    Entry &entry = m_entries[index - m_boardCount];
    TXsheet *xsh = m_scene->getXsheet();
    try {
      if (!entry.m_built) {
        entry.m_fxs =
            TFxPair(entry.m_root ? buildSceneFx(m_scene, xsh, entry.m_row, entry.m_root, m_shrink,
                                                false, &m_reads, index)
                                 : buildSceneFx(m_scene, xsh, entry.m_row, m_shrink, false,
                                                &m_reads, index),
                    {});
        entry.m_built = true;
      }
      // The fxs are needed once: the renderer holds them from here on.
      TFxP fx = entry.m_fxs.m_frameA;
      entry.m_fxs = TFxPair();
      if (!fx) {
        m_reads.frameDone(index);
        m_ready[index] = blankFrame();
        return true;
      }
      TRenderSettings info = m_settings;
      info.m_affine        = getCameraRenderAffine(xsh, entry.m_row, m_shrink);
      info.m_cameraBox     = m_cameraBox;
      info.m_shrinkX = info.m_shrinkY = m_shrink;
      const unsigned long id =
          m_renderer->startRendering({TRenderer::RenderData(entry.m_row, info, fx)});
      m_renderIds[id] = index;
    } catch (const TException &e) {
      fail(index, QString::fromStdWString(e.getMessage()));
      return false;
    } catch (const std::exception &e) {
      fail(index, QString::fromLocal8Bit(e.what()));
      return false;
    }
    return true;
  }

  void submitMore() {
    while (m_running && !m_stopping && m_nextToSubmit < totalCount() &&
           m_nextToSubmit - m_written < window()) {
      if (!submit(m_nextToSubmit++)) return;
    }
    handOver();
  }

  // Gives the writer the finished frames that are next in order.
  void handOver() {
    if (!m_running || m_stopping) return;
    std::vector<Job> jobs;
    for (auto it = m_ready.find(m_nextToHandOver); it != m_ready.end();
         it = m_ready.find(m_nextToHandOver)) {
      jobs.push_back({m_nextToHandOver, frameIdOf(m_nextToHandOver), it->second});
      m_ready.erase(it);
      ++m_nextToHandOver;
    }
    const bool last = m_nextToHandOver == totalCount();
    if (jobs.empty() && !last) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (Job &job : jobs) m_jobs.push_back(std::move(job));
      if (last) m_noMoreJobs = true;
    }
    m_wake.notify_all();
  }

  // On the GUI thread, from the writer's reports.
  void frameWritten(unsigned generation, int index) {
    if (generation != m_generation || !m_running || m_stopping) return;
    ++m_written;
    const int row = index < m_boardCount ? -1 : movieRendererRowNumber(rowOf(index));
    const std::vector<Listener *> listeners = m_listeners;
    bool goOn = true;
    for (Listener *l : listeners)
      if (hasListener(l) && !l->onFrameCompleted(row)) goOn = false;
    if (generation != m_generation || !m_running || m_stopping) return;
    if (!goOn) {
      stop(false, QString());
      return;
    }
    submitMore();
  }

  void fail(int index, const QString &error) {
    if (!m_running || m_stopping) return;
    const int row = index < m_boardCount ? -1 : movieRendererRowNumber(rowOf(index));
    const QString reason =
        error.isEmpty() ? QObject::tr("The frame %1 could not be written.").arg(row + 1) : error;
    const std::vector<Listener *> listeners = m_listeners;
    for (Listener *l : listeners)
      if (hasListener(l)) l->onFrameFailed(row, reason);
    stop(false, reason);
  }

  // Ends the run: stops the workers and the writer (whose dropped movie
  // takes its temporary file with it), then tells the listeners from the
  // event loop, so that they may drop the renderer there.
  void stop(bool ok, QString error) {
    if (!m_running || m_stopping) return;
    m_stopping = true;
    stopEverything();
    // A cancel that came while the output was put in place, or after, is
    // too late: the render is done.
    if (m_placed) {
      ok    = true;
      error = QString();
    }
    const unsigned generation = ++m_generation;
    QMetaObject::invokeMethod(
        q, [this, generation, ok, error] { finished(generation, ok, error); },
        Qt::QueuedConnection);
  }

  void stopEverything() {
    if (m_renderer) m_renderer->stopRendering(true);
    m_reads.clear();
    m_renderIds.clear();
    m_ready.clear();
    joinWriter(true);
    removeWav();
  }

  void joinWriter(bool abort) {
    if (!m_writerThread) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (abort) m_abort = true;
    }
    m_wake.notify_all();
    m_writerThread->wait();
    delete m_writerThread;
    m_writerThread = nullptr;
    m_jobs.clear();
  }

  void removeWav() {
    if (m_wavPath.isEmpty()) return;
    QFile::remove(m_wavPath.getQString());
    m_wavPath = TFilePath();
  }

  // Reported by the writer once every frame is in place, or by stop.
  void finished(unsigned generation, bool ok, const QString &error) {
    if (generation != m_generation || !m_running) return;
    if (!m_stopping) {
      if (!ok) {
        // The writer failed at the end (closing the movie).
        m_stopping = true;
        stopEverything();
      } else {
        joinWriter(false);
        removeWav();
      }
    }
    m_running  = false;
    m_stopping = false;
    m_renderer.reset();
    m_reads.clear();
    // The frames' memory, kept by the heaps for reuse while rendering.
    TSystem::releaseFreedMemory();
    const std::vector<Listener *> listeners = m_listeners;
    const TFilePath path                    = m_path;
    // Listeners may delete the renderer here: nothing is touched after them.
    for (Listener *l : listeners)
      if (hasListener(l)) l->onSequenceCompleted(path, ok, error);
  }

  // A picture made into its file's bytes, off the writer thread.
  struct Encoding {
    Job m_job;
    TSmartPointerT<TImageWriter> m_writer;
    QByteArray m_bytes;
    QString m_error;
    bool m_encoded = false;
    bool m_done    = false;  // under m_mutex once queued
    // The writers of the common picture formats can encode apart.
    RasterImageWriter *picture() const {
      return dynamic_cast<RasterImageWriter *>(m_writer.getPointer());
    }
  };

  TRasterP frameRaster(const TRasterP &raster) const {
    return m_sixteenBit ? movieRendererSixteenBit(raster) : raster;
  }

  // On an encoding thread.
  void encode(Encoding &encoding) {
    QByteArray bytes;
    QString error;
    try {
      bytes = encoding.picture()->encode(TRasterImageP(frameRaster(encoding.m_job.m_raster)));
    } catch (const TException &e) {
      error = QString::fromStdWString(e.getMessage());
    } catch (const std::exception &e) {
      error = QString::fromLocal8Bit(e.what());
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      encoding.m_bytes   = std::move(bytes);
      encoding.m_error   = error;
      encoding.m_encoded = true;
      encoding.m_done    = true;
      encoding.m_job.m_raster = TRasterP();
    }
    m_wake.notify_all();
  }

  // The writer thread: makes the format's writer, writes the frames in the
  // order they come, and closes a movie at the end.
  void writerLoop(unsigned generation) {
    auto post = [this](std::function<void()> call) {
      QMetaObject::invokeMethod(q, std::move(call), Qt::QueuedConnection);
    };
    // A sequence is written into a folder beside its place and moved there
    // as one set once every picture is: a cancelled or failed render, whose
    // staging folder goes with it, leaves the earlier pictures as they were,
    // and so does a killed one once the next start has read its note.
    std::unique_ptr<RenderNote> note;
    std::unique_ptr<ReplacingLevel> files;
    TFilePath staging;
    TLevelWriterP writer;
    MovieLevelWriter *movie = nullptr;
    try {
      if (m_isMovie) {
        movie = new MovieLevelWriter(m_path, m_properties);
        writer = TLevelWriterP(movie);
        if (!m_wavPath.isEmpty()) movie->setAudioFile(m_wavPath.getQString(), m_wavSamples);
      } else {
        const QString token   = randomToken();
        const TFilePath level = renderLevelPath(m_path, token);
        try {
          note.reset(new RenderNote(journalFolder(), token, level));
        } catch (const TException &e) {
          // The render goes on: only a kill would then leave its staging folder behind.
          qWarning("The render cannot be noted: %s",
                   qPrintable(QString::fromStdWString(e.getMessage())));
        }
        files.reset(new ReplacingLevel(level));
        staging = files->stagedPath(m_path.withFrame(TFrameId(1))).getParentDir();
        writer  = TLevelWriterP(staging + m_path.withoutParentDir(), m_properties);
      }
      if (!writer)
        throw TException(QObject::tr("There is no writer for the format \"%1\".")
                             .arg(QString::fromStdString(m_path.getType()))
                             .toStdWString());
      writer->setFrameRate(m_frameRate);
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      post([this, generation, message] { finished(generation, false, message); });
      return;
    }

    // Pictures are encoded on up to m_threadCount threads at once; this one
    // only writes the finished files, in order. A movie, or a render on one
    // thread, encodes here.
    const int encoders = m_isMovie || m_threadCount < 2 ? 0 : m_threadCount;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, encoders));
    std::deque<std::shared_ptr<Encoding>> queued;
    for (;;) {
      std::shared_ptr<Encoding> next;
      Job job;
      bool haveJob = false;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] {
          return m_abort || (!queued.empty() && queued.front()->m_done) ||
                 (!m_jobs.empty() && int(queued.size()) < 2 * std::max(1, encoders)) ||
                 (m_jobs.empty() && m_noMoreJobs && queued.empty());
        });
        if (m_abort) return;  // the writer goes, and a movie's temporary file with it
        if (!queued.empty() && queued.front()->m_done) {
          next = queued.front();
          queued.pop_front();
        } else if (!m_jobs.empty() && int(queued.size()) < 2 * std::max(1, encoders)) {
          job = std::move(m_jobs.front());
          m_jobs.pop_front();
          haveJob = true;
        } else
          break;
      }
      if (haveJob) {
        auto encoding   = std::make_shared<Encoding>();
        encoding->m_job = std::move(job);
        try {
          // Each picture goes where the level's save expects it.
          if (files &&
              files->stagedPath(m_path.withFrame(encoding->m_job.m_fid)).getParentDir() != staging)
            throw TException(L"The pictures cannot be written aside.");
          encoding->m_writer = writer->getFrameWriter(encoding->m_job.m_fid);
        } catch (const TException &e) {
          encoding->m_error = QString::fromStdWString(e.getMessage());
        } catch (const std::exception &e) {
          encoding->m_error = QString::fromLocal8Bit(e.what());
        }
        if (!encoding->m_writer && encoding->m_error.isEmpty())
          encoding->m_error = QObject::tr("The frame %1 cannot be written in this format.")
                                  .arg(encoding->m_job.m_fid.getNumber());
        if (encoders > 0 && encoding->picture()) {
          queued.push_back(encoding);
          pool.start([this, encoding] { encode(*encoding); });
        } else {
          encoding->m_done = true;
          queued.push_back(encoding);
        }
        continue;
      }
      QString error = next->m_error;
      if (error.isEmpty()) {
        try {
          if (next->m_encoded)
            next->picture()->writeEncoded(next->m_bytes);
          else
            next->m_writer->save(TRasterImageP(frameRaster(next->m_job.m_raster)));
        } catch (const TException &e) {
          error = QString::fromStdWString(e.getMessage());
        } catch (const std::exception &e) {
          error = QString::fromLocal8Bit(e.what());
        }
      }
      const int index = next->m_job.m_index;
      next.reset();
      if (!error.isEmpty()) {
        post([this, generation, index, error] {
          if (generation == m_generation) fail(index, error);
        });
        // Wait to be stopped: nothing after a failed frame is written.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_abort; });
        return;
      }
      post([this, generation, index] { frameWritten(generation, index); });
    }

    QString error;
    try {
      if (movie) movie->close();
    } catch (const TException &e) {
      error = QString::fromStdWString(e.getMessage());
      if (error.isEmpty()) error = movie->errorString();
    }
    writer = TLevelWriterP();
    if (files && error.isEmpty()) {
      try {
        prepareStagedPictures(staging, m_path.getParentDir());
        files->commit();
      } catch (const TException &e) {
        error = QString::fromStdWString(e.getMessage());
      }
    }
    const bool ok = error.isEmpty();
    // From here a cancel changes nothing: the output is in place.
    if (ok) m_placed = true;
    post([this, generation, ok, error] { finished(generation, ok, error); });
  }

  // The scene's sound over the rendered rows, after silence for the board,
  // as a WAV in the cache's "ffmpeg" folder.
  void writeSound() {
    if (!m_sound || !m_isMovie || m_entries.empty()) return;
    TXsheet *xsh = m_scene->getXsheet();
    int r0 = movieRendererRowNumber(m_entries.front().m_row), r1 = r0;
    for (const Entry &e : m_entries) {
      r0 = std::min(r0, movieRendererRowNumber(e.m_row));
      r1 = std::max(r1, movieRendererRowNumber(e.m_row));
    }
    TXsheet::SoundProperties props;
    props.m_fromFrame = r0;
    props.m_toFrame   = r1;
    TSoundTrackP track = xsh->makeSound(&props);
    if (!track) return;
    if (m_boardCount > 0) {
      const TINT32 lead =
          TINT32(std::lround(m_boardCount / m_frameRate * double(track->getSampleRate())));
      TSoundTrackP padded =
          TSoundTrack::create(track->getFormat(), lead + track->getSampleCount());
      padded->copy(track, lead);
      track = padded;
    }
    TFilePath folder = KravoFolder::getCacheRootFolder();
    if (folder.isEmpty()) folder = TFilePath(QDir::tempPath());
    folder = folder + "ffmpeg";
    TSystem::mkDir(folder);
    const TFilePath wav =
        folder + TFilePath(QString("render-%1-%2.wav")
                               .arg(QCoreApplication::applicationPid())
                               .arg(++movieRendererSoundCounter));
    TSoundTrackWriter::save(wav, track);
    m_wavPath    = wav;
    m_wavSamples = qint64(std::ceil(totalCount() * double(track->getSampleRate()) / m_frameRate - 1e-6));
  }

  void start() {
    if (m_running) return;
    ++m_generation;
    m_running = true;
    m_stopping = false;
    m_nextToSubmit = m_nextToHandOver = m_written = 0;
    m_jobs.clear();
    m_noMoreJobs = m_abort = false;
    m_placed     = false;

    TXsheet *xsh   = m_scene->getXsheet();
    m_shrink       = std::max(1, m_settings.m_shrinkX);
    m_cameraBox    = getCameraRenderBox(xsh, m_shrink);
    m_frameRate    = m_output.getFrameRate();
    m_isMovie      = MovieLevelWriter::isMovieExtension(m_path.getType());
    m_sixteenBit   = m_settings.m_bpp == 64;
    const std::string ext = m_path.getType();
    m_properties          = m_output.getFileFormatProperties(ext);
    if (!m_properties || m_properties->getPropertyCount() == 0) {
      m_defaultProperties.reset(Tiio::makeWriterProperties(ext));
      if (m_defaultProperties) m_properties = m_defaultProperties.get();
    }

    const BoardSettings *board = m_output.getBoardSettings();
    m_boardCount               = board->m_active ? std::max(0, board->m_duration) : 0;
    m_boardRaster              = TRasterP();
    if (m_boardCount > 0) {
      const QSize size(int(std::lround(m_cameraBox.getLx())), int(std::lround(m_cameraBox.getLy())));
      const BoardContext context =
          BoardContext::fromScene(m_scene, m_path, int(m_entries.size()));
      m_boardRaster = RasterConvert::toRaster32(paintBoard(*board, size, context));
    }

    m_renderer.reset(new TRenderer(m_threadCount));
    m_renderer->addPort(this);
    m_reads.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (!m_entries[i].m_built)
        m_reads.countUses(xsh, int(std::floor(m_entries[i].m_row)), m_boardCount + int(i));

    QString error;
    try {
      if (m_cameraBox.getLx() < 1 || m_cameraBox.getLy() < 1)
        throw TException(QObject::tr("The camera has no size.").toStdWString());
      if (!m_path.getParentDir().isEmpty()) TSystem::mkDir(m_path.getParentDir());
      writeSound();
    } catch (const TException &e) {
      error = QString::fromStdWString(e.getMessage());
    }
    if (!error.isEmpty()) {
      stop(false, error);
      return;
    }

    const unsigned generation = m_generation;
    m_writerThread = QThread::create([this, generation] { writerLoop(generation); });
    m_writerThread->start();
    submitMore();
  }
};

MovieRenderer::MovieRenderer(KravoScene *scene, const TFilePath &outputPath, int threadCount)
    : m_imp(new Imp(this, scene, outputPath, threadCount)) {}

MovieRenderer::~MovieRenderer() = default;

int MovieRenderer::framesInFlight(int threadCount) { return std::max(1, threadCount) * 2 + 2; }

void MovieRenderer::setRenderSettings(const TRenderSettings &rs) { m_imp->m_settings = rs; }

void MovieRenderer::setOutputProperties(const TOutputProperties &op) {
  if (!m_imp->m_running) m_imp->m_output = op;
}

void MovieRenderer::enableSound(bool on) { m_imp->m_sound = on; }

void MovieRenderer::addFrame(double row, const TFxPair &fxs) {
  Imp::Entry entry;
  entry.m_row   = row;
  entry.m_fxs   = fxs;
  entry.m_built = true;
  m_imp->m_entries.push_back(entry);
}

void MovieRenderer::addSceneFrames(int r0, int r1, int step, const TFxP &root) {
  step = std::max(1, step);
  for (int r = std::max(0, r0); r <= r1; r += step) {
    Imp::Entry entry;
    entry.m_row  = r;
    entry.m_root = root;
    m_imp->m_entries.push_back(entry);
  }
}

int MovieRenderer::getFrameCount() const {
  const BoardSettings *board = m_imp->m_output.getBoardSettings();
  const int boardCount       = board->m_active ? std::max(0, board->m_duration) : 0;
  return int(m_imp->m_entries.size()) + boardCount;
}

void MovieRenderer::addListener(Listener *listener) {
  if (listener && !m_imp->hasListener(listener)) m_imp->m_listeners.push_back(listener);
}

void MovieRenderer::removeListener(Listener *listener) {
  auto &ls = m_imp->m_listeners;
  ls.erase(std::remove(ls.begin(), ls.end(), listener), ls.end());
}

void MovieRenderer::start() { m_imp->start(); }

void MovieRenderer::cancel() { m_imp->stop(false, QString()); }

bool MovieRenderer::isRunning() const { return m_imp->m_running; }

TFilePath MovieRenderer::defaultJournalFolder() {
  const TFilePath profile = KravoFolder::getMyModuleDir();
  return profile.isEmpty() ? TFilePath() : profile + "renders";
}

void MovieRenderer::openJournal(const TFilePath &folder) {
  {
    std::lock_guard<std::mutex> lock(movieRendererJournalMutex);
    movieRendererJournal = folder;
  }
  if (folder.isEmpty()) return;
  const QStringList names =
      QDir(folder.getQString()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString &name : names) {
    const bool isNote = name.endsWith(QLatin1String(noteSuffix));
    // A note that never got its name is the only other file kept here.
    if (!isNote && !name.endsWith(QLatin1String(".new"))) continue;
    const QString path = folder.getQString() + "/" + name;
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // Locked: its render is still running, in this program or another.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    bool done = true;
    if (isNote) {
      QFile file;
      QByteArray text;
      if (file.open(fd, QIODevice::ReadOnly)) text = file.read(1 << 16);
      file.close();
      const TFilePath level(QString::fromUtf8(text));
      if (!text.isEmpty() && level.isAbsolute() && level.isLevelName()) {
        ReplacingLevel::recover(level);
        // Kept for a later start when its pictures could not be put in place or thrown away.
        done = ReplacingLevel::stagingFolders(level).empty();
      }
    }
    if (done) ::unlink(encoded.constData());
    ::close(fd);
  }
}

TFilePath getSceneOutputPath(KravoScene *scene, const TOutputProperties &op) {
  TFilePath path = op.getPath();
  if (scene) path = scene->decodeFilePath(path);
  if (!path.isAbsolute() && scene && !scene->getScenePath().isEmpty())
    path = scene->getScenePath().getParentDir() + path;
  // A path naming only a type (".png", "..png", ".mp4") takes the scene's name.
  const QString fileName = path.withoutParentDir().getQString();
  if (fileName.startsWith('.') || path.getWideName().empty()) {
    QString type = fileName;
    while (type.startsWith('.')) type.remove(0, 1);
    if (type.isEmpty()) type = QString::fromStdString(path.getType());
    QString name = scene ? QString::fromStdWString(scene->getSceneName()) : QString();
    if (name.isEmpty()) name = "untitled";
    path = path.getParentDir() + TFilePath(name + "." + type);
  }
  if (!MovieLevelWriter::isMovieExtension(path.getType()) && path.getDots() != "..")
    path = path.withFrame();
  return path;
}
