// The message panel that stands in for a pane of unknown type.

#include "messagepanel.h"

#include <QFontMetrics>
#include <QtTest>

class MessagePanelTest : public QObject {
  Q_OBJECT

private slots:
  void isAMessagePanel() {
    MessagePanel panel;
    QCOMPARE(panel.getPanelType(), std::string("Message"));
    QCOMPARE(panel.windowTitle(), QString("Message"));
    QVERIFY(qobject_cast<CenteredTextWidget *>(panel.widget()));
    QCOMPARE(panel.getViewType(), -1);  // the room writes no view type for it
    panel.setViewType(3);
    QCOMPARE(panel.getViewType(), 3);
    panel.setMessage("Missing panel");
    QCOMPARE(panel.getMessage(), QString("Missing panel"));
  }

  void textIsCentred() {
    CenteredTextWidget widget;
    widget.resize(400, 100);
    widget.setText("Hi");
    QFontMetrics metrics(widget.font());
    QCOMPARE(widget.elidedText(metrics), QString("Hi"));
    QPoint pos = widget.textPosition(metrics);
    QCOMPARE(pos.x(), (400 - metrics.horizontalAdvance("Hi")) / 2);
    QCOMPARE(pos.y(), (100 - metrics.height()) / 2);
  }

  void tooWideTextIsElidedFromTheLeftEdge() {
    CenteredTextWidget widget;
    widget.resize(60, 30);
    widget.setText(QString(200, QChar('W')));
    QFontMetrics metrics(widget.font());
    QString shown = widget.elidedText(metrics);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(widget.textPosition(metrics).x(), (60 - metrics.horizontalAdvance(shown)) / 2);
    QVERIFY(widget.textPosition(metrics).x() >= 0);
    QVERIFY(widget.textPosition(metrics).x() <= metrics.horizontalAdvance(QChar('W')));
  }

  void emptyTextPaintsNothing() {
    CenteredTextWidget widget;
    widget.resize(100, 40);
    widget.setAutoFillBackground(false);
    QImage before(widget.size(), QImage::Format_ARGB32);
    before.fill(Qt::transparent);
    QImage image = before;
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image, before);
    widget.setText("x");
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(image != before);
  }
};

QTEST_MAIN(MessagePanelTest)
#include "tst_p_messagepanel.moc"
