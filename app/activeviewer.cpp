#include "activeviewer.h"

#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QKeyEvent>


ActiveViewer::ActiveViewer(QWidget *parent) : TTool::Viewer(parent) {}

ActiveViewer::~ActiveViewer() {
  if (TApp::instance()->getActiveViewer() == this) TApp::instance()->setActiveViewer(nullptr);
}

void ActiveViewer::resetNavigation() {
  TApp::instance()->getCurrentTool()->setTempToolActive(false);
  TApp::instance()->refreshStatusBar();
}

bool changeFrameSkippingHolds(QKeyEvent *event) {
  if (event->modifiers() != Qt::ShiftModifier ||
      (event->key() != Qt::Key_Down && event->key() != Qt::Key_Up))
    return false;
  TApp *app           = TApp::instance();
  TFrameHandle *frame = app->getCurrentFrame();
  if (frame->isEditingLevel()) return false;
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  int col      = app->getCurrentColumn()->getColumnIndex();
  int r0, r1;
  if (!xsh || col < 0 || !xsh->getCellRange(col, r0, r1)) return false;
  int row = frame->getFrame();
  auto cellAt = [xsh, col](int r) { return xsh->getCell(r, col); };
  int target = row;
  if (event->key() == Qt::Key_Down) {
    if (row > r1) return false;
    TXshCell cell = cellAt(row);
    int r         = std::max(row, r0 - 1) + 1;
    if (!cell.isEmpty() && row >= r0) {
      // The last hold of the column ends on the row after its last cell.
      while (r <= r1 && cellAt(r) == cell) ++r;
    } else {
      while (r <= r1 && cellAt(r).isEmpty()) ++r;
      if (r > r1) return false;
    }
    target = r;
  } else {
    if (row <= r0) return false;
    int s = std::min(row, r1 + 1);
    // the start of the current run
    if (s <= r1) {
      TXshCell cell = cellAt(s);
      while (s - 1 >= r0 && cellAt(s - 1) == cell) --s;
    }
    int p = s - 1;
    while (p >= r0 && cellAt(p).isEmpty()) --p;
    if (p < r0) return false;
    TXshCell previous = cellAt(p);
    while (p - 1 >= r0 && cellAt(p - 1) == previous) --p;
    target = p;
  }
  if (target == row) return false;
  frame->setFrame(target);
  return true;
}
