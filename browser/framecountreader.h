#pragma once

// Frame counts of browsed files, from a cache shared by the whole program
// and keyed by path and modification time. Scenes are counted on the spot;
// multi-frame levels and movies are counted in the background, at most two at
// a time per reader, and calculatedFrameCount() tells the asker to ask again.

#include "tfilepath.h"
#include "tthread.h"

#include <QDateTime>
#include <QObject>

// One cache entry: the count of a file as of one modification time.
struct FCData {
  QDateTime m_date;           // the modification time the entry belongs to
  int m_frameCount    = 0;    // 0 until known
  bool m_underProgress = true; // a count was started for this date
  int m_retryCount    = 1;    // counts left after a failed one

  explicit FCData(const QDateTime &date) : m_date(date) {}
};

class FrameCountReader final : public QObject {
  Q_OBJECT

public:
  FrameCountReader();
  ~FrameCountReader() override;

  // The count when known; -1 while it is being counted or when counting
  // failed for the file's current version. May start a background count.
  // GUI thread only; never blocks on a background count.
  int getFrameCount(const TFilePath &fp);
  // Cancels this reader's counts that have not started; running ones finish.
  void stopReading();

  // The time a count of fp belongs to: the file's modification time, or for
  // a numbered sequence given by its level name ("walk..png") the newest of
  // its frames' and its folder's times, so that adding or removing a frame
  // counts the level again.
  static QDateTime modificationDate(const TFilePath &fp);

signals:
  // A background count of this reader ended, finished or failed.
  void calculatedFrameCount();

private:
  TThread::Executor m_executor;
};
