#pragma once

// Exposing lip-sync data in one column as one undoable step: each entry's
// mouth drawing runs from its frame to the frame before the next entry.

#include "tfilepath.h"
#include "tundo.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QStringList>

#include <vector>

class LipSyncUndo final : public TUndo {
  int m_col;
  int m_startFrame;
  // Counted, so the record outlives a level removed from the cast.
  TXshSimpleLevelP m_sl;
  TXshLevelP m_cl;
  QStringList m_textLines;
  int m_lastFrame;
  std::vector<TFrameId> m_previousFrameIds;
  std::vector<TXshLevelP> m_previousLevels;
  std::vector<TFrameId> m_activeFrameIds;

public:
  LipSyncUndo(int col, TXshSimpleLevel *sl, TXshLevelP cl, std::vector<TFrameId> activeFrameIds,
              QStringList textLines, int lastFrame, std::vector<TFrameId> previousFrameIds,
              std::vector<TXshLevelP> previousLevels, int startFrame);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override;
};

// What the Lip Sync dialog hands to the application.
struct LipSyncTarget {
  int column = -1;
  TXshSimpleLevelP level;               // the drawings, or null for a sub-xsheet
  TXshLevelP childLevel;                // the sub-xsheet when level is null
  std::vector<TFrameId> shapeFrameIds;  // one drawing per mouth shape
  int insertFrame = 1;                  // where frame 1 of the data goes, from 1
  bool extendRestToEnd = false;         // the last entry reaches the column's last row
};

namespace LipSyncApply {

// How far past the sheet's end data may reach; farther is taken for a
// damaged file rather than allocating a cell per row.
constexpr qint64 maxRowsPastEnd = 100000;

// Exposes the data (frame, phoneme, ...) in the current xsheet and records
// it as one step. Returns the warning to show, empty when applied or when
// there is no level to expose.
QString apply(const LipSyncTarget &target, const QStringList &textLines);

}  // namespace LipSyncApply
