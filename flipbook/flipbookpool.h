#pragma once

// The flipbooks of the run: closed ones wait here to be reused, and the
// window geometry of each pool index is remembered across runs in the
// history file ("fliphistory.ini").

#include "tfilepath.h"

#include <QRect>

#include <map>

class FlipBook;

class FlipBookPool {
public:
  static FlipBookPool *instance();

  // A pooled flipbook, or one in a new floating "FlipBook" panel of the
  // current room placed at its remembered geometry or cascaded; shown,
  // raised and activated. Never null.
  FlipBook *pop();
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

private:
  FlipBookPool();

  std::map<int, FlipBook *> m_pool;
  std::map<int, QRect> m_geometries;
  TFilePath m_historyPath;
  int m_overallFlipCount = 0;
};
