// The clapperboard: what each kind of item says, and that pictures and texts
// land in their rectangles.

#include "boardpainter.h"

#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

BoardContext sampleContext() {
  BoardContext c;
  c.m_projectName      = "Forest";
  c.m_sceneName        = "walk";
  c.m_scenePathAliased = TFilePath("+scenes/walk.zmr");
  c.m_scenePathFull    = TFilePath("/p/scenes/walk.zmr");
  c.m_moviePathAliased = TFilePath("+outputs/walk.mp4");
  c.m_moviePathFull    = TFilePath("/p/outputs/walk.mp4");
  c.m_frameCount       = 3630;  // 2 min 31 s and 6 frames at 24
  c.m_frameRate        = 24;
  c.m_userName         = "ana";
  c.m_now              = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
  return c;
}

// The share of the rectangle's pixels that are not the board's white.
double inkIn(const QImage &image, const QRect &rect) {
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
  return double(ink) / (rect.width() * rect.height());
}

}  // namespace

class BoardPainterTest final : public QObject {
  Q_OBJECT

private slots:
  void itemText_data();
  void itemText();
  void imageItemFillsItsRectangleOnly();
  void textFitsItsRectangle();
};

void BoardPainterTest::itemText_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("expected");
  const BoardContext c = sampleContext();
  QTest::newRow("free text") << int(BoardItem::FreeText) << "Take 3";
  QTest::newRow("project") << int(BoardItem::ProjectName) << "Forest";
  QTest::newRow("scene") << int(BoardItem::SceneName) << "walk";
  QTest::newRow("frames") << int(BoardItem::Duration_Frame) << "3630";
  QTest::newRow("seconds and frames") << int(BoardItem::Duration_SecFrame) << "151 + 06";
  QTest::newRow("timecode") << int(BoardItem::Duration_HHMMSSFF) << "00:02:31:06";
  QTest::newRow("date") << int(BoardItem::CurrentDate)
                        << QLocale().toString(c.m_now.date(), QLocale::ShortFormat);
  QTest::newRow("date and time") << int(BoardItem::CurrentDateTime)
                                 << QLocale().toString(c.m_now, QLocale::ShortFormat);
  QTest::newRow("user") << int(BoardItem::UserName) << "ana";
  QTest::newRow("scene path aliased") << int(BoardItem::ScenePath_Aliased) << "+scenes/walk.zmr";
  QTest::newRow("scene path") << int(BoardItem::ScenePath_Full) << "/p/scenes/walk.zmr";
  QTest::newRow("movie path aliased") << int(BoardItem::MoviePath_Aliased) << "+outputs/walk.mp4";
  QTest::newRow("movie path") << int(BoardItem::MoviePath_Full) << "/p/outputs/walk.mp4";
  QTest::newRow("image has no text") << int(BoardItem::Image) << "";
}

void BoardPainterTest::itemText() {
  QFETCH(int, type);
  QFETCH(QString, expected);
  BoardItem item;
  item.m_type = BoardItem::Type(type);
  item.m_text = "Take 3";
  QCOMPARE(boardItemText(item, sampleContext()), expected);
}

void BoardPainterTest::imageItemFillsItsRectangleOnly() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.path() + "/logo.png";
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(QColor(200, 0, 0));
  QVERIFY(logo.save(file));

  BoardSettings board;
  BoardItem item;
  item.m_type      = BoardItem::Image;
  item.m_imgPath   = TFilePath(file);
  item.m_rect      = QRectF(0.5, 0.5, 0.5, 0.5);
  item.m_imgARMode = Qt::IgnoreAspectRatio;
  board.m_items << item;
  const QImage image = paintBoard(board, QSize(200, 100), sampleContext());
  QCOMPARE(image.size(), QSize(200, 100));
  QVERIFY(!image.hasAlphaChannel() || image.pixel(0, 0) == qRgba(255, 255, 255, 255));
  QCOMPARE(QColor(image.pixel(150, 75)), QColor(200, 0, 0));
  QCOMPARE(QColor(image.pixel(102, 52)), QColor(200, 0, 0));
  QCOMPARE(QColor(image.pixel(50, 25)), QColor(Qt::white));
  QCOMPARE(QColor(image.pixel(97, 97)), QColor(Qt::white));

  // Kept aspect: the 2:1 picture in a 100x50 square area is centred, white beside it.
  board.m_items[0].m_rect      = QRectF(0, 0, 0.5, 1);
  board.m_items[0].m_imgARMode = Qt::KeepAspectRatio;
  const QImage kept            = paintBoard(board, QSize(200, 100), sampleContext());
  QCOMPARE(QColor(kept.pixel(50, 50)), QColor(200, 0, 0));
  QCOMPARE(QColor(kept.pixel(50, 5)), QColor(Qt::white));
}

void BoardPainterTest::textFitsItsRectangle() {
  BoardSettings board;
  BoardItem item;
  item.m_type            = BoardItem::SceneName;
  item.m_rect            = QRectF(0.1, 0.1, 0.4, 0.3);
  item.m_maximumFontSize = 500;
  item.m_color           = Qt::black;
  board.m_items << item;
  const QImage image = paintBoard(board, QSize(400, 200), sampleContext());
  // Grown to fill its box, and nothing drawn beyond it.
  QVERIFY(inkIn(image, QRect(40, 20, 160, 60)) > 0.05);
  QCOMPARE(inkIn(image, QRect(0, 0, 400, 19)), 0.0);
  QCOMPARE(inkIn(image, QRect(201, 0, 199, 200)), 0.0);
  QCOMPARE(inkIn(image, QRect(0, 81, 400, 119)), 0.0);
}

QTEST_MAIN(BoardPainterTest)
#include "tst_boardpainter.moc"
