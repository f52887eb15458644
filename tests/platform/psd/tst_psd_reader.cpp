// The PSD reader on documents written by the test: layers at their place,
// groups in the four reading modes, the "#" path parts, levels read through
// the level registry, and damaged files refused with a message.

#include "psdtestwriter.h"

#include "psdlevelreader.h"
#include "psdreader.h"
#include "texception.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpsdparser.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

Q_DECLARE_METATYPE(TPixel32)

namespace {

// The document of most tests, bottom first:
//   bg (1), group G (10) { a (2), group H (11) { b (3, hidden) } }, top (4)
PsdTestWriter nestedDocument() {
  PsdTestWriter w(8, 6);
  w.addLayer("bg", 1, QRect(0, 0, 8, 6), QColor(0, 0, 255));
  w.beginGroup();
  w.addLayer("a", 2, QRect(1, 1, 3, 2), QColor(255, 0, 0));
  w.beginGroup();
  w.addLayer("b", 3, QRect(2, 1, 2, 2), QColor(0, 255, 0)).visible = false;
  w.endGroup("H", 11);
  w.endGroup("G", 10, false);
  w.addLayer("top", 4, QRect(6, 4, 2, 2), QColor(255, 255, 255, 128));
  w.compositeColor = QColor(10, 20, 30);
  return w;
}

QString describe(const TPSDParser &parser) {
  QStringList levels;
  for (const TPSDParser::Level &level : parser.m_levels) {
    QStringList frames;
    for (const TPSDParser::Level::Frame &frame : level.framesId)
      frames << QString::number(frame.layerId) + (frame.isFolder ? "g" : "");
    levels << QString("%1%2:%3[%4]")
                  .arg(level.layerId)
                  .arg(level.folder ? "g" : "")
                  .arg(QString::fromStdWString(level.name))
                  .arg(frames.join(' '));
  }
  return levels.join(", ");
}

// A pixel of a document-sized raster, by document position (row 0 at the top).
TPixel32 at(const TRaster32P &raster, int x, int y) {
  return raster->pixels(raster->getLy() - 1 - y)[x];
}

// The pixels of the "stripes" layer, at its own position.
QRgb stripeColour(int x, int y) { return qRgba(40 * y + 10 * x, 250 - 30 * x, 7 * x * y, 255); }

// Adds the layers checkStripesAndGlass() reads back: "stripes" (5), 5 by 3
// at (3, 2), and the half-clear "glass" (6) in the corner.
void addStripesAndGlass(PsdTestWriter &w) {
  QImage stripes(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) stripes.setPixel(x, y, stripeColour(x, y));
  w.addLayer("stripes", 5, QPoint(3, 2), stripes);
  w.addLayer("glass", 6, QRect(0, 0, 2, 2), QColor(200, 100, 50, 128));
}

// The layers addStripesAndGlass() wrote, pixels exact.
void checkStripesAndGlass(const TPSDReader &reader) {
  const TRaster32P s = reader.loadLayer(5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const QRgb c = stripeColour(x, y);
      QCOMPARE(at(s, 3 + x, 2 + y), TPixel32(qRed(c), qGreen(c), qBlue(c), 255));
    }
  QCOMPARE(at(s, 2, 2), TPixel32(0, 0, 0, 0));
  const TPixel32 glass = at(reader.loadLayer(6), 1, 1);
  QCOMPARE(int(glass.m), 128);
  QCOMPARE(int(glass.r), (200 * 128 + 127) / 255);
}

}  // namespace

class PsdReaderTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString file(const QString &name) const { return m_dir.filePath(name); }
  TFilePath write(const PsdTestWriter &w, const QString &name) {
    if (!w.write(file(name))) return TFilePath();
    return TFilePath(file(name));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    definePsdLevelReader();
  }

  void layersAreReadAtTheirPlace_data() {
    QTest::addColumn<bool>("packed");
    QTest::newRow("packed") << true;
    QTest::newRow("raw") << false;
  }
  void layersAreReadAtTheirPlace() {
    QFETCH(bool, packed);
    PsdTestWriter w(8, 6);
    // A picture whose rows differ, so a flipped or shifted row shows.
    QImage stripes(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) stripes.setPixel(x, y, qRgba(40 * y + 10 * x, 200, 7, 255));
    w.addLayer("stripes", 5, QPoint(3, 2), stripes);
    w.addLayer("glass", 6, QRect(0, 0, 2, 2), QColor(200, 100, 50, 128)).opacity = 128;
    // Partly outside the document: only the inside part is read.
    w.addLayer("edge", 7, QRect(-2, 4, 4, 4), QColor(0, 0, 255));
    w.packed = packed;
    const TFilePath path = write(w, "layers.psd");

    const TPSDReader reader(path);
    QCOMPARE(reader.getWidth(), 8);
    QCOMPARE(reader.getHeight(), 6);
    QCOMPARE(int(reader.getLayers().size()), 3);
    QCOMPARE(QString::fromStdWString(reader.getLayer(5)->name), QString("stripes"));

    const TRaster32P s = reader.loadLayer(5);
    QCOMPARE(s->getLx(), 8);
    QCOMPARE(s->getLy(), 6);
    QCOMPARE(at(s, 3, 2), TPixel32(0, 200, 7, 255));
    QCOMPARE(at(s, 6, 4), TPixel32(110, 200, 7, 255));
    QCOMPARE(at(s, 2, 2), TPixel32(0, 0, 0, 0));
    QCOMPARE(at(s, 3, 5), TPixel32(0, 0, 0, 0));

    // Transparency times opacity, premultiplied: 128 * 128 / 255 = 64.
    const TRaster32P g = reader.loadLayer(6);
    QCOMPARE(int(at(g, 1, 1).m), 64);
    QCOMPARE(int(at(g, 1, 1).r), (200 * 64 + 127) / 255);

    const TRaster32P e = reader.loadLayer(7);
    QCOMPARE(at(e, 0, 4), TPixel32(0, 0, 255, 255));
    QCOMPARE(at(e, 1, 5), TPixel32(0, 0, 255, 255));
    QCOMPARE(at(e, 2, 5), TPixel32(0, 0, 0, 0));

    const TRaster32P c = reader.loadComposite();
    QCOMPARE(at(c, 7, 5), TPixel32(255, 255, 255, 255));
    QCOMPARE(reader.getDpi(), 72.0);
  }

  // Every compression with either depth gives the same pixels: a layer
  // whose rows and columns differ, so that a lost prediction, a swapped
  // byte or a shifted row shows, and a flattened picture of its own.
  void compressionsAndDepths_data() {
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("depth");
    const char *const names[] = {"raw", "packed", "zip", "zip with prediction"};
    for (int depth : {8, 16})
      for (int compression = 0; compression < 4; ++compression)
        QTest::addRow("%s, %d bits", names[compression], depth) << compression << depth;
  }
  void compressionsAndDepths() {
    QFETCH(int, compression);
    QFETCH(int, depth);
    PsdTestWriter w(8, 6);
    addStripesAndGlass(w);
    w.compositeImage = QImage(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) w.compositeImage.setPixel(x, y, stripeColour(x, y));
    w.compression = compression;
    w.depth       = depth;
    const TPSDReader reader(write(w, "compressed.psd"));

    checkStripesAndGlass(reader);
    if (QTest::currentTestFailed()) return;
    const TRaster32P c = reader.loadComposite();
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const QRgb e = stripeColour(x, y);
        QCOMPARE(at(c, x, y), TPixel32(qRed(e), qGreen(e), qBlue(e), 255));
      }
  }

  // Layers kept in a block of their own after the global mask (as 16-bit
  // documents keep them) read as those of the usual place, pixels exact;
  // a block of the wrong depth or a damaged one loses the layers, which a
  // path asking for them says, and leaves the flattened picture.
  void layersInTheirOwnBlock_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("cut");  // bytes taken out of the block's layer count
    QTest::addColumn<QString>("problem");
    QTest::newRow("16 bits, packed") << 16 << QByteArray("Lr16") << 1 << 0 << QString();
    QTest::newRow("16 bits, zip with prediction")
        << 16 << QByteArray("Lr16") << 3 << 0 << QString();
    QTest::newRow("16-bit block, 8-bit document")
        << 8 << QByteArray("Lr16") << 1 << 0 << "16-bit samples in a 8-bit document";
    QTest::newRow("32-bit block, 16-bit document")
        << 16 << QByteArray("Lr32") << 1 << 0 << "32-bit samples in a 16-bit document";
    QTest::newRow("damaged block") << 16 << QByteArray("Lr16") << 1 << 1 << "layer count";
  }
  void layersInTheirOwnBlock() {
    QFETCH(int, depth);
    QFETCH(QByteArray, key);
    QFETCH(int, compression);
    QFETCH(int, cut);
    QFETCH(QString, problem);
    PsdTestWriter w(8, 6);
    w.addLayer("bg", 4, QRect(0, 0, 8, 6), QColor(0, 0, 255));
    addStripesAndGlass(w);
    w.compositeColor = QColor(9, 8, 7);
    w.depth          = depth;
    w.compression    = compression;
    w.layerBlock     = key;
    QByteArray bytes = w.bytes();
    // A layer count far beyond the block.
    if (cut) bytes.replace(bytes.indexOf(key) + 8, 2, QByteArray("\x7f\xff", 2));
    QFile out(file("block.psd"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const TPSDReader reader(TFilePath(file("block.psd")));
    QCOMPARE(at(reader.loadComposite(), 4, 3), TPixel32(9, 8, 7, 255));
    if (!problem.isEmpty()) {
      QVERIFY(reader.getLayers().empty());
      QVERIFY2(QString::fromStdString(reader.getLayerProblem()).contains(problem),
               reader.getLayerProblem().c_str());
      for (const char *name : {"block#1.psd", "block#1#frames.psd", "block#1#group.psd"})
        try {
          TPSDParser parser(TFilePath(file(name)));
          QFAIL("layers that cannot be read gave levels");
        } catch (const TImageException &e) {
          const QString text = QString::fromStdWString(e.getMessage());
          QVERIFY2(text.contains("layers of the PSD file cannot be read") &&
                       text.contains(problem) && text.contains("block.psd"),
                   qPrintable(text));
        }
      QCOMPARE(describe(TPSDParser(TFilePath(file("block.psd")))), QString("0:block[0]"));
      return;
    }
    QVERIFY(reader.getLayerProblem().empty());
    QCOMPARE(describe(TPSDParser(TFilePath(file("block#1.psd")))),
             QString("4:bg[4], 5:stripes[5], 6:glass[6]"));
    QCOMPARE(at(reader.loadLayer(4), 7, 5), TPixel32(0, 0, 255, 255));
    checkStripesAndGlass(reader);
  }

  // A compressed channel that is cut short or is no zlib stream is damage.
  void brokenCompressedChannels_data() {
    QTest::addColumn<int>("damage");  // 0 cut short, 1 garbage
    QTest::newRow("cut short") << 0;
    QTest::newRow("not a zlib stream") << 1;
  }
  void brokenCompressedChannels() {
    QFETCH(int, damage);
    // Noise does not compress: half its stream cannot give all its rows.
    PsdTestWriter w(64, 8);
    QImage noise(64, 8, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int k = 0; k < 64 * 8; ++k) {
      seed = seed * 1103515245u + 12345u;
      noise.setPixel(k % 64, k / 64, qRgba(int(seed >> 24), int(seed >> 16) & 255, 0, 255));
    }
    w.addLayer("a", 1, QPoint(0, 0), noise);
    w.compression = 2;
    QByteArray bytes = w.bytes();
    const TFilePath path(file("brokenzip.psd"));
    QVERIFY(w.write(path.getQString()));
    const TPSDReader probe(path);
    const std::vector<TPSDLayerInfo::Channel> &channels = probe.getLayer(1)->channels;
    const TPSDLayerInfo::Channel red = *std::find_if(
        channels.begin(), channels.end(), [](const TPSDLayerInfo::Channel &c) { return c.id == 0; });
    // The stream starts after the compression word.
    const int stream = int(red.offset) + 2, length = int(red.length) - 2;
    if (damage == 0)
      bytes.replace(stream + length / 2, length - length / 2, QByteArray(length - length / 2, 0));
    else
      bytes.replace(stream, length, QByteArray(length, char(0x5a)));
    QFile out(path.getQString());
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    try {
      TPSDReader(path).loadLayer(1);
      QFAIL("a damaged channel was read");
    } catch (const TImageException &e) {
      const QString text = QString::fromStdWString(e.getMessage());
      QVERIFY2(text.contains("compressed channel"), qPrintable(text));
    }
  }

  // A group lays its members in their blend modes. The backdrop is
  // (200, 100, 50), the layer over it (100, 200, 150); the results are the
  // modes' formulas on values of 0..1, rounded.
  void blendModesInGroups_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("normal") << QByteArray("norm") << 255 << QColor(100, 200, 150);
    QTest::newRow("multiply") << QByteArray("mul ") << 255 << QColor(78, 78, 29);
    QTest::newRow("screen") << QByteArray("scrn") << 255 << QColor(222, 222, 171);
    QTest::newRow("overlay") << QByteArray("over") << 255 << QColor(188, 157, 59);
    QTest::newRow("darken") << QByteArray("dark") << 255 << QColor(100, 100, 50);
    QTest::newRow("lighten") << QByteArray("lite") << 255 << QColor(200, 200, 150);
    QTest::newRow("colour dodge") << QByteArray("div ") << 255 << QColor(255, 255, 121);
    QTest::newRow("colour burn") << QByteArray("idiv") << 255 << QColor(115, 57, 0);
    QTest::newRow("linear dodge") << QByteArray("lddg") << 255 << QColor(255, 255, 200);
    QTest::newRow("linear burn") << QByteArray("lbrn") << 255 << QColor(45, 45, 0);
    QTest::newRow("hard light") << QByteArray("hLit") << 255 << QColor(157, 188, 86);
    QTest::newRow("soft light") << QByteArray("sLit") << 255 << QColor(191, 134, 61);
    QTest::newRow("difference") << QByteArray("diff") << 255 << QColor(100, 100, 100);
    QTest::newRow("exclusion") << QByteArray("smud") << 255 << QColor(143, 143, 141);
    // Half opaque: the mode's colour mixed half with the backdrop.
    QTest::newRow("multiply at half opacity") << QByteArray("mul ") << 128 << QColor(139, 89, 40);
    QTest::newRow("a mode not read lays normally") << QByteArray("hue ") << 255
                                                   << QColor(100, 200, 150);
  }
  void blendModesInGroups() {
    QFETCH(QByteArray, mode);
    QFETCH(int, opacity);
    QFETCH(QColor, expected);
    PsdTestWriter w(6, 4);
    w.beginGroup();
    w.addLayer("backdrop", 1, QRect(0, 0, 4, 4), QColor(200, 100, 50));
    PsdTestWriter::Record &layer = w.addLayer("layer", 2, QRect(2, 0, 4, 4), QColor(100, 200, 150));
    layer.blendMode = mode;
    layer.opacity   = opacity;
    w.endGroup("G", 10);
    const TRaster32P g = TPSDReader(write(w, "blend.psd")).loadLayer(10);
    const TPixel32 both = at(g, 3, 2);
    QVERIFY2(std::abs(both.r - expected.red()) <= 1 && std::abs(both.g - expected.green()) <= 1 &&
                 std::abs(both.b - expected.blue()) <= 1 && both.m == 255,
             qPrintable(QString("%1,%2,%3,%4").arg(both.r).arg(both.g).arg(both.b).arg(both.m)));
    // Where only one of them is, it shows as it is.
    QCOMPARE(at(g, 0, 2), TPixel32(200, 100, 50, 255));
    const TPixel32 alone = at(g, 5, 2);
    QCOMPARE(int(alone.m), opacity);
    QVERIFY(std::abs(alone.g - (200 * opacity + 127) / 255) <= 1);
  }

  // Damage anywhere in a ZIP-compressed 16-bit document is a message or
  // nothing, as for the others.
  void noDamageCrashesInCompressedDocuments() {
    PsdTestWriter w = nestedDocument();
    w.compression   = 3;
    w.depth         = 16;
    const QByteArray good = w.bytes();
    const TFilePath path(file("fuzzzip.psd"));
    const TFilePath groups(file("fuzzzip#1#group.psd"));
    for (int k = 0; k < good.size(); k += 3) {
      QByteArray bytes = good;
      bytes[k]         = char(~bytes[k]);
      QFile out(path.getQString());
      QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
      out.close();
      try {
        const TPSDParser parser(groups);
        const TPSDReader &reader = *parser.getReader();
        for (const TPSDLayerInfo &layer : reader.getLayers()) reader.loadLayer(layer.layerId);
        reader.loadComposite();
      } catch (const TImageException &) {
      }
    }
  }

  void theModesListTheirLevels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("levels");
    QTest::newRow("single image") << "doc.psd" << "0:doc[0]";
    QTest::newRow("frames") << "doc#1#frames.psd" << "0:doc[1 2 3 4]";
    QTest::newRow("columns") << "doc#1.psd" << "1:bg[1], 2:a[2], 3:b[3], 4:top[4]";
    QTest::newRow("groups") << "doc#1#group.psd"
                            << "1:bg[1], 10g:G[2 11g], 11g:H[3], 4:top[4]";
  }
  void theModesListTheirLevels() {
    QFETCH(QString, name);
    QFETCH(QString, levels);
    QVERIFY(!write(nestedDocument(), "doc.psd").isEmpty());
    const TPSDParser parser(TFilePath(file(name)));
    QCOMPARE(describe(parser), levels);
  }

  void groupsAreFoundById() {
    const TFilePath path = write(nestedDocument(), "doc.psd");
    const TPSDParser parser(TFilePath(file("doc#1#group.psd")));
    QCOMPARE(parser.getLevelIndexById(11), 2);
    QCOMPARE(parser.getLevelIndexById(99), -1);
    QCOMPARE(parser.getFramesCount(10), 2);
    QCOMPARE(parser.getFramesCount(99), 0);
    // A group read as one picture shows its visible layers: a, not the hidden b.
    const TRaster32P group = TPSDReader(path).loadLayer(10);
    QCOMPARE(at(group, 1, 1), TPixel32(255, 0, 0, 255));
    QCOMPARE(at(group, 3, 2), TPixel32(255, 0, 0, 255));
    QCOMPARE(at(group, 0, 0), TPixel32(0, 0, 0, 0));
  }

  void pathPartsAreRead_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("layerId");
    QTest::addColumn<bool>("nameOnly");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<bool>("group");
    QTest::newRow("layer") << "/f/doc#12.psd" << "/f/doc.psd" << 12 << false << false << false;
    QTest::newRow("layer name") << "/f/doc##12.psd" << "/f/doc.psd" << 12 << true << false
                                << false;
    QTest::newRow("frames") << "/f/doc#frames.psd" << "/f/doc.psd" << 0 << false << true
                            << false;
    QTest::newRow("parse frames") << "/f/doc#1#frames.psd" << "/f/doc.psd" << 1 << false
                                  << true << false;
    QTest::newRow("group") << "/f/doc#12#group.psd" << "/f/doc.psd" << 12 << false << false
                           << true;
    QTest::newRow("plain") << "/f/doc.psd" << "/f/doc.psd" << 0 << false << false << false;
    QTest::newRow("not parts") << "/f/my#doc.psd" << "/f/my#doc.psd" << 0 << false << false
                               << false;
    QTest::newRow("two modes") << "/f/doc#1#frames#group.psd" << "/f/doc#1#frames#group.psd"
                               << 0 << false << false << false;
    QTest::newRow("zero id") << "/f/doc#0.psd" << "/f/doc#0.psd" << 0 << false << false
                             << false;
    QTest::newRow("dotted name") << "/f/my.doc#3.psd" << "/f/my.doc.psd" << 3 << false << false
                                 << false;
  }
  void pathPartsAreRead() {
    QFETCH(QString, path);
    QFETCH(QString, document);
    QFETCH(int, layerId);
    QFETCH(bool, nameOnly);
    QFETCH(bool, frames);
    QFETCH(bool, group);
    const PsdPathParts parts = PsdPathParts::parse(TFilePath(path));
    QCOMPARE(parts.document.getQString(), document);
    QCOMPARE(parts.layerId, layerId);
    QCOMPARE(parts.layerNameOnly, nameOnly);
    QCOMPARE(parts.frames, frames);
    QCOMPARE(parts.group, group);
  }

  void levelPathsReadAsLevels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<QRgb>("frame1At11");
    QTest::newRow("flat") << "doc.psd" << 1 << "doc" << qRgba(10, 20, 30, 255);
    QTest::newRow("layer") << "doc#2.psd" << 1 << "doc#a" << qRgba(255, 0, 0, 255);
    QTest::newRow("layer name only") << "doc##2.psd" << 1 << "a" << qRgba(255, 0, 0, 255);
    QTest::newRow("frames") << "doc#frames.psd" << 4 << "doc" << qRgba(0, 0, 255, 255);
    // The inner group is a level of its own: a is the only frame.
    QTest::newRow("group") << "doc#10#group.psd" << 1 << "doc#G" << qRgba(255, 0, 0, 255);
    QTest::newRow("inner group") << "doc##11#group.psd" << 1 << "H" << qRgba(0, 0, 0, 0);
  }
  void levelPathsReadAsLevels() {
    QFETCH(QString, name);
    QFETCH(int, frames);
    QFETCH(QString, levelName);
    QFETCH(QRgb, frame1At11);
    QVERIFY(!write(nestedDocument(), "doc.psd").isEmpty());
    const TFilePath path(file(name));
    QCOMPARE(QString::fromStdWString(TPSDParser::getLevelName(path)), levelName);

    TLevelReaderP reader(path);
    QVERIFY(reader);
    const TLevelP level = reader->loadInfo();
    QCOMPARE(level->getFrameCount(), frames);
    QVERIFY(!reader->getFrameReader(TFrameId(frames + 1)));
    const TRasterImageP image = reader->getFrameReader(TFrameId(1))->load();
    QVERIFY(image);
    const TRaster32P raster = image->getRaster();
    const TPixel32 p        = at(raster, 1, 1);
    QCOMPARE(qRgba(p.r, p.g, p.b, p.m), frame1At11);
  }

  void aMissingLayerIsAnError() {
    QVERIFY(!write(nestedDocument(), "doc.psd").isEmpty());
    TLevelReaderP reader(TFilePath(file("doc#77.psd")));
    QVERIFY_EXCEPTION_THROWN(reader->loadInfo(), TImageException);
    QVERIFY_EXCEPTION_THROWN(TPSDParser::getLevelName(TFilePath(file("doc#77.psd"))),
                             TImageException);
  }

  void damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = nestedDocument().bytes();
    auto patched = [&good](int offset, const QByteArray &with) {
      QByteArray b = good;
      b.replace(offset, with.size(), with);
      return b;
    };
    QTest::newRow("empty") << QByteArray() << "not a PSD file";
    QTest::newRow("not a psd") << QByteArray("GIF89a and more bytes than a header has......")
                               << "not a PSD file";
    QTest::newRow("version 2") << patched(4, QByteArray("\x00\x02", 2)) << "version 1";
    QTest::newRow("32 bits") << patched(22, QByteArray("\x00\x20", 2)) << "8-bit and 16-bit";
    QTest::newRow("cmyk") << patched(24, QByteArray("\x00\x04", 2)) << "RGB";
    // 30000 x 30000 claimed by a file of a few hundred bytes.
    QTest::newRow("huge picture") << patched(14, QByteArray("\x00\x00\x75\x30\x00\x00\x75\x30", 8))
                                  << "truncated";
    QTest::newRow("too large") << patched(14, QByteArray("\x00\x01\x00\x00", 4))
                               << "picture size";
    QTest::newRow("no channels") << patched(12, QByteArray("\x00\x00", 2)) << "channel count";

    // Offsets inside the layer section: 26 header + 4 + 4 + 28 resources.
    const int layerSection = 26 + 4 + 4 + 28;
    QTest::newRow("section longer than the file")
        << patched(layerSection, QByteArray("\x7f\xff\xff\xff", 4)) << "truncated";
    QTest::newRow("layer count lie")
        << patched(layerSection + 8, QByteArray("\x7f\xff", 2)) << "layer count";
    // The first record's first channel length.
    QTest::newRow("channel longer than the file")
        << patched(layerSection + 10 + 16 + 2 + 2, QByteArray("\x7f\xff\xff\xf0", 4))
        << "truncated";
    QTest::newRow("negative bounds")
        << patched(layerSection + 10 + 8, QByteArray("\xff\xff\xff\xf0", 4)) << "bounds";
  }
  void damagedFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFile out(file("damaged.psd"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    try {
      TPSDParser parser(TFilePath(file("damaged#1#group.psd")));
      QFAIL("a damaged file was read");
    } catch (const TImageException &e) {
      const QString text = QString::fromStdWString(e.getMessage());
      QVERIFY2(text.contains(message), qPrintable(text));
      QVERIFY2(text.contains("damaged.psd"), qPrintable(text));
    }
  }

  // Whatever byte a damage changes and wherever a file is cut, reading it
  // either works or throws the reader's error: never a crash, never more
  // memory than the file can justify (the sanitizers watch). Every byte of
  // the header and the layer records is tried, every few of the pixel data.
  void noDamageCrashes() {
    const QByteArray good = nestedDocument().bytes();
    const TFilePath path(file("fuzz.psd"));
    QVERIFY(nestedDocument().write(path.getQString()));
    const int pixelsStart = int(TPSDReader(path).getLayers().front().channels.front().offset);
    auto writeBytes = [&path](const QByteArray &bytes) {
      QFile out(path.getQString());
      if (!out.open(QIODevice::WriteOnly)) return false;
      return out.write(bytes) == bytes.size();
    };
    for (int cut = 0; cut < good.size(); cut += cut < pixelsStart ? 1 : 7) {
      QVERIFY(writeBytes(good.left(cut)));
      QVERIFY_EXCEPTION_THROWN(TPSDReader reader(path), TImageException);
    }
    const TFilePath groups(file("fuzz#1#group.psd"));
    for (int k = 0; k < good.size(); k += k < pixelsStart ? 1 : 13) {
      QByteArray bytes = good;
      bytes[k]         = char(~bytes[k]);
      QVERIFY(writeBytes(bytes));
      try {
        const TPSDParser parser(groups);
        const TPSDReader &reader = *parser.getReader();
        for (const TPSDLayerInfo &layer : reader.getLayers()) reader.loadLayer(layer.layerId);
        reader.loadComposite();
      } catch (const TImageException &) {
      }
    }
  }

  void unnestedGroupsAreDamage() {
    PsdTestWriter w(4, 4);
    w.addLayer("a", 1, QRect(0, 0, 2, 2), Qt::red);
    w.endGroup("G", 10);  // a group with no closing record below it
    const TFilePath path = write(w, "unnested.psd");
    QVERIFY_EXCEPTION_THROWN(TPSDParser(TFilePath(file("unnested#1#group.psd"))),
                             TImageException);
    // The other modes do not read groups.
    QCOMPARE(TPSDParser(TFilePath(file("unnested#1.psd"))).getLevelsCount(), 1);
  }

  void aPackedRowOfTheWrongWidthIsDamage() {
    PsdTestWriter w(4, 2);
    w.addLayer("a", 1, QRect(0, 0, 4, 2), QColor(1, 2, 3));
    QByteArray bytes = w.bytes();
    // The red plane of a one-colour row packs to [-3, value]: make it one byte short.
    const QByteArray row = PsdTestWriter::packRow(QByteArray(4, char(1)));
    const int at         = bytes.indexOf(row);
    QVERIFY(at > 0);
    bytes[at] = char(257 - 3);
    QFile out(file("short.psd"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const TPSDReader reader{TFilePath(file("short.psd"))};
    try {
      reader.loadLayer(1);
      QFAIL("a damaged row was read");
    } catch (const TImageException &e) {
      QVERIFY(QString::fromStdWString(e.getMessage()).contains("packed row"));
    }
  }

  void documentsWithoutLayersGiveTheFlatPicture() {
    PsdTestWriter w(3, 3);
    w.compositeColor = QColor(0, 255, 0);
    w.dpi            = 300;
    const TFilePath path = write(w, "flat.psd");
    const TPSDParser parser(TFilePath(file("flat#1.psd")));
    QCOMPARE(describe(parser), QString("0:flat[0]"));
    QCOMPARE(at(parser.getReader()->loadComposite(), 1, 1), TPixel32(0, 255, 0, 255));
    QCOMPARE(parser.getReader()->getDpi(), 300.0);
  }

  // A canvas larger than the memory there is gives a message naming the file
  // (it was an uncaught std::bad_alloc out of the viewer's paint).
  void aCanvasBeyondMemoryIsAMessage() {
    PsdTestWriter w(400, 300);
    w.addLayer("a", 1, QRect(0, 0, 10, 10), Qt::red);
    const TFilePath path = write(w, "big.psd");
    TPSDReader reader(path);
    struct Reset {
      ~Reset() { TPSDReader::setMemoryLimit(-1); }
    } reset;
    TPSDReader::setMemoryLimit(400 * 300 * 4);
    for (int layer : {0, 1}) {
      try {
        layer ? reader.loadLayer(layer) : reader.loadComposite();
        QFAIL("no exception");
      } catch (const TException &e) {
        const QString message = QString::fromStdWString(e.getMessage());
        QVERIFY2(message.contains("big.psd") && message.contains("400 x 300"),
                 qPrintable(message));
      }
    }
    TPSDReader::setMemoryLimit(-1);
    QCOMPARE(reader.loadComposite()->getLx(), 400);
    QCOMPARE(at(reader.loadLayer(1), 1, 1), TPixel32(255, 0, 0, 255));
  }

  // A whole document of the format's largest size is refused when opened,
  // whatever memory is free (it ended the program from the viewer's paint).
  void aLegalCanvasBeyondTheLargestIsAMessage() {
    const int side = TPSDReader::MaxSide;
    const qint64 rowBytes = 2 * ((side + 127) / 128);
    QByteArray head("8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03", 14);
    auto u16 = [&head](quint16 v) { head.append(char(v >> 8)).append(char(v & 0xff)); };
    auto u32 = [&](quint32 v) { u16(quint16(v >> 16)), u16(quint16(v & 0xffff)); };
    u32(side), u32(side), u16(8), u16(3);  // height, width, depth, RGB
    u32(0), u32(0), u32(0);                // colour mode data, resources, layers
    u16(1);                                // packed rows, every one as long as needed
    for (int row = 0; row < 3 * side; ++row) u16(quint16(rowBytes));
    const QString name = file("largest.psd");
    QFile out(name);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(head) == head.size());
    // The rows' bytes are there, as holes of the file.
    QVERIFY(out.resize(head.size() + 3 * side * rowBytes));
    out.close();
    try {
      TPSDReader reader{TFilePath(name)};
      QFAIL("no exception");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(message.contains("largest.psd") && message.contains("30000 x 30000"),
               qPrintable(message));
    }
  }

  // A layer count below zero says the flattened picture keeps its transparency.
  void theFlatPictureKeepsItsTransparency() {
    PsdTestWriter w(3, 3);
    w.addLayer("a", 1, QRect(0, 0, 1, 1), Qt::red);
    w.compositeAlpha = true;
    w.compositeColor = QColor(0, 255, 0, 0);
    const TFilePath path = write(w, "clear.psd");
    QCOMPARE(at(TPSDReader(path).loadComposite(), 1, 1), TPixel32(0, 0, 0, 0));
  }

  // Kept laid over white, as documents with transparency keep it, it comes
  // off the white; kept as it is, it stays so. Premultiplied either way.
  void theFlatPictureComesOffItsWhite_data() {
    QTest::addColumn<QColor>("stored");
    QTest::addColumn<TPixel32>("read");
    // 50% of (200, 40, 0) over white: (228, 148, 127).
    QTest::newRow("over white") << QColor(228, 148, 127, 128) << TPixel32(101, 21, 0, 128);
    QTest::newRow("white where clear") << QColor(255, 255, 255, 0) << TPixel32(0, 0, 0, 0);
    QTest::newRow("not over white") << QColor(0, 255, 0, 128) << TPixel32(0, 128, 0, 128);
  }
  void theFlatPictureComesOffItsWhite() {
    QFETCH(QColor, stored);
    QFETCH(TPixel32, read);
    PsdTestWriter w(2, 1);
    w.addLayer("a", 1, QRect(0, 0, 1, 1), Qt::red);
    w.compositeAlpha = true;
    w.compositeColor = stored;
    const TFilePath path = write(w, "flat.psd");
    QCOMPARE(at(TPSDReader(path).loadComposite(), 1, 0), read);
  }
};

QTEST_GUILESS_MAIN(PsdReaderTest)
#include "tst_psd_reader.moc"
