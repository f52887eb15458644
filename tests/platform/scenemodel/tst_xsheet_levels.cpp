// Levels of drawings and their frame table, hooks, and the xsheet's
// navigation tags and notes.

#include "hookset.h"
#include "imagebuilder.h"
#include "navigationtags.h"
#include "tpalette.h"
#include "traster.h"
#include "txsheet.h"
#include "txshnoteset.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(TFrameId)

namespace {

TXshSimpleLevelP levelWith(const std::vector<TFrameId> &fids) {
  TXshSimpleLevelP sl(new TXshSimpleLevel(L"A"));
  sl->setType(PLI_XSHLEVEL);
  for (const TFrameId &fid : fids) sl->setFrame(fid, TImageP());
  return sl;
}

}  // namespace

class TestXsheetLevels : public QObject {
  Q_OBJECT

private slots:
  void frameIndices_data() {
    QTest::addColumn<TFrameId>("fid");
    QTest::addColumn<int>("index");       // fid2index
    QTest::addColumn<int>("guessIndex");  // where the id is or would go
    // The level holds 1, 3, 3a, 7.
    QTest::newRow("first") << TFrameId(1) << 0 << 0;
    QTest::newRow("with letter") << TFrameId(3, 'a') << 2 << 2;
    QTest::newRow("absent between") << TFrameId(5) << -1 << 3;
    QTest::newRow("absent before") << TFrameId(0) << -1 << 0;
    QTest::newRow("absent after") << TFrameId(9) << -1 << 4;
  }

  void frameIndices() {
    QFETCH(TFrameId, fid);
    QFETCH(int, index);
    QFETCH(int, guessIndex);
    TXshSimpleLevelP sl = levelWith({TFrameId(7), TFrameId(3, 'a'), TFrameId(1), TFrameId(3)});
    QCOMPARE(sl->fid2index(fid), index);
    QCOMPARE(sl->guessIndex(fid), guessIndex);
    QCOMPARE(sl->isFid(fid), index >= 0);
    if (index >= 0) QCOMPARE(sl->index2fid(index), fid);
  }

  void indexPastTheLastFrame() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1), TFrameId(4, 'b')});
    QCOMPARE(sl->index2fid(2), TFrameId(5));  // the id that would follow the last
    QCOMPARE(sl->index2fid(4), TFrameId(7));
    QVERIFY(sl->index2fid(-1).isNoFrame());
    QCOMPARE(levelWith({})->index2fid(0), TFrameId(1));
    QCOMPARE(sl->getFrameId(1), TFrameId(4, 'b'));
  }

  // The k-th frame in level order takes the k-th id, with its image, its
  // status and its hooks; ids need not be sorted.
  void renumber() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1), TFrameId(2), TFrameId(3)});
    TImageP second(new TVectorImage);
    sl->setFrame(TFrameId(2), second);
    sl->setFrameStatus(TFrameId(2), TXshSimpleLevel::Scanned);
    Hook *hook = sl->getHookSet()->addHook();
    hook->setAPos(TFrameId(2), TPointD(5, 6));
    QVERIFY(sl->renumber({TFrameId(10), TFrameId(4), TFrameId(6, 'a')}));
    QCOMPARE(sl->getFids(), (std::vector<TFrameId>{TFrameId(4), TFrameId(6, 'a'), TFrameId(10)}));
    QCOMPARE(sl->getFrame(TFrameId(4)), second);
    QVERIFY(!sl->getFrame(TFrameId(2)));
    QCOMPARE(sl->getFrameStatus(TFrameId(4)), int(TXshSimpleLevel::Scanned));
    QCOMPARE(hook->getAPos(TFrameId(4)), TPointD(5, 6));

    // One distinct id per frame, or nothing changes.
    QVERIFY(!sl->renumber({TFrameId(1), TFrameId(1), TFrameId(2)}));
    QVERIFY(!sl->renumber({TFrameId(1)}));
    QCOMPARE(sl->getFrameCount(), 3);
    QCOMPARE(sl->getFirstFid(), TFrameId(4));
  }

  // A frame's image record describes the image it was made from and goes
  // where that image goes: renumbered with it, dropped with it or when
  // another image takes the frame.
  void frameInfoStaysWithItsImage() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1), TFrameId(2)});
    TRasterCM32P raster(30, 10);
    raster->clear();
    TKravoImage *image = new TKravoImage(raster, TRect(2, 3, 40, 40));
    const TImageP held(image);
    image->setDpi(10, 12);
    sl->setFrame(TFrameId(2), held);
    QVERIFY(!sl->getFrameInfo(TFrameId(2), false));
    QVERIFY(!sl->getFrameInfo(TFrameId(5), true));  // not a frame of the level
    ImageBuilder::setImageInfo(*sl->getFrameInfo(TFrameId(2), true), image);
    const ImageInfo *info = sl->getFrameInfo(TFrameId(2), false);
    QVERIFY(info && info->m_valid);
    QCOMPARE(info->m_lx, 30);
    QCOMPARE(info->m_ly, 10);
    QCOMPARE(info->m_dpix, 10.0);
    QCOMPARE(info->m_dpiy, 12.0);
    QCOMPARE(info->m_bpp, 32);
    QCOMPARE(info->m_savebox, TRect(2, 3, 29, 9));

    QVERIFY(sl->renumber({TFrameId(1), TFrameId(4)}));
    QVERIFY(!sl->getFrameInfo(TFrameId(2), false));
    QVERIFY(sl->getFrameInfo(TFrameId(4), false));
    QCOMPARE(sl->getFrameInfo(TFrameId(4), false)->m_lx, 30);
    sl->setFrame(TFrameId(4), TImageP(new TVectorImage));
    QVERIFY(!sl->getFrameInfo(TFrameId(4), false));

    ImageInfo vectorInfo;
    ImageBuilder::setImageInfo(vectorInfo, sl->getFrame(TFrameId(4)).getPointer());
    QVERIFY(vectorInfo.m_valid);
    QCOMPARE(vectorInfo.m_bpp, 0);
    QCOMPARE(vectorInfo.m_lx, 0);
    ImageBuilder::setImageInfo(vectorInfo, nullptr);
    QVERIFY(!vectorInfo.m_valid);

    ImageBuilder::setImageInfo(*sl->getFrameInfo(TFrameId(1), true), image);
    sl->eraseFrame(TFrameId(1));
    QVERIFY(!sl->getFrameInfo(TFrameId(1), false));
  }

  // A blank frame's image is made when first asked for, from its record,
  // each frame its own; renumbering and replacing work as for any frame.
  void blankFramesAreMadeWhenAskedFor_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<QString>("pixel");  // the first pixel's raw value
    QTest::newRow("colour-mapped") << int(KVX_XSHLEVEL) << 32 << "255";
    QTest::newRow("raster") << int(OVL_XSHLEVEL) << 32 << "0";
    QTest::newRow("16-bit raster") << int(OVL_XSHLEVEL) << 64 << "0";
  }
  void blankFramesAreMadeWhenAskedFor() {
    QFETCH(int, type);
    QFETCH(int, bpp);
    QFETCH(QString, pixel);
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"A"));
    sl->setType(type);
    ImageInfo info;
    info.m_lx      = 30;
    info.m_ly      = 10;
    info.m_dpix    = 10;
    info.m_dpiy    = 12;
    info.m_bpp     = bpp;
    info.m_savebox = TRect(0, 0, 29, 9);
    info.m_valid   = true;
    for (int f = 1; f <= 3; ++f) sl->setBlankFrame(TFrameId(f), info);
    QCOMPARE(sl->getFrameCount(), 3);
    QCOMPARE(sl->getFrameInfo(TFrameId(2), false)->m_lx, 30);

    QVERIFY(sl->renumber({TFrameId(1), TFrameId(2), TFrameId(7)}));
    const TImageP first = sl->getFrame(TFrameId(1));
    QCOMPARE(sl->getFrame(TFrameId(1)), first);
    const TImageP moved = sl->getFrame(TFrameId(7));
    QVERIFY(moved && moved != first);
    std::vector<const UCHAR *> buffers;
    for (const TImageP &image : {first, moved}) {
      TRasterP raster;
      double dpix = 0, dpiy = 0;
      TRect savebox;
      if (TKravoImageP ki = image) {
        raster  = ki->getRaster();
        savebox = ki->getSavebox();
        ki->getDpi(dpix, dpiy);
        QCOMPARE(QString::number(ki->getRaster()->pixels(9)[29].getValue()), pixel);
        QCOMPARE(QString::number(ki->getRaster()->pixels(0)[0].getValue()), pixel);
      } else if (TRasterImageP ri = image) {
        raster  = ri->getRaster();
        savebox = ri->getSavebox();
        ri->getDpi(dpix, dpiy);
        const UCHAR *bytes = raster->getRawData(0, 0);
        QVERIFY(std::all_of(bytes, bytes + raster->getPixelSize() * 30, [](UCHAR b) { return !b; }));
      }
      QVERIFY(raster);
      buffers.push_back(raster->getRawData());
      QCOMPARE(QSize(raster->getLx(), raster->getLy()), QSize(30, 10));
      QCOMPARE(raster->getPixelSize() * 8, bpp);
      QCOMPARE(savebox, TRect(0, 0, 29, 9));
      QCOMPARE(dpix, 10.0);
      QCOMPARE(dpiy, 12.0);
    }
    QVERIFY(buffers[0] != buffers[1]);  // each frame draws on its own

    TImageP drawn(new TVectorImage);
    sl->setFrame(TFrameId(2), drawn);
    QCOMPARE(sl->getFrame(TFrameId(2)), drawn);
    sl->eraseFrame(TFrameId(7));
    QVERIFY(!sl->getFrame(TFrameId(7)));
  }

  void eraseKeepsTheOtherIds() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1), TFrameId(2), TFrameId(3)});
    sl->eraseFrame(TFrameId(2));
    QCOMPARE(sl->getFids(), (std::vector<TFrameId>{TFrameId(1), TFrameId(3)}));
    sl->eraseFrame(TFrameId(8));
    QCOMPARE(sl->getFrameCount(), 2);
    QCOMPARE(sl->getLastFid(), TFrameId(3));
  }

  void emptyFrameOfTheLevelsKind_data() {
    QTest::addColumn<int>("levelType");
    QTest::addColumn<int>("imageType");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << int(TImage::VECTOR);
    QTest::newRow("Kravo raster") << int(KVX_XSHLEVEL) << int(TImage::KRAVO_RASTER);
    QTest::newRow("raster") << int(OVL_XSHLEVEL) << int(TImage::RASTER);
    QTest::newRow("mesh") << int(MESH_XSHLEVEL) << int(TImage::MESH);
  }

  void emptyFrameOfTheLevelsKind() {
    QFETCH(int, levelType);
    QFETCH(int, imageType);
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"A"));
    sl->setType(levelType);
    sl->getProperties()->setImageRes(TDimension(64, 32));
    TImageP image = sl->createEmptyFrame();
    QVERIFY(image);
    QCOMPARE(int(image->getType()), imageType);
    if (TRasterImageP raster = TRasterImageP(image)) {
      QCOMPARE(raster->getRaster()->getLx(), 64);
      QCOMPARE(raster->getRaster()->getLy(), 32);
    }
    if (TKravoImageP kravo = TKravoImageP(image)) QCOMPARE(kravo->getRaster()->getLx(), 64);
    QVERIFY(sl->isEmpty());  // making a frame does not add it
  }

  void readOnlyFrames() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1), TFrameId(2), TFrameId(3)});
    QVERIFY(!sl->isFrameReadOnly(TFrameId(1)));
    sl->setIsReadOnly(true);
    QVERIFY(sl->isFrameReadOnly(TFrameId(1)));
    sl->setEditableRange(1, 2, L"me");
    QCOMPARE(sl->getEditableRange(), (std::set<TFrameId>{TFrameId(2), TFrameId(3)}));
    QVERIFY(sl->isFrameReadOnly(TFrameId(1)));
    QVERIFY(!sl->isFrameReadOnly(TFrameId(3)));
    sl->clearEditableRange();
    QVERIFY(sl->isFrameReadOnly(TFrameId(3)));
  }

  void dpiFollowsThePolicy() {
    TXshSimpleLevelP sl = levelWith({TFrameId(1)});
    LevelProperties *properties = sl->getProperties();
    properties->setDpi(TPointD(100, 100));
    QCOMPARE(sl->getDpi(), TPointD(100, 100));  // no image dpi yet
    properties->setImageDpi(TPointD(300, 300));
    QCOMPARE(sl->getDpi(), TPointD(300, 300));
    properties->setDpiPolicy(LevelOptions::DP_CustomDpi);
    QCOMPARE(sl->getDpi(), TPointD(100, 100));
    sl->setDirtyFlag(true);
    QVERIFY(properties->getDirtyFlag());
  }

  void palettesAreCounted() {
    TPalette *palette = new TPalette;
    palette->addRef();
    {
      TXshSimpleLevelP sl = levelWith({});
      TXshPaletteLevelP pl(new TXshPaletteLevel(L"P"));
      sl->setPalette(palette);
      pl->setPalette(palette);
      QCOMPARE(palette->getRefCount(), 3);
      sl->setPalette(palette);
      QCOMPARE(palette->getRefCount(), 3);
    }
    QCOMPARE(palette->getRefCount(), 1);
    palette->release();
  }

  void hooksHoldTheirLastPosition() {
    HookSet hooks;
    Hook *hook = hooks.addHook();
    QVERIFY(hook->isEmpty());
    hook->setAPos(TFrameId(3), TPointD(1, 1));
    hook->setAPos(TFrameId(6), TPointD(2, 2));
    hook->setBPos(TFrameId(6), TPointD(4, 4));
    QCOMPARE(hook->getAPos(TFrameId(1)), TPointD(1, 1));
    QCOMPARE(hook->getAPos(TFrameId(5)), TPointD(1, 1));
    QCOMPARE(hook->getPos(TFrameId(9)), TPointD(2, 2));
    QCOMPARE(hook->getBPos(TFrameId(3)), TPointD(1, 1));
    QCOMPARE(hook->getBPos(TFrameId(6)), TPointD(4, 4));
    HookSet copy;
    copy = hooks;
    copy.getHook(0)->setAPos(TFrameId(3), TPointD(9, 9));
    QCOMPARE(hook->getAPos(TFrameId(3)), TPointD(1, 1));
    QCOMPARE(copy.getHookCount(), 1);
    QVERIFY(!copy.getHook(1));
  }

  void navigationTags() {
    TXsheetP xsh(new TXsheet);
    NavigationTags *tags = xsh->getNavigationTags();
    xsh->toggleTaggedFrame(4);
    tags->addTag(10, "ten");
    tags->addTag(-2, "refused");
    QCOMPARE(tags->getCount(), 2);
    QVERIFY(xsh->isFrameTagged(4));
    QCOMPARE(tags->getTag(10).m_label, QString("ten"));
    QCOMPARE(tags->getTag(7).m_frame, -1);
    QCOMPARE(tags->getNextTag(-1), 4);
    QCOMPARE(tags->getNextTag(4), 10);
    QCOMPARE(tags->getPrevTag(10), 4);
    QCOMPARE(tags->getPrevTag(4), -1);
    QCOMPARE(tags->getNextTag(10), -1);

    tags->setTagColor(10, Qt::green);
    tags->moveTag(10, 4);  // taken: refused
    QVERIFY(tags->isTagged(10));
    tags->moveTag(10, 12);
    QCOMPARE(tags->getTagColor(12), QColor(Qt::green));
    QCOMPARE(tags->getTagLabel(12), QString("ten"));

    // Inserting a frame at 4 and removing frame 5 again, as the frame commands do.
    tags->shiftTags(4, 1);
    QCOMPARE(tags->getNextTag(-1), 5);
    QCOMPARE(tags->getNextTag(5), 13);
    tags->removeTag(5);
    tags->shiftTags(5, -1);
    QCOMPARE(tags->getNextTag(-1), 12);
    xsh->toggleTaggedFrame(12);
    QCOMPARE(tags->getCount(), 0);
  }

  void notes() {
    TXsheetP xsh(new TXsheet);
    TXshNoteSet *notes = xsh->getNotes();
    TXshNoteSet::Note note;
    note.m_text       = "<b>hi</b>";
    note.m_row        = 3;
    note.m_col        = 1;
    note.m_colorIndex = 9;
    QCOMPARE(notes->addNote(note), 0);
    QCOMPARE(notes->addNote(TXshNoteSet::Note()), 1);
    QCOMPARE(notes->getNoteColorIndex(0), 6);
    QCOMPARE(notes->getNoteRow(0), 3);
    notes->setNotePos(1, TPointD(2, 3));
    notes->setNoteHtmlText(1, "x");
    notes->removeNote(0);
    QCOMPARE(notes->getCount(), 1);
    QCOMPARE(notes->getNoteHtmlText(0), QString("x"));
    QCOMPARE(notes->getNotePos(0), TPointD(2, 3));
    notes->removeNote(5);
    QCOMPARE(notes->getCount(), 1);
  }
};

QTEST_GUILESS_MAIN(TestXsheetLevels)
#include "tst_xsheet_levels.moc"
