#include "tlevelio.h"

#include <QtTest>

namespace {

class FakeReader final : public TLevelReader {
public:
  using TLevelReader::TLevelReader;
};

class FakeWriter final : public TLevelWriter {
public:
  using TLevelWriter::TLevelWriter;
};

}  // namespace

class LevelIoTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() {
    Tiio::defineLevelReader("fkl", nullptr);
    Tiio::defineLevelWriter("fkl", nullptr);
  }

  void readerFollowsRegisteredExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expectReader");
    QTest::newRow("plain file") << "/tmp/a/shot.fkl" << true;
    QTest::newRow("numbered frame") << "/tmp/a/shot.0001.fkl" << true;
    QTest::newRow("upper-case extension") << "/tmp/a/SHOT.FKL" << true;
    QTest::newRow("other extension") << "/tmp/a/shot.zzq" << false;
    QTest::newRow("no extension") << "/tmp/a/shot" << false;
  }

  void readerFollowsRegisteredExtension() {
    QFETCH(QString, path);
    QFETCH(bool, expectReader);
    Tiio::defineLevelReader(".FKL", [](const TFilePath &fp) { return new FakeReader(fp); });
    TLevelReaderP reader(TFilePath(path), 0);
    QCOMPARE(bool(reader), expectReader);
    if (!reader) return;
    QCOMPARE(reader->getRefCount(), 1);
    QVERIFY(reader->getFilePath() == TFilePath(path));
    // The base's defaults: no frames, no palette, random access ignored.
    reader->enableRandomAccessRead(true);
    TLevelP info = reader->loadInfo();
    QVERIFY(info);
    QCOMPARE(info->getFrameCount(), 0);
    QVERIFY(!reader->getFrameReader(TFrameId(1)));
    QVERIFY(!reader->getPalette());
  }

  void writerGetsProperties() {
    TPropertyGroup *props = reinterpret_cast<TPropertyGroup *>(this);
    TPropertyGroup *seen  = nullptr;
    Tiio::defineLevelWriter("fkl", [&seen](const TFilePath &fp, TPropertyGroup *p) {
      seen = p;
      return new FakeWriter(fp, p);
    });
    TLevelWriterP writer(TFilePath("/tmp/out/render.fkl"), props);
    QVERIFY(writer);
    QVERIFY(seen == props);
    QVERIFY(writer->getProperties() == props);
    writer->setOverwritePaletteFlag(true);
    QVERIFY(!writer->getFrameWriter(1));

    std::vector<std::string> formats;
    Tiio::getLevelWriterFormats(formats);
    QVERIFY(std::find(formats.begin(), formats.end(), "fkl") != formats.end());
  }

  void removedFormatGivesEmptyHandle() {
    Tiio::defineLevelWriter("fkl", [](const TFilePath &fp, TPropertyGroup *p) {
      return new FakeWriter(fp, p);
    });
    Tiio::defineLevelWriter("fkl", nullptr);
    QVERIFY(!TLevelWriterP(TFilePath("/tmp/out/render.fkl")));
    QVERIFY(!TLevelReaderP(TFilePath("/tmp/out/render.fkl")));
  }
};

QTEST_GUILESS_MAIN(LevelIoTest)
#include "tst_levelio.moc"
