// The strip's icons are kept by frame id: when a command moves drawings from
// id to id, every icon shows the drawing its id holds now.

#include "levelstripfixture.h"

#include "filmstripcommand.h"
#include "icongenerator.h"
#include "levelstripinstall.h"

#include <QPixmap>

class StripIconsTest : public QObject {
  Q_OBJECT

  LevelStripFixture f;

  // Frames 1 to count, frame k filled with a colour of its own.
  TXshSimpleLevel *colouredLevel(int count) {
    QStringList ids;
    for (int k = 1; k <= count; ++k) ids << QString::number(k);
    TXshSimpleLevel *sl = f.makeLevel(OVL_XSHLEVEL, ids.join(' '));
    for (int k = 1; k <= count; ++k) {
      const QColor c = QColor::fromHsv((k * 47) % 360, 255, 230);
      TRaster32P raster(LevelStripFixture::rasterSide, LevelStripFixture::rasterSide);
      raster->fill(TPixel32(c.red(), c.green(), c.blue(), 255));
      sl->setFrame(TFrameId(k), TRasterImageP(raster));
    }
    return sl;
  }
  static QColor drawn(TXshSimpleLevel *sl, const TFrameId &fid) {
    TRasterImageP image = sl->getFrame(fid, false);
    TRaster32P raster   = image ? TRaster32P(image->getRaster()) : TRaster32P();
    if (!raster) return QColor();
    const TPixel32 p = raster->pixels(raster->getLy() / 2)[raster->getLx() / 2];
    // An empty (inserted) drawing shows whatever the strip puts behind it.
    return p.m == 0 ? QColor() : QColor(p.r, p.g, p.b);
  }
  static QColor shown(TXshSimpleLevel *sl, const TFrameId &fid) {
    const QPixmap icon = IconGenerator::instance()->getIcon(sl, fid, true);
    if (icon.isNull()) return QColor();
    const QImage image = icon.toImage();
    const QColor c     = image.pixelColor(image.width() / 2, image.height() / 2);
    return QColor(c.red(), c.green(), c.blue());
  }
  static void checkIcons(TXshSimpleLevel *sl) {
    for (const TFrameId &fid : sl->getFids())
      if (drawn(sl, fid).isValid())
        QTRY_COMPARE_WITH_TIMEOUT(shown(sl, fid), drawn(sl, fid), 20000);
  }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    IconGenerator::instance()->clearRequests();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void iconsFollowTheDrawings_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("insert 2-4") << "insert";
    QTest::newRow("reverse 1-3") << "reverse";
    QTest::newRow("renumber from 2") << "renumber";
  }
  void iconsFollowTheDrawings() {
    QFETCH(QString, command);
    TXshSimpleLevel *sl = colouredLevel(6);
    checkIcons(sl);  // every icon made once, as the strip shows them

    std::set<TFrameId> frames;
    if (command == "insert") {
      frames = LevelStripFixture::fids("2 3 4");
      FilmstripCmd::insert(sl, frames, true);
    } else if (command == "reverse") {
      frames = LevelStripFixture::fids("1 2 3");
      FilmstripCmd::reverse(sl, frames);
    } else {
      frames = LevelStripFixture::fids("1 2 3 4 5 6");
      FilmstripCmd::renumber(sl, frames, 2, 1);
    }
    checkIcons(sl);
    // And back.
    QVERIFY(TUndoManager::manager()->undo());
    checkIcons(sl);
  }
};

QTEST_MAIN(StripIconsTest)
#include "tst_stripicons.moc"
