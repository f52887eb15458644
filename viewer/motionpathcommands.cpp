#include "viewerregistrations.h"

#include "menuitemhandlers.h"

#include "tapp.h"
#include "tobjecthandle.h"
#include "tstageobjectcmd.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

namespace {

class CreateNewSpline final : public MenuItemHandler {
public:
  CreateNewSpline() : MenuItemHandler("MI_NewSpline") {}
  void execute() override { createNewSpline(); }
} createNewSplineHandler;

}  // namespace

// A new motion path on the motion-path viewer, edited at once in spline mode.
// The path panel learns of it through the xsheet notification of the command.
void createNewSpline() {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  TObjectHandle *objects = app->getCurrentObject();
  objects->setObjectId(xsh->getStageObjectTree()->getMotionPathViewerId());
  TStageObjectSpline *spline = TStageObjectCmd::addNewSpline(
      app->getCurrentXsheet(), objects, nullptr, TPointD(0, 0), true);
  objects->setSplineObject(spline);
  objects->setIsSpline(true, true);
}
