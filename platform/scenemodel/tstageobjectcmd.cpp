#include "tstageobjectcmd.h"

#include "tobjecthandle.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QObject>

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

class RenameUndo final : public TUndo {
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
