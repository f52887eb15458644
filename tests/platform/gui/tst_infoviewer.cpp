// The file information window on real files of a temporary folder: a
// picture, a numbered sequence named by its level name, a palette given with
// its file, and a path where nothing exists.

#include "infoviewer.h"
#include "tfilepath.h"
#include "tiio.h"
#include "tpalette.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeInfoPicture(const QString &path, QSize size, const QColor &color) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(color);
  return picture.save(path);
}

QString infoBytes(qint64 bytes) { return QString("%1 bytes").arg(QLocale().toString(bytes)); }

}  // namespace

class InfoViewerTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void picture() {
    const QString path = m_dir.filePath("photo.png");
    QVERIFY(writeInfoPicture(path, QSize(64, 48), Qt::red));
    InfoViewer viewer;
    QVERIFY(viewer.setItem(nullptr, nullptr, TFilePath(path)));
    QVERIFY(viewer.isVisible());
    QVERIFY(viewer.windowTitle().contains("photo.png"));

    QCOMPARE(viewer.getText("Name"), QString("photo.png"));
    QCOMPARE(viewer.getText("Folder"), TFilePath(m_dir.path()).getQString());
    QCOMPARE(viewer.getText("Type"), QString("Picture (png)"));
    QVERIFY2(viewer.getText("Size").contains(infoBytes(QFileInfo(path).size())),
             qPrintable(viewer.getText("Size")));
    QCOMPARE(viewer.getText("Image Size"), QString("64 x 48 pixels"));
    QCOMPARE(viewer.getText("Frames"), QString("1"));
    QCOMPARE(viewer.getText("Modified"),
             QFileInfo(path).lastModified().toString("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(!viewer.getText("Owner").isEmpty());
    // Only what is known is listed: a picture has no sound facts.
    QVERIFY(!viewer.getCaptions().contains("Duration"));
  }

  // A sequence exists only as its frame files: they are counted, their
  // sizes added, and the window reads the first frame's size.
  void sequence() {
    QTemporaryDir dir;
    qint64 total = 0;
    for (int f : {3, 4, 5, 7}) {
      const QString frame = dir.filePath(QString("walk.%1.png").arg(f, 4, 10, QChar('0')));
      QVERIFY(writeInfoPicture(frame, QSize(32 + f, 20), QColor(10 * f, 0, 0)));
      total += QFileInfo(frame).size();
    }
    QFile::setPermissions(dir.filePath("walk.0003.png"), QFileDevice::ReadOwner);
    InfoViewer viewer;
    QVERIFY(viewer.setItem(nullptr, nullptr, TFilePath(dir.filePath("walk..png"))));
    QCOMPARE(viewer.getText("Type"), QString("Image sequence (png)"));
    QCOMPARE(viewer.getText("Frames"), QString("4"));
    QCOMPARE(viewer.getText("Frame Range"), QString("3 - 7"));
    QVERIFY2(viewer.getText("Size").contains(infoBytes(total)), qPrintable(viewer.getText("Size")));
    QCOMPARE(viewer.getText("Image Size"), QString("35 x 20 pixels"));
    QCOMPARE(viewer.getText("Access"), QString("Read only"));

    // The same window takes another item: the facts of the first go.
    const QString other = dir.filePath("other.png");
    QVERIFY(writeInfoPicture(other, QSize(8, 8), Qt::blue));
    QVERIFY(viewer.setItem(nullptr, nullptr, TFilePath(other)));
    QCOMPARE(viewer.getText("Frames"), QString("1"));
    QVERIFY(!viewer.getCaptions().contains("Frame Range"));
    QCOMPARE(viewer.getCaptions().count("Name"), 1);
  }

  // The palette given with the file adds its name and counts.
  void paletteGiven() {
    const QString path = m_dir.filePath("colors.png");
    QVERIFY(writeInfoPicture(path, QSize(4, 4), Qt::green));
    TPaletteP palette(new TPalette);
    palette->setPaletteName(L"Skin tones");
    palette->addStyle(TPixel32(200, 150, 120));
    InfoViewer viewer;
    QVERIFY(viewer.setItem(nullptr, palette.getPointer(), TFilePath(path)));
    QCOMPARE(viewer.getText("Palette"), QString("Skin tones"));
    QCOMPARE(viewer.getText("Styles"), QString::number(palette->getStyleCount()));
  }

  // Nothing at the path: false, the window says so and is not shown.
  void missing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "gone.png";
    QTest::newRow("sequence without frames") << "none..png";
    QTest::newRow("scene") << "gone.zmr";
  }
  void missing() {
    QFETCH(QString, name);
    InfoViewer viewer;
    QVERIFY(!viewer.setItem(nullptr, nullptr, TFilePath(m_dir.filePath(name))));
    QVERIFY(!viewer.isVisible());
    QCOMPARE(viewer.getText("Name"), name);
    QCOMPARE(viewer.getText("Status"), QString("The file does not exist."));
    QVERIFY(viewer.getText("Size").isEmpty());
  }
};

QTEST_MAIN(InfoViewerTest)
#include "tst_infoviewer.moc"
