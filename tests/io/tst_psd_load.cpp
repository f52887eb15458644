// Loading PSD files through the load driver: a document written by the test
// (two layers and a group of two) loaded in each mode of the options
// dialog, groups as sub-xsheets placed beside occupied columns, one undo for
// the whole load, and a damaged document that loads nothing.

#include "loadfixture.h"

#include "../platform/psd/psdtestwriter.h"

#include "iocommand.h"
#include "psdload.h"
#include "psdsettingspopup.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "psdlevelreader.h"
#include "tapp.h"
#include "timage.h"
#include "tlevelset.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txshsimplelevel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QRadioButton>
#include <QtTest>

class PsdLoadTest : public QObject, public LoadFixture {
  Q_OBJECT

  QMainWindow *m_window = nullptr;

  // Bottom first: bg (1), group G (10) { a (3), b (4) }, fg (2).
  TFilePath document(const QString &name = "doc") {
    PsdTestWriter w(6, 4);
    w.addLayer("bg", 1, QRect(0, 0, 6, 4), QColor(0, 0, 255));
    w.beginGroup();
    w.addLayer("a", 3, QRect(0, 0, 2, 2), QColor(255, 0, 0));
    w.addLayer("b", 4, QRect(2, 0, 2, 2), QColor(0, 255, 0));
    w.endGroup("G", 10);
    w.addLayer("fg", 2, QRect(4, 2, 2, 2), QColor(255, 255, 255));
    w.compositeColor = QColor(9, 8, 7);
    const QString path = m_files.filePath(name + ".psd");
    return w.write(path) ? TFilePath(path) : TFilePath();
  }

  static PsdSettingsPopup *popup() { return IoCmd::psdSettingsPopup(); }
  // Sets the dialog as a user would: the mode, the group option, the naming
  // and the sub-scene check box.
  static void choose(const QString &mode, int folderOption = 0, int nameType = 0,
                     bool subScene = false) {
    auto *modes = popup()->findChild<QComboBox *>("psdLoadMode");
    modes->setCurrentIndex(modes->findData(mode));
    popup()->findChild<QRadioButton *>(QString("psdFolderOption%1").arg(folderOption))->click();
    popup()->findChild<QComboBox *>("psdLevelNameType")->setCurrentIndex(nameType);
    popup()->findChild<QCheckBox *>("psdCreateSubXSheet")->setChecked(subScene);
  }

  int load(const TFilePath &path, int row = 0, int col = 0) {
    IoCmd::LoadResourceArguments a = args({path}, row, col);
    RkGui::ScriptedAnswers::push(1);
    return IoCmd::loadResources(a, false);
  }
  int castCount() const { return m_scene->getLevelSet()->getLevelCount(); }
  QString castNames() const {
    QStringList names;
    for (int i = 0; i < castCount(); ++i)
      names << QString::fromStdWString(m_scene->getLevelSet()->getLevel(i)->getName());
    return names.join(' ');
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCase());
    definePsdLevelReader();
    m_window = new QMainWindow();
    app()->setMainWindow(m_window);
  }
  void init() { setUp(); }
  void cleanupTestCase() {
    app()->setMainWindow(nullptr);
    delete m_window;
    tearDownCase();
  }

  void eachModeGivesItsLevels_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("folderOption");
    QTest::addColumn<int>("nameType");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("cast");
    QTest::newRow("single image") << "Single Image" << 0 << 0 << "0: kind 0 [doc1]"
                                  << "doc";
    QTest::newRow("frames") << "Frames" << 0 << 0 << "0: kind 0 [doc1 doc2 doc3 doc4]"
                            << "doc";
    QTest::newRow("columns") << "Columns" << 0 << 0
                             << "0: kind 0 [doc#bg1]\n1: kind 0 [doc#a1]\n"
                                "2: kind 0 [doc#b1]\n3: kind 0 [doc#fg1]"
                             << "doc#bg doc#a doc#b doc#fg";
    QTest::newRow("columns, layer names") << "Columns" << 0 << 1
                                          << "0: kind 0 [bg1]\n1: kind 0 [a1]\n"
                                             "2: kind 0 [b1]\n3: kind 0 [fg1]"
                                          << "bg a b fg";
    QTest::newRow("groups as frames") << "Columns" << 2 << 0
                                      << "0: kind 0 [doc#bg1]\n1: kind 0 [doc#G1 doc#G2]\n"
                                         "2: kind 0 [doc#fg1]"
                                      << "doc#bg doc#G doc#fg";
  }
  void eachModeGivesItsLevels() {
    QFETCH(QString, mode);
    QFETCH(int, folderOption);
    QFETCH(int, nameType);
    QFETCH(QString, sheet);
    QFETCH(QString, cast);
    const TFilePath path = document();
    choose(mode, folderOption, nameType);
    const int levels = cast.split(' ').size();
    QCOMPARE(load(path), levels);
    QCOMPARE(dump(), sheet);
    QCOMPARE(castNames(), cast);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("Load PSD File"));

    // The frames show the document's pixels.
    TXshSimpleLevel *first = m_scene->getLevelSet()->getLevel(0)->getSimpleLevel();
    QVERIFY(first);
    const TRasterImageP image = first->getFrame(first->getFids().front(), false);
    QVERIFY(image);
    const TRaster32P raster = image->getRaster();
    QCOMPARE(raster->getLx(), 6);
    QCOMPARE(raster->getLy(), 4);
    const TPixel32 expected = mode == "Single Image" ? TPixel32(9, 8, 7) : TPixel32(0, 0, 255);
    QCOMPARE(raster->pixels(0)[0], expected);

    // One step of undo takes the whole load away.
    TUndoManager::manager()->undo();
    QCOMPARE(dump(), QString());
    QCOMPARE(castCount(), 0);
    TUndoManager::manager()->redo();
    QCOMPARE(dump(), sheet);
    QCOMPARE(castNames(), cast);
  }

  // The group becomes a sub-xsheet of its two layers, placed by the rule that
  // places every loaded level: beside occupied columns, never over them.
  void aGroupBecomesASubXsheetBesideOccupiedColumns() {
    const TFilePath path = document();
    m_text.set(xsh(), 0, "A1 A2 A3");
    m_text.set(xsh(), 1, "B1 B2 B3");
    const QString before = dump();
    const int castBefore = castCount();
    const int history    = historyCount();
    choose("Columns", 1);
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::FOLDER);

    QCOMPARE(load(path, 1, 0), 4);
    QCOMPARE(column(0), QString("A1 A2 A3"));
    QCOMPARE(column(1), QString(". doc#bg1"));
    QCOMPARE(column(2), QString("B1 B2 B3"));
    QCOMPARE(column(4), QString(". doc#fg1"));
    const TXshCell sub = xsh()->getCell(1, 3);
    QVERIFY(!sub.isEmpty());
    TXshChildLevel *child = sub.m_level->getChildLevel();
    QVERIFY(child);
    QCOMPARE(column(3), ". " + QString::fromStdWString(child->getName()) + "1");
    QCOMPARE(XsheetText::dump(child->getXsheet()),
             QString("0: kind 0 [doc#a1]\n1: kind 0 [doc#b1]"));
    QCOMPARE(historyCount(), history + 1);

    TUndoManager::manager()->undo();
    QCOMPARE(dump(), before);
    QCOMPARE(castCount(), castBefore);
    TUndoManager::manager()->redo();
    QCOMPARE(XsheetText::get(xsh(), 3), ". " + QString::fromStdWString(child->getName()) + "1");
    QCOMPARE(column(4), QString(". doc#fg1"));
  }

  // With "Expose in a Sub-Scene" every layer goes into one sub-xsheet, the
  // group into a sub-xsheet inside it.
  void everythingInOneSubXsheet() {
    const TFilePath path = document();
    m_text.set(xsh(), 0, "A1 A2");
    const QString before = dump();
    choose("Columns", 1, 0, true);
    QVERIFY(popup()->subxsheet());
    QCOMPARE(load(path, 0, 0), 4);
    QCOMPARE(column(0), QString("A1 A2"));
    TXshChildLevel *child = xsh()->getCell(0, 1).m_level->getChildLevel();
    QVERIFY(child);
    const QString childDump = XsheetText::dump(child->getXsheet());
    QVERIFY2(childDump.startsWith("0: kind 0 [doc#bg1]\n1: kind 0 ["), qPrintable(childDump));
    QVERIFY2(childDump.endsWith("\n2: kind 0 [doc#fg1]"), qPrintable(childDump));
    TXshChildLevel *group = child->getXsheet()->getCell(0, 1).m_level->getChildLevel();
    QVERIFY(group);
    QCOMPARE(XsheetText::dump(group->getXsheet()),
             QString("0: kind 0 [doc#a1]\n1: kind 0 [doc#b1]"));

    TUndoManager::manager()->undo();
    QCOMPARE(dump(), before);
    QCOMPARE(castCount(), 0);
  }

  // The reader's error is shown and nothing loads, not even the layers of
  // the document read before.
  void aDamagedDocumentLoadsNothing() {
    choose("Columns");
    QCOMPARE(load(document()), 4);
    setUp();
    QFile bad(m_files.filePath("bad.psd"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    QFile good(document().getQString());
    QVERIFY(good.open(QIODevice::ReadOnly));
    bad.write(good.read(100));  // cut inside the layer records
    bad.close();

    QCOMPARE(load(TFilePath(m_files.filePath("bad.psd"))), 0);
    QCOMPARE(dump(), QString());
    QCOMPARE(castCount(), 0);
    QCOMPARE(historyCount(), 0);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY2(asked.filter("bad.psd").filter("damaged").size() == 1, qPrintable(asked.join('|')));
    QVERIFY(!popup()->isParsed());
  }

  // A 16-bit document keeping its layers in an Lr16 block loads them as
  // columns, pixels exact; one whose layers cannot be read says so and loads
  // nothing rather than its flattened picture.
  void sixteenBitLayersLoadAsColumns_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("16-bit layers") << QByteArray("Lr16");
    QTest::newRow("32-bit layers in a 16-bit document") << QByteArray("Lr32");
  }
  void sixteenBitLayersLoadAsColumns() {
    QFETCH(QByteArray, key);
    PsdTestWriter w(6, 4);
    QImage ramp(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        ramp.setPixel(x, y, qRgba(40 * x + 3, 60 * y + 1, 250 - 9 * x * y, 255));
    w.addLayer("ramp", 1, QPoint(0, 0), ramp);
    w.addLayer("red", 2, QRect(1, 1, 2, 2), QColor(255, 0, 0));
    w.addLayer("veil", 3, QRect(0, 0, 6, 4), QColor(10, 200, 30, 100));
    w.compositeColor = QColor(9, 8, 7);
    w.depth          = 16;
    w.layerBlock     = key;
    const QString path = m_files.filePath("deep.psd");
    QVERIFY(w.write(path));
    choose("Columns");

    if (key != "Lr16") {
      QCOMPARE(load(TFilePath(path)), 0);
      QCOMPARE(dump(), QString());
      QCOMPARE(historyCount(), 0);
      const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
      QVERIFY2(asked.filter("deep.psd").filter("layers of the PSD file cannot be read").size() == 1,
               qPrintable(asked.join('|')));
      return;
    }
    QCOMPARE(load(TFilePath(path)), 3);
    QCOMPARE(dump(),
             QString("0: kind 0 [deep#ramp1]\n1: kind 0 [deep#red1]\n2: kind 0 [deep#veil1]"));
    auto frame = [this](int level) {
      TXshSimpleLevel *sl = m_scene->getLevelSet()->getLevel(level)->getSimpleLevel();
      const TRasterImageP image = sl->getFrame(sl->getFids().front(), false);
      return TRaster32P(image->getRaster());
    };
    // Row 0 of a raster is the bottom of the picture.
    const TRaster32P first = frame(0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const QRgb c = ramp.pixel(x, y);
        QCOMPARE(first->pixels(3 - y)[x], TPixel32(qRed(c), qGreen(c), qBlue(c), 255));
      }
    const TRaster32P second = frame(1);
    QCOMPARE(second->pixels(3 - 1)[1], TPixel32(255, 0, 0, 255));
    QCOMPARE(second->pixels(3 - 0)[0], TPixel32(0, 0, 0, 0));
    // Premultiplied: 10, 200, 30 at 100 of 255.
    QCOMPARE(frame(2)->pixels(0)[5], TPixel32((10 * 100 + 127) / 255, (200 * 100 + 127) / 255,
                                              (30 * 100 + 127) / 255, 100));
  }

  void cancelLoadsNothing() {
    const TFilePath path = document();
    choose("Frames");
    IoCmd::LoadResourceArguments a = args({path}, 0, 0);
    RkGui::ScriptedAnswers::push(0);
    QCOMPARE(IoCmd::loadResources(a, false), 0);
    QCOMPARE(castCount(), 0);
    QCOMPARE(historyCount(), 0);
  }
};

QTEST_MAIN(PsdLoadTest)
#include "tst_psd_load.moc"
