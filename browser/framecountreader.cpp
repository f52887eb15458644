#include "framecountreader.h"

#include "kravoscene.h"
#include "tcommon.h"
#include "texception.h"
#include "timage.h"
#include "tlevelio.h"
#include "tsystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace {

// The cache of every reader of the program, keyed by full path.
std::map<TFilePath, FCData> frameCountMap;
QMutex frameCountMapMutex;

// The date of a sequence: the newest of its frames' times and its folder's,
// re-read only when the folder changed (adding or removing a frame file
// always changes the folder's time).
struct FrameCountSequenceDate {
  QDateTime m_folderDate;
  QDateTime m_newestFrame;
};
std::map<TFilePath, FrameCountSequenceDate> frameCountSequenceDates;
QMutex frameCountSequenceMutex;

QDateTime newestFrameDate(const TFilePath &levelPath) {
  const TFilePath folder   = levelPath.getParentDir();
  const std::wstring level = levelPath.withoutParentDir().getWideString();
  const QString ext        = QString::fromStdString(levelPath.getDottedType());
  const QString stem       = QString::fromStdString(levelPath.getName());
  QDateTime newest;
  QDirIterator it(folder.getQString(), QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (!name.startsWith(stem) || !name.endsWith(ext, Qt::CaseInsensitive)) continue;
    const TFilePath candidate(name);
    if (candidate.getLevelNameW() != level || candidate.getWideString() == level) continue;
    const QDateTime date = it.fileInfo().lastModified();
    if (!newest.isValid() || date > newest) newest = date;
  }
  return newest;
}

class FrameCountTask final : public TThread::Runnable {
  bool m_started = false;
  TFilePath m_path;
  QDateTime m_modifiedDate;

public:
  FrameCountTask(const TFilePath &path, const QDateTime &modifiedDate)
      : m_path(path), m_modifiedDate(modifiedDate) {
    connect(this, &TThread::Runnable::started, this, &FrameCountTask::onStarted);
    connect(this, &TThread::Runnable::canceled, this, &FrameCountTask::onCanceled);
  }
  ~FrameCountTask() override = default;

  void run() override {
    int count = 0;
    TLevelReaderP reader(m_path);
    if (reader.getPointer()) {
      TLevelP level = reader->loadInfo();
      if (level.getPointer()) count = level->getFrameCount();
    }
    QMutexLocker lock(&frameCountMapMutex);
    auto it = frameCountMap.find(m_path);
    // Gone (a cancelled request) or already about a newer version of the
    // file: this count is of no use any more.
    if (it == frameCountMap.end() || it->second.m_date != m_modifiedDate) return;
    if (count > 0) {
      it->second.m_frameCount = count;
    } else {
      --it->second.m_retryCount;
      it->second.m_underProgress = false;
    }
  }

  int runningPriority() override { return 2; }

  void onStarted(TThread::RunnableP) override { m_started = true; }

  void onCanceled(TThread::RunnableP) override {
    if (m_started) return;
    // Never counted: the next request asks again.
    QMutexLocker lock(&frameCountMapMutex);
    auto it = frameCountMap.find(m_path);
    if (it != frameCountMap.end() && it->second.m_date == m_modifiedDate)
      frameCountMap.erase(it);
  }
};

// The entry of fp for date, made anew when missing or about another version
// of the file. Called with the lock held.
FCData &frameCountEntry(const TFilePath &fp, const QDateTime &date) {
  auto it = frameCountMap.find(fp);
  if (it == frameCountMap.end()) return frameCountMap.emplace(fp, FCData(date)).first->second;
  if (it->second.m_date != date) it->second = FCData(date);
  return it->second;
}

}  // namespace

FrameCountReader::FrameCountReader() { m_executor.setMaxActiveTasks(2); }

FrameCountReader::~FrameCountReader() {}

QDateTime FrameCountReader::modificationDate(const TFilePath &fp) {
  const QString path = fp.getQString();
  if (TSystem::hasOverlongName(path)) return QDateTime();
  const QFileInfo info(path);
  if (info.exists() || !fp.isLevelName()) return info.lastModified();
  // A sequence given by its level name has no file of its own.
  const QDateTime folderDate = QFileInfo(fp.getParentDir().getQString()).lastModified();
  QMutexLocker lock(&frameCountSequenceMutex);
  auto it = frameCountSequenceDates.find(fp);
  if (it != frameCountSequenceDates.end() && it->second.m_folderDate == folderDate &&
      folderDate.isValid())
    return it->second.m_newestFrame;
  // A frame copied in with an old time, or one removed, changes no frame's
  // time to a newer one but does change the folder's.
  QDateTime newest = newestFrameDate(fp);
  if (folderDate > newest) newest = folderDate;
  frameCountSequenceDates[fp] = FrameCountSequenceDate{folderDate, newest};
  return newest;
}

int FrameCountReader::getFrameCount(const TFilePath &fp) {
  const QDateTime date = modificationDate(fp);
  {
    QMutexLocker lock(&frameCountMapMutex);
    auto it = frameCountMap.find(fp);
    if (it != frameCountMap.end() && it->second.m_date == date) {
      const FCData &data = it->second;
      if (data.m_frameCount > 0) return data.m_frameCount;
      // Being counted, or failed for good for this version.
      if (data.m_underProgress || data.m_retryCount < 0) return -1;
    }
    // A new file, a new version of it (counted again from scratch) or a
    // failed count with a retry left: the count below starts it.
    FCData &data        = frameCountEntry(fp, date);
    data.m_underProgress = true;
  }

  if (fp.getType() == "zmr") {
    int count   = 0;
    bool loaded = false;
    try {
      count  = KravoScene::loadFrameCount(fp);
      loaded = true;
    } catch (...) {
    }
    QMutexLocker lock(&frameCountMapMutex);
    FCData &data = frameCountEntry(fp, date);
    if (loaded) data.m_frameCount = count;
    return data.m_frameCount;
  }

  const TFilePath name = fp.withoutParentDir();
  if (name.getLevelNameW() == name.getWideString()) {
    // A file of its own (a single-file level, a movie) or a whole sequence.
    TThread::RunnableP task(new FrameCountTask(fp, date));
    connect(task.getPointer(), &TThread::Runnable::finished, this,
            &FrameCountReader::calculatedFrameCount);
    connect(task.getPointer(), &TThread::Runnable::exception, this,
            &FrameCountReader::calculatedFrameCount);
    m_executor.addTask(task);
    return -1;
  }

  // One frame file of a sequence.
  QMutexLocker lock(&frameCountMapMutex);
  FCData &data      = frameCountEntry(fp, date);
  data.m_frameCount = 1;
  return 1;
}

void FrameCountReader::stopReading() { m_executor.cancelAll(); }
