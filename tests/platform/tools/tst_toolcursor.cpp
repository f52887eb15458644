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
    QTest::newRow("scale h") << int(ToolCursor::ScaleHCursor) << int(Qt::SizeHorCursor);
    QTest::newRow("scale v") << int(ToolCursor::ScaleVCursor) << int(Qt::SizeVerCursor);
    QTest::newRow("scrub") << int(ToolCursor::ScrubCursor) << int(Qt::SplitHCursor);
    QTest::newRow("forbidden") << int(ToolCursor::ForbiddenCursor) << int(Qt::ForbiddenCursor);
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

  // Rotation and zoom have drawn pictures of their own, visible on white.
  void drawnCursors() {
    QWidget widget;
    QPoint hotSpots[2];
    int i = 0;
    for (int id : {int(ToolCursor::RotateCursor), int(ToolCursor::ZoomCursor)}) {
      setToolCursor(&widget, id);
      const QCursor cursor = widget.cursor();
      QCOMPARE(cursor.shape(), Qt::BitmapCursor);
      const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
      QVERIFY(!image.isNull());
      int dark = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb px = image.pixel(x, y);
          if (qAlpha(px) > 128 && qGray(px) < 100) ++dark;
        }
      QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
      QVERIFY(image.rect().contains(cursor.hotSpot()));
      hotSpots[i++] = cursor.hotSpot();
    }
    QVERIFY(hotSpots[0] != hotSpots[1]);
  }
};

QTEST_MAIN(ToolCursorTest)
#include "tst_toolcursor.moc"
