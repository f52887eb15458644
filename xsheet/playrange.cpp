#include "playrange.h"

#include "cellcommandcontext.h"
#include "xsheetdragtool.h"

#include "kravoscene.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"

#include <QObject>

#include <algorithm>

namespace {

TOutputProperties *playRangeProperties() {
  return currentScene()->getProperties()->getPreviewProperties();
}

class UndoPlayRangeModifier final : public TUndo {
  int m_oldR0, m_oldR1, m_newR0, m_newR1, m_newStep, m_oldStep;

public:
  UndoPlayRangeModifier(int oldR0, int oldR1, int newR0, int newR1, int newStep, int oldStep)
      : m_oldR0(oldR0)
      , m_oldR1(oldR1)
      , m_newR0(newR0)
      , m_newR1(newR1)
      , m_newStep(newStep)
      , m_oldStep(oldStep) {}

  void undo() const override {
    XsheetGUI::setPlayRange(m_oldR0, m_oldR1, m_oldStep, false);
    notifyXsheet();
  }
  void redo() const override {
    XsheetGUI::setPlayRange(m_newR0, m_newR1, m_newStep, false);
    notifyXsheet();
  }
  int getSize() const override { return int(sizeof(*this)); }

  QString getHistoryString() override {
    if (m_oldR0 < 0 || m_oldR1 < 0)
      return QObject::tr("Modify Play Range  : %1 - %2").arg(m_newR0 + 1).arg(m_newR1 + 1);
    return QObject::tr("Modify Play Range  : %1 - %2  >  %3 - %4")
        .arg(m_oldR0 + 1)
        .arg(m_oldR1 + 1)
        .arg(m_newR0 + 1)
        .arg(m_newR1 + 1);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Drags the start or end marker of the play range on the frame ruler; a
// marker pulled past the other one takes its role.
class PlayRangeModifier final : public XsheetGUI::DragTool {
  bool m_movingFirst = false;
  int m_oldR0 = 0, m_oldR1 = -1, m_oldStep = 1;

public:
  explicit PlayRangeModifier(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override {
    XsheetGUI::getPlayRange(m_oldR0, m_oldR1, m_oldStep);
    m_movingFirst = pos.frame() == m_oldR0;
    refreshRowsArea();
  }

  void onDrag(const CellPosition &pos) override {
    // Markers exist only while a range is set.
    if (m_oldR1 < m_oldR0) return;
    const int row = std::max(0, pos.frame());
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    if (m_movingFirst) {
      if (row <= r1)
        XsheetGUI::setPlayRange(row, r1, step, false);
      else {
        m_movingFirst = false;
        XsheetGUI::setPlayRange(std::max(r1, 0), row, step, false);
      }
    } else if (row >= r0)
      XsheetGUI::setPlayRange(r0, row, step, false);
    else {
      m_movingFirst = true;
      XsheetGUI::setPlayRange(row, r0, step, false);
    }
    refreshRowsArea();
  }

  void onRelease(const CellPosition &) override {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    if (r0 != m_oldR0 || r1 != m_oldR1) {
      TUndoManager::manager()->add(
          new UndoPlayRangeModifier(m_oldR0, m_oldR1, r0, r1, step, m_oldStep));
      setSceneDirty();
    }
    refreshRowsArea();
  }
};

}  // namespace

namespace XsheetGUI {

bool getPlayRange(int &r0, int &r1, int &step) {
  playRangeProperties()->getRange(r0, r1, step);
  if (r1 >= r0) return true;
  r0 = -1;
  r1 = -2;
  return false;
}

void setPlayRange(int r0, int r1, int step, bool withUndo) {
  if (r1 < r0) {
    r0 = 0;
    r1 = -1;
  }
  if (withUndo) {
    int oldR0, oldR1, oldStep;
    getPlayRange(oldR0, oldR1, oldStep);
    TUndoManager::manager()->add(new UndoPlayRangeModifier(oldR0, oldR1, r0, r1, step, oldStep));
    setSceneDirty();
  }
  playRangeProperties()->setRange(r0, r1, step);
  app()->getCurrentScene()->notifySceneChanged();
}

bool isPlayRangeEnabled() {
  int r0, r1, step;
  return getPlayRange(r0, r1, step);
}

void shiftPlayRange(int row, int amount) {
  int r0, r1, step;
  if (!getPlayRange(r0, r1, step)) return;
  if (r0 > row) r0 += amount;
  if (r1 >= row) r1 += amount;
  // Rows removed before the range never push it above row 0.
  r0 = std::max(r0, 0);
  if (r1 < r0) r1 = r0;
  setPlayRange(r0, r1, step, false);
}

DragTool *DragTool::makePlayRangeModifierTool(XsheetViewer *viewer) {
  return new PlayRangeModifier(viewer);
}

}  // namespace XsheetGUI
