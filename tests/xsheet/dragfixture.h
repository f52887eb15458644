#pragma once

// A viewer over the fixture's current scene, and mouse gestures built as
// the cell area hands them to the viewer's drag tool.

#include "cellfixture.h"

#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QMouseEvent>

#include <memory>

class DragFixture : public CellFixture {
public:
  std::unique_ptr<XsheetViewer> m_viewer;

  void initViewer() {
    initProgram();
    m_viewer.reset(new XsheetViewer());
    m_viewer->resize(800, 600);
  }
  void cleanupViewer() {
    m_viewer.reset();
    cleanupProgram();
  }
  XsheetViewer *viewer() const { return m_viewer.get(); }

  // A point inside the cell.
  QPoint cellPoint(int row, int col) const {
    return m_viewer->positionToXY(CellPosition(row, col)) + QPoint(4, 4);
  }

  void press(XsheetGUI::DragTool *tool, int row, int col,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY(tool);
    m_viewer->setDragTool(tool);
    QMouseEvent event(QEvent::MouseButtonPress, cellPoint(row, col), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    m_viewer->dragToolClick(&event);
  }
  void moveTo(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, cellPoint(row, col), Qt::NoButton, Qt::LeftButton,
                      modifiers);
    m_viewer->dragToolDrag(&event);
  }
  void release(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseButtonRelease, cellPoint(row, col), Qt::LeftButton,
                      Qt::NoButton, modifiers);
    m_viewer->dragToolRelease(&event);
  }

  void selectCells(int r0, int c0, int r1, int c1) {
    m_viewer->getCellSelection()->selectCells(r0, c0, r1, c1);
    m_viewer->getCellSelection()->makeCurrent();
  }
};
