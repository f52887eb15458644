// A picture another program put on the system clipboard (xclip, on the X
// display) pasted into an empty cell becomes a new full-colour level.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "tiio.h"
#include "tlevelset.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Opaque, and different in every corner, so a flip or a shift shows.
QImage testPicture() {
  QImage picture(320, 240, QImage::Format_ARGB32);
  picture.fill(QColor(240, 236, 220));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(0, 0, 80, 60, QColor(200, 40, 40));
  painter.fillRect(240, 180, 80, 60, QColor(40, 90, 200));
  painter.setPen(QPen(QColor(30, 30, 30), 6));
  painter.setBrush(QColor(250, 190, 40));
  painter.drawEllipse(QPointF(160, 120), 70, 70);
  painter.setPen(QPen(QColor(30, 30, 30), 4));
  painter.drawLine(100, 200, 220, 40);
  return picture;
}

// The raster as a picture, its top row first.
QImage toImage(const TRaster32P &raster) {
  QImage image(raster->getLx(), raster->getLy(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < raster->getLy(); ++y) {
    const TPixel32 *row = raster->pixels(raster->getLy() - 1 - y);
    QRgb *out           = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < raster->getLx(); ++x)
      out[x] = qRgba(row[x].r, row[x].g, row[x].b, row[x].m);
  }
  return image;
}

}  // namespace

class ClipboardPictureTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;
  QTemporaryDir m_files;
  // Serves the clipboard in the foreground until the clipboard is taken back.
  QProcess m_xclip;

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("needs the X display the tests start");
    if (QStandardPaths::findExecutable("xclip").isEmpty()) QFAIL("xclip is not installed");
    f.initProgram();
    initImageIo();
    Preferences::instance()->setValue(newLevelSizeToCameraSizeEnabled, true, false);
    Preferences::instance()->setValue(pasteCellsBehavior, 0, false);
  }
  void cleanupTestCase() {
    // Taking the clipboard back ends the xclip that served it.
    QApplication::clipboard()->clear();
    if (m_xclip.state() != QProcess::NotRunning && !m_xclip.waitForFinished(5000)) m_xclip.kill();
    f.cleanupProgram();
  }

  void pictureFromAnotherProgram() {
    f.newScene();
    QVERIFY(useProjectIn(f.m_scene, m_files.path()));
    const QImage picture = testPicture();
    const QString file   = m_files.filePath("picture.png");
    QVERIFY(picture.save(file));

    m_xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", file});
    QVERIFY(m_xclip.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::clipboard()->image().isNull(), 10000);

    f.select(m_selection, 2, 0, 2, 0);
    f.run("MI_Paste");
    TXshSimpleLevel *sl = f.xsh()->getCell(2, 0).getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
    QCOMPARE(f.historyCount(), 1);
    const TRasterImageP image = sl->getFrame(sl->getFirstFid());
    QVERIFY(image);
    const QImage pasted = toImage(image->getRaster());
    const QString shown = QCoreApplication::applicationDirPath() + "/clipboardpicture_pasted.png";
    QVERIFY(pasted.save(shown));
    QCOMPARE(pasted.size(), picture.size());
    QCOMPARE(pasted.convertToFormat(QImage::Format_ARGB32), picture);

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(f.xsh()->getCell(2, 0).isEmpty());
    QCOMPARE(f.m_scene->getLevelSet()->getLevelCount(), 0);
  }
};

QTEST_MAIN(ClipboardPictureTest)
#include "tst_gl_clipboardpicture.moc"
