#pragma once

// The flipbooks of the run: closed ones wait here to be reused, and the
// window geometry of each pool index is remembered across runs in the
// history file ("fliphistory.ini").

#include "tfilepath.h"

#include <QPoint>
#include <QRect>

#include <map>
#include <set>

class FlipBook;
class TMainWindow;
class TPanel;

class FlipBookPool {
public:
  static FlipBookPool *instance();

  // A pooled flipbook, or one in a new floating "FlipBook" panel of the
  // current room placed at its remembered geometry or cascaded; shown,
  // raised and activated. Never null.
  FlipBook *pop();
  // The open flipbook that shows path alone, shown, raised and activated, so
  // that showing path again reuses it; null when none does.
  FlipBook *popShowing(const TFilePath &path);
  // Keeps a flipbook for reuse under its pool index; a flipbook whose index
  // is taken gets a free one.
  void push(FlipBook *flipbook);

  // Reads the count and the geometries; save() writes them back.
  void load(const TFilePath &historyFile);
  void save() const;

  // How many flipbooks were made in all (the next new index).
  int getOverallFlipCount() const { return m_overallFlipCount; }
  // Forgets every kept flipbook (their panels die with the room).
  void clear();

  // Makes the flipbook shown by a "FlipBook" panel, also for panels read
  // from room files, and sets it as the panel's content.
  FlipBook *createContent(TPanel *panel);
  // The remembered window geometry of a pool index; null when none.
  QRect getGeometry(int index) const;
  // Takes the floating flipbooks of room out of its layout into the pool,
  // then saves.
  void keepFloatingFlipbooks(TMainWindow *room);

private:
  FlipBookPool();

  // Gives the flipbook index and tells the room files through the content's
  // "poolIndex" property.
  void setPoolIndex(FlipBook *flipbook, int index);
  int newIndex() const;
  // Follows the flipbook's life, so a deleted one is never handed out.
  void track(FlipBook *flipbook);

  std::map<int, FlipBook *> m_pool;
  std::map<int, QRect> m_geometries;
  // Every flipbook alive, pooled or shown: a new one never takes the index
  // of one of them.
  std::set<FlipBook *> m_flipbooks;
  TFilePath m_historyPath;
  int m_overallFlipCount = 0;
  QPoint m_lastCascade;
};
