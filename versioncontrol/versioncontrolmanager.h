#pragma once

// Gives the read-only levels of a scene the frame ranges that this user
// holds on this computer: from the "partial-lock" property of vector and
// Kravo raster level files, from the writable files of raster sequences.

#include "versioncontrolthread.h"

#include <QObject>
#include <QString>

class KravoScene;
class TLevelSet;
class TXshSimpleLevel;

class VersionControlManager final : public QObject {
  Q_OBJECT

  VersionControlThread m_thread;
  KravoScene *m_scene    = nullptr;
  TLevelSet *m_levelSet  = nullptr;
  bool m_isRunning       = false;
  bool m_deleteLater     = false;

  void disposeLevelSet();

public:
  VersionControlManager();
  ~VersionControlManager() override;

  static VersionControlManager *instance();

  void setFrameRange(TLevelSet *levelSet, bool deleteLater = false);
  bool isRunning() const { return m_isRunning; }

  // The writable range (from, to), counted from 0, of the numbered frame
  // files of a raster sequence at decodedPath; false when there is none.
  static bool getFrameRange(const QString &decodedPath, unsigned int &from, unsigned int &to);
  // Whether the permission bits let the current user write the file; the
  // bits are read even for the superuser, who could write anyway.
  static bool isWritableByBits(const QString &path);

signals:
  // The level got this user's frame range: its icons of that range and, when
  // it is the current level, its palette and views are to be refreshed.
  void levelRangeSet(TXshSimpleLevel *level);

protected slots:
  void onFrameRangeDone(const QString &text);
  void onError(const QString &text);
};
