// The scan list: which selected frames a scan fills, in which order, and a
// scan stored into its frame, its file and the level's resolution.

#include "cleanupprofile.h"

#include "scanlist.h"

#include "cellselection.h"
#include "columnselection.h"
#include "tapp.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tenv.h"
#include "tiio.h"
#include "tlevelio.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TXsheet *xsh() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }

TRasterImageP scan(int lx, int ly, double dpi) {
  TRaster32P ras(lx, ly);
  ras->fill(TPixel32(200, 100, 50));
  TRasterImageP image(new TRasterImage(TRasterP(ras)));
  image->setDpi(dpi, dpi);
  return image;
}

}  // namespace

class ScanListTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TSelection> m_owned;

  TXshSimpleLevel *level(const QString &name, int type = OVL_XSHLEVEL) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(name.toStdWString());
    sl->setType(type);
    sl->setScene(scene());
    sl->setPath(TFilePath(m_dir.filePath("scans/" + name + "..png")));
    scene()->getLevelSet()->insertLevel(sl);
    return sl;
  }
  void put(int row, int col, TXshSimpleLevel *sl, int frame) {
    xsh()->setCell(row, col, TXshCell(TXshLevelP(sl), TFrameId(frame)));
  }
  void selectCells(int r0, int c0, int r1, int c1) {
    auto *selection = new TCellSelection(r0, c0, r1, c1);
    selection->makeCurrent();
    m_owned.reset(selection);
  }
  static QStringList names(const ScanList &list) {
    QStringList out;
    for (int i = 0; i < list.getFrameCount(); ++i)
      out << QString::fromStdWString(list.getFrame(i).getLevelName()) + "-" +
                 QString::number(list.getFrame(i).getFrameId().getNumber());
    return out;
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    initImageIo();
    TApp::instance()->init();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void init() {
    m_owned.reset();
    TSelection::setCurrent(nullptr);
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
  }

  // Grouped by level in order of first appearance, frames ascending, each
  // once; vector levels and other selections give nothing.
  void order() {
    TXshSimpleLevel *a = level("A"), *b = level("B", KVX_XSHLEVEL);
    TXshSimpleLevel *v = level("V", PLI_XSHLEVEL);
    put(0, 0, a, 3), put(1, 0, a, 1), put(2, 0, a, 2), put(3, 0, v, 1);
    put(0, 1, b, 1), put(1, 1, b, 2), put(2, 1, a, 1), put(3, 1, b, 2);
    ScanList list;
    list.update(true);
    QCOMPARE(list.getFrameCount(), 0);
    auto *columns = new TColumnSelection;
    columns->selectColumn(0);
    columns->makeCurrent();
    m_owned.reset(columns);
    list.update(true);
    QCOMPARE(list.getFrameCount(), 0);
    QVERIFY(!list.areScannedFramesSelected());

    selectCells(0, 0, 3, 1);
    list.update(true);
    QCOMPARE(names(list), QStringList({"A-1", "A-2", "A-3", "B-1", "B-2"}));
    QCOMPARE(QString::fromStdWString(list.getFrame(0).getName()), QString("A.0001"));
    QVERIFY(!list.areScannedFramesSelected());

    // Frames that hold an image are left out, but their level keeps its place.
    a->setFrame(TFrameId(1), scan(4, 4, 100));
    a->setFrame(TFrameId(2), scan(4, 4, 100));
    a->setFrame(TFrameId(3), scan(4, 4, 100));
    b->setFrame(TFrameId(2), TKravoImageP(TRasterCM32P(4, 4), TRect(0, 0, 3, 3)));
    QVERIFY(list.areScannedFramesSelected());
    list.update(false);
    QCOMPARE(names(list), QStringList({"B-1"}));
  }

  // An entry keeps its level alive after the level leaves the scene.
  void entryHoldsLevel() {
    TXshSimpleLevelP a(level("A"));
    put(0, 0, a.getPointer(), 1);
    selectCells(0, 0, 0, 0);
    ScanList list;
    list.update(true);
    ScanListFrame copy = list.getFrame(0);
    const int before   = a->getRefCount();
    {
      ScanListFrame another(copy);
      QCOMPARE(a->getRefCount(), before + 1);
      another = ScanListFrame();
      QCOMPARE(a->getRefCount(), before);
    }
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    a = TXshSimpleLevelP();
    QCOMPARE(copy.getLevelName(), std::wstring(L"A"));
  }

  // A scan lands in its file (the scanned path when there is one, marked as
  // scanned) and in the level; the first scan sets the level's resolution.
  void storeScan_data() {
    QTest::addColumn<bool>("scannedPath");
    QTest::newRow("own path") << false;
    QTest::newRow("scanned path") << true;
  }
  void storeScan() {
    QFETCH(bool, scannedPath);
    TXshSimpleLevel *a = level("A");
    if (scannedPath) a->setScannedPath(TFilePath(m_dir.filePath("raw/A..png")));
    const ScanListFrame frame(a, TFrameId(2));
    frame.setRasterImage(scan(40, 30, 150), false);
    const QString file = m_dir.filePath(scannedPath ? "raw/A.0002.png" : "scans/A.0002.png");
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    // A 32-bit scan takes the format's first 24- or 32-bit choice: here RGB.
    QVERIFY(!QImage(file).isNull());
    QVERIFY(!QImage(file).hasAlphaChannel());
    QCOMPARE(a->getFrameStatus(TFrameId(2)) & TXshSimpleLevel::Scanned,
             scannedPath ? int(TXshSimpleLevel::Scanned) : 0);
    QVERIFY(a->getFrame(TFrameId(2)));
    QVERIFY(a->getPalette());
    const LevelProperties *lp = a->getProperties();
    QCOMPARE(lp->getImageDpi(), TPointD(150, 150));
    QCOMPARE(lp->getImageRes(), TDimension(40, 30));
    QCOMPARE(lp->getBpp(), 32);
    QCOMPARE(int(lp->getDpiPolicy()), int(LevelOptions::DP_ImageDpi));
    // Later scans leave the resolution alone.
    ScanListFrame(a, TFrameId(3)).setRasterImage(scan(20, 10, 300), true);
    // A black-and-white scan takes the third choice, one bit.
    QCOMPARE(QImage(QString(file).replace("0002", "0003")).depth(), 1);
    QCOMPARE(lp->getImageDpi(), TPointD(150, 150));
    QCOMPARE(lp->getImageRes(), TDimension(40, 30));
    // Without a level nothing happens.
    ScanListFrame().setRasterImage(scan(2, 2, 72), false);
  }
};

QTEST_MAIN(ScanListTest)
#include "tst_scanlist.moc"
