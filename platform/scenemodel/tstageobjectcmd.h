#pragma once

// Stage-object edits with their undo records.

#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"

#include <QPair>

#include <list>
#include <string>
#include <vector>

class TColumnHandle;
class TFxHandle;
class TStageObjectSpline;
class TXsheet;
class TXsheetHandle;
class TObjectHandle;

// Keys every channel of an object at a frame. Built either before the key
// is set (the manager then runs redo) or just after a new key was set from
// nothing; undo gives the frame back its keys from before.
class UndoSetKeyFrame final : public TUndo {
  TStageObjectId m_objId;
  int m_frame;
  TXsheet *m_xsheet;  // one reference
  TXsheetHandle *m_xshHandle;
  TObjectHandle *m_objHandle = nullptr;
  TStageObject::Keyframe m_before;  // m_isKeyframe false: no key

public:
  UndoSetKeyFrame(const TStageObjectId &objectId, int frame, TXsheetHandle *xshHandle);
  ~UndoSetKeyFrame() override;

  void setObjectHandle(TObjectHandle *handle) { m_objHandle = handle; }

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void notify() const;
};

// Removes the key of an object at a frame; undo sets the given key back
// with the given centre and offset.
class UndoRemoveKeyFrame final : public TUndo {
  TStageObjectId m_objId;
  int m_frame;
  TStageObject::Keyframe m_key;
  TPointD m_center, m_offset;
  TXsheet *m_xsheet;  // one reference
  TXsheetHandle *m_xshHandle;
  TObjectHandle *m_objHandle = nullptr;

public:
  UndoRemoveKeyFrame(const TStageObjectId &objectId, int frame,
                     const TStageObject::Keyframe &key, const TPointD &center,
                     const TPointD &offset, TXsheetHandle *xshHandle);
  ~UndoRemoveKeyFrame() override;

  void setObjectHandle(TObjectHandle *handle) { m_objHandle = handle; }

  void undo() const override;
  void redo() const override;
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void notify() const;
};

namespace TStageObjectCmd {

// Each records its own undo and tells the xsheet handle.
// A caller that tells the handle itself once a run of renames is done passes
// notify false.
void rename(const TStageObjectId &id, const std::string &name, TXsheetHandle *xshHandle,
            bool notify = true);
// Refused links (loops) change nothing and record nothing.
void setParent(const TStageObjectId &id, const TStageObjectId &parentId,
               const std::string &parentHandle, TXsheetHandle *xshHandle, bool doUndo = true);
void setParentHandle(const std::vector<TStageObjectId> &ids, const std::string &parentHandle,
                     TXsheetHandle *xshHandle);

// A new, empty motion path in the current xsheet's tree, followed by the
// object handle's current object (the motion-path viewer when that is the
// current object). pos is where a schematic node of the path would go; the
// column handle is not used. With doUndo one undo record puts the object's
// former path back and takes the new one out of the tree. Null without an
// xsheet.
TStageObjectSpline *addNewSpline(TXsheetHandle *xshHandle, TObjectHandle *objHandle,
                                 TColumnHandle *colHandle, const TPointD &pos = TPointD(),
                                 bool doUndo = true);

// Removes the motion paths of splineIds from the current xsheet's tree; the
// objects that followed them (the motion-path viewer included) stop
// following, and a removed path stops being the object handle's current
// spline (spline mode ends). Ids not in the tree are skipped. With doUndo one
// undo record puts the paths back, under their ids, on their followers.
// Removing stage objects and links is not done here: objIds and links must
// be empty (others are left as they are).
void deleteSelection(const std::vector<TStageObjectId> &objIds,
                     const std::list<QPair<TStageObjectId, TStageObjectId>> &links,
                     const std::list<int> &splineIds, TXsheetHandle *xshHandle,
                     TObjectHandle *objHandle, TFxHandle *fxHandle, bool doUndo = true);

}  // namespace TStageObjectCmd
