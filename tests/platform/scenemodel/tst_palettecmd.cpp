// Loading a colour model into a palette: a level's own palette overwrites,
// stays apart from or adds to the destination; a picture gives its colours
// by pick type and chip order; the reference path is set, and one undo
// restores the palette whole.

#include "palettecmd.h"
#include "tpalettehandle.h"

#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tundo.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

typedef std::vector<QColor> Colors;

// The colours of styles 1 .. of a palette, as "#rrggbb" (with alpha when
// not opaque), one per style.
QStringList styleColors(const TPalette *palette, int from = 1) {
  QStringList names;
  for (int id = from; id < palette->getStyleCount(); ++id) {
    const TPixel32 c = palette->getStyle(id)->getMainColor();
    const QColor q(c.r, c.g, c.b, c.m);
    names << (c.m == 255 ? q.name() : q.name(QColor::HexArgb));
  }
  return names;
}

// Destination: styles 1 black, 2 blue, 3 yellow, 4 white.
TPaletteP destinationPalette() {
  TPaletteP palette = new TPalette();
  TPalette::Page *page = palette->getPage(0);
  for (const TPixel32 &c : {TPixel32::Blue, TPixel32::Yellow, TPixel32::White}) page->addStyle(c);
  return palette;
}

QStringList destinationColors() { return {"#000000", "#0000ff", "#ffff00", "#ffffff"}; }

}  // namespace

Q_DECLARE_METATYPE(PaletteCmd::ColorModelPltBehavior)
Q_DECLARE_METATYPE(PaletteCmd::ColorModelRasterPickType)
Q_DECLARE_METATYPE(PaletteCmd::ColorChipOrder)

class PaletteCmdTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  // A one-frame vector level whose palette has styles 1 red, 2 green.
  TFilePath vectorLevel() {
    const TFilePath fp = path("model.pli");
    if (QFile::exists(fp.getQString())) return fp;
    TPaletteP palette = new TPalette();
    palette->setStyle(1, new TSolidColorStyle(TPixel32::Red));
    palette->getPage(0)->addStyle(TPixel32::Green);
    TVectorImageP image(new TVectorImage);
    image->setPalette(palette.getPointer());
    TLevelWriterP writer(fp);
    writer->getFrameWriter(TFrameId(1))->save(image);
    return fp;
  }

  // A picture of vertical bands, left to right, above a transparent row.
  TFilePath bands(const QString &name, const Colors &colors) {
    QImage image(4 * int(colors.size()), 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < int(colors.size()); ++i)
      for (int x = 4 * i; x < 4 * i + 4; ++x)
        for (int y = 0; y < 2; ++y) image.setPixelColor(x, y, colors[i]);
    image.save(m_dir.filePath(name));
    return path(name);
  }

  // Two by two chips of 10 pixels (top row red, green; bottom row blue,
  // yellow) inside magenta lines one pixel wide.
  TFilePath chipGrid() {
    QImage image(23, 23, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    const QColor chips[2][2] = {{Qt::red, Qt::green}, {Qt::blue, Qt::yellow}};
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col)
        for (int y = 1; y <= 10; ++y)
          for (int x = 1; x <= 10; ++x)
            image.setPixelColor(11 * col + x, 11 * row + y, chips[row][col]);
    image.save(m_dir.filePath("grid.png"));
    return path("grid.png");
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }
  void init() { TUndoManager::manager()->reset(); }

  void failures() {
    PaletteCmd::ColorModelLoadingConfiguration config;
    TPaletteHandle empty;
    QCOMPARE(PaletteCmd::loadReferenceImage(&empty, config, vectorLevel(), nullptr), 2);
    QCOMPARE(PaletteCmd::loadReferenceImage(nullptr, config, vectorLevel(), nullptr), 2);

    QFile damaged(m_dir.filePath("damaged.png"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    TPaletteP palette = destinationPalette();
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer());
    for (const TFilePath &fp : {path("missing.png"), path("damaged.png"), path("odd.xyz")})
      for (auto behavior : {PaletteCmd::KeepColorModelPlt, PaletteCmd::ReplaceColorModelPlt}) {
        config.behavior = behavior;
        QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, fp, nullptr), 1);
      }
    // Frames the sequence does not have.
    const TFilePath seq = bands("seq.0001.png", {Qt::red}).getParentDir() + TFilePath("seq..png");
    config.behavior     = PaletteCmd::AddColorModelPlt;
    QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, seq, nullptr, {7, 8}), 1);

    QCOMPARE(styleColors(palette.getPointer()), destinationColors());
    QVERIFY(palette->getRefImgPath().isEmpty());
    QVERIFY(!palette->getDirtyFlag());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  void levelPalette_data() {
    QTest::addColumn<PaletteCmd::ColorModelPltBehavior>("behavior");
    QTest::addColumn<QStringList>("expected");  // styles from 1
    QTest::addColumn<int>("pages");
    QTest::newRow("overwrite: the model's styles by id, the others stay")
        << PaletteCmd::KeepColorModelPlt
        << QStringList{"#ff0000", "#00ff00", "#ffff00", "#ffffff"} << 1;
    QTest::newRow("keep the destination") << PaletteCmd::ReplaceColorModelPlt
                                          << destinationColors() << 1;
    QTest::newRow("add: the model's styles after the destination's")
        << PaletteCmd::AddColorModelPlt
        << (destinationColors() << "#ff0000" << "#00ff00") << 2;
  }

  void levelPalette() {
    QFETCH(PaletteCmd::ColorModelPltBehavior, behavior);
    QFETCH(QStringList, expected);
    QFETCH(int, pages);
    TPaletteP palette = destinationPalette();
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer());
    QSignalSpy changed(&handle, &TPaletteHandle::paletteChanged);
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior = behavior;

    QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, vectorLevel(), nullptr), 0);
    QCOMPARE(styleColors(palette.getPointer()), expected);
    QCOMPARE(palette->getPageCount(), pages);
    QCOMPARE(palette->getRefImgPath(), vectorLevel());
    QVERIFY(palette->getDirtyFlag());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(styleColors(palette.getPointer()), destinationColors());
    QCOMPARE(palette->getPageCount(), 1);
    QVERIFY(palette->getRefImgPath().isEmpty());
    QVERIFY(!palette->getDirtyFlag());
    QCOMPARE(changed.count(), 2);

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(styleColors(palette.getPointer()), expected);
    QCOMPARE(palette->getRefImgPath(), vectorLevel());
    QVERIFY(palette->getDirtyFlag());
  }

  // A model with more styles than the destination extends it.
  void overwriteExtends() {
    TPaletteP palette = new TPalette();  // styles 0 and 1
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer(), 1);
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior = PaletteCmd::KeepColorModelPlt;
    QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, vectorLevel(), nullptr), 0);
    QCOMPARE(styleColors(palette.getPointer()), (QStringList{"#ff0000", "#00ff00"}));
    QCOMPARE(palette->getStylePage(2), palette->getPage(0));

    // Undo drops the added style; the handle's current style stays valid.
    handle.setStyleIndex(2);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(palette->getStyleCount(), 2);
    QVERIFY(handle.getStyle());
  }

  void pictureColors_data() {
    QTest::addColumn<Colors>("picture");
    QTest::addColumn<PaletteCmd::ColorModelRasterPickType>("pickType");
    QTest::addColumn<QStringList>("expected");
    const Colors picture = {QColor(200, 0, 0), QColor(205, 3, 0), QColor(0, 0, 200),
                            QColor(200, 0, 0)};
    QTest::newRow("every colour, transparency left out")
        << picture << PaletteCmd::PickEveryColors
        << QStringList{"#c80000", "#cd0300", "#0000c8"};
    // The two reds weigh 8 and 4 pixels.
    QTest::newRow("similar colours as one")
        << picture << PaletteCmd::IntegrateSimilarColors << QStringList{"#ca0100", "#0000c8"};
    QTest::newRow("a half-transparent colour keeps its own colour")
        << Colors{QColor(0, 255, 0, 128)} << PaletteCmd::PickEveryColors
        << QStringList{"#8000ff00"};
  }

  void pictureColors() {
    QFETCH(Colors, picture);
    QFETCH(PaletteCmd::ColorModelRasterPickType, pickType);
    QFETCH(QStringList, expected);
    TPaletteP palette = destinationPalette();
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer());
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior       = PaletteCmd::AddColorModelPlt;
    config.rasterPickType = pickType;
    const TFilePath fp    = bands(QString("bands%1.png").arg(QTest::currentDataTag()).remove(' '),
                                  picture);
    QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, fp, nullptr, {4}), 0);
    QCOMPARE(styleColors(palette.getPointer(), 5), expected);
    QCOMPARE(palette->getRefImgPath(), fp);
  }

  void chipOrder_data() {
    QTest::addColumn<PaletteCmd::ColorChipOrder>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("rows from the top") << PaletteCmd::UpperLeft
                                       << QStringList{"#ff0000", "#00ff00", "#0000ff", "#ffff00"};
    QTest::newRow("rows from the bottom")
        << PaletteCmd::LowerLeft << QStringList{"#0000ff", "#ffff00", "#ff0000", "#00ff00"};
    QTest::newRow("columns from the left")
        << PaletteCmd::LeftUpper << QStringList{"#ff0000", "#0000ff", "#00ff00", "#ffff00"};
  }

  // Overwriting from a chip grid: the chips become styles 1 .. 4.
  void chipOrder() {
    QFETCH(PaletteCmd::ColorChipOrder, order);
    QFETCH(QStringList, expected);
    TPaletteP palette = destinationPalette();
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer());
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior       = PaletteCmd::KeepColorModelPlt;
    config.rasterPickType = PaletteCmd::PickColorChipGrid;
    config.colorChipOrder = order;
    QCOMPARE(PaletteCmd::loadReferenceImage(&handle, config, chipGrid(), nullptr), 0);
    QCOMPARE(styleColors(palette.getPointer()), expected);
  }

  // The listed frames of a sequence give their colours; no list, the first.
  void sequenceFrames_data() {
    QTest::addColumn<std::vector<int>>("frames");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("1, 3") << std::vector<int>{1, 3} << QStringList{"#010000", "#030000"};
    QTest::newRow("none: the first") << std::vector<int>() << QStringList{"#010000"};
    QTest::newRow("2 and one it lacks") << std::vector<int>{2, 9} << QStringList{"#020000"};
  }

  void sequenceFrames() {
    QFETCH(std::vector<int>, frames);
    QFETCH(QStringList, expected);
    for (int f = 1; f <= 3; ++f)
      bands(QString("walk.%1.png").arg(f, 4, 10, QChar('0')), {QColor(f, 0, 0)});
    TPaletteP palette = destinationPalette();
    TPaletteHandle handle;
    handle.setPalette(palette.getPointer());
    PaletteCmd::ColorModelLoadingConfiguration config;
    config.behavior = PaletteCmd::AddColorModelPlt;
    QCOMPARE(
        PaletteCmd::loadReferenceImage(&handle, config, path("walk..png"), nullptr, frames), 0);
    QCOMPARE(styleColors(palette.getPointer(), 5), expected);
  }
};

QTEST_GUILESS_MAIN(PaletteCmdTest)
#include "tst_palettecmd.moc"
