// Cursor ids become the widget's cursor.

#include "toolcursor.h"

#include <QWidget>
#include <QtTest>

class ToolCursorTest : public QObject {
  Q_OBJECT

private slots:
  void shapes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("shape");
    QTest::newRow("arrow") << int(ToolCursor::CURSOR_ARROW) << int(Qt::ArrowCursor);
    QTest::newRow("pan") << int(ToolCursor::PanCursor) << int(Qt::OpenHandCursor);
    QTest::newRow("copy") << int(ToolCursor::SplineEditorCursorAdd) << int(Qt::DragCopyCursor);
    QTest::newRow("unknown") << 999 << int(Qt::ArrowCursor);
  }
  void shapes() {
    QFETCH(int, id);
    QFETCH(int, shape);
    QWidget widget;
    widget.setCursor(Qt::WaitCursor);
    setToolCursor(&widget, id);
    QCOMPARE(int(widget.cursor().shape()), shape);
    setToolCursor(nullptr, id);  // no widget: nothing to do
  }
};

QTEST_MAIN(ToolCursorTest)
#include "tst_toolcursor.moc"
