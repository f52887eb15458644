#include "xsheetcmd.h"

// Selecting keyframes by row, column, before and after the current frame.
// They only change the current keyframe selection: no record, no dirty flag.

#include "commandmanager.h"
#include "keyframeselection.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <functional>

namespace {

// What every command reads before it selects.
struct KeySelectionContext {
  TKeyframeSelection *m_selection = nullptr;
  TXsheet *m_xsh                  = nullptr;
  int m_frame = 0, m_column = 0;
  TStageObjectId m_objectId, m_cameraId;
  bool m_cameraVisible = false;

  KeySelectionContext() {
    TApp *app   = TApp::instance();
    m_selection = dynamic_cast<TKeyframeSelection *>(app->getCurrentSelection()->getSelection());
    KravoScene *scene = app->getCurrentScene()->getScene();
    m_xsh             = scene ? scene->getXsheet() : nullptr;
    if (!m_xsh) m_selection = nullptr;
    if (!m_selection) return;
    m_frame         = app->getCurrentFrame()->getFrame();
    m_column        = app->getCurrentColumn()->getColumnIndex();
    m_objectId      = app->getCurrentObject()->getObjectId();
    m_cameraId      = TStageObjectId::CameraId(m_xsh->getCameraColumnIndex());
    m_cameraVisible = Preferences::instance()->isXsheetCameraColumnVisible();
  }

  TStageObjectId idOf(int col) const { return col < 0 ? m_cameraId : TStageObjectId::ColumnId(col); }
  // Only reads: a column without an object has no keys.
  TStageObject *object(const TStageObjectId &id) const {
    return m_xsh->getStageObjectTree()->getStageObject(id, false);
  }
  bool isCurrentCamera() const { return m_objectId == m_cameraId; }

  // The keys at or after (at or before) the frame of one object, as column col.
  void selectKeys(const TStageObjectId &id, int col, const std::function<bool(int)> &accept) const {
    TStageObject *obj = object(id);
    if (!obj) return;
    for (int row : obj->getKeyframeRows())
      if (accept(row)) m_selection->select(row, col);
  }
  void selectInColumns(int first, int last, const std::function<bool(int)> &accept) const {
    for (int c = first; c <= last; ++c) selectKeys(idOf(c), c, accept);
  }
  // The camera first when its column shows, then every column.
  int firstColumn() const { return m_cameraVisible ? -1 : 0; }
  int lastColumn() const { return m_xsh->getColumnCount() - 1; }
};

class KeySelectionCommand : public MenuItemHandler {
public:
  explicit KeySelectionCommand(CommandId id) : MenuItemHandler(id) {}

  void execute() override {
    KeySelectionContext context;
    if (!context.m_selection) return;
    if (clearsFirst()) context.m_selection->selectNone();
    select(context);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

protected:
  virtual bool clearsFirst() const { return true; }
  virtual void select(const KeySelectionContext &context) = 0;
};

class SelectRowKeyframesCommand final : public KeySelectionCommand {
public:
  SelectRowKeyframesCommand() : KeySelectionCommand("MI_SelectRowKeyframes") {}
  void select(const KeySelectionContext &x) override {
    const int f = x.m_frame;
    x.selectInColumns(x.firstColumn(), x.lastColumn(), [f](int k) { return k == f; });
  }
};

class SelectColumnKeyframesCommand final : public KeySelectionCommand {
public:
  SelectColumnKeyframesCommand() : KeySelectionCommand("MI_SelectColumnKeyframes") {}
  void select(const KeySelectionContext &x) override {
    const int col = x.isCurrentCamera() ? -1 : x.m_column;
    x.selectKeys(x.m_objectId, col, [](int) { return true; });
  }
};

class SelectAllKeyframesCommand final : public KeySelectionCommand {
public:
  SelectAllKeyframesCommand() : KeySelectionCommand("MI_SelectAllKeyframes") {}
  void select(const KeySelectionContext &x) override {
    x.selectInColumns(x.firstColumn(), x.lastColumn(), [](int) { return true; });
  }
};

// Serves "Select All Following Keys": the keys not before the current frame.
class SelectAllKeyframesBeforeCommand final : public KeySelectionCommand {
public:
  SelectAllKeyframesBeforeCommand() : KeySelectionCommand("MI_SelectAllKeyframesNotBefore") {}
  void select(const KeySelectionContext &x) override {
    const int f = x.m_frame;
    x.selectInColumns(x.firstColumn(), x.lastColumn(), [f](int k) { return k >= f; });
  }
};

// Serves "Select All Previous Keys": the keys not after the current frame.
class SelectAllKeyframesAfterCommand final : public KeySelectionCommand {
public:
  SelectAllKeyframesAfterCommand() : KeySelectionCommand("MI_SelectAllKeyframesNotAfter") {}
  void select(const KeySelectionContext &x) override {
    const int f = x.m_frame;
    x.selectInColumns(x.firstColumn(), x.lastColumn(), [f](int k) { return k <= f; });
  }
};

class SelectPreviousKeysInColumnCommand final : public KeySelectionCommand {
public:
  SelectPreviousKeysInColumnCommand() : KeySelectionCommand("MI_SelectPreviousKeysInColumn") {}
  void select(const KeySelectionContext &x) override {
    const int f   = x.m_frame;
    const int col = x.isCurrentCamera() && x.m_cameraVisible ? -1 : x.m_column;
    x.selectKeys(x.m_objectId, col, [f](int k) { return k <= f; });
  }
};

class SelectFollowingKeysInColumnCommand final : public KeySelectionCommand {
public:
  SelectFollowingKeysInColumnCommand() : KeySelectionCommand("MI_SelectFollowingKeysInColumn") {}
  void select(const KeySelectionContext &x) override {
    const int f   = x.m_frame;
    const int col = x.isCurrentCamera() && x.m_cameraVisible ? -1 : x.m_column;
    x.selectKeys(x.m_objectId, col, [f](int k) { return k >= f; });
  }
};

class SelectPreviousKeysInRowCommand final : public KeySelectionCommand {
public:
  SelectPreviousKeysInRowCommand() : KeySelectionCommand("MI_SelectPreviousKeysInRow") {}
  void select(const KeySelectionContext &x) override {
    const int f = x.m_frame;
    x.selectInColumns(x.firstColumn(), x.m_column, [f](int k) { return k == f; });
  }
};

class SelectFollowingKeysInRowCommand final : public KeySelectionCommand {
public:
  SelectFollowingKeysInRowCommand() : KeySelectionCommand("MI_SelectFollowingKeysInRow") {}
  void select(const KeySelectionContext &x) override {
    const int f     = x.m_frame;
    const int first = x.isCurrentCamera() && x.m_cameraVisible ? -1 : x.m_column;
    x.selectInColumns(first, x.lastColumn(), [f](int k) { return k == f; });
  }
};

class InvertKeyframeSelectionCommand final : public KeySelectionCommand {
public:
  InvertKeyframeSelectionCommand() : KeySelectionCommand("MI_InvertKeyframeSelection") {}
  bool clearsFirst() const override { return false; }
  void select(const KeySelectionContext &x) override {
    TKeyframeSelection *selection = x.m_selection;
    for (int c = x.firstColumn(); c <= x.lastColumn(); ++c) {
      TStageObject *obj = x.object(x.idOf(c));
      if (!obj) continue;
      for (int row : obj->getKeyframeRows()) {
        if (selection->isSelected(row, c))
          selection->unselect(row, c);
        else
          selection->select(row, c);
      }
    }
  }
};

}  // namespace

void XshCmd::installKeySelectionCommands() {
  // Made once: later calls find them registered.
  static SelectRowKeyframesCommand rowKeyframes;
  static SelectColumnKeyframesCommand columnKeyframes;
  static SelectAllKeyframesCommand allKeyframes;
  static SelectAllKeyframesBeforeCommand allKeyframesNotBefore;
  static SelectAllKeyframesAfterCommand allKeyframesNotAfter;
  static SelectPreviousKeysInColumnCommand previousKeysInColumn;
  static SelectFollowingKeysInColumnCommand followingKeysInColumn;
  static SelectPreviousKeysInRowCommand previousKeysInRow;
  static SelectFollowingKeysInRowCommand followingKeysInRow;
  static InvertKeyframeSelectionCommand invertKeyframeSelection;
}
