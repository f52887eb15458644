#pragma once

// An xsheet viewer shown offscreen over the fixture's current scene.

#include "cellfixture.h"

#include "cellarea.h"
#include "xshcolumnviewer.h"
#include "layerfooterpanel.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QScrollBar>

#include <memory>

class ViewerFixture : public CellFixture {
public:
  std::unique_ptr<XsheetViewer> m_viewer;

  XsheetViewer *viewer() const { return m_viewer.get(); }

  // A viewer of that size, shown, in the vertical orientation unless told.
  void showViewer(bool timeline = false, QSize size = QSize(900, 700)) {
    m_viewer.reset(new XsheetViewer());
    m_viewer->resize(size);
    if (timeline) m_viewer->flipOrientation();
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
  }
  void closeViewer() { m_viewer.reset(); }

  QScrollBar *hBar() const { return m_viewer->getCellScrollArea()->horizontalScrollBar(); }
  QScrollBar *vBar() const { return m_viewer->getCellScrollArea()->verticalScrollBar(); }
};

// A drag tool that records what reaches it and when it dies.
class RecordingDragTool final : public XsheetGUI::DragTool {
public:
  QStringList *m_log;
  RecordingDragTool(XsheetViewer *viewer, QStringList *log) : DragTool(viewer), m_log(log) {}
  ~RecordingDragTool() override { *m_log << "deleted"; }
  void onClick(const CellPosition &p) override { *m_log << pos("click", p); }
  void onDrag(const CellPosition &p) override { *m_log << pos("drag", p); }
  void onRelease(const CellPosition &p) override { *m_log << pos("release", p); }
  void onClick(const QDropEvent *) override { *m_log << "drop click"; }
  void onDrag(const QDropEvent *) override { *m_log << "drop drag"; }
  void onRelease(const QDropEvent *) override { *m_log << "drop release"; }
  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

private:
  static QString pos(const char *what, const CellPosition &p) {
    return QString("%1 %2,%3").arg(what).arg(p.frame()).arg(p.layer());
  }
};
