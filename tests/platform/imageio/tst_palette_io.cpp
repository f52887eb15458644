#include "filebytes.h"
#include "filesizelimit.h"
#include "palettefile.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tstream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(std::vector<TFrameId>)

namespace {

TPaletteP makePalette() {
  TPaletteP palette(new TPalette);
  palette->setPaletteName(L"Ines' \"hair\" colours; v2");
  palette->setRefImgPath(TFilePath("/refs/model sheet 'A'.png"));
  palette->setRefLevelFids({TFrameId(3, 'b'), TFrameId(12)}, true);
  palette->setIsLocked(true);
  palette->setIsCleanupPalette(true);

  TPalette::Page *colors = palette->getPage(0);
  colors->getStyle(1)->setName(L"outline");
  const int red         = colors->addStyle(TPixel32(255, 0, 0));
  TColorStyle *redStyle = colors->getStyle(red);
  redStyle->setGlobalName(L"-12_3");
  redStyle->setOriginalName(L"studio red");
  redStyle->setIsEditedFlag(true);
  redStyle->setAutopaint(true);
  redStyle->setPickedPosition(TColorStyle::PickedPosition(TPoint(120, -4), 7));

  TPalette::Page *skin = palette->addPage(L"skin\ntones");
  skin->addStyle(TPixel32(250, 200, 180, 128));
  // A style that sits on no page.
  palette->addStyle(TPixel32(1, 2, 3));
  palette->addPage(L"empty");

  palette->setKeyframe(2, 0);
  palette->getStyle(2)->setMainColor(TPixel32(0, 0, 255));
  palette->setKeyframe(2, 12);
  palette->setKeyframe(3, 5);
  return palette;
}

void comparePalettes(const TPalette *a, const TPalette *b) {
  QCOMPARE(b->getPaletteName(), a->getPaletteName());
  QCOMPARE(b->getRefImgPath(), a->getRefImgPath());
  QCOMPARE(b->getRefLevelFids(), a->getRefLevelFids());
  QCOMPARE(b->areRefLevelFidsSpecified(), a->areRefLevelFidsSpecified());
  QCOMPARE(b->isLocked(), a->isLocked());
  QCOMPARE(b->isCleanupPalette(), a->isCleanupPalette());
  QCOMPARE(b->hasPickedPosStyle(), a->hasPickedPosStyle());
  QCOMPARE(b->getStyleCount(), a->getStyleCount());
  for (int id = 0; id < a->getStyleCount(); ++id) {
    const TColorStyle *sa = a->getStyle(id), *sb = b->getStyle(id);
    QCOMPARE(sb->getMainColor(), sa->getMainColor());
    QCOMPARE(sb->getName(), sa->getName());
    QCOMPARE(sb->getGlobalName(), sa->getGlobalName());
    QCOMPARE(sb->getOriginalName(), sa->getOriginalName());
    QCOMPARE(sb->getIsEditedFlag(), sa->getIsEditedFlag());
    QCOMPARE(sb->isAutopaint(), sa->isAutopaint());
    QVERIFY(sb->getPickedPosition() == sa->getPickedPosition());
    QCOMPARE(b->getStylePage(id) ? b->getStylePage(id)->getIndex() : -1,
             a->getStylePage(id) ? a->getStylePage(id)->getIndex() : -1);
    QCOMPARE(b->getKeyframeCount(id), a->getKeyframeCount(id));
    for (int k = 0; k < a->getKeyframeCount(id); ++k) {
      const int frame = a->getKeyframe(id, k);
      QCOMPARE(b->getKeyframe(id, k), frame);
      QCOMPARE(b->getKeyframeStyle(id, frame)->getMainColor(),
               a->getKeyframeStyle(id, frame)->getMainColor());
    }
  }
  QCOMPARE(b->getPageCount(), a->getPageCount());
  for (int p = 0; p < a->getPageCount(); ++p) {
    QCOMPARE(b->getPage(p)->getName(), a->getPage(p)->getName());
    QCOMPARE(b->getPage(p)->getStyleCount(), a->getPage(p)->getStyleCount());
    for (int i = 0; i < a->getPage(p)->getStyleCount(); ++i)
      QCOMPARE(b->getPage(p)->getStyleId(i), a->getPage(p)->getStyleId(i));
  }
}

const char *const GoodStyles =
    "<styles><style id=\"0\" kind=\"solid\"><color>0 0 0 0</color></style>"
    "<style id=\"1\" kind=\"solid\"><color>0 0 0 255</color></style></styles>";

QByteArray paletteText(const QByteArray &body) {
  return "<palette><version>1 0</version>" + body + "</palette>";
}

}  // namespace

class PaletteIoTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void roundTrip() {
    const TPaletteP palette = makePalette();
    const TFilePath fp      = path("hair.qsd");
    PaletteFile::save(fp, palette.getPointer());
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));

    // Any reader of the tagged stream finds "palette" first.
    {
      TIStream is(fp);
      std::string tag;
      QVERIFY(is.matchTag(tag));
      QCOMPARE(QString::fromStdString(tag), QString("palette"));
    }

    const TPaletteP loaded = PaletteFile::load(fp);
    comparePalettes(palette.getPointer(), loaded.getPointer());

    // The same through the level registry, and as an old "plt" companion.
    TLevelReaderP reader(fp);
    QVERIFY(reader);
    comparePalettes(palette.getPointer(), reader->getPalette());
    QCOMPARE(reader->loadInfo()->getFrameCount(), 0);
    QVERIFY(QFile::copy(fp.getQString(), m_dir.filePath("old.plt")));
    comparePalettes(palette.getPointer(), TLevelReaderP(path("old.plt"))->getPalette());
    QVERIFY(!TLevelWriterP(path("old.plt")));
  }

  // What a palette file holds, it gives back: at the most styles and
  // colour model frames the reader takes the palette is saved and reopens
  // whole; past them the writer refuses it before anything is written.
  void palettesAtTheBoundsReopen_data() {
    QTest::addColumn<int>("styles");
    QTest::addColumn<int>("modelFrames");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("4,096 styles: the most") << 4096 << 0 << "";
    QTest::newRow("4,097 styles") << 4097 << 0 << "4097 styles";
    QTest::newRow("10,000 colour model frames: the most") << 2 << 10000 << "";
    QTest::newRow("10,001 colour model frames") << 2 << 10001 << "10001 frames";
  }
  void palettesAtTheBoundsReopen() {
    QFETCH(int, styles);
    QFETCH(int, modelFrames);
    QFETCH(QString, refusal);
    TPaletteP palette(new TPalette);
    while (palette->getStyleCount() < styles)
      palette->getPage(0)->addStyle(TPixel32(palette->getStyleCount() % 256, 7, 9));
    std::vector<TFrameId> fids;
    for (int f = 1; f <= modelFrames; ++f) fids.push_back(TFrameId(f));
    palette->setRefImgPath(TFilePath("/refs/model.pli"));
    palette->setRefLevelFids(fids, true);
    const TFilePath fp = path("bounds.qsd");
    QFile::remove(fp.getQString());
    try {
      PaletteFile::save(fp, palette.getPointer());
      QVERIFY2(refusal.isEmpty(), "the writer saved a palette past a bound");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!refusal.isEmpty() && message.contains(refusal) && message.contains("bounds.qsd"),
               qPrintable(message));
      QVERIFY(!QFile::exists(fp.getQString()));
      return;
    }
    const TPaletteP loaded = PaletteFile::load(fp);
    QCOMPARE(loaded->getStyleCount(), styles);
    QCOMPARE(loaded->getStyle(styles - 1)->getMainColor(), palette->getStyle(styles - 1)->getMainColor());
    QCOMPARE(loaded->getRefLevelFids(), fids);
  }

  // The colour model's frames: files from before they were kept load with
  // none; a damaged list keeps what reads as frame ids.
  void colorModelFrames_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::vector<TFrameId>>("fids");
    QTest::addColumn<bool>("specified");
    QTest::newRow("older file") << QByteArray("<refImgPath>\"+drawings/a..png\"</refImgPath>")
                                << std::vector<TFrameId>() << false;
    QTest::newRow("one frame")
        << QByteArray("<refImgPath>\"+drawings/a..png\"</refImgPath>"
                      "<refLevelFids specified=\"0\">7</refLevelFids>")
        << std::vector<TFrameId>{TFrameId(7)} << false;
    QTest::newRow("damaged entries")
        << QByteArray("<refImgPath>\"+drawings/a..png\"</refImgPath>"
                      "<refLevelFids specified=\"1\">-2 x 4a 9999999999 5</refLevelFids>")
        << std::vector<TFrameId>{TFrameId(4, 'a'), TFrameId(5)} << true;
  }
  void colorModelFrames() {
    QFETCH(QByteArray, body);
    QFETCH(std::vector<TFrameId>, fids);
    QFETCH(bool, specified);
    const TFilePath fp = path("model.qsd");
    writeBytes(fp.getQString(), paletteText(body + GoodStyles));
    const TPaletteP loaded = PaletteFile::load(fp);
    QCOMPARE(loaded->getRefImgPath(), TFilePath("+drawings/a..png"));
    QCOMPARE(loaded->getRefLevelFids(), fids);
    QCOMPARE(loaded->areRefLevelFidsSpecified(), specified);
  }

  void gapsInStyleIdsBecomeTransparentStyles() {
    const TFilePath fp = path("gaps.qsd");
    writeBytes(fp.getQString(),
               paletteText("<styles><style id=\"0\"><color>0 0 0 0</color></style>"
                           "<style id=\"3\"><color>9 9 9 255</color></style></styles>"
                           "<pages><page><name>p</name><indices>3 0</indices></page></pages>"
                           "<futureThing a=\"1\"><x>2</x></futureThing>"));
    const TPaletteP palette = PaletteFile::load(fp);
    QCOMPARE(palette->getStyleCount(), 4);
    QCOMPARE(palette->getStyle(2)->getMainColor(), TPixel32::Transparent);
    QVERIFY(!palette->getStylePage(2));
    QCOMPARE(palette->getPage(0)->getStyleId(0), 3);
  }

  void damagedFiles_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray good = paletteText(GoodStyles);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    QTest::newRow("another first tag") << QByteArray("<scene><version>1 0</version></scene>");
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("no version") << QByteArray("<palette>") + GoodStyles + "</palette>";
    QTest::newRow("newer version")
        << QByteArray("<palette><version>2 0</version>") + GoodStyles + "</palette>";
    QTest::newRow("no styles") << paletteText("<styles></styles>");
    QTest::newRow("style without id")
        << paletteText("<styles><style><color>0 0 0 0</color></style></styles>");
    QTest::newRow("style id too large")
        << paletteText("<styles><style id=\"2000000000\"><color>0 0 0 0</color></style></styles>");
    QTest::newRow("negative style id")
        << paletteText("<styles><style id=\"-1\"><color>0 0 0 0</color></style></styles>");
    QTest::newRow("style id twice") << paletteText(
        "<styles><style id=\"0\"><color>0 0 0 0</color></style>"
        "<style id=\"0\"><color>0 0 0 0</color></style></styles>");
    QTest::newRow("colour channel out of range")
        << paletteText("<styles><style id=\"0\"><color>300 0 0 0</color></style></styles>");
    QTest::newRow("colour that is text")
        << paletteText("<styles><style id=\"0\"><color>red</color></style></styles>");
    QTest::newRow("page names an unknown style")
        << paletteText(QByteArray(GoodStyles) +
                       "<pages><page><name>p</name><indices>0 7</indices></page></pages>");
    QTest::newRow("style on two pages")
        << paletteText(QByteArray(GoodStyles) +
                       "<pages><page><indices>1</indices></page><page><indices>1</indices></page>"
                       "</pages>");
    QTest::newRow("keyframes of an unknown style")
        << paletteText(QByteArray(GoodStyles) +
                       "<animation><keyframes style=\"9\"><key frame=\"1\"><color>0 0 0 0</color>"
                       "</key></keyframes></animation>");
    QTest::newRow("key without frame")
        << paletteText(QByteArray(GoodStyles) +
                       "<animation><keyframes style=\"1\"><key><color>0 0 0 0</color></key>"
                       "</keyframes></animation>");
  }
  void damagedFiles() {
    QFETCH(QByteArray, text);
    const QString name = QString("bad_%1.qsd").arg(QTest::currentDataTag()).replace(' ', '_');
    const TFilePath fp = path(name);
    writeBytes(fp.getQString(), text);
    try {
      PaletteFile::load(fp);
      QFAIL("no exception");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(message.contains(name), qPrintable(message));
    }
    QVERIFY_EXCEPTION_THROWN(TLevelReaderP(fp)->getPalette(), TException);
  }

  void missingFile() {
    QVERIFY_EXCEPTION_THROWN(PaletteFile::load(path("none.qsd")), TException);
    QVERIFY_EXCEPTION_THROWN(TLevelReaderP(path("none.plt"))->loadInfo(), TException);
  }

  void failedLoadLeavesThePaletteAsItWas() {
    const TFilePath fp = path("halfway.qsd");
    // Good styles, then a page that breaks the file.
    writeBytes(fp.getQString(), paletteText(QByteArray(GoodStyles) +
                                           "<pages><page><indices>5</indices></page></pages>"));
    const TPaletteP palette = makePalette();
    const int styles        = palette->getStyleCount();
    TIStream is(fp);
    std::string tag;
    QVERIFY(is.matchTag(tag));
    QVERIFY_EXCEPTION_THROWN(palette->loadData(is), TException);
    QCOMPARE(palette->getStyleCount(), styles);
    QCOMPARE(palette->getPageCount(), 3);
    QVERIFY(palette->getPage(1)->getPalette() == palette.getPointer());
    QVERIFY(palette->isKeyframe(2, 12));
  }

  void failedSaveKeepsThePreviousFile() {
    const TFilePath fp = path("kept.qsd");
    PaletteFile::save(fp, makePalette().getPointer());
    const QByteArray before = fileBytes(fp.getQString());
    TPaletteP other(new TPalette);
    {
      // The file aside takes no byte (a full disk; here a file size limit).
      FileSizeLimit limit(0);
      QVERIFY_EXCEPTION_THROWN(PaletteFile::save(fp, other.getPointer()), TException);
    }
    QCOMPARE(fileBytes(fp.getQString()), before);
  }
};

QTEST_GUILESS_MAIN(PaletteIoTest)
#include "tst_palette_io.moc"
