// JPEG data from cameras and files become bottom-up rasters; anything that
// does not decode gives no image.

#include "jpgconverter.h"
#include "tfilepath.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Blue bottom half, red top half (rows counted from the bottom).
TRaster32P bands(int w, int h) {
  TRaster32P raster(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      raster->pixels(y)[x] = y < h / 2 ? TPixel32(0, 0, 255, 255) : TPixel32(255, 0, 0, 255);
  return raster;
}

QByteArray jpegBytes(const TRaster32P &raster, const QString &path) {
  if (!JpgConverter::saveJpg(raster, TFilePath(path))) return QByteArray();
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestJpgConverter : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void savedAndLoadedKeepsSizeAndRowOrder() {
    const QString path = m_dir.filePath("frame.jpg");
    QVERIFY(!jpegBytes(bands(64, 32), path).isEmpty());
    TRaster32P loaded;
    QVERIFY(JpgConverter::loadJpg(TFilePath(path), loaded));
    QCOMPARE(loaded->getLx(), 64);
    QCOMPARE(loaded->getLy(), 32);
    QVERIFY(loaded->pixels(0)[5].b > 200 && loaded->pixels(0)[5].r < 60);
    QVERIFY(loaded->pixels(31)[5].r > 200 && loaded->pixels(31)[5].b < 60);
  }

  void threadDecodesCameraData() {
    const QByteArray bytes = jpegBytes(bands(32, 16), m_dir.filePath("camera.jpg"));
    QVERIFY(!bytes.isEmpty());
    JpgConverter converter;
    QSignalSpy ready(&converter, &JpgConverter::imageReady);
    QSignalSpy finished(&converter, &QThread::finished);
    converter.setDataPtr(reinterpret_cast<const unsigned char *>(bytes.constData()),
                         uint64_t(bytes.size()));
    converter.start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toBool(), true);
    QCOMPARE(converter.getImage()->getLx(), 32);
  }

  void undecodableDataGivesNoImage_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray whole = jpegBytes(bands(32, 32), m_dir.filePath("whole.jpg"));
    QTest::newRow("no data") << QByteArray();
    QTest::newRow("not a jpeg") << QByteArray("this is no picture at all, only text");
    // The header reads, the pixels do not.
    QTest::newRow("cut after the header") << whole.left(whole.size() / 3);
  }
  void undecodableDataGivesNoImage() {
    QFETCH(QByteArray, data);
    JpgConverter converter;
    QSignalSpy ready(&converter, &JpgConverter::imageReady);
    converter.setDataPtr(reinterpret_cast<const unsigned char *>(data.constData()),
                         uint64_t(data.size()));
    converter.convertFromJpg();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toBool(), false);
    QVERIFY(!converter.getImage());

    const QString path = m_dir.filePath("bad.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    TRaster32P image;
    QVERIFY(!JpgConverter::loadJpg(TFilePath(path), image));
  }

  void missingFileDoesNotLoad() {
    TRaster32P image;
    QVERIFY(!JpgConverter::loadJpg(TFilePath(m_dir.filePath("none.jpg")), image));
  }

  void unwritableFolderKeepsNothing() {
    QVERIFY(!JpgConverter::saveJpg(bands(8, 8), TFilePath(m_dir.filePath("no/such/dir/a.jpg"))));
    QVERIFY(!JpgConverter::saveJpg(TRaster32P(), TFilePath(m_dir.filePath("empty.jpg"))));
    QVERIFY(!QFile::exists(m_dir.filePath("empty.jpg")));
  }
};

QTEST_GUILESS_MAIN(TestJpgConverter)
#include "tst_jpgconverter.moc"
