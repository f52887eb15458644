// The rich-text editor with its focus signal and its document that reads
// only inline and built-in resources, and the wheel-scrolled strip.

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include "rkscrollwidget.h"
#include "rktextedit.h"

class TestRkWidgets : public QObject {
  Q_OBJECT

private slots:
  void focusInIsSignalled() {
    RkTextEdit edit;
    QSignalSpy spy(&edit, &RkTextEdit::focusIn);
    QFocusEvent event(QEvent::FocusIn);
    QApplication::sendEvent(&edit, &event);
    QCOMPARE(spy.count(), 1);
    QVERIFY(qobject_cast<RkTextDocument *>(edit.document()));
  }

  void onlyInlineAndBuiltInResourcesAreRead_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("inline") << "data:image/png;base64,AAAA" << true;
    QTest::newRow("inline, capitals") << "DATA:text/plain,x" << true;
    QTest::newRow("built-in") << ":/pictures/x.svg" << true;
    QTest::newRow("built-in url") << "qrc:/pictures/x.svg" << true;
    QTest::newRow("file url") << "file:///etc/passwd" << false;
    QTest::newRow("absolute path") << "/etc/passwd" << false;
    QTest::newRow("relative path") << "passwd" << false;
    QTest::newRow("network") << "http://example.invalid/x.png" << false;
    QTest::newRow("share") << "smb://host/x.png" << false;
  }
  void onlyInlineAndBuiltInResourcesAreRead() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(RkTextDocument::isAllowedResource(QUrl(url)), allowed);
  }

  // A text resource of a refused address reads as nothing, an inline one
  // as its payload.
  void refusedResourcesReadAsNothing() {
    RkTextDocument document;
    QVERIFY(document.resource(QTextDocument::StyleSheetResource, QUrl("file:///etc/passwd")).isNull());
    QCOMPARE(document.resource(QTextDocument::StyleSheetResource, QUrl("data:text/css,p%7B%7D"))
                 .toByteArray(),
             QByteArray("p{}"));
    QCOMPARE(document.resource(QTextDocument::StyleSheetResource, QUrl("data:;base64,cHt9"))
                 .toByteArray(),
             QByteArray("p{}"));
  }

  void theWheelScrollsAlongTheStrip() {
    RkScrollWidget strip(Qt::Horizontal);
    strip.resize(100, 24);
    QWidget *content = new QWidget();
    content->setMinimumSize(1000, 24);
    strip.setWidget(content);
    strip.show();
    QScrollBar *bar = strip.horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QWheelEvent wheel(QPointF(10, 10), strip.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip.viewport(), &wheel);
    QVERIFY(bar->value() > 0);
  }
};

QTEST_MAIN(TestRkWidgets)
#include "tst_rkwidgets.moc"
