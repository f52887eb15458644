// The cleanup run on a real scene: the run list from the selection, every
// frame cleaned into the level's file with the pixel work on a pool, the
// title while it runs, Cancel, write failures, a scene switch or cast removal
// in the middle, the overwrite question, the unpainted copies, and the level
// file written from frames encoded on the pool.

#include "cleanupprofile.h"
#include "countingscanreader.h"
#include "freshprofile.h"
#include "scanfixture.h"

#include "cleanuppopup.h"
#include "cleanupsettingsmodel.h"
#include "levelupdater.h"

#include "cellselection.h"
#include "columnselection.h"
#include "mainwindow.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravofolder.h"
#include "kravorasterformats.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "tenv.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "texception.h"
#include "tpalette.h"
#include "tsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }
TXsheet *xsh() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }

// The level file without its write stamp (bytes 56 to 63 of the header),
// which is new on every write.
QByteArray bytesOf(const TFilePath &path) {
  QFile file(path.getQString());
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  return bytes.size() > 64 ? bytes.left(56) + bytes.mid(64) : bytes;
}

const TPixel32 DefaultGreen(0, 200, 0);

// The cleaned level as a later session reads it.
TXshSimpleLevelP readLevel(const TFilePath &path) {
  TXshSimpleLevelP level(new TXshSimpleLevel(L"read"));
  level->setType(KVX_XSHLEVEL);
  level->setPath(path);
  level->load();
  return level;
}

}  // namespace

class CleanupPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window = nullptr;
  CleanupPopup *m_popup = nullptr;
  TFilePath m_folder;

  static QStringList askedTexts() { return RkGui::ScriptedAnswers::askedTexts(); }
  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }

  // A scan level "name" with frames 1..count saved as pictures and read
  // back as a session would, exposed from row 0 in col.
  TXshSimpleLevel *exposeScans(const QString &name, int col, int count, int type = OVL_XSHLEVEL) {
    const TFilePath path = at("scans/" + name + "..png");
    {
      TXshSimpleLevelP made(new TXshSimpleLevel(name.toStdWString()));
      made->setType(OVL_XSHLEVEL);
      for (int f = 1; f <= count; ++f)
        made->setFrame(TFrameId(f), ScanFixture::makeScan(f % 3, 0));
      try {
        made->save(path);
      } catch (const TException &e) {
        qWarning() << QString::fromStdWString(e.getMessage());
      }
    }
    TXshSimpleLevel *sl = new TXshSimpleLevel(name.toStdWString());
    sl->setType(type);
    sl->setPath(path);
    sl->setScene(scene());
    sl->getProperties()->setDpi(ScanFixture::dpi);
    if (type == OVL_XSHLEVEL) sl->load();
    scene()->getLevelSet()->insertLevel(sl);
    for (int f = 1; f <= count; ++f)
      xsh()->setCell(f - 1, col, TXshCell(TXshLevelP(sl), TFrameId(f)));
    return sl;
  }

  void selectCells(int r0, int c0, int r1, int c1) {
    TCellSelection *selection = new TCellSelection(r0, c0, r1, c1);
    selection->makeCurrent();
    m_owned.reset(selection);
  }
  std::unique_ptr<TSelection> m_owned;

  QPushButton *button(const char *name) const { return m_popup->findChild<QPushButton *>(name); }

  // Cleans the selection to folder out with threads threads; the file made.
  TFilePath cleanAll(const QString &out, int threads) {
    current()->m_path = at(out);
    m_popup->threadPool()->setMaxThreadCount(threads);
    m_popup->execute();
    if (!m_popup->isVisible()) return TFilePath();
    button("cleanupAllButton")->click();
    return at(out + "/A.wbn");
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    m_folder = TFilePath(m_dir.filePath("drawings"));
    QVERIFY(QDir().mkpath(m_folder.getQString()));
    initImageIo();
    // The studio's default cleanup styles: one the cleanup palette has, one new.
    {
      TPaletteP defaults(new TPalette);
      defaults->setStyle(1, new TSolidColorStyle(TPixel32(255, 0, 0)));
      while (defaults->getStyleCount() < 5) defaults->getPage(0)->addStyle(TPixel32(1, 2, 3));
      defaults->getPage(0)->addStyle(defaults->addStyle(DefaultGreen));
      const TFilePath folder = KravoFolder::getStudioPaletteFolder();
      QVERIFY(QDir().mkpath(folder.getQString()));
      KravoRasterFormats::savePalette(folder + "cleanup_default.qsd", defaults.getPointer());
    }
    TApp::instance()->init();
    m_window = new MainWindow();
    m_popup  = new CleanupPopup;
  }
  void cleanupTestCase() {
    delete m_popup;
    delete m_window;
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    m_owned.reset();
    TSelection::setCurrent(nullptr);
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    CleanupSettingsModel::instance();
    ScanFixture::setUp(*current(), false);
    Preferences::instance()->setValue(saveUnpaintedInCleanup, false);
    QDir(m_folder.getQString()).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder.getQString()));
  }

  // Nothing that can be cleaned: the message, and no dialog.
  void emptyList_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("columns");
    QTest::newRow("nothing selected") << -1 << false;
    QTest::newRow("vector level") << int(PLI_XSHLEVEL) << false;
    QTest::newRow("drawn Kravo raster level") << int(KVX_XSHLEVEL) << false;
    QTest::newRow("columns of an empty sheet") << 0 << true;
  }
  void emptyList() {
    QFETCH(int, type);
    QFETCH(bool, columns);
    if (type > 0) {
      exposeScans("A", 0, 2, type);
      selectCells(0, 0, 1, 0);
    } else if (columns) {
      auto *selection = new TColumnSelection;
      selection->selectColumn(0);
      selection->makeCurrent();
      m_owned.reset(selection);
    }
    m_popup->execute();
    QCOMPARE(askedTexts(),
             QStringList{"It is not possible to cleanup: the cleanup list is empty."});
    QVERIFY(!m_popup->isVisible());
  }

  // Frames exposed many times and in two columns count once, in frame order.
  void listFromCells() {
    TXshSimpleLevel *sl = exposeScans("A", 0, 3);
    xsh()->setCell(0, 1, TXshCell(TXshLevelP(sl), TFrameId(3)));
    xsh()->setCell(1, 1, TXshCell(TXshLevelP(sl), TFrameId(1)));
    xsh()->setCell(2, 1, TXshCell(TXshLevelP(sl), TFrameId(1)));
    selectCells(1, 0, 2, 1);
    m_popup->buildCleanupList();
    QCOMPARE(int(m_popup->cleanupLevels().size()), 1);
    QCOMPARE(m_popup->cleanupLevels()[0].m_frames,
             (std::vector<TFrameId>{TFrameId(1), TFrameId(2), TFrameId(3)}));
  }

  // Cleanup All writes every frame, specks to paper and lines to ink; the
  // title shows the progress and comes back at the end.
  void cleanupAll() {
    // The level reads its scans through the counted reader too.
    CountingScanReader::Scope counting;
    exposeScans("A", 0, 3);
    selectCells(0, 0, 2, 0);
    const QString normalTitle = m_window->windowTitle();
    current()->m_path         = at("out");
    counting.restart();
    m_popup->execute();
    QVERIFY(m_popup->isVisible());
    QCOMPARE(m_window->windowTitle(), QString("0/3 : Cleanup in progress"));
    QVERIFY(m_popup->findChild<QLabel *>("cleanupProgressLabel")
                ->text()
                .startsWith("Cleanup in progress: A.0001.png 0/3"));
    button("cleanupAllButton")->click();
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_window->windowTitle(), normalTitle);
    QCOMPARE(askedTexts(), QStringList());
    // Each scan decoded once: the first, shown and giving the resolution, too.
    const std::map<TFrameId, int> once{{TFrameId(1), 1}, {TFrameId(2), 1}, {TFrameId(3), 1}};
    QCOMPARE(counting.loads(), once);

    TXshSimpleLevelP level = readLevel(at("out/A.wbn"));
    QCOMPARE(level->getFrameCount(), 3);
    // The default styles joined the level's palette; its black line stayed.
    TPalette *palette = level->getPalette();
    QVERIFY(palette);
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32(0, 0, 0));
    bool hasGreen = false;
    for (int i = 0; i < palette->getStyleCount(); ++i)
      hasGreen |= palette->getStyle(i)->getMainColor() == DefaultGreen;
    QVERIFY(hasGreen);
    TKravoImageP image = level->getFrame(TFrameId(3));
    QVERIFY(image);
    TRasterCM32P ras = image->getRaster();
    const TPoint line = ScanFixture::toCamera(ScanFixture::onLine());
    QVERIFY(ras->pixels(line.y)[line.x].getTone() < 128);
    for (const TPoint &p : ScanFixture::specks()) {
      const TPoint q = ScanFixture::toCamera(p);
      QCOMPARE(ras->pixels(q.y)[q.x].getTone(), 255);
    }
  }

  // A first start from the build tree gives the user's studio palette folder
  // the shipped default cleanup palette: the first cleanup runs without a
  // warning.
  void shippedDefaultPalette() {
    const QString stuff = QFINDTESTDATA("../../stuff");
    QVERIFY(!stuff.isEmpty());
    TFilePath out;
    {
      FreshBuildTreeProfile fresh(stuff, m_dir.filePath("share"));
      QCOMPARE(fresh.problems(), QStringList());
      QVERIFY(KravoFolder::getStudioPaletteFolder().getQString().startsWith(
          m_dir.filePath("share") + "/"));
      exposeScans("A", 0, 2);
      selectCells(0, 0, 1, 0);
      out = cleanAll("fresh", 2);
    }
    QCOMPARE(askedTexts(), QStringList());
    TXshSimpleLevelP level = readLevel(out);
    QCOMPARE(level->getFrameCount(), 2);
    TPalette *palette = level->getPalette();
    QVERIFY(palette && palette->getPage(0));
    // The black line and the shipped paint colours.
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32(0, 0, 0));
    QVERIFY(palette->getPage(0)->getStyleCount() > 2);
  }

  // The pool changes how fast, never what: one thread and four give the same file.
  void threadsGiveSameBytes() {
    exposeScans("A", 0, 6);
    selectCells(0, 0, 5, 0);
    const TFilePath one = cleanAll("one", 1);
    selectCells(0, 0, 5, 0);
    const TFilePath four = cleanAll("four", 4);
    QVERIFY(!bytesOf(one).isEmpty());
    QCOMPARE(bytesOf(four), bytesOf(one));
  }

  // Frame by frame: Cleanup, then Skip, then Cancel: the cleaned frame is
  // written, the skipped one not, and the title comes back.
  void cleanupSkipCancel() {
    // The level reads its scans through the counted reader too.
    CountingScanReader::Scope counting;
    exposeScans("A", 0, 3);
    selectCells(0, 0, 2, 0);
    const QString normalTitle = m_window->windowTitle();
    current()->m_path         = at("out");
    counting.restart();
    m_popup->execute();
    button("cleanupButton")->click();
    QCOMPARE(m_popup->completion().first, 1);
    QCOMPARE(m_window->windowTitle(), QString("0/3 : Cleanup in progress"));
    button("skipButton")->click();
    button("cancelButton")->click();
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_window->windowTitle(), normalTitle);
    QCOMPARE(readLevel(at("out/A.wbn"))->getFids(), std::vector<TFrameId>{TFrameId(1)});
  }

  // Cancel, a scene switch or the level's removal from the cast during
  // Cleanup All end the run after the frame under way; what was cleaned is
  // written and the run holds nothing of the old scene.
  void interruptedRun_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("scene switch") << "scene";
    QTest::newRow("cast removal") << "cast";
  }
  void interruptedRun() {
    QFETCH(QString, how);
    TXshSimpleLevel *sl = exposeScans("A", 0, 8);
    selectCells(0, 0, 7, 0);
    current()->m_path = at("out");
    m_popup->threadPool()->setMaxThreadCount(2);
    m_popup->execute();
    int cleaned = 0;
    QMetaObject::Connection c = connect(
        TApp::instance()->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, this, [&]() {
          if (++cleaned != 2) return;
          if (how == "cancel")
            button("cancelButton")->click();
          else if (how == "scene")
            TApp::instance()->getCurrentScene()->setScene(new KravoScene());
          else {
            xsh()->clearCells(0, 0, 8);
            scene()->getLevelSet()->removeLevel(sl);
            TApp::instance()->getCurrentScene()->notifyCastChange();
          }
        });
    button("cleanupAllButton")->click();
    disconnect(c);
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_popup->position(), std::make_pair(-1, -1));
    QVERIFY(m_popup->cleanupLevels().empty());
    QCOMPARE(readLevel(at("out/A.wbn"))->getFids(),
             (std::vector<TFrameId>{TFrameId(1), TFrameId(2)}));
  }

  // A level file that cannot be written stops the run with its name; the
  // run does not go on as if it had been written.
  void writeFailureStopsTheRun() {
    exposeScans("A", 0, 2);
    exposeScans("B", 1, 2);
    selectCells(0, 0, 1, 1);
    // A folder where the palette file of A's level goes.
    QVERIFY(QDir().mkpath(at("out/A.qsd").getQString()));
    current()->m_path = at("out");
    m_popup->execute();
    button("cleanupAllButton")->click();
    QVERIFY(!m_popup->isVisible());
    const QStringList asked = askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(at("out/A.wbn").getQString()), qPrintable(asked[0]));
    QVERIFY(!TSystem::doesExistFileOrLevel(at("out/B.wbn")));
  }

  // Cleanup All writes the frames it encoded on the pool: the file is the
  // one the cleaned drawings themselves give, byte for byte (but the write
  // stamp), with the existing level's other frames kept.
  void encodedFramesWriteTheSameFile() {
    TXshSimpleLevel *sl = exposeScans("A", 0, 4);
    selectCells(2, 0, 3, 0);
    cleanAll("out", 2);
    QVERIFY(QDir().mkpath(at("before").getQString()));
    for (const char *name : {"A.wbn", "A.qsd"})
      QVERIFY(QFile::copy(at(QString("out/") + name).getQString(),
                          at(QString("before/") + name).getQString()));
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(CleanupPopup::OVERWRITE);
    selectCells(0, 0, 2, 0);
    cleanAll("out", 2);
    QCOMPARE(askedTexts().size(), 1);  // the overwrite question
    const std::vector<TFrameId> all{TFrameId(1), TFrameId(2), TFrameId(3), TFrameId(4)};
    QCOMPARE(readLevel(at("out/A.wbn"))->getFids(), all);

    // The same update of the earlier file from the level's drawings.
    TXshSimpleLevelP copied(new TXshSimpleLevel(L"A"));
    copied->setType(KVX_XSHLEVEL);
    copied->setPath(at("before/A.wbn"));
    copied->setPalette(sl->getPalette());
    LevelUpdater updater;
    updater.open(copied.getPointer());
    updater.setOverwritePaletteFlag(false);
    for (int f = 1; f <= 3; ++f) updater.update(TFrameId(f), sl->getFrame(TFrameId(f), false));
    updater.close();
    QCOMPARE(bytesOf(at("out/A.wbn")), bytesOf(at("before/A.wbn")));
    QCOMPARE(bytesOf(at("out/A.qsd")), bytesOf(at("before/A.qsd")));
  }

  // A frame that cannot be encoded for the level's file (an id too long for
  // it) stops the run at the level's close with the reason; the existing
  // level stays as it was.
  void encodeFailureKeepsTheFile() {
    // Scans held in memory only, one frame with a letter too long.
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(at("scans/A..png"));
    sl->setScene(scene());
    sl->getProperties()->setDpi(ScanFixture::dpi);
    const TFrameId bad(2, QString(65, 'x'));
    sl->setFrame(TFrameId(1), ScanFixture::makeScan());
    sl->setFrame(bad, ScanFixture::makeScan());
    scene()->getLevelSet()->insertLevel(sl);
    xsh()->setCell(0, 0, TXshCell(TXshLevelP(sl), TFrameId(1)));
    xsh()->setCell(1, 0, TXshCell(TXshLevelP(sl), bad));
    selectCells(0, 0, 1, 0);
    // The existing level: a frame of the cleaned size, and its palette.
    {
      TXshSimpleLevelP made(new TXshSimpleLevel(L"A"));
      made->setType(KVX_XSHLEVEL);
      made->setPalette(new TPalette);
      TRasterCM32P blank(500, 350);
      blank->clear();
      made->setFrame(TFrameId(9), TKravoImageP(blank, TRect()));
      made->save(at("out/A.wbn"));
    }
    const QByteArray frames = bytesOf(at("out/A.wbn")), palette = bytesOf(at("out/A.qsd"));
    QVERIFY(!frames.isEmpty() && !palette.isEmpty());
    RkGui::ScriptedAnswers::push(CleanupPopup::OVERWRITE);
    cleanAll("out", 2);
    QVERIFY(!m_popup->isVisible());
    const QStringList asked = askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[1].startsWith("The cleaned level \"" + at("out/A.wbn").getQString() +
                                 "\" could not be written: "),
             qPrintable(asked[1]));
    QVERIFY2(asked[1].contains("cannot be saved"), qPrintable(asked[1]));
    QCOMPARE(bytesOf(at("out/A.wbn")), frames);
    QCOMPARE(bytesOf(at("out/A.qsd")), palette);
  }

  // An existing output asks what to do: overwriting one drawing keeps the
  // others in the file, a suffix goes to the first free name, writing only
  // the new drawings may leave nothing to clean.
  void existingOutput_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("message");
    QTest::newRow("overwrite one drawing")
        << int(CleanupPopup::OVERWRITE) << 0 << "out/A.wbn" << "";
    QTest::newRow("add suffix") << int(CleanupPopup::ADD_SUFFIX) << 1 << "out/A_2.wbn" << "";
    QTest::newRow("only new drawings")
        << int(CleanupPopup::WRITE_NEW) << 1 << ""
        << "It is not possible to cleanup: the cleanup list is empty.";
    QTest::newRow("cancel") << int(CleanupPopup::CANCEL) << 1 << "" << "";
  }
  void existingOutput() {
    QFETCH(int, answer);
    QFETCH(int, lastRow);
    QFETCH(QString, made);
    QFETCH(QString, message);
    exposeScans("A", 0, 2);
    selectCells(0, 0, 1, 0);
    cleanAll("out", 1);
    QVERIFY(QDir().mkpath(at("out/A_1.wbn").getQString()));
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(answer);
    selectCells(0, 0, lastRow, 0);
    m_popup->execute();
    if (m_popup->isVisible()) button("cleanupAllButton")->click();
    QStringList expected{"File \"" + at("out/A.wbn").getQString() +
                         "\" already exists.\nWhat do you want to do?"};
    if (!message.isEmpty()) expected << message;
    QCOMPARE(askedTexts(), expected);
    if (!made.isEmpty())
      QCOMPARE(readLevel(at(made))->getFids(), (std::vector<TFrameId>{TFrameId(1), TFrameId(2)}));
  }

  // The unpainted copy goes to "nopaint" as name_np; a level that is itself
  // such a copy gets none of its own.
  void unpaintedCopy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("blocked");  // a file stands where the copy's folder goes
    QTest::newRow("level") << "A" << "out/nopaint/A_np.wbn" << true << false;
    QTest::newRow("copy of a level") << "A_np" << "out/nopaint/A_np_np.wbn" << false << false;
    QTest::newRow("copy's folder blocked") << "A" << "out/nopaint/A_np.wbn" << false << true;
  }
  void unpaintedCopy() {
    QFETCH(QString, name);
    QFETCH(QString, copy);
    QFETCH(bool, made);
    QFETCH(bool, blocked);
    Preferences::instance()->setValue(saveUnpaintedInCleanup, true);
    exposeScans(name, 0, 2);
    selectCells(0, 0, 1, 0);
    current()->m_path = at("out");
    if (blocked) {
      QVERIFY(QDir().mkpath(at("out").getQString()));
      QFile file(at("out/nopaint").getQString());
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_popup->execute();
    button("cleanupAllButton")->click();
    QVERIFY(TSystem::doesExistFileOrLevel(at("out/" + name + ".wbn")));
    QCOMPARE(TSystem::doesExistFileOrLevel(at(copy)), made);
    // A copy that cannot be written is said; the cleaned level stands.
    const QStringList asked = askedTexts();
    if (blocked) {
      QCOMPARE(asked.size(), 1);
      QVERIFY2(asked.front().startsWith("The unpainted copy \"" + at(copy).getQString() +
                                        "\" could not be written: "),
               qPrintable(asked.front()));
    } else {
      QCOMPARE(asked, QStringList());
    }
  }
};

QTEST_MAIN(CleanupPopupTest)
#include "tst_cleanuppopup.moc"
