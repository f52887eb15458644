#pragma once

// The stage objects of one xsheet, made on demand, with the splines they can
// follow and the camera the xsheet is seen through.

#include "tstageobjectid.h"

#include <map>
#include <memory>
#include <vector>

class TStageObject;
class TStageObjectSpline;
class TCamera;
class TExpressionGrammar;
class TXsheet;
class TXsheetGrammar;

class TStageObjectTree {
  std::map<TStageObjectId, TStageObject *> m_objects;  // held with one reference each
  std::map<int, TStageObjectSpline *> m_splines;       // by spline id, one reference each
  TStageObject *m_motionPathViewer = nullptr;  // made on demand, one reference
  TStageObjectId m_currentCameraId;
  TStageObjectId m_currentPreviewCameraId;
  int m_groupIdCount = 0;
  int m_splineIdCount = 0;
  std::unique_ptr<TXsheetGrammar> m_grammar;

public:
  TStageObjectTree();
  ~TStageObjectTree();

  TStageObjectTree(const TStageObjectTree &)            = delete;
  TStageObjectTree &operator=(const TStageObjectTree &) = delete;

  // The names the expressions of the sheet's curves resolve against; every
  // channel of the tree's objects carries it.
  TExpressionGrammar *getGrammar() const;
  // The sheet the tree belongs to: its grammar finds the fxs there.
  void setXsheet(TXsheet *xsheet);

  // Null when the object does not exist and create is false. A new object's
  // parent is the table (pegbars, columns, cameras); the table has none.
  // Spline ids name no object, except the motion-path viewer's id, which
  // gives the motion-path viewer object.
  TStageObject *getStageObject(const TStageObjectId &id, bool create = true);
  int getStageObjectCount() const { return int(m_objects.size()); }
  // In id order: the table, the cameras, the pegbars, the columns.
  TStageObject *getStageObject(int index) const;
  std::vector<TStageObject *> getStageObjects() const;

  // Column objects follow the column indices: at and after index they move
  // one step to the right (insert) or left (remove, which deletes the
  // removed column's object); swap exchanges two objects' places.
  void insertColumn(int index);
  void removeColumn(int index);
  void swapColumns(int i, int j);

  // Adds an object made elsewhere (takes a reference), replacing one with
  // the same id; and removes one (children go to the removed one's parent).
  void insertStageObject(TStageObject *object);
  void removeStageObject(const TStageObjectId &id);

  TStageObjectId getCurrentCameraId() const { return m_currentCameraId; }
  // The object that carries the path shown in the motion-path panel: no part
  // of the scene's hierarchy, so parent pickers skip it. It takes the highest
  // spline index, which no real path reaches.
  TStageObjectId getMotionPathViewerId() const { return TStageObjectId::SplineId(0x0fffffff); }
  // The motion-path viewer object, made at the first ask. It is kept apart
  // from the other objects: no index, no parent, no children, never saved.
  TStageObject *getMotionPathViewer();
  void setCurrentCameraId(const TStageObjectId &id);
  TStageObjectId getCurrentPreviewCameraId() const { return m_currentPreviewCameraId; }
  void setCurrentPreviewCameraId(const TStageObjectId &id) { m_currentPreviewCameraId = id; }
  // The current camera's TCamera (created with its object when missing).
  TCamera *getCurrentCamera();
  int getCameraCount() const;
  int getPegbarCount() const;

  int getSplineCount() const { return int(m_splines.size()); }
  TStageObjectSpline *getSpline(int index) const;
  TStageObjectSpline *getSplineById(int splineId) const;
  TStageObjectSpline *createSpline();
  // Takes a reference; the spline gets a unique id when it has none or a
  // taken one.
  void insertSpline(TStageObjectSpline *spline);
  // Objects following it, the motion-path viewer included, stop following.
  void removeSpline(TStageObjectSpline *spline);
  void assignUniqueSplineId(TStageObjectSpline *spline);
  // Compares addresses only, so a stale pointer may be asked about.
  bool containsSpline(TStageObjectSpline *spline) const;

  int getNewGroupId() { return ++m_groupIdCount; }
  // Makes every object recompute its placement on the next ask.
  void invalidateAll();
};
