#pragma once

// Opening or closing one frame of the whole scene: every column's cells and
// cell marks, the keys of the camera and of the unlocked columns, the
// navigation tags and the play range move together.

#include "navigationtags.h"
#include "tstageobject.h"
#include "tundo.h"
#include "txshcell.h"

#include <QList>
#include <QMap>

#include <utility>
#include <vector>

namespace XshCmd {

class InsertSceneFrameUndo : public TUndo {
protected:
  int m_frame;
  // The play range when the record was made (-1, -2 without one).
  int m_playR0, m_playR1, m_playStep;

public:
  explicit InsertSceneFrameUndo(int frame);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

  // Both act on the current xsheet; notify sends the dirty flag and the
  // xsheet notices (the play range always announces itself).
  static void doInsertSceneFrame(int frame, bool notify);
  static void doRemoveSceneFrame(int frame, bool notify);
};

// Keeps what the removed frame held, so that undo puts it back exactly.
class RemoveSceneFrameUndo final : public InsertSceneFrameUndo {
  std::vector<TXshCell> m_cells;
  std::vector<TStageObject::Keyframe> m_keyframes;  // one per column, then the camera
  std::vector<QList<std::pair<int, int>>> m_loops;
  std::vector<QMap<int, int>> m_cellMarks;
  NavigationTags::Tag m_tag;

public:
  explicit RemoveSceneFrameUndo(int frame);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return 10240; }
  QString getHistoryString() override;
};

}  // namespace XshCmd
