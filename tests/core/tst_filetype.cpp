#include "tfilepath.h"
#include "tfiletype.h"

#include <QtTest>

class FileTypeTest : public QObject {
  Q_OBJECT

private slots:
  void kinds_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::newRow("scene") << "/p/shot.zmr" << int(TFileType::KRAVOSCENE);
    QTest::newRow("second scene kind") << "/p/shot.tab" << int(TFileType::TABSCENE);
    QTest::newRow("single image") << "/p/bg.png" << int(TFileType::RASTER_IMAGE);
    QTest::newRow("one frame of a sequence") << "/p/A.0001.png" << int(TFileType::RASTER_IMAGE);
    QTest::newRow("sequence by level name") << "/p/A..png" << int(TFileType::RASTER_LEVEL);
    QTest::newRow("upper-case type") << "/p/BG.TIF" << int(TFileType::RASTER_IMAGE);
    QTest::newRow("movie") << "/p/take.mp4" << int(TFileType::RASTER_LEVEL);
    QTest::newRow("smart raster") << "/p/char.wbn" << int(TFileType::CMAPPED_LEVEL);
    QTest::newRow("kvt") << "/p/old.kvt" << int(TFileType::CMAPPED_LEVEL);
    QTest::newRow("vector") << "/p/line.pli" << int(TFileType::VECTOR_LEVEL);
    QTest::newRow("mesh") << "/p/m.mesh" << int(TFileType::MESH_LEVEL);
    QTest::newRow("sound") << "/p/voice.wav" << int(TFileType::AUDIO_LEVEL);
    QTest::newRow("palette") << "/p/studio.qsd" << int(TFileType::PALETTE_LEVEL);
    QTest::newRow("board file") << "/p/b.zmrbrd" << int(TFileType::UNKNOW_FILE);
    QTest::newRow("no type") << "/p/README" << int(TFileType::UNKNOW_FILE);
  }
  void kinds() {
    QFETCH(QString, path);
    QFETCH(int, type);
    QCOMPARE(int(TFileType::getInfo(TFilePath(path))), type);
  }

  void bitsTheCallersTest() {
    using namespace TFileType;
    QCOMPARE(int(AUDIO_LEVEL), 33);
    QCOMPARE(int(VIEWABLE), 14);
    QCOMPARE(int(SCENE), 4096);
    for (const char *ext : {"zmr", "tab"}) {
      const Type t = getInfoFromExtension(ext);
      QVERIFY(isScene(t));
      // scenes are neither levels nor images
      QCOMPARE(t & 0x1F, 0);
    }
    for (const char *ext : {"wbn", "kvt", "pli", "mov", "avi", "3gp", "gif", "mp4", "webm", "apng",
                            "png", "jpg", "tga", "psd"})
      QVERIFY2(isViewable(getInfoFromExtension(ext)), ext);
    for (const char *ext : {"wav", "qsd", "mesh"}) {
      QVERIFY2(isLevel(getInfoFromExtension(ext)), ext);
      QVERIFY2(!isViewable(getInfoFromExtension(ext)), ext);
    }
  }
};

QTEST_GUILESS_MAIN(FileTypeTest)
#include "tst_filetype.moc"
