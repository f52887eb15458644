// New Level: the level is made, exposed from the current cell and named into
// its column as one undo step; refused input leaves the scene as it was.

#include "levelcreatepopup.h"

#include "tapp.h"

#include "palettecontroller.h"
#include "paletteviewer.h"
#include "studiopalette.h"
#include "tfilestatus.h"
#include "tpalettehandle.h"

#include "dialogs.h"
#include "filefield.h"
#include "intlineedit.h"

#include "imagebuilder.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tenv.h"
#include "timage.h"
#include "traster.h"
#include "tundo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#include "settingstestenv.h"

namespace {

TApp *app() { return TApp::instance(); }
KravoScene *scene() { return app()->getCurrentScene()->getScene(); }
TXsheet *xsh() { return scene()->getXsheet(); }
Preferences *prefs() { return Preferences::instance(); }

// The sheet's columns (name and stored cells) and the cast, as text.
QString dump() {
  QStringList out;
  for (int c = 0; c < xsh()->getColumnCount(); ++c) {
    TStageObject *obj = xsh()->getStageObject(TStageObjectId::ColumnId(c));
    // An emptied column is as good as none.
    if (xsh()->isColumnEmpty(c) && !obj->hasSpecifiedName()) continue;
    QStringList cells;
    const int rows = xsh()->getFrameCount();
    for (int r = 0; r < rows; ++r) {
      const TXshCell cell = xsh()->getCell(r, c, false, false);
      cells << (cell.isEmpty() ? QString(".")
                               : QString::fromStdWString(cell.m_level->getName()) + ":" +
                                     QString::number(cell.getFrameId().getNumber()));
    }
    out << QString::number(c) + ":" + QString::fromStdString(obj->hasSpecifiedName() ? obj->getName() : "-") + "[" +
               cells.join(' ') + "]";
  }
  QStringList cast;
  for (int i = 0; i < scene()->getLevelSet()->getLevelCount(); ++i)
    cast << QString::fromStdWString(scene()->getLevelSet()->getLevel(i)->getName());
  out << "cast{" + cast.join(',') + "}";
  return out.join(" | ");
}

// Column c's stored cells from row r0 on, as frame numbers ("." for empty).
QString column(int c, int r0, int count) {
  QStringList cells;
  for (int r = r0; r < r0 + count; ++r) {
    const TXshCell cell = xsh()->getCell(r, c, false, false);
    cells << (cell.isEmpty() ? QString(".") : QString::number(cell.getFrameId().getNumber()));
  }
  return cells.join(' ');
}

QString lastAsked() {
  const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
  return asked.isEmpty() ? QString() : asked.last();
}

}  // namespace

class LevelCreateTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  LevelCreatePopup *m_popup = nullptr;

  template <class T>
  T *field(const char *name) {
    T *w = m_popup->findChild<T *>(name);
    if (!w) qFatal("no field %s", name);
    return w;
  }

  void setFields(const QString &name, int from, int to, int step, int inc,
                 int type = PLI_XSHLEVEL) {
    QComboBox *types = field<QComboBox>("levelTypeOm");
    types->setCurrentIndex(types->findData(type));
    field<QLineEdit>("nameFld")->setText(name);
    field<RkGui::IntLineEdit>("fromFld")->setValue(from);
    field<RkGui::IntLineEdit>("toFld")->setValue(to);
    field<RkGui::IntLineEdit>("stepFld")->setValue(step);
    field<RkGui::IntLineEdit>("incFld")->setValue(inc);
  }

  // A level exposed in rows r0.. of column c, made outside the dialog.
  TXshSimpleLevel *exposeLevel(const std::wstring &name, int c, int r0, int count) {
    TXshSimpleLevel *sl = scene()->createNewLevel(PLI_XSHLEVEL, name)->getSimpleLevel();
    for (int r = r0; r < r0 + count; ++r) {
      sl->setFrame(TFrameId(r - r0 + 1), TImageP(new TVectorImage));
      xsh()->setCell(r, c, TXshCell(sl, TFrameId(r - r0 + 1)));
    }
    return sl;
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    prefs()->load();
    m_popup = new LevelCreatePopup();
  }
  void cleanup() { m_popup->hide(); }
  void cleanupTestCase() {
    delete m_popup;
    TEnv::setProfileDir(QString());
  }

  void init() {
    resetSettingsTestScene();
    RkGui::ScriptedAnswers::clear();
    prefs()->setValue(EnableImplicitHold, false);
    prefs()->setValue(autoExposeEnabled, true);
    prefs()->setValue(autoRemoveUnusedLevels, false);
    prefs()->setValue(DefRasterFormat, "png");
    prefs()->setValue(linearUnits, "pixel");
    prefs()->setValue(DefLevelType, int(PLI_XSHLEVEL));
    m_popup->update();
  }

  // Tab goes through the fields row by row, as they show.
  void tabFollowsTheRows() {
    const QStringList rows{"nameFld", "fromFld",   "toFld",    "stepFld",  "incFld",
                           "levelTypeOm", "pathFld", "widthFld", "heightFld", "dpiFld"};
    QStringList order;
    QWidget *start = field<QWidget>("nameFld");
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
      // A field made of parts counts once, by the part that takes the focus.
      for (QWidget *p = w; p && p != m_popup; p = p->parentWidget())
        if (rows.contains(p->objectName())) {
          if (!order.contains(p->objectName()) && (w->focusPolicy() & Qt::TabFocus))
            order << p->objectName();
          break;
        }
    }
    order.prepend("nameFld");
    QCOMPARE(order, rows);
  }

  // From 2 to 6, step 2: frames 2-6 every second row; implicit holds leave
  // the rows between empty. Redo writes what apply wrote whatever the
  // preference says by then; undo gives back the sheet and cast as before.
  void exposesAndUndoes_data() {
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<QString>("cells");
    QTest::newRow("implicit hold") << true << "2 . 3 . 4 . 5 . 6 .";
    QTest::newRow("repeated cells") << false << "2 2 3 3 4 4 5 5 6 6";
  }
  void exposesAndUndoes() {
    QFETCH(bool, implicitHold);
    QFETCH(QString, cells);
    prefs()->setValue(EnableImplicitHold, implicitHold);
    const QString before = dump();
    setFields("Walk", 2, 6, 2, 1);
    QVERIFY(m_popup->apply());

    QCOMPARE(column(0, 0, 10), cells);
    QCOMPARE(QString::fromStdString(xsh()->getStageObject(TStageObjectId::ColumnId(0))->getName()),
             QString("Walk"));
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Create Level Walk  at Column 1"));
    const QString after = dump();
    TXshLevel *level    = scene()->getLevelSet()->getLevel(L"Walk");

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    prefs()->setValue(EnableImplicitHold, !implicitHold);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
    QCOMPARE(scene()->getLevelSet()->getLevel(L"Walk"), level);
  }

  // On a fresh profile a new vector or Smart Raster level starts from the
  // default palette, whose styles the level palette shows; a default the
  // user saved is read at the next start and taken instead.
  void newLevelShowsThePaletteStyles_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("saved");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << false;
    QTest::newRow("smart raster") << int(KVX_XSHLEVEL) << false;
    QTest::newRow("vector, saved default") << int(PLI_XSHLEVEL) << true;
    QTest::newRow("smart raster, saved default") << int(KVX_XSHLEVEL) << true;
  }
  void newLevelShowsThePaletteStyles() {
    QFETCH(int, type);
    QFETCH(bool, saved);
    PaletteController *palettes = app()->getPaletteController();
    const TFilePath file        = PaletteController::defaultPaletteFile(type);
    QVERIFY(!TFileStatus(file).doesExist());
    const TPixel32 mineColor(10, 20, 30);
    if (saved) {
      TPaletteP mine(new TPalette());
      mine->getPage(0)->addStyle(mine->addStyle(mineColor));
      StudioPalette::instance()->save(file, mine.getPointer());
    }
    // As a start finds them.
    palettes->setDefaultPalette(type, nullptr);
    PaletteViewer viewer;
    viewer.setPaletteHandle(palettes->getCurrentLevelPalette());

    setFields("Fresh", 1, 2, 1, 1, type);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *sl = scene()->getLevelSet()->getLevel(L"Fresh")->getSimpleLevel();
    QVERIFY(sl && sl->getPalette());
    QVERIFY(sl->getPalette() != palettes->getDefaultPalette(type));
    QCOMPARE(palettes->getCurrentLevelPalette()->getPalette(), sl->getPalette());
    QListWidget *list = viewer.findChild<QListWidget *>("PaletteStyleList");
    QVERIFY(list);
    QCOMPARE(list->count(), saved ? 3 : 2);
    QCOMPARE(sl->getPalette()->getStyle(1)->getMainColor(), TPixel32::Black);
    if (saved) QCOMPARE(sl->getPalette()->getStyle(2)->getMainColor(), mineColor);

    if (saved) QVERIFY(QFile::remove(file.getQString()));
    palettes->setDefaultPalette(type, nullptr);
  }

  // Every refusal says why and changes nothing: no record, no cell, no cast
  // entry, no file.
  void refusedInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("inc");
    QTest::addColumn<QString>("message");
    const QString tooMany = "A new level can have at most 10000 frames and fill at most 100000 rows";
    QTest::newRow("blanks only") << "   " << 1 << 1 << 1 << 1
                                 << "No level name specified: please choose a valid level name";
    QTest::newRow("from after to") << "A" << 5 << 3 << 1 << 1 << "Invalid frame range";
    QTest::newRow("step 0") << "A" << 1 << 3 << 0 << 1 << "Invalid step value";
    QTest::newRow("increment 0") << "A" << 1 << 3 << 1 << 0 << "Invalid increment value";
    QTest::newRow("frame 0 is reserved")
        << "A" << 0 << 3 << 1 << 1
        << "Frame numbers start at 1: please choose a From value of 1 or more";
    QTest::newRow("negative frames")
        << "A" << -3 << -1 << 1 << 1
        << "Frame numbers start at 1: please choose a From value of 1 or more";
    QTest::newRow("frames past the bound") << "A" << 1 << 10001 << 1 << 1 << tooMany;
    QTest::newRow("rows past the bound") << "A" << 1 << 1000 << 101 << 1 << tooMany;
    // (to - from) / inc + 1 times step does not fit an int.
    QTest::newRow("row count past int") << "A" << 1 << INT_MAX << 2 << 1 << tooMany;
    QTest::newRow("row count past int, large step") << "A" << 1 << 3 << INT_MAX << 1 << tooMany;
  }
  void refusedInput() {
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, step);
    QFETCH(int, inc);
    QFETCH(QString, message);
    const QString before = dump();
    setFields(name, from, to, step, inc);
    QVERIFY(!m_popup->apply());
    QCOMPARE(lastAsked(), message);
    QCOMPARE(dump(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }

  // A reserved device name is refused by the shared name check.
  void reservedName() {
    setFields("CON", 1, 1, 1, 1);
    QVERIFY(!m_popup->apply());
    QVERIFY(lastAsked().contains("CON"));
    QCOMPARE(scene()->getLevelSet()->getLevelCount(), 0);
  }

  // Where the cells go: the current column when its rows are free, else a
  // column inserted to its right. Undo keeps cells below the new rows where
  // they were and takes an inserted column out again.
  void placement_data() {
    QTest::addColumn<int>("currentColumn");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("expectedColumn");
    QTest::addColumn<QString>("expectedName");
    // Column 0 holds "Old" in rows 5-6.
    QTest::newRow("free rows above a level") << 0 << 2 << 0 << "Old";
    QTest::newRow("the last row is taken") << 0 << 3 << 1 << "New";
    QTest::newRow("camera column") << -1 << 0 << 0 << "New";
    QTest::newRow("empty column") << 2 << 0 << 2 << "New";
  }
  void placement() {
    QFETCH(int, currentColumn);
    QFETCH(int, currentRow);
    QFETCH(int, expectedColumn);
    QFETCH(QString, expectedName);
    exposeLevel(L"Old", 0, 5, 2);
    xsh()->getStageObject(TStageObjectId::ColumnId(0))->setName("Old");
    app()->getCurrentColumn()->setColumnIndex(currentColumn);
    app()->getCurrentFrame()->setFrame(currentRow);
    const QString before = dump();

    setFields("New", 1, 3, 1, 1);
    QVERIFY(m_popup->apply());
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), std::max(expectedColumn, currentColumn));
    QCOMPARE(column(expectedColumn, currentRow, 3), QString("1 2 3"));
    QCOMPARE(QString::fromStdString(
                 xsh()->getStageObject(TStageObjectId::ColumnId(expectedColumn))->getName()),
             expectedName);
    const QString after = dump();

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
  }

  // A name the cast or the disk already holds is refused; an unused
  // namesake is replaced only when both preferences allow it, and undo
  // brings it back.
  void takenNames() {
    exposeLevel(L"Used", 0, 0, 1);
    // Not at the path the new level takes, so that it can be replaced.
    scene()->createNewLevel(PLI_XSHLEVEL, L"Spare", TDimension(), 0,
                            TFilePath("+extras/Spare.pli"));
    app()->getCurrentColumn()->setColumnIndex(1);

    setFields("Used", 1, 1, 1, 1);
    QVERIFY(!m_popup->apply());
    QCOMPARE(lastAsked(),
             QString("The level name specified is already used: please choose a different "
                     "level name"));

    setFields("Spare", 1, 1, 1, 1);
    QVERIFY(!m_popup->apply());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);

    prefs()->setValue(autoRemoveUnusedLevels, true);
    const QString before = dump();
    TXshLevel *spare     = scene()->getLevelSet()->getLevel(L"Spare");
    QVERIFY(m_popup->apply());
    QCOMPARE(lastAsked(), QString("Removed unused level Spare from the scene cast. (This behavior "
                                  "can be disabled in Preferences.)"));
    QVERIFY(scene()->getLevelSet()->getLevel(L"Spare") != spare);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QCOMPARE(scene()->getLevelSet()->getLevel(L"Spare"), spare);

    // A file at the target path.
    const TFilePath target =
        scene()->decodeFilePath(scene()->getDefaultLevelPath(PLI_XSHLEVEL, L"OnDisk"));
    QVERIFY(QDir().mkpath(target.getParentDir().getQString()));
    QFile file(target.getQString());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    setFields("OnDisk", 1, 1, 1, 1);
    QVERIFY(!m_popup->apply());
    QCOMPARE(lastAsked(), QString("The level name specified is already used as a file by another "
                                  "level: please choose a different level name"));
    QVERIFY(m_popup->levelExists(L"OnDisk"));
  }

  // A missing Save In folder is made only when the user says so.
  void missingFolder() {
    const QString folder = m_dir.filePath("new/levels");
    field<RkGui::FileField>("pathFld")->setPath(folder);
    setFields("Far", 1, 2, 1, 1);
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(!m_popup->apply());
    QCOMPARE(lastAsked(), QString("Folder %1 doesn't exist.\nDo you want to create it?")
                              .arg(QDir::toNativeSeparators(folder)));
    QVERIFY(!QFileInfo(folder).exists());
    QCOMPARE(scene()->getLevelSet()->getLevelCount(), 0);

    RkGui::ScriptedAnswers::push(1);
    QVERIFY(m_popup->apply());
    QVERIFY(QFileInfo(folder).isDir());
    TXshSimpleLevel *sl = scene()->getLevelSet()->getLevel(L"Far")->getSimpleLevel();
    QCOMPARE(scene()->decodeFilePath(sl->getPath()).getParentDir().getQString(),
             QDir::toNativeSeparators(folder));
  }

  // Raster kinds get images of width x DPI by height x DPI pixels: Smart
  // Raster ones blank and saved whole, Raster ones transparent in the
  // default raster format.
  void rasterImages() {
    setFields("Ink", 1, 2, 1, 1, KVX_XSHLEVEL);
    field<QLineEdit>("dpiFld")->setText("10");
    emit field<QLineEdit>("dpiFld")->editingFinished();
    QLineEdit *width = field<QLineEdit>("widthFld"), *height = field<QLineEdit>("heightFld");
    width->setText("3 in");
    emit width->editingFinished();
    height->setText("2.54 cm");
    emit height->editingFinished();
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *ink = scene()->getLevelSet()->getLevel(L"Ink")->getSimpleLevel();
    QCOMPARE(ink->getFids().size(), size_t(2));
    TKravoImageP image(ink->getFrame(TFrameId(2)));
    QVERIFY(image);
    QCOMPARE(image->getRaster()->getLx(), 30);
    QCOMPARE(image->getRaster()->getLy(), 10);
    QCOMPARE(image->getSavebox(), TRect(0, 0, 29, 9));
    QCOMPARE(image->getRaster()->pixels(0)[0].getValue(), TUINT32(255));
    QCOMPARE(ink->getProperties()->getImageRes(), TDimension(30, 10));
    for (const TFrameId &fid : ink->getFids()) {
      const ImageInfo *info = ink->getFrameInfo(fid, false);
      QVERIFY(info && info->m_valid);
      QCOMPARE(QSize(info->m_lx, info->m_ly), QSize(30, 10));
      QCOMPARE(info->m_dpix, 10.0);
      QCOMPARE(info->m_dpiy, 10.0);
      QCOMPARE(info->m_savebox, TRect(0, 0, 29, 9));
    }

    app()->getCurrentColumn()->setColumnIndex(1);
    setFields("Paint", 3, 3, 1, 1, OVL_XSHLEVEL);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *paint = scene()->getLevelSet()->getLevel(L"Paint")->getSimpleLevel();
    QCOMPARE(QString::fromStdString(paint->getPath().getUndottedType()), QString("png"));
    TRasterImageP rimage(paint->getFrame(paint->getFids().front()));
    QVERIFY(rimage);
    QCOMPARE(rimage->getRaster()->getLx(), 30);
  }

  // "Apply" twice makes two levels under two proposed names; one undo takes
  // only the second away.
  void applyTwice() {
    m_popup->show();
    const QString first = field<QLineEdit>("nameFld")->text();
    QVERIFY(!first.isEmpty());
    QPushButton *applyBtn = field<QPushButton>("applyBtn");
    applyBtn->click();
    const QString second = field<QLineEdit>("nameFld")->text();
    QVERIFY(second != first);
    app()->getCurrentColumn()->setColumnIndex(3);
    applyBtn->click();
    QCOMPARE(scene()->getLevelSet()->getLevelCount(), 2);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(scene()->getLevelSet()->getLevelCount(), 1);
    QCOMPARE(QString::fromStdWString(scene()->getLevelSet()->getLevel(0)->getName()), first);
    m_popup->hide();
  }

  // Showing follows the preferences: pixels hide the DPI row and show whole
  // numbers; the level type follows DefLevelType.
  void showingFollowsPreferences_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("defaultType");
    QTest::addColumn<bool>("dpiShown");
    QTest::addColumn<bool>("sizeEnabled");
    QTest::newRow("pixels, smart raster") << "pixel" << int(KVX_XSHLEVEL) << false << true;
    QTest::newRow("inches, vector") << "inch" << int(PLI_XSHLEVEL) << true << false;
    QTest::newRow("mm, raster") << "mm" << int(OVL_XSHLEVEL) << true << true;
  }
  void showingFollowsPreferences() {
    QFETCH(QString, units);
    QFETCH(int, defaultType);
    QFETCH(bool, dpiShown);
    QFETCH(bool, sizeEnabled);
    QVERIFY(prefs()->setValue(linearUnits, units));
    QVERIFY(prefs()->setValue(DefLevelType, defaultType));
    m_popup->show();
    QCOMPARE(field<QLineEdit>("dpiFld")->isVisible(), dpiShown);
    QCOMPARE(m_popup->getLevelType(), defaultType);
    QCOMPARE(field<QLineEdit>("widthFld")->isEnabled(), sizeEnabled);
    QCOMPARE(field<QLineEdit>("widthFld")->text().contains('.'), dpiShown);
    m_popup->hide();
  }
};

QTEST_MAIN(LevelCreateTest)
#include "tst_levelcreate.moc"
