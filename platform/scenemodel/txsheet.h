#pragma once

// The exposure sheet: columns of cells (rows are frames, both from 0; column
// -1 stands for the camera), the stage objects that place the columns, the
// fx graph that composes them, and the sheet's notes, navigation tags and
// column fans.
//
// Plain cell edits (insertCells, removeCells, clearCells, setCell) move
// cells only; the callers move frame loops and cell marks with shiftMarkers.
// The range operations keep loops and cell marks with the rows they belong
// to, and produce exactly the row counts their undo records rely on.

#include "tgeometry.h"
#include "expressionreferencemonitorinfo.h"
#include "tsmartpointer.h"
#include "tsoundtrack.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcolumn.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ColumnFan;
class FxDag;
class KravoScene;
class NavigationTags;
class Orientation;
class TDoubleParam;
class TFx;
class TStageObject;
class TStageObjectTree;
class TXshCellColumn;
class TXshFolderColumn;
class TXshNoteSet;
class TSoundOutputDevice;

// What happened to the columns: an insertion or removal at m_index1, or a
// move from m_index1 to m_index2.
class TXsheetColumnChange {
public:
  enum OperationType { Insert = 0, Remove = 1, Move = 2 };

  OperationType m_type;
  int m_index1, m_index2;

  TXsheetColumnChange(OperationType type, int index1, int index2 = -1)
      : m_type(type), m_index1(index1), m_index2(index2) {}
};

// Told of column changes (the expression references follow columns with it).
class TXsheetColumnChangeObserver {
public:
  virtual ~TXsheetColumnChangeObserver() = default;
  virtual void onChange(const TXsheetColumnChange &change) = 0;
  // Fxs or a stage object were added to the sheet (a paste, an insertion).
  virtual void onFxAdded(const std::vector<TFx *> &fxs) {}
  virtual void onStageObjectAdded(TStageObjectId objId) {}
  // Whether the curve's references were broken by an earlier edit.
  virtual bool isIgnored(TDoubleParam *param) { return false; }
};

class TXsheet final : public TSmartObject {
  std::vector<TXshColumnP> m_columns;  // a slot may be empty (no column object)
  // Tells the columns of slots first..last-1 (to the end) where they are.
  void renumberColumns(int first, int last = -1);
  TXshColumnP m_cameraColumn;          // index -1
  TStageObjectTree *m_stageObjectTree;
  FxDag *m_fxDag;
  KravoScene *m_scene = nullptr;
  std::unique_ptr<TXshNoteSet> m_notes;
  std::unique_ptr<NavigationTags> m_navigationTags;
  mutable std::map<const Orientation *, std::unique_ptr<ColumnFan>> m_columnFans;
  TXsheetColumnChangeObserver *m_observer = nullptr;
  ExpressionReferenceMonitor m_expRefMonitor;
  int m_cameraColumnIndex                 = 0;
  int m_lastFolderId                      = 0;
  bool m_currentDrawingOnTop              = false;
  std::unique_ptr<TSoundOutputDevice> m_soundOutput;  // made on the first play

public:
  TXsheet();
  ~TXsheet() override;

  TXsheet(const TXsheet &)            = delete;
  TXsheet &operator=(const TXsheet &) = delete;

  KravoScene *getScene() const { return m_scene; }
  void setScene(KravoScene *scene) { m_scene = scene; }

  // Cells --------------------------------------------------------------

  // An empty cell outside the sheet or in a column without cells. The
  // lookups are those of TXshCellColumn::getCell.
  TXshCell getCell(int row, int col, bool implicitLookup = true, bool loopLookup = true) const;
  // The row is empty as stored and shows a held drawing.
  bool isImplicitCell(int row, int col) const;
  void getCells(int row, int col, int count, TXshCell cells[], bool implicitLookup = false,
                bool loopLookup = false) const;
  // Writes the cell, creating a missing column of the cell's kind; false when
  // nothing was written (negative row or column, a kind the column does not
  // hold, an empty cell for a missing column).
  bool setCell(int row, int col, const TXshCell &cell);
  bool setCells(int row, int col, int count, const TXshCell cells[]);
  // As setCells, for runs of equal cells, (count, cell) each: an empty
  // stretch costs nothing (see TXshCellColumn::setCellRuns).
  bool setCellRuns(int row, int col, const std::vector<std::pair<int, TXshCell>> &runs);
  // Empty rows at row; the cells from row move down. Missing columns and
  // columns without cells are left alone.
  void insertCells(int row, int col, int count = 1);
  // Deletes the rows; the cells below move up. Unless keepMarks, the cell
  // marks of the deleted rows go too.
  void removeCells(int row, int col, int count = 1, bool keepMarks = false);
  // Empties the cells; nothing moves.
  void clearCells(int row, int col, int count = 1);
  // First and last stored row of the column; false, with r0 0 and r1 -1,
  // when it has none.
  bool getCellRange(int col, int &r0, int &r1) const;
  // No stored cell in rows r0..r1 of columns c0..c1.
  bool isRectEmpty(int r0, int c0, int r1, int c1) const;
  // One past the last row of any column (a stop frame closing a column does
  // not count).
  int getFrameCount() const;
  // The frame count is always worked out when asked; kept for the callers
  // that announce their edits.
  void updateFrameCount() {}

  // Markers of a column (frame loops and cell marks) from row on move by
  // amount; a negative amount stands for the rows row..row-amount-1 being
  // removed, whose marks are dropped and whose loops shrink.
  void shiftMarkers(int row, int col, int amount);
  void shiftLoopMarkers(int row, int col, int amount);
  void shiftCellMarks(int row, int col, int amount);

  // True when exposing the cell's sub-xsheet here would make the sheet
  // contain itself.
  bool checkCircularReferences(const TXshCell &cell) const;
  bool checkCircularReferences(const TXsheet *childCandidate) const;
  // Whether a cell of this sheet or of its sub-xsheets shows the level.
  bool isLevelUsed(TXshLevel *level) const;
  // The levels shown here and in the sub-xsheets (their child levels included).
  void getUsedLevels(std::set<TXshLevel *> &levels) const;

  // Rewrites holds as a drawing followed by empty cells ended by a stop frame.
  void convertToImplicitHolds();
  // Rewrites implicit holds as repeated cells and drops the stop frames; the
  // last hold of a column runs to endFrame, or to the sheet's last frame
  // when endFrame is negative (-2: no play range).
  void convertToExplicitHolds(int endFrame);

  // Columns ------------------------------------------------------------

  int getColumnCount() const { return int(m_columns.size()); }
  // The index of the sheet's column, -1 for a column of no sheet or another.
  int getColumnIndex(const TXshColumn *column) const;
  // Null for a missing index; -1 gives the camera column, which every sheet has.
  TXshColumn *getColumn(int index) const;
  bool isColumnEmpty(int index) const;
  bool isFolderColumn(int index) const;
  // Every column from this index on is missing or empty.
  int getFirstFreeColumnIndex() const;
  // The column at the index, created with that kind when missing.
  TXshColumn *touchColumn(int index, TXshColumn::ColumnType type);
  // A new column of the kind at the index; the later columns move right.
  TXshColumn *insertColumn(int index, TXshColumn::ColumnType type = TXshColumn::eLevelType);
  // Puts a column object at the index (it must not belong to a sheet).
  void insertColumn(int index, TXshColumn *column);
  // Takes the column out; the later columns move left. No undo.
  void removeColumn(int index);
  // The later columns slide to close the gap and open the destination.
  void moveColumn(int from, int to);

  // A folder id never handed out by this sheet and used by no column.
  int getNewFolderId();
  // The folder column of that id; null when none.
  TXshFolderColumn *getFolderColumnById(int folderId) const;
  // Expands or folds a folder column and shows or hides its members in
  // every column fan.
  void openCloseFolder(int folderColumnIndex, bool open);
  // The fan of an orientation of the viewer (made on first use).
  ColumnFan *getColumnFan(const Orientation *orientation) const;

  int getCameraColumnIndex() const { return m_cameraColumnIndex; }
  void setCameraColumnIndex(int index) { m_cameraColumnIndex = index; }

  void setObserver(TXsheetColumnChangeObserver *observer) { m_observer = observer; }
  TXsheetColumnChangeObserver *getObserver() const { return m_observer; }
  // The records of the sheet's curves whose expressions refer to something.
  ExpressionReferenceMonitor *getExpRefMonitor() { return &m_expRefMonitor; }

  // Range operations ---------------------------------------------------
  // Columns without cells are passed over.

  // Reverses the stored cells of rows r0..r1; twice gives the cells back.
  void reverseCells(int r0, int c0, int r1, int c1);
  // Inserts r1 - r0 rows after r1 holding rows r1-1 .. r0 again.
  void swingCells(int r0, int c0, int r1, int c1);
  // Holds each drawing until the number of the next one (1, 3, 4 becomes
  // 1 1 3 4). False, with every cell untouched, unless each column shows one
  // drawing level with increasing numbers; otherwise appends one entry per
  // run of rows inserted or removed, in the order done: rows x0..x1 of
  // column y0, with a NO_FRAME cell for an insertion and the cell the rows
  // showed for a removal.
  bool incrementCells(int r0, int c0, int r1, int c1,
                      std::vector<std::pair<TRect, TXshCell>> &forUndo);
  // Rotates rows r0..r1 up (the first row's cell goes last) / down; exact
  // inverses of each other.
  void rollupCells(int r0, int c0, int r1, int c1);
  void rolldownCells(int r0, int c0, int r1, int c1);
  // Each row becomes step rows: the n rows become n*step.
  void stepCells(int r0, int c0, int r1, int c1, int step);
  // Keeps one row in each: n rows become ceil(n / each).
  void eachCells(int r0, int c0, int r1, int c1, int each);
  // Every hold becomes one row; leading empty rows go. A column's block
  // then has one row per hold counted from the first non-empty row shown.
  void resetStepCells(int r0, int c0, int r1, int c1);
  // Every hold counted as by resetStepCells gains one row; r1 becomes the
  // last row of the tallest block.
  void increaseStepCells(int r0, int c0, int &r1, int c1);
  // Every hold of two or more equal non-empty rows loses one row; r1
  // becomes the last row of the tallest block.
  void decreaseStepCells(int r0, int c0, int &r1, int c1);
  // Each hold of rows r0..r1 gets step rows, followed by step * withBlank
  // empty rows when withBlank > 0; returns the rows of the block now.
  int reframeCells(int r0, int r1, int col, int step, int withBlank = -1);
  // Inserts upTo - r1 rows after r1 filled with copies of the block.
  void duplicateCells(int r0, int c0, int r1, int c1, int upTo);
  // The block takes newLength rows (0 removes it; a negative length
  // changes nothing); later cells move by the difference.
  void timeStretch(int r0, int c0, int r1, int c1, int newLength);
  // Writes a run of frame numbers of each column's level: from..to by
  // increment (0: the level's own frames between them), each held step
  // rows, interval empty rows between exposures, repeat times. Overwrite
  // writes rows r0..min(r1, r0 + rowsCount - 1) (r1 -1: no limit); insert
  // puts rowsCount new rows at r0.
  void autoInputCellNumbers(int increment, int interval, int step, int repeat, int from, int to,
                            int r0, int r1, bool isOverwrite, std::vector<int> columnIndices,
                            std::vector<TXshLevelP> levels, int rowsCount);

  // Exposing levels ----------------------------------------------------

  // Nothing is written (0) into a column that cannot hold the level.
  // Inserts the frames of a level from row and returns the rows written:
  // the frames (the given ids, else the level's own) from xFrom to xTo
  // (empty ids: no bound) by inc (-1 or 0: every one of those frames;
  // numbers alone when no ids are given and the level's files do not exist
  // yet), each held step rows (-1 or 0: inc rows, 1 without inc);
  // frameCount > 0 cuts the run to that many rows.
  int exposeLevel(int row, int col, TXshLevel *level, std::vector<TFrameId> fids,
                  TFrameId xFrom, TFrameId xTo, int step, int inc, int frameCount,
                  bool doesFileActuallyExist);
  // One row per id, inserted or written over.
  int exposeLevel(int row, int col, TXshLevel *level, const std::vector<TFrameId> &fids,
                  bool insert);
  // All the level's frames, inserted unless overwrite.
  int exposeLevel(int row, int col, TXshLevel *level, bool overwrite = false);

  // Stage and fx -------------------------------------------------------

  TStageObjectTree *getStageObjectTree() const { return m_stageObjectTree; }
  FxDag *getFxDag() const { return m_fxDag; }
  // Made on demand.
  TStageObject *getStageObject(const TStageObjectId &id) const;
  TStageObjectId getStageObjectParent(const TStageObjectId &id) const;
  void setStageObjectParent(const TStageObjectId &id, const TStageObjectId &parentId);
  // Where the object is at the row, in stage units.
  TAffine getPlacement(const TStageObjectId &id, int row) const;
  double getZ(const TStageObjectId &id, int row) const;
  // The placement of the current camera.
  TAffine getCameraAff(int row) const;
  // The bounds, in stage units, of what the row draws (vector strokes with
  // their thickness); empty when it draws nothing.
  TRectD getBBox(int row) const;

  // Extras -------------------------------------------------------------

  TXshNoteSet *getNotes() const { return m_notes.get(); }
  NavigationTags *getNavigationTags() const { return m_navigationTags.get(); }
  bool isFrameTagged(int frame) const;
  void toggleTaggedFrame(int frame);
  bool isCurrentDrawingOnTop() const { return m_currentDrawingOnTop; }
  void setCurrentDrawingOnTop(bool on) { m_currentDrawingOnTop = on; }

  // Sound ---------------------------------------------------------------

  // What makeSound mixes: the rows (-1: from the first / to the last row of
  // the sheet) and which visibility of the columns counts (m_isPreview: the
  // camera-stand one, else the preview one).
  struct SoundProperties {
    int m_fromFrame  = -1;
    int m_toFrame    = -1;
    bool m_isPreview = false;
  };
  // The sound of the sound columns (column -1: of all of them, else only of
  // that one) over the rows, each at its column's volume, mixed in
  // getSoundFormat(); null when none sounds. Visible columns only; muted
  // (volume 0) columns are left out. Playback, renders, export and boards all
  // take their sound from here. Throws TSoundDeviceException(UnsupportedFormat)
  // when a column's sound cannot be brought to the mix's format.
  TSoundTrackP makeSound(SoundProperties *properties, int column = -1);
  // The mix's format: the highest rate of the columns makeSound mixes, up to
  // two channels, the widest samples; empty when none sounds.
  TSoundTrackFormat getSoundFormat(const SoundProperties *properties, int column = -1) const;
  // Plays samples s0..s1 of the track on the default audio output, replacing
  // what this sheet played before; looping, the passes after the first play
  // loopFrom..s1 (TSoundOutputDevice::play). Throws TSoundDeviceException
  // (NoDevice without an output device).
  void play(TSoundTrackP soundtrack, int s0, int s1, bool loop, int loopFrom = -1);
  // Ends the sound this sheet plays (the frame ruler calls it when the mouse
  // lets go, the viewers when their playback outruns the sound).
  void stopScrub();
  bool isPlayingSound() const;
  // Seconds of the sound played so far, as the device counts them; 0 when
  // none plays.
  double soundPlayedTime() const;

private:
  // Moves each column's cells of rows r0..r1 one row up (the first goes last) or down.
  void rollCells(int r0, int c0, int r1, int c1, bool up);
  TXshCellColumn *cellColumn(int col) const;
  // Runs write on the column's cells, first making a missing column of the
  // kind of firstFilled (none: nothing is made); a made column that write
  // refuses goes again.
  bool writeCells(int col, const TXshCell *firstFilled,
                  const std::function<bool(TXshCellColumn *)> &write);
  // The column exists and holds cells of the level, or can be made for it.
  bool canExpose(int col, const TXshLevelP &level) const;
  void notify(const TXsheetColumnChange &change);
  void addColumnFx(TXshColumn *column);
  void collectUsedLevels(std::set<TXshLevel *> &levels, std::set<const TXsheet *> &visited) const;
  bool contains(const TXsheet *xsh, std::set<const TXsheet *> &visited) const;
};

typedef TSmartPointerT<TXsheet> TXsheetP;

// Opens one frame in the object's animation at the frame: the keys from the
// frame on move one frame later.
void insertFrame(TStageObject *object, int frame);
// Deletes the key at the frame and pulls the later keys one frame earlier.
void removeFrame(TStageObject *object, int frame);
