#include "viewerregistrations.h"

#include "menuitemhandlers.h"
#include "sceneviewer.h"
#include "viewerpane.h"

#include "commandmanager.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>


namespace {

class CreateNewSpline final : public MenuItemHandler {
public:
  CreateNewSpline() : MenuItemHandler("MI_NewSpline") {}
  void execute() override { createNewSpline(); }
} createNewSplineHandler;

// The new spline of the motion-path viewer: redo puts it in the tree and on
// the object, undo gives the object its former spline back.
class NewSplineUndo final : public TUndo {
  TXsheetP m_xsheet;
  TStageObjectId m_objectId;
  TStageObjectSplineP m_spline, m_former;

public:
  NewSplineUndo(TXsheet *xsh, const TStageObjectId &id, TStageObjectSpline *spline,
                TStageObjectSpline *former)
      : m_xsheet(xsh), m_objectId(id), m_spline(spline), m_former(former) {}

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
    TApp *app = TApp::instance();
    if (app->getCurrentXsheet()->getXsheet() == m_xsheet.getPointer() &&
        app->getCurrentObject()->getObjectId() == m_objectId)
      app->getCurrentObject()->setSplineObject(spline);
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentObject()->notifySplineChanged();
  }
};

}  // namespace

void createNewSpline() {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  TStageObjectTree *tree   = xsh->getStageObjectTree();
  const TStageObjectId id  = tree->getMotionPathViewerId();
  TObjectHandle *objects   = app->getCurrentObject();
  objects->setObjectId(id);

  // The scene model may keep no object for the motion-path viewer: the
  // spline is then the handle's alone.
  TStageObject *object       = tree->getStageObject(id, false);
  TStageObjectSplineP former = object ? object->getSpline() : objects->getCurrentSpline();
  TStageObjectSplineP spline = tree->createSpline();
  // createSpline's own reference: the tree keeps it through insertSpline.
  tree->removeSpline(spline.getPointer());
  auto *undo = new NewSplineUndo(xsh, id, spline.getPointer(), former.getPointer());
  undo->redo();
  TUndoManager::manager()->add(undo);

  objects->setIsSpline(true);
  // Switching to spline editing takes the object's spline, which a missing
  // motion-path viewer object does not hold: the new one is edited anyway.
  objects->setSplineObject(spline.getPointer());
}
