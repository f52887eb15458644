#pragma once

// One tracking run over the current level: the hooks of its tracker objects
// become region trackers, stepped frame by frame; lost regions are placed
// from the found ones, and every tracked position becomes the hook's position
// on that frame.
//
// Setup runs on the GUI thread and fixes the level, the frames of the run and
// their ids, so a step needs nothing of the application. trackCurrentFrame may
// run on a worker thread: it only computes, keeping its positions until
// applyPositions (GUI thread) writes them into the hooks; endRun makes the
// whole run one undo record.

#include "objecttracker.h"
#include "processor.h"

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "traster.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class HookSet;
class TrackerObjectsSet;

class Tracker {
  Q_DECLARE_TR_FUNCTIONS(Tracker)

public:
  Tracker(double threshold, double sensitivity, int activeBackground, int manageOcclusion,
          int variationWindow, int frameStart, int framesNumber);
  ~Tracker();

  void setup();
  // Tracks m_currentFrame and moves on; code 1 when the frame cannot be loaded
  // or is smaller than the frames the run started with.
  void trackCurrentFrame();
  // GUI thread: loads the frame the next step tracks, so the step reads no
  // level of the application from its thread.
  void prefetchFrame();
  // GUI thread: writes the positions of the finished steps into the hooks.
  void applyPositions();
  // GUI thread: ends the run; what it wrote becomes one undo record.
  void endRun();

  static QString getErrorMessage(int code);

  float m_threshold;
  float m_sensitivity;
  int m_activeBackground;
  int m_manageOcclusion;
  int m_variationWindow;
  int m_indexFrameStart;
  int m_framesNumber;
  short m_trackerCount = 0;
  int m_currentFrame   = 0;
  short m_oldObjectId  = 0;
  int m_trackerRegionIndex = 0;
  TPointD m_rasterOrigin;
  CObjectTracker *m_pObjectTracker[30] = {};
  TRaster32P m_raster;
  std::vector<TRaster32P> m_raster_template;
  TrackerObjectsSet *m_trackerObjectsSet = nullptr;
  std::unique_ptr<Processor> m_processor;
  TLevelP m_level;
  TAffine m_affine;
  int m_lastErrorCode = 0;

private:
  struct Write {
    int objectId, hookIndex;
    TFrameId fid;
    TPointD pos;
  };
  TXshSimpleLevelP m_sl;
  // Frame ids of the run's frames, from m_indexFrameStart on.
  std::vector<TFrameId> m_fids;
  // Hooks of each tracker object at setup, for the write-back cursor.
  std::map<int, int> m_hookCounts;
  int m_lx = 0, m_ly = 0;
  TRaster32P m_prefetched;
  int m_prefetchedFrame = 0;
  bool m_hasPrefetched  = false;
  QMutex m_mutex;
  std::vector<Write> m_pending;
  std::unique_ptr<HookSet> m_hooksBefore;
  bool m_wrote = false;

  TFrameId fidOfRunFrame(int frame) const;
  TRaster32P loadRunFrame(int frame);
};

// The level frame id of a 1-based frame number of the current column (or of
// the current level while a level is edited); the "none" id past the end.
TFrameId getFidFromFrame(int frame);
// The working raster of a frame of the current level.
TRaster32P loadFrame(int frame, const TAffine &affine);
TRaster32P resampleRaster(const TRaster32P &raster, const TAffine &affine);
