#pragma once

// The scene viewer's frames of movie levels, read off the GUI thread: a frame
// that takes longer than a moment to decode (a jump far into a long movie)
// is left out of that paint and announced by frameReady() once it is in the
// level's cache, so the viewer keeps repainting while it decodes.

#include "timage.h"
#include "txshsimplelevel.h"

#include <QObject>
#include <QThreadPool>

#include <map>
#include <memory>
#include <utility>

class MovieFrameLoader final : public QObject {
  Q_OBJECT

public:
  static MovieFrameLoader *instance();
  ~MovieFrameLoader() override;

  // Whether the level's frames are read here: levels of movie files.
  static bool readsLevel(const TXshSimpleLevel *sl);
  // GUI thread only. The frame when it is at hand within WaitMs of the first
  // ask, else null with the read going on (frameReady() follows).
  TImageP frame(TXshSimpleLevel *sl, const TFrameId &fid);

  static const int WaitMs = 50;

signals:
  void frameReady();

private:
  struct Job;
  MovieFrameLoader();

  QThreadPool m_pool;
  std::map<std::pair<TXshSimpleLevel *, TFrameId>, std::shared_ptr<Job>> m_jobs;
};
