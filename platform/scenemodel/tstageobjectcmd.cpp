#include "tstageobjectcmd.h"

#include "tobjecthandle.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tundofollowup.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QObject>

#include <utility>

namespace {

TXsheet *heldXsheet(TXsheetHandle *handle) {
  TXsheet *xsheet = handle ? handle->getXsheet() : nullptr;
  if (xsheet) xsheet->addRef();
  return xsheet;
}

TStageObject *objectOf(TXsheet *xsheet, const TStageObjectId &id) {
  return xsheet ? xsheet->getStageObject(id) : nullptr;
}

QString objectName(TXsheet *xsheet, const TStageObjectId &id) {
  TStageObject *object = objectOf(xsheet, id);
  return QString::fromStdString(object ? object->getName() : id.toString());
}

}  // namespace

// --- UndoSetKeyFrame -------------------------------------------------------

UndoSetKeyFrame::UndoSetKeyFrame(const TStageObjectId &objectId, int frame,
                                 TXsheetHandle *xshHandle)
    : m_objId(objectId), m_frame(frame), m_xsheet(heldXsheet(xshHandle)), m_xshHandle(xshHandle) {
  TStageObject *object = objectOf(m_xsheet, m_objId);
  // Only a partial key has to come back; a full key already there was just
  // made from nothing by the caller.
  if (object && object->isKeyframe(frame) && !object->isFullKeyframe(frame))
    m_before = object->getKeyframe(frame);
}

UndoSetKeyFrame::~UndoSetKeyFrame() {
  if (m_xsheet) m_xsheet->release();
}

void UndoSetKeyFrame::undo() const {
  TStageObject *object = objectOf(m_xsheet, m_objId);
  if (!object) return;
  if (m_before.m_isKeyframe)
    object->setKeyframeWithoutUndo(m_frame, m_before);
  else
    object->removeKeyframeWithoutUndo(m_frame);
  notify();
}

void UndoSetKeyFrame::redo() const {
  TStageObject *object = objectOf(m_xsheet, m_objId);
  if (!object) return;
  object->setKeyframeWithoutUndo(m_frame);
  notify();
}

void UndoSetKeyFrame::notify() const {
  if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  if (m_objHandle) m_objHandle->notifyObjectIdChanged(false);
}

QString UndoSetKeyFrame::getHistoryString() {
  return QObject::tr("Set Keyframe  %1 at Frame %2")
      .arg(objectName(m_xsheet, m_objId))
      .arg(m_frame + 1);
}

// --- UndoRemoveKeyFrame ----------------------------------------------------

UndoRemoveKeyFrame::UndoRemoveKeyFrame(const TStageObjectId &objectId, int frame,
                                       const TStageObject::Keyframe &key, const TPointD &center,
                                       const TPointD &offset, TXsheetHandle *xshHandle)
    : m_objId(objectId)
    , m_frame(frame)
    , m_key(key)
    , m_center(center)
    , m_offset(offset)
    , m_xsheet(heldXsheet(xshHandle))
    , m_xshHandle(xshHandle) {}

UndoRemoveKeyFrame::~UndoRemoveKeyFrame() {
  if (m_xsheet) m_xsheet->release();
}

void UndoRemoveKeyFrame::undo() const {
  TStageObject *object = objectOf(m_xsheet, m_objId);
  if (!object) return;
  object->setKeyframeWithoutUndo(m_frame, m_key);
  object->setCenterAndOffset(m_center, m_offset);
  notify();
}

void UndoRemoveKeyFrame::redo() const {
  TStageObject *object = objectOf(m_xsheet, m_objId);
  if (!object) return;
  object->removeKeyframeWithoutUndo(m_frame);
  notify();
}

void UndoRemoveKeyFrame::notify() const {
  if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  if (m_objHandle) m_objHandle->notifyObjectIdChanged(false);
}

QString UndoRemoveKeyFrame::getHistoryString() {
  return QObject::tr("Remove Keyframe  %1 at Frame %2")
      .arg(objectName(m_xsheet, m_objId))
      .arg(m_frame + 1);
}

// --- commands ----------------------------------------------------------------

namespace {

// Commands name a column after what they put in it; the step is theirs.
class RenameUndo final : public TUndoFollowUp {
  TStageObjectId m_id;
  std::string m_oldName, m_newName;
  TXsheet *m_xsheet;
  TXsheetHandle *m_xshHandle;

public:
  RenameUndo(const TStageObjectId &id, const std::string &oldName, const std::string &newName,
             TXsheetHandle *xshHandle)
      : m_id(id)
      , m_oldName(oldName)
      , m_newName(newName)
      , m_xsheet(heldXsheet(xshHandle))
      , m_xshHandle(xshHandle) {}
  ~RenameUndo() override {
    if (m_xsheet) m_xsheet->release();
  }

  void set(const std::string &name) const {
    if (TStageObject *object = objectOf(m_xsheet, m_id)) object->setName(name);
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
  void undo() const override { set(m_oldName); }
  void redo() const override { set(m_newName); }
  int getSize() const override { return int(sizeof(*this) + m_oldName.size() + m_newName.size()); }
  QString getHistoryString() override {
    return QObject::tr("Rename Object  %1 > %2")
        .arg(QString::fromStdString(m_oldName), QString::fromStdString(m_newName));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class SetParentUndo final : public TUndo {
  TStageObjectId m_id;
  TStageObjectId m_oldParent, m_newParent;
  std::string m_oldHandle, m_newHandle;
  TXsheet *m_xsheet;
  TXsheetHandle *m_xshHandle;

public:
  SetParentUndo(const TStageObjectId &id, const TStageObjectId &oldParent,
                const std::string &oldHandle, const TStageObjectId &newParent,
                const std::string &newHandle, TXsheetHandle *xshHandle)
      : m_id(id)
      , m_oldParent(oldParent)
      , m_newParent(newParent)
      , m_oldHandle(oldHandle)
      , m_newHandle(newHandle)
      , m_xsheet(heldXsheet(xshHandle))
      , m_xshHandle(xshHandle) {}
  ~SetParentUndo() override {
    if (m_xsheet) m_xsheet->release();
  }

  void set(const TStageObjectId &parent, const std::string &handle) const {
    if (TStageObject *object = objectOf(m_xsheet, m_id)) {
      object->setParent(parent);
      object->setParentHandle(handle);
    }
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
  void undo() const override { set(m_oldParent, m_oldHandle); }
  void redo() const override { set(m_newParent, m_newHandle); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Set Parent  %1 > %2")
        .arg(QString::fromStdString(m_id.toString()), QString::fromStdString(m_newParent.toString()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

void TStageObjectCmd::rename(const TStageObjectId &id, const std::string &name,
                             TXsheetHandle *xshHandle, bool notify) {
  TXsheet *xsheet      = xshHandle ? xshHandle->getXsheet() : nullptr;
  TStageObject *object = objectOf(xsheet, id);
  if (!object) return;
  std::string oldName = object->hasSpecifiedName() ? object->getName() : std::string();
  if (oldName == name) return;
  object->setName(name);
  TUndoManager::manager()->add(new RenameUndo(id, oldName, name, xshHandle));
  if (notify) xshHandle->notifyXsheetChanged();
}

void TStageObjectCmd::setParent(const TStageObjectId &id, const TStageObjectId &parentId,
                                const std::string &parentHandle, TXsheetHandle *xshHandle,
                                bool doUndo) {
  TXsheet *xsheet      = xshHandle ? xshHandle->getXsheet() : nullptr;
  TStageObject *object = objectOf(xsheet, id);
  if (!object) return;
  TStageObjectId oldParent = object->getParent();
  std::string oldHandle    = object->getParentHandle();
  if (!object->setParent(parentId)) return;
  object->setParentHandle(parentHandle);
  if (doUndo)
    TUndoManager::manager()->add(
        new SetParentUndo(id, oldParent, oldHandle, parentId, parentHandle, xshHandle));
  xshHandle->notifyXsheetChanged();
}

void TStageObjectCmd::setParentHandle(const std::vector<TStageObjectId> &ids,
                                      const std::string &parentHandle,
                                      TXsheetHandle *xshHandle) {
  TXsheet *xsheet = xshHandle ? xshHandle->getXsheet() : nullptr;
  if (!xsheet) return;
  TUndoManager::manager()->beginBlock();
  for (const TStageObjectId &id : ids) {
    TStageObject *object = objectOf(xsheet, id);
    if (!object) continue;
    std::string oldHandle = object->getParentHandle();
    object->setParentHandle(parentHandle);
    TUndoManager::manager()->add(new SetParentUndo(id, object->getParent(), oldHandle,
                                                   object->getParent(), parentHandle, xshHandle));
  }
  TUndoManager::manager()->endBlock();
  xshHandle->notifyXsheetChanged();
}

// --- motion paths ----------------------------------------------------------

namespace {

// Keeps the object handle off paths that left the tree: a removed path must
// not stay the one edited in spline mode.
void dropRemovedCurrentSpline(TXsheet *xsheet, TObjectHandle *objHandle) {
  if (!objHandle || !xsheet) return;
  TStageObjectSpline *current = objHandle->getCurrentSpline();
  if (!current || xsheet->getStageObjectTree()->containsSpline(current)) return;
  objHandle->setSplineObject(nullptr);
  if (objHandle->isSpline()) objHandle->setIsSpline(false);
}

// A new path: redo puts it in the tree and on the object, undo gives the
// object its former path back and takes the new one out.
class NewSplineUndo final : public TUndo {
  TXsheetP m_xsheet;
  TStageObjectId m_objectId;
  TStageObjectSplineP m_spline, m_former;
  TXsheetHandle *m_xshHandle;
  TObjectHandle *m_objHandle;

public:
  NewSplineUndo(TXsheet *xsh, const TStageObjectId &id, TStageObjectSpline *spline,
                TStageObjectSpline *former, TXsheetHandle *xshHandle, TObjectHandle *objHandle)
      : m_xsheet(xsh), m_objectId(id), m_spline(spline), m_former(former)
      , m_xshHandle(xshHandle), m_objHandle(objHandle) {}

  void undo() const override {
    TStageObjectTree *tree = m_xsheet->getStageObjectTree();
    if (TStageObject *object = tree->getStageObject(m_objectId, false))
      object->setSpline(m_former.getPointer());
    tree->removeSpline(m_spline.getPointer());
    notify(m_former.getPointer());
  }
  void redo() const override {
    TStageObjectTree *tree = m_xsheet->getStageObjectTree();
    tree->insertSpline(m_spline.getPointer());
    if (TStageObject *object = tree->getStageObject(m_objectId, false))
      object->setSpline(m_spline.getPointer());
    notify(m_spline.getPointer());
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override { return QObject::tr("New Motion Path"); }
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void notify(TStageObjectSpline *spline) const {
    const bool current = m_xshHandle && m_xshHandle->getXsheet() == m_xsheet.getPointer();
    if (current && m_objHandle && m_objHandle->getObjectId() == m_objectId) {
      m_objHandle->setSplineObject(spline);
      dropRemovedCurrentSpline(m_xsheet.getPointer(), m_objHandle);
    }
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
    if (m_objHandle) m_objHandle->notifySplineChanged();
  }
};

// Removed paths with the objects that followed them.
struct RemovedSpline {
  TStageObjectSplineP spline;
  int id;
  std::vector<TStageObjectId> followers;
  bool viewerFollowed;
};

void removeSplines(TXsheet *xsheet, const std::vector<RemovedSpline> &removed) {
  TStageObjectTree *tree = xsheet->getStageObjectTree();
  for (const RemovedSpline &entry : removed) tree->removeSpline(entry.spline.getPointer());
}

void restoreSplines(TXsheet *xsheet, const std::vector<RemovedSpline> &removed) {
  TStageObjectTree *tree = xsheet->getStageObjectTree();
  for (const RemovedSpline &entry : removed) {
    // Back under its own id when nobody took it meanwhile.
    entry.spline->setId(entry.id);
    tree->insertSpline(entry.spline.getPointer());
    for (const TStageObjectId &id : entry.followers)
      if (TStageObject *object = tree->getStageObject(id, false))
        object->setSpline(entry.spline.getPointer());
    if (entry.viewerFollowed) tree->getMotionPathViewer()->setSpline(entry.spline.getPointer());
  }
}

class DeleteSplinesUndo final : public TUndo {
  TXsheetP m_xsheet;
  std::vector<RemovedSpline> m_removed;
  TXsheetHandle *m_xshHandle;
  TObjectHandle *m_objHandle;

public:
  DeleteSplinesUndo(TXsheet *xsh, std::vector<RemovedSpline> removed, TXsheetHandle *xshHandle,
                    TObjectHandle *objHandle)
      : m_xsheet(xsh), m_removed(std::move(removed)), m_xshHandle(xshHandle)
      , m_objHandle(objHandle) {}

  void undo() const override {
    restoreSplines(m_xsheet.getPointer(), m_removed);
    notify();
  }
  void redo() const override {
    removeSplines(m_xsheet.getPointer(), m_removed);
    notify();
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override { return QObject::tr("Delete Motion Path"); }
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void notify() const {
    if (m_xshHandle && m_xshHandle->getXsheet() == m_xsheet.getPointer())
      dropRemovedCurrentSpline(m_xsheet.getPointer(), m_objHandle);
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
};

}  // namespace

TStageObjectSpline *TStageObjectCmd::addNewSpline(TXsheetHandle *xshHandle,
                                                  TObjectHandle *objHandle, TColumnHandle *,
                                                  const TPointD &, bool doUndo) {
  TXsheet *xsh = xshHandle ? xshHandle->getXsheet() : nullptr;
  if (!xsh) return nullptr;
  TStageObjectTree *tree   = xsh->getStageObjectTree();
  const TStageObjectId id  = objHandle ? objHandle->getObjectId() : TStageObjectId::NoneId;
  // The motion-path viewer object is made at its first path.
  TStageObject *object =
      id.isNone() ? nullptr : tree->getStageObject(id, id == tree->getMotionPathViewerId());
  TStageObjectSplineP former = object ? object->getSpline() : nullptr;

  TStageObjectSplineP spline = tree->createSpline();
  // createSpline's own reference: the record puts it back through insertSpline.
  tree->removeSpline(spline.getPointer());
  auto *undo = new NewSplineUndo(xsh, id, spline.getPointer(), former.getPointer(), xshHandle,
                                 objHandle);
  undo->redo();
  if (doUndo)
    TUndoManager::manager()->add(undo);
  else
    delete undo;
  return spline.getPointer();
}

void TStageObjectCmd::deleteSelection(const std::vector<TStageObjectId> &,
                                      const std::list<QPair<TStageObjectId, TStageObjectId>> &,
                                      const std::list<int> &splineIds, TXsheetHandle *xshHandle,
                                      TObjectHandle *objHandle, TFxHandle *, bool doUndo) {
  TXsheet *xsh = xshHandle ? xshHandle->getXsheet() : nullptr;
  if (!xsh) return;
  TStageObjectTree *tree = xsh->getStageObjectTree();
  std::vector<RemovedSpline> removed;
  for (int splineId : splineIds) {
    TStageObjectSpline *spline = tree->getSplineById(splineId);
    if (!spline) continue;
    RemovedSpline entry{spline, splineId, {}, false};
    for (TStageObject *object : tree->getStageObjects())
      if (object->getSpline() == spline) entry.followers.push_back(object->getId());
    TStageObject *viewer = tree->getStageObject(tree->getMotionPathViewerId(), false);
    entry.viewerFollowed = viewer && viewer->getSpline() == spline;
    removed.push_back(std::move(entry));
  }
  if (removed.empty()) return;
  auto *undo = new DeleteSplinesUndo(xsh, std::move(removed), xshHandle, objHandle);
  undo->redo();
  if (doUndo)
    TUndoManager::manager()->add(undo);
  else
    delete undo;
}
