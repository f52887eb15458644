#pragma once

// The undo history. Commands do their work, then hand a record that can undo
// and redo it to the one manager; the manager never runs a record's redo
// when it is added.

#include <QObject>
#include <QString>

#include <vector>

// The kind of a history entry; chooses its icon in the history panel.
namespace HistoryType {
enum {
  Unidentified           = 0,
  BrushTool              = 1,
  EraserTool             = 2,
  FillTool               = 3,
  PaintBrushTool         = 4,
  AutocloseTool          = 5,
  GeometricTool          = 6,
  ControlPointEditorTool = 7,
  EditTool_Move          = 8,
  FingerTool             = 9,
  Fx                     = 10,
  Schematic              = 11,
  Palette                = 12,
  Xsheet                 = 13,
  FilmStrip              = 14,
  PerspectiveGridTool    = 15,
  SymmetryTool           = 16
};
}

class TUndo {
public:
  // Set by the manager before a block runs: whether this record is the last
  // one an undo (a redo) of its block runs, so it alone needs to refresh.
  // Both hold for a record outside a block.
  bool m_isLastInBlock     = true;
  bool m_isLastInRedoBlock = true;

  TUndo() = default;
  virtual ~TUndo() = default;

  // Bytes the record keeps alive; bounds the history's memory.
  virtual int getSize() const = 0;
  virtual void undo() const = 0;
  virtual void redo() const = 0;
  virtual void onAdd() {}
  virtual QString getHistoryString();
  virtual int getHistoryType() { return HistoryType::Unidentified; }

private:
  TUndo(const TUndo &) = delete;
  TUndo &operator=(const TUndo &) = delete;
};

class TUndoManager final : public QObject {
  Q_OBJECT

public:
  static TUndoManager *manager();

  // Takes ownership and calls the record's onAdd(); the record becomes the
  // next to undo and the steps that were undone are dropped. Inside a block
  // the record joins the block. A record added while the history is being
  // undone, redone or reset is deleted unused.
  void add(TUndo *undo);

  // Records added between the two undo and redo as one step: undo runs them
  // last first, redo first first. Nested blocks join the outer one; a block
  // with no records adds no step.
  void beginBlock();
  void endBlock();
  bool isInBlock() const { return m_blockDepth > 0; }

  // False when there is nothing to undo (redo), while a block is open, or
  // from inside another undo or redo.
  bool undo();
  bool redo();

  // Drops records without running them. Inside a block: the block's last n
  // records. Otherwise forward = false drops the last n steps of the history
  // (done or undone), forward = true the next n steps that redo would run.
  // n = -1 stands for 1: the last record.
  void popUndo(int n, bool forward = false);

  // Empties the history, an open block included.
  void reset();

  // Steps, done and undone; a block counts as one.
  int getHistoryCount() const { return int(m_steps.size()); }
  // Steps that are done: the row, counted from 1, of the most recent done
  // step; 0 when everything is undone.
  int getCurrentHistoryIndex() const { return m_current; }
  // The step of a row counted from 1 (a block's step gives the history text
  // and kind of its last record); null out of range.
  TUndo *getUndoItem(int index) const;

  // Total getSize() of the history; when it exceeds the limit the oldest
  // done steps are dropped, never the newest step. 0 means no limit; the
  // limit starts at 100 MB.
  qint64 getMemorySize() const { return m_memorySize; }
  void setMemoryLimit(qint64 bytes);
  qint64 getMemoryLimit() const { return m_memoryLimit; }

signals:
  // The document changed through the history: a step added, undone or redone.
  void somethingChanged();
  // The list of steps or the current step changed.
  void historyChanged();

private:
  TUndoManager();
  ~TUndoManager() override;

  void commit(std::vector<TUndo *> records);
  void dropSteps(int from, int to);
  void enforceMemoryLimit();

  struct Step {
    TUndo *undo;
    qint64 size;
  };
  std::vector<Step> m_steps;
  int m_current = 0;
  std::vector<TUndo *> m_block;
  int m_blockDepth = 0;
  bool m_busy      = false;
  qint64 m_memorySize  = 0;
  qint64 m_memoryLimit;
};

// Keeps an undo block open for its lifetime.
class TUndoScopedBlock {
public:
  TUndoScopedBlock() { TUndoManager::manager()->beginBlock(); }
  ~TUndoScopedBlock() { TUndoManager::manager()->endBlock(); }
  TUndoScopedBlock(const TUndoScopedBlock &) = delete;
  TUndoScopedBlock &operator=(const TUndoScopedBlock &) = delete;
};
