// The column header's tools, started through their factories as the column
// header will start them: selecting columns, moving them into and out of
// folders, and linking a column to its parent.

#include "columnfixture.h"
#include "viewerfixture.h"

#include "columnselection.h"
#include "columncommand.h"
#include "columnfan.h"
#include "orientation.h"
#include "tcolumnhandle.h"

#include <QMouseEvent>
#include <QPainter>

typedef QList<int> Indices;

class TestColumnTools : public QObject {
  Q_OBJECT
  ViewerFixture f;

  TXsheet *xsh() const { return f.xsh(); }
  XsheetViewer *viewer() const { return f.viewer(); }
  TColumnSelection *selection() const { return viewer()->getColumnSelection(); }

  // Columns as words: "A1" cells, "@n" once for each enclosing folder id from
  // the outermost, "#n" a folder column of id n, "#n-" one that is closed.
  void setLayout(const QString &layout) {
    const QStringList words = layout.split(' ');
    QList<int> closed;
    for (int c = 0; c < words.size(); ++c) {
      QStringList parts = words[c].split('@');
      const QString head = parts.takeFirst();
      if (head.startsWith('#')) {
        insertFolderColumn(xsh(), c, head.mid(1).remove('-').toInt());
        if (head.endsWith('-')) closed << c;
      } else {
        f.m_text.set(xsh(), c, head);
      }
      QList<int> ids;
      for (const QString &id : parts) ids << id.toInt();
      putInFolder(xsh(), c, ids);
    }
    for (int c : closed) xsh()->openCloseFolder(c, false);
  }
  QString layout() const {
    QStringList words;
    for (int c = 0; c < xsh()->getColumnCount(); ++c) {
      TXshColumn *column = xsh()->getColumn(c);
      QString word;
      if (TXshFolderColumn *folder = column->getFolderColumn())
        word = QString("#%1%2").arg(folder->getFolderColumnFolderId()).arg(folder->isExpanded() ? "" : "-");
      else
        word = f.column(c);
      for (int id : column->getFolderIdStack()) word += QString("@%1").arg(id);
      words << word;
    }
    return words.join(' ');
  }
  QString selected() const {
    QStringList out;
    for (int i : selection()->getIndices()) out << QString::number(i);
    return out.join(' ');
  }
  void select(const Indices &columns) {
    selection()->selectNone();
    for (int c : columns) selection()->selectColumn(c, true);
    selection()->makeCurrent();
  }

  // A point of a column's header: 'f' its far half (towards higher
  // columns), 'n' its near half, 'i' its middle.
  QPoint headerPoint(int col, char zone) const {
    const Orientation *o = viewer()->orientation();
    const QRect header   = o->rect(PredefinedRect::LAYER_HEADER)
                             .translated(viewer()->positionToXY(CellPosition(0, col)));
    const int step = o->isVerticalTimeline() ? header.width() / 4 : -header.height() / 4;
    const QPoint along = o->isVerticalTimeline() ? QPoint(step, 0) : QPoint(0, step);
    return zone == 'f' ? header.center() + along : zone == 'n' ? header.center() - along
                                                               : header.center();
  }
  void mouse(QEvent::Type type, const QPoint &point,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, point, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    if (type == QEvent::MouseButtonPress)
      viewer()->dragToolClick(&event);
    else if (type == QEvent::MouseMove)
      viewer()->dragToolDrag(&event);
    else
      viewer()->dragToolRelease(&event);
  }
  // Press, drags along the points, release at the last.
  void gesture(XsheetGUI::DragTool *tool, const QList<QPoint> &points,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY(tool);
    viewer()->setDragTool(tool);
    mouse(QEvent::MouseButtonPress, points.first(), modifiers);
    for (int i = 1; i < points.size(); ++i) mouse(QEvent::MouseMove, points[i], modifiers);
    mouse(QEvent::MouseButtonRelease, points.last(), modifiers);
    QVERIFY(!viewer()->getDragTool());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    Preferences::instance()->setValue(showDragBars, true, false);
    Preferences::instance()->setValue(showXsheetCameraColumn, false, false);
  }
  void cleanup() {
    f.closeViewer();
    TSelection::setCurrent(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void moveColumns_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Indices>("picked");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("over");
    QTest::addColumn<char>("zone");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("current");  // where the pressed column's current index went

    for (bool timeline : {false, true}) {
      const char *name = timeline ? "timeline: " : "xsheet: ";
      auto row = [&](const char *what) -> QTestData & { return QTest::newRow(qPrintable(name + QString(what))) << timeline; };
      row("forward, far half") << "A1 B1 C1 D1 E1" << Indices{1} << 1 << 3 << 'f'
                               << "A1 C1 D1 B1 E1" << "3" << 3;
      row("forward, near half") << "A1 B1 C1 D1 E1" << Indices{1} << 1 << 3 << 'n'
                                << "A1 C1 B1 D1 E1" << "2" << 2;
      row("back, far half") << "A1 B1 C1 D1 E1" << Indices{3} << 3 << 1 << 'f'
                            << "A1 B1 D1 C1 E1" << "2" << 2;
      row("back, near half") << "A1 B1 C1 D1 E1" << Indices{3} << 3 << 1 << 'n'
                             << "A1 D1 B1 C1 E1" << "1" << 1;
      row("a block forward keeps its order") << "A1 B1 C1 D1 E1" << Indices{0, 1} << 0 << 3
                                             << 'f' << "C1 D1 A1 B1 E1" << "2 3" << 2;
      row("onto a closed folder") << "A1@1 #1- C1 D1" << Indices{2, 3} << 2 << 1 << 'i'
                                  << "A1@1 C1@1 D1@1 #1" << "1 2" << 1;
      row("onto an open folder from before") << "A1 B1 C1@4 #4" << Indices{0} << 0 << 3
                                             << 'i' << "B1 C1@4 A1@4 #4" << "2" << 2;
      row("before a folder's first column") << "A1 B1@1 #1 D1" << Indices{3} << 3 << 1 << 'n'
                                            << "A1 D1@1 B1@1 #1" << "1" << 1;
      row("after a column, into its folder") << "A1@1 #1 C1 D1" << Indices{3} << 3 << 0 << 'f'
                                             << "A1@1 D1@1 #1 C1" << "1" << 1;
      row("out of a folder") << "A1@1 B1@1 #1 D1" << Indices{} << 0 << 3 << 'f'
                             << "B1@1 #1 D1 A1" << "3" << 3;
      row("a folder with its members") << "A1@1 #1 C1 D1" << Indices{} << 1 << 3 << 'f'
                                       << "C1 D1 A1@1 #1" << "2 3" << 3;
      row("a nested folder keeps its nesting")
          << "A1@1@2 #2@1 #1 D1" << Indices{} << 1 << 3 << 'f' << "#1 D1 A1@2 #2" << "2 3" << 3;
    }
  }
  void moveColumns() {
    QFETCH(bool, timeline);
    QFETCH(QString, before);
    QFETCH(Indices, picked);
    QFETCH(int, press);
    QFETCH(int, over);
    QFETCH(char, zone);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    QFETCH(int, current);
    setLayout(before);
    f.showViewer(timeline);
    f.app()->getCurrentColumn()->setColumnIndex(press);
    select(picked);
    const QString dumpBefore = f.dump();

    gesture(XsheetGUI::DragTool::makeColumnMoveTool(viewer()),
            {headerPoint(press, 'i'), headerPoint(over, zone)});
    QCOMPARE(layout(), after);
    QCOMPARE(selected(), expected);
    QCOMPARE(f.app()->getCurrentColumn()->getColumnIndex(), current);
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Move Columns"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    for (const Orientation *o : Orientations::all())
      for (int c = 0; c < xsh()->getColumnCount(); ++c)
        QCOMPARE(xsh()->getColumnFan(o)->isVisible(c), xsh()->getColumn(c)->isColumnVisible());

    // A folder opened by the drop stays open: opening it is a view change.
    f.checkUndoRedo(QString(dumpBefore).remove(" closed"), 0);
  }

  // A press that moves less than 5 pixels is a click: with drag bars hidden
  // it picks the pressed header out of several.
  void clickOnASelectedHeader_data() {
    QTest::addColumn<bool>("dragBars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drag bars shown") << true << "1 2 3";
    QTest::newRow("drag bars hidden") << false << "2";
  }
  void clickOnASelectedHeader() {
    QFETCH(bool, dragBars);
    QFETCH(QString, expected);
    Preferences::instance()->setValue(showDragBars, dragBars, false);
    setLayout("A1 B1 C1 D1");
    f.showViewer();
    select({1, 2, 3});
    const QPoint start = headerPoint(2, 'i');
    gesture(XsheetGUI::DragTool::makeColumnMoveTool(viewer()), {start, start + QPoint(4, 0)});
    QCOMPARE(layout(), QString("A1 B1 C1 D1"));
    QCOMPARE(selected(), expected);
    QCOMPARE(f.historyCount(), 0);
  }

  // The timeline wraps a move in an undo block; a press that selected no
  // column opened none and must not close a block that is not its own.
  void timelineReleaseClosesOnlyItsOwnBlock() {
    setLayout("A1 B1");
    f.showViewer(true);
    TUndoManager::manager()->beginBlock();
    ColumnCmd::insertEmptyColumn(0);
    const QPoint belowColumns =
        headerPoint(0, 'i') +
        QPoint(0, viewer()->orientation()->rect(PredefinedRect::LAYER_HEADER).height());
    QCOMPARE(viewer()->xyToPosition(belowColumns).layer(), -1);
    gesture(XsheetGUI::DragTool::makeColumnMoveTool(viewer()), {belowColumns, belowColumns});
    ColumnCmd::insertEmptyColumn(0);
    TUndoManager::manager()->endBlock();
    QCOMPARE(f.historyCount(), 1);
  }

  // While dragging, the target is outlined in the header: a frame onto a
  // folder, a bar at the insertion edge elsewhere.
  void dropIndicator_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("over");
    QTest::addColumn<char>("zone");
    QTest::addColumn<bool>("frame");
    QTest::newRow("onto a folder") << "A1 #1 C1 D1" << 1 << 'i' << true;
    QTest::newRow("after a column") << "A1 B1 C1 D1" << 1 << 'f' << false;
  }
  void dropIndicator() {
    QFETCH(QString, layout);
    QFETCH(int, over);
    QFETCH(char, zone);
    QFETCH(bool, frame);
    setLayout(layout);
    f.showViewer();
    viewer()->setDragTool(XsheetGUI::DragTool::makeColumnMoveTool(viewer()));
    mouse(QEvent::MouseButtonPress, headerPoint(3, 'i'));
    mouse(QEvent::MouseMove, headerPoint(over, zone));
    QImage image(viewer()->positionToXY(CellPosition(0, 5)).x(), 200, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      viewer()->getDragTool()->drawColumnsArea(painter);
    }
    mouse(QEvent::MouseButtonRelease, headerPoint(3, 'i'));
    const QRect header = viewer()->orientation()->rect(PredefinedRect::LAYER_HEADER)
                             .translated(viewer()->positionToXY(CellPosition(0, over)));
    const QColor indicator(190, 220, 255);
    // moving back: the bar lies on the left edge of the column after the target
    const QPoint probe = frame ? header.topLeft() + QPoint(2, 2)
                               : QPoint(header.right() + 1, header.center().y());
    QCOMPARE(image.pixelColor(probe), indicator);
    QCOMPARE(image.pixelColor(header.center()), QColor(Qt::black));
  }

  // The viewer may go while its column selection is the current one.
  void closingTheViewerWithColumnsSelected() {
    setLayout("A1 B1");
    f.showViewer();
    select({0, 1});
    f.closeViewer();
    QVERIFY(!TSelection::getCurrent());
  }

  void selectColumns_data() {
    QTest::addColumn<Indices>("before");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("over");  // -1: no drag
    QTest::addColumn<QString>("expected");
    QTest::newRow("press and drag") << Indices{4} << int(Qt::NoModifier) << 1 << 3 << "1 2 3";
    QTest::newRow("drag backwards") << Indices{} << int(Qt::NoModifier) << 4 << 3
                                           << "3 4";
    QTest::newRow("a folder with its members") << Indices{} << int(Qt::NoModifier) << 2 << -1
                                               << "0 1 2";
    QTest::newRow("ctrl on a selected folder") << Indices{0, 1, 2, 3} << int(Qt::ControlModifier)
                                               << 2 << -1 << "3";
    QTest::newRow("ctrl, then the swept columns join")
        << Indices{0, 1, 2, 3} << int(Qt::ControlModifier) << 2 << 4 << "2 3 4";
    QTest::newRow("ctrl adds") << Indices{0} << int(Qt::ControlModifier) << 3 << -1 << "0 3";
    QTest::newRow("shift fills the gap") << Indices{0, 4} << int(Qt::ShiftModifier) << 3 << -1
                                         << "0 1 2 3 4";
    QTest::newRow("shift on a selected column, no band")
        << Indices{1, 3} << int(Qt::ShiftModifier) << 3 << 4 << "1 3";
  }
  void selectColumns() {
    QFETCH(Indices, before);
    QFETCH(int, modifiers);
    QFETCH(int, press);
    QFETCH(int, over);
    QFETCH(QString, expected);
    setLayout("A1@1 B1@1 #1 D1 E1");
    f.showViewer();
    select(before);
    QList<QPoint> points{headerPoint(press, 'i')};
    if (over >= 0) points << headerPoint(over, 'i');
    gesture(XsheetGUI::DragTool::makeColumnSelectionTool(viewer()), points,
            Qt::KeyboardModifiers(modifiers));
    QCOMPARE(selected(), expected);
    QVERIFY(selection()->isCurrent());
  }

  void linkColumns_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("parent");  // column index; -1 the table; -2 unchanged
    QTest::newRow("to another column") << 0 << 1 << 1;
    QTest::newRow("to itself: the table") << 3 << 3 << -1;
    QTest::newRow("already on the table") << 1 << 1 << -2;
    QTest::newRow("onto a folder column") << 0 << 2 << -2;
  }
  void linkColumns() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, parent);
    setLayout("A1 B1 #1 D1");
    xsh()->setStageObjectParent(TStageObjectId::ColumnId(3), TStageObjectId::ColumnId(0));
    f.showViewer();
    const QString before = f.dump();
    gesture(XsheetGUI::DragTool::makeColumnLinkTool(viewer()),
            {headerPoint(first, 'i'), headerPoint(last, 'i')});
    if (parent == -2) {
      QCOMPARE(f.dump(), before);
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    const TStageObjectId expected =
        parent < 0 ? TStageObjectId::TableId : TStageObjectId::ColumnId(parent);
    QCOMPARE(xsh()->getStageObjectParent(TStageObjectId::ColumnId(first)), expected);
    QCOMPARE(f.lastHistoryText(), QString("Change Pegbar"));
    f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(TestColumnTools)
#include "tst_columntools.moc"
