// Icons of files as the file browser asks for them: pictures decoded at icon
// size, sequences by their first frame, drawing levels through their readers,
// the order requests are made in, and what is dropped or made again.

#include "icongenerator.h"
#include "plilevelreader.h"
#include "plilevelwriter.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tstroke.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <sys/stat.h>

namespace {

QColor centreOfFileIcon(const QPixmap &pixmap) {
  const QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool writePicture(const QString &path, QSize size, const QColor &color, const char *format = nullptr) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(color);
  return picture.save(path, format);
}

// Level files whose name starts with "gate" hold the worker that reads them
// until the test opens their gate; every load of the format is logged by
// file name. The readers are the program's own, found through the format
// registry as the generator finds them.
struct GateLog {
  QMutex mutex;
  QWaitCondition opened;
  bool open   = false;
  int tickets = 0;  // loads let through while the gate is shut
  int held    = 0;
  QStringList loads;

  void pass(const QString &name) {
    QMutexLocker guard(&mutex);
    loads.append(name);
    if (!name.startsWith("gate")) return;
    ++held;
    while (!open && tickets == 0) opened.wait(&mutex);
    if (!open) --tickets;
    --held;
  }
  void setOpen(bool value) {
    QMutexLocker guard(&mutex);
    open    = value;
    tickets = 0;
    opened.wakeAll();
  }
  void letOneThrough() {
    QMutexLocker guard(&mutex);
    ++tickets;
    opened.wakeAll();
  }
  int heldCount() {
    QMutexLocker guard(&mutex);
    return held;
  }
  int loadsOf(const QString &name) {
    QMutexLocker guard(&mutex);
    return loads.count(name);
  }
};

GateLog &gateLog() {
  static GateLog log;
  return log;
}

class GatedPliReader final : public TLevelReader {
  TLevelReaderP m_inner;

public:
  explicit GatedPliReader(const TFilePath &path)
      : TLevelReader(path), m_inner(new PliLevelReader(path)) {}
  TLevelP loadInfo() override {
    gateLog().pass(QString::fromStdWString(getFilePath().getWideName()));
    return m_inner->loadInfo();
  }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    return m_inner->getFrameReader(fid);
  }
  TPalette *getPalette() override { return m_inner->getPalette(); }
};

// A one-frame vector level drawn with a thick stroke of the colour.
TFilePath writeDrawing(const QString &path, const TPixel32 &color) {
  TPaletteP palette(new TPalette);
  const int style = palette->addStyle(color);
  PliLevelWriter writer{TFilePath(path)};
  writer.setPalette(palette.getPointer());
  TVectorImageP drawing(new TVectorImage);
  TStroke *stroke =
      new TStroke({TThickPoint(-50, 0, 40), TThickPoint(0, 0, 40), TThickPoint(50, 0, 40)});
  stroke->setStyle(style);
  drawing->addStroke(stroke);
  drawing->setPalette(palette.getPointer());
  writer.addFrame(TFrameId(1), drawing);
  writer.flush();
  return TFilePath(path);
}

}  // namespace

class IconGeneratorFilesTest : public QObject {
  Q_OBJECT

  IconGenerator *generator() { return IconGenerator::instance(); }

  // Asks for the icon in a turn of its own: the generator makes the newest
  // turn's requests first.
  void askInOwnTurn(const TFilePath &path) {
    QVERIFY(generator()->getIcon(path).isNull());
    QCoreApplication::processEvents();
  }

private slots:
  void initTestCase() {
    initImageIo();
    Tiio::defineLevelReader("pli", [](const TFilePath &path) { return new GatedPliReader(path); });
  }

  void init() {
    gateLog().setOpen(true);
    generator()->clearRequests();
    generator()->clearSceneIcons();
  }

  // A picture is decoded at the size of the icon, keeping its shape; the
  // icon is announced on the GUI thread.
  void pictureAtIconSize_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("iconSize");
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << "big.png" << QSize(80, 60);
    QTest::newRow("wide") << QSize(4000, 1000) << "wide.png" << QSize(80, 20);
    QTest::newRow("tall jpeg") << QSize(300, 600) << "tall.jpg" << QSize(30, 60);
    QTest::newRow("small, scaled up") << QSize(16, 9) << "small.png" << QSize(80, 45);
  }
  void pictureAtIconSize() {
    QFETCH(QSize, pictureSize);
    QFETCH(QString, file);
    QFETCH(QSize, iconSize);
    QTemporaryDir dir;
    const TFilePath path(dir.filePath(file));
    QVERIFY(writePicture(path.getQString(), pictureSize, Qt::blue));

    QObject listener;
    QThread *heardOn = nullptr;
    connect(generator(), &IconGenerator::iconGenerated, &listener,
            [&]() { heardOn = QThread::currentThread(); });
    const int readBefore = IconGenerator::getFramesReadCount();
    QVERIFY(generator()->getIcon(path).isNull());
    QTRY_VERIFY(!generator()->getIcon(path).isNull());
    QCOMPARE(heardOn, QThread::currentThread());
    const QPixmap icon = generator()->getIcon(path);
    QCOMPARE(icon.size(), iconSize);
    const QColor centre = centreOfFileIcon(icon);
    QVERIFY2(centre.blue() > 240 && centre.red() < 15, qPrintable(centre.name()));
    QCOMPARE(IconGenerator::getFramesReadCount() - readBefore, 1);
    // A picture of thousands of pixels a side is not what is kept.
    QVERIFY(generator()->getCacheBytes() < 80 * 60 * 4 * 4);
  }

  // A numbered sequence shows its first frame and reads nothing else: a gap
  // in it changes nothing. A frame asked for by number shows that frame.
  void sequenceFromItsFirstFrame() {
    QTemporaryDir dir;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    for (int frame = 3; frame <= 7; ++frame)
      QVERIFY(writePicture(dir.filePath(QString("run.%1.png").arg(frame, 4, 10, QChar('0'))),
                           QSize(40, 30), colors[frame - 3]));
    QVERIFY(QFile::remove(dir.filePath("run.0004.png")));
    const TFilePath sequence(dir.filePath("run..png"));

    const int readBefore = IconGenerator::getFramesReadCount();
    QVERIFY(generator()->getIcon(sequence).isNull());
    QTRY_VERIFY(!generator()->getIcon(sequence).isNull());
    QCOMPARE(centreOfFileIcon(generator()->getIcon(sequence)), QColor(Qt::red));
    QCOMPARE(IconGenerator::getFramesReadCount() - readBefore, 1);

    generator()->getIcon(sequence, TFrameId(6));
    QTRY_VERIFY(!generator()->getIcon(sequence, TFrameId(6)).isNull());
    QCOMPARE(centreOfFileIcon(generator()->getIcon(sequence, TFrameId(6))), QColor(Qt::yellow));

    // A sequence whose frames are all gone has no icon, and is not looked
    // for again on every repaint.
    const TFilePath gone(dir.filePath("gone..png"));
    generator()->getIcon(gone);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QVERIFY(generator()->getIcon(gone).isNull());
    QCOMPARE(generator()->getPendingCount(), 0);
  }

  // A drawing level kept in one file shows its first frame, drawn with the
  // level's palette, read by the level's own reader.
  void drawingLevelThroughItsReader() {
    QTemporaryDir dir;
    const TFilePath path = writeDrawing(dir.filePath("drawing.pli"), TPixel32::Red);
    QVERIFY(generator()->getIcon(path).isNull());
    QTRY_VERIFY(!generator()->getIcon(path).isNull());
    QCOMPARE(gateLog().loadsOf("drawing"), 1);
    const QImage icon = generator()->getIcon(path).toImage();
    QCOMPARE(icon.size(), QSize(80, 60));
    QCOMPARE(icon.pixelColor(40, 30), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(40, 2), QColor(Qt::white));
  }

  // Files that give no picture answer null at once or once tried, and are
  // not tried again until invalidated; a named pipe is never opened, so no
  // worker waits on it for ever.
  void noPicture_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("text") << "notes.txt";
    QTest::newRow("motion path") << "cam.mpath";
    QTest::newRow("damaged picture") << "broken.png";
    QTest::newRow("named pipe") << "pipe.png";
    QTest::newRow("missing") << "none.png";
  }
  void noPicture() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString name = dir.filePath(file);
    if (file == "pipe.png")
      QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else if (file != "none.png") {
      QFile out(name);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write("not a picture");
    }
    const TFilePath path(name);
    QVERIFY(generator()->getIcon(path).isNull());
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QVERIFY(generator()->getIcon(path).isNull());
    QCOMPARE(generator()->getPendingCount(), 0);
    if (!file.endsWith(".png")) return;

    // Once it is a picture, an invalidate makes its icon.
    if (file == "pipe.png") QVERIFY(QFile::remove(name));
    QVERIFY(writePicture(name, QSize(40, 30), Qt::green, "PNG"));
    QVERIFY(generator()->getIcon(path).isNull());  // still the answer from before
    generator()->invalidate(path);
    QTRY_VERIFY(!generator()->getIcon(path).isNull());
    QCOMPARE(centreOfFileIcon(generator()->getIcon(path)), QColor(Qt::green));
  }

  // An invalidated icon is made again from the file as it is now; meanwhile
  // the old one is answered. A file gone since shows nothing, not its old
  // picture.
  void invalidateRemakes() {
    QTemporaryDir dir;
    const TFilePath path(dir.filePath("bg.png"));
    QVERIFY(writePicture(path.getQString(), QSize(40, 30), Qt::red));
    generator()->getIcon(path);
    QTRY_VERIFY(!generator()->getIcon(path).isNull());

    QVERIFY(writePicture(path.getQString(), QSize(40, 30), Qt::blue));
    QCOMPARE(centreOfFileIcon(generator()->getIcon(path)), QColor(Qt::red));
    generator()->invalidate(path);
    QCOMPARE(centreOfFileIcon(generator()->getIcon(path)), QColor(Qt::red));
    QTRY_COMPARE(centreOfFileIcon(generator()->getIcon(path)), QColor(Qt::blue));

    QVERIFY(QFile::remove(path.getQString()));
    generator()->invalidate(path);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QVERIFY(generator()->getIcon(path).isNull());

    // remove forgets it: the next request is made anew.
    QVERIFY(writePicture(path.getQString(), QSize(40, 30), Qt::green));
    generator()->remove(path);
    QVERIFY(generator()->getIcon(path).isNull());
    QCOMPARE(generator()->getPendingCount(), 1);
    QTRY_COMPARE(centreOfFileIcon(generator()->getIcon(path)), QColor(Qt::green));
  }

  // With every worker busy, the request asked for last is made first: the
  // items just scrolled into view come before those scrolled past.
  void newestRequestFirst() {
    QTemporaryDir dir;
    gateLog().setOpen(false);
    const TFilePath gate1 = writeDrawing(dir.filePath("gate1.pli"), TPixel32::Red);
    const TFilePath gate2 = writeDrawing(dir.filePath("gate2.pli"), TPixel32::Red);
    askInOwnTurn(gate1);
    askInOwnTurn(gate2);
    QTRY_COMPARE(gateLog().heldCount(), 2);

    QList<TFilePath> files;
    for (const char *name : {"A.png", "B.png", "C.png"}) {
      files.append(TFilePath(dir.filePath(name)));
      QVERIFY(writePicture(files.last().getQString(), QSize(40, 30), Qt::green));
      askInOwnTurn(files.last());
    }
    QStringList order;
    QObject listener;
    connect(generator(), &IconGenerator::iconGenerated, &listener, [&]() {
      for (const TFilePath &file : files) {
        const QString name = QString::fromStdWString(file.getWideName());
        if (!order.contains(name) && !generator()->getIcon(file).isNull()) order.append(name);
      }
    });
    // One worker comes free; the other stays held, so they are made one by one.
    gateLog().letOneThrough();
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, QStringList({"C", "B", "A"}));
    gateLog().setOpen(true);
  }

  // Dropping the requests forgets those not started: their files are never
  // read and nothing is announced for them; asking again makes them.
  void clearRequestsDropsPending() {
    QTemporaryDir dir;
    gateLog().setOpen(false);
    askInOwnTurn(writeDrawing(dir.filePath("gate1.pli"), TPixel32::Red));
    askInOwnTurn(writeDrawing(dir.filePath("gate2.pli"), TPixel32::Red));
    QTRY_COMPARE(gateLog().heldCount(), 2);
    const TFilePath a = writeDrawing(dir.filePath("dropA.pli"), TPixel32::Green);
    const TFilePath b = writeDrawing(dir.filePath("dropB.pli"), TPixel32::Blue);
    askInOwnTurn(a);
    askInOwnTurn(b);
    QCOMPARE(generator()->getPendingCount(), 4);

    generator()->clearRequests();
    QCOMPARE(generator()->getPendingCount(), 0);
    QSignalSpy announced(generator(), &IconGenerator::iconGenerated);
    gateLog().setOpen(true);
    QTRY_COMPARE(gateLog().heldCount(), 0);

    // The workers are free again: a new request is made, the dropped ones
    // were never read.
    const TFilePath c = writeDrawing(dir.filePath("later.pli"), TPixel32::Red);
    askInOwnTurn(c);
    QTRY_VERIFY(!generator()->getIcon(c).isNull());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(gateLog().loadsOf("dropA"), 0);
    QCOMPARE(gateLog().loadsOf("dropB"), 0);
    QVERIFY(generator()->getIcon(a).isNull());
    QTRY_VERIFY(!generator()->getIcon(a).isNull());
    QCOMPARE(gateLog().loadsOf("dropA"), 1);
  }
};

QTEST_MAIN(IconGeneratorFilesTest)
#include "tst_icongenerator_files.moc"
