// Level Settings: which levels it shows and how their values join, and that
// every edit changes the selected levels as one undo step, refusing text
// that is no value without touching anything.

#include "levelsettingspopup.h"
#include "tapp.h"

#include "cellselection.h"

#include "checkbox.h"
#include "dialogs.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "tcamera.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include "timage.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tsoundio.h"
#include "tsoundtrackwriter.h"
#include "traster.h"
#include "tundo.h"

#include <cmath>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settingstestenv.h"

namespace {

TApp *app() { return TApp::instance(); }
KravoScene *scene() { return app()->getCurrentScene()->getScene(); }
TXsheet *xsh() { return scene()->getXsheet(); }

// A level of the type with images of the resolution; its images carry the
// image DPI, and the stored custom DPI is set apart.
TXshSimpleLevel *makeLevel(int type, const std::wstring &name, TPointD imageDpi,
                           TPointD storedDpi = TPointD(50, 50),
                           TDimension res = TDimension(1920, 1080), const char *ext = nullptr) {
  TFilePath path;
  if (ext) path = TFilePath("+extras/" + QString::fromStdWString(name) + "." + ext);
  TXshLevel *xl = scene()->createNewLevel(type, name, res, 0, path);
  TXshSimpleLevel *sl = xl ? xl->getSimpleLevel() : nullptr;
  if (!sl) return nullptr;
  LevelProperties *prop = sl->getProperties();
  prop->setImageRes(res);
  prop->setImageDpi(imageDpi);
  prop->setDpi(storedDpi);
  prop->setDpiPolicy(LevelOptions::DP_ImageDpi);
  // Made in memory only: nothing unsaved to lose yet.
  sl->setDirtyFlag(false);
  return sl;
}

// What the dialog edits of a level, as text.
QString dump(TXshSimpleLevel *sl) {
  const LevelProperties *p = sl->getProperties();
  return QString("%1 %2 t%3 pol%4 dpi%5,%6 pm%7 wt%8 aa%9 ss%10 g%11 scan[%12]")
      .arg(QString::fromStdWString(sl->getName()), sl->getPath().getQString())
      .arg(sl->getType())
      .arg(int(p->getDpiPolicy()))
      .arg(p->getDpi().x)
      .arg(p->getDpi().y)
      .arg(p->premultiply())
      .arg(p->whiteTransp())
      .arg(p->options().m_antialias)
      .arg(p->getSubsampling())
      .arg(p->options().m_colorSpaceGamma)
      .arg(sl->getScannedPath().getQString());
}

QString dumpAll(const std::vector<TXshSimpleLevel *> &levels) {
  QStringList out;
  for (TXshSimpleLevel *sl : levels) out << dump(sl);
  return out.join(" | ");
}

QString lastAsked() {
  const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
  return asked.isEmpty() ? QString() : asked.last();
}

void typeInto(QLineEdit *field, const QString &text) {
  field->setText(text);
  emit field->editingFinished();
}

}  // namespace

class LevelSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TCellSelection m_selection;

  template <class T>
  T *child(LevelSettingsPopup &popup, const char *name) {
    T *w = popup.findChild<T *>(name);
    if (!w) qFatal("no %s", name);
    return w;
  }

  // Puts the levels in columns 0, 1... and selects their cells.
  void selectLevels(const std::vector<TXshSimpleLevel *> &levels) {
    for (int c = 0; c < int(levels.size()); ++c) xsh()->setCell(0, c, TXshCell(levels[c], TFrameId(1)));
    m_selection.selectCells(0, 0, 0, int(levels.size()) - 1);
    app()->getCurrentSelection()->setSelection(&m_selection);
  }

  // One undo restores the dump from before; redo gives the edited one back.
  void checkOneUndoStep(const std::vector<TXshSimpleLevel *> &levels, const QString &before) {
    const QString after = dumpAll(levels);
    TUndoManager::manager()->undo();
    QCOMPARE(dumpAll(levels), before);
    TUndoManager::manager()->redo();
    QCOMPARE(dumpAll(levels), after);
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    TApp::instance()->init();
    // Sizes typed in inches.
    QVERIFY(Preferences::instance()->setValue(cameraUnits, "inch"));
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void init() {
    RkGui::ScriptedAnswers::clear();
    app()->getCurrentSelection()->setSelection(nullptr);
    resetSettingsTestScene();
  }
  void cleanup() {
    app()->getCurrentSelection()->setSelection(nullptr);
    m_selection.selectNone();
  }

  void dpiText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("one number") << "150" << true << 150. << 150.;
    QTest::newRow("two numbers") << "150, 100" << true << 150. << 100.;
    QTest::newRow("blanks around the comma") << "  150 ,100" << true << 150. << 100.;
    QTest::newRow("a word after the number") << "150 dpi" << true << 150. << 150.;
    QTest::newRow("a lone point") << "." << false << 0. << 0.;
    QTest::newRow("a word after the comma") << "150, wide" << false << 0. << 0.;
    QTest::newRow("nothing after the comma") << "150," << false << 0. << 0.;
    QTest::newRow("minus sign") << "-5" << false << 0. << 0.;
    QTest::newRow("negative vertical") << "150, -5" << false << 0. << 0.;
    QTest::newRow("zero") << "0" << false << 0. << 0.;
    QTest::newRow("empty") << "" << false << 0. << 0.;
    QTest::newRow("too large") << QString("9").repeated(400) << false << 0. << 0.;
  }
  void dpiText() {
    QFETCH(QString, text);
    QFETCH(bool, changes);
    QFETCH(double, x);
    QFETCH(double, y);
    TXshSimpleLevel *sl = makeLevel(KVX_XSHLEVEL, L"A", TPointD(72, 72));
    QVERIFY(sl);
    selectLevels({sl});
    LevelSettingsPopup popup;
    const QString before = dump(sl);
    const int undoCount  = TUndoManager::manager()->getHistoryCount();
    auto *field          = child<QLineEdit>(popup, "dpiFld");
    typeInto(field, text);
    if (!changes) {
      QCOMPARE(dump(sl), before);
      QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount);
      QCOMPARE(field->text(), QString("72"));
      return;
    }
    QCOMPARE(sl->getProperties()->getDpiPolicy(), LevelOptions::DP_CustomDpi);
    QCOMPARE(sl->getDpi(), TPointD(x, y));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount + 1);
    checkOneUndoStep({sl}, before);
  }

  void dpiTextComparesWithTheStoredDpi() {
    // The level follows its images at 72 but stores 150: typing 150 keeps it
    // on its images.
    TXshSimpleLevel *sl = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72), TPointD(150, 150));
    selectLevels({sl});
    LevelSettingsPopup popup;
    const QString before = dump(sl);
    typeInto(child<QLineEdit>(popup, "dpiFld"), "150");
    QCOMPARE(dump(sl), before);
  }

  // Return in "DPI:" commits the typed value alone: one record, and "Use
  // Camera DPI" stays unpressed; text that is no value changes nothing.
  void returnInDpiCommitsOnlyTheField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("records");
    QTest::addColumn<double>("dpi");
    QTest::newRow("150") << "150" << 1 << 150.0;
    QTest::newRow("dot") << "." << 0 << 0.0;
  }
  void returnInDpiCommitsOnlyTheField() {
    QFETCH(QString, typed);
    QFETCH(int, records);
    QFETCH(double, dpi);
    TXshSimpleLevel *sl = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    selectLevels({sl});
    LevelSettingsPopup popup;
    // Hidden while whole: the fields finish their editing before it goes.
    struct HideFirst {
      QWidget *w;
      ~HideFirst() { w->hide(); }
    } hideFirst{&popup};
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QString before = dump(sl);
    const int undoCount  = TUndoManager::manager()->getHistoryCount();
    QSignalSpy cameraDpi(child<QPushButton>(popup, "useCameraDpiBtn"), &QPushButton::clicked);
    auto *field = child<QLineEdit>(popup, "dpiFld");
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(cameraDpi.count(), 0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount + records);
    if (records == 0) {
      QCOMPARE(dump(sl), before);
      return;
    }
    QCOMPARE(sl->getProperties()->getDpiPolicy(), LevelOptions::DP_CustomDpi);
    QCOMPARE(sl->getDpi(), TPointD(dpi, dpi));
  }

  void joinedValues() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(96, 96));
    b->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    b->getProperties()->setDpi(TPointD(96, 96));
    selectLevels({a, b});
    LevelSettingsPopup popup;
    QCOMPARE(popup.selectedLevels().size(), size_t(2));
    QCOMPARE(child<QLineEdit>(popup, "dpiFld")->text(), QString("[Various]"));
    QCOMPARE(child<QComboBox>(popup, "dpiTypeOm")->currentIndex(), -1);
    QCOMPARE(child<QLineEdit>(popup, "widthFld")->text(), QString("[Various]"));
    QCOMPARE(child<QLineEdit>(popup, "nameFld")->text(), QString("[Various]"));
    QVERIFY(!child<QLineEdit>(popup, "nameFld")->isEnabled());
    QVERIFY(!child<RkGui::FileField>(popup, "pathFld")->isEnabled());
    QVERIFY(child<QLineEdit>(popup, "dpiFld")->isEnabled());
    QVERIFY(child<QLabel>(popup, "cameraDpiLabel")->isEnabled());
    QVERIFY(!child<QLineEdit>(popup, "colorSpaceGammaFld")->isEnabled());
    QCOMPARE(child<QLineEdit>(popup, "colorSpaceGammaFld")->text(), QString());
  }

  void enabledByKind_data() {
    QTest::addColumn<bool>("withRaster");
    QTest::newRow("vector alone") << false;
    QTest::newRow("vector and raster") << true;
  }
  void enabledByKind() {
    QFETCH(bool, withRaster);
    TXshSimpleLevel *v = makeLevel(PLI_XSHLEVEL, L"V", TPointD());
    std::vector<TXshSimpleLevel *> levels{v};
    if (withRaster) levels.push_back(makeLevel(OVL_XSHLEVEL, L"R", TPointD(72, 72)));
    selectLevels(levels);
    LevelSettingsPopup popup;
    QCOMPARE(child<QLineEdit>(popup, "nameFld")->isEnabled(), !withRaster);
    QCOMPARE(child<RkGui::FileField>(popup, "pathFld")->isEnabled(), !withRaster);
    QVERIFY(child<QLabel>(popup, "cameraDpiLabel")->isEnabled());
    for (const char *name : {"dpiFld", "widthFld", "subsamplingFld", "antialiasSoftness"})
      QVERIFY2(!child<QLineEdit>(popup, name)->isEnabled(), name);
    QVERIFY(!child<QComboBox>(popup, "dpiTypeOm")->isEnabled());
    QVERIFY(!child<QPushButton>(popup, "useCameraDpiBtn")->isEnabled());
    QVERIFY(!child<RkGui::CheckBox>(popup, "doPremultiply")->isEnabled());
    if (!withRaster) QCOMPARE(child<QLineEdit>(popup, "dpiFld")->text(), QString("none"));
  }

  void cellsOfOneLevelListItOnce() {
    TXshSimpleLevel *sl = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    xsh()->setCell(1, 0, TXshCell(sl, TFrameId(2)));
    xsh()->setCell(0, 1, TXshCell(sl, TFrameId(1)));
    m_selection.selectCells(0, 0, 1, 1);
    app()->getCurrentSelection()->setSelection(&m_selection);
    LevelSettingsPopup popup;
    QCOMPARE(popup.selectedLevels().size(), size_t(1));
    QCOMPARE(child<QLineEdit>(popup, "nameFld")->text(), QString("A"));
    QVERIFY(child<QLineEdit>(popup, "nameFld")->isEnabled());
  }

  void dpiEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QPointF>("imageDpi");
    QTest::addColumn<QPointF>("expected");
    QTest::addColumn<bool>("changes");
    QTest::newRow("square pixels 72x96") << "square" << QPointF(72, 96) << QPointF(72, 72) << true;
    QTest::newRow("square pixels 72x72") << "square" << QPointF(72, 72) << QPointF(72, 72) << false;
    QTest::newRow("width 2 inches") << "width" << QPointF(72, 72) << QPointF(960, 960) << true;
    QTest::newRow("camera dpi") << "camera" << QPointF(72, 72) << QPointF(120, 120) << true;
    QTest::newRow("custom policy") << "custom" << QPointF(72, 72) << QPointF(50, 50) << true;
  }
  void dpiEdits() {
    QFETCH(QString, edit);
    QFETCH(QPointF, imageDpi);
    QFETCH(QPointF, expected);
    QFETCH(bool, changes);
    TCamera *camera = scene()->getCurrentCamera();
    camera->setRes(TDimension(1920, 1080));
    camera->setSize(TDimensionD(16, 9));
    TXshSimpleLevel *a = makeLevel(KVX_XSHLEVEL, L"A", TPointD(imageDpi.x(), imageDpi.y()));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(imageDpi.x(), imageDpi.y()));
    selectLevels({a, b});
    LevelSettingsPopup popup;
    const QString before = dumpAll({a, b});
    const int undoCount  = TUndoManager::manager()->getHistoryCount();
    auto *square         = child<RkGui::CheckBox>(popup, "squarePixCB");
    if (edit == "square") {
      square->setChecked(false);
      square->setChecked(true);
    } else if (edit == "width")
      typeInto(child<QLineEdit>(popup, "widthFld"), "2");
    else if (edit == "camera")
      child<QPushButton>(popup, "useCameraDpiBtn")->click();
    else {
      auto *policy = child<QComboBox>(popup, "dpiTypeOm");
      emit policy->activated(policy->findData("Custom DPI"));
    }
    for (TXshSimpleLevel *sl : {a, b})
      QCOMPARE(sl->getDpi(), TPointD(expected.x(), expected.y()));
    if (!changes) {
      QCOMPARE(dumpAll({a, b}), before);
      return;
    }
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount + 1);
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    // Undo gives back the stored DPI, not the one the images lent.
    checkOneUndoStep({a, b}, before);
  }

  void wrongPathIsRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::newRow("smart raster to png") << int(KVX_XSHLEVEL) << "+extras/other.png";
    QTest::newRow("raster to wbn") << int(OVL_XSHLEVEL) << "+extras/other.wbn";
  }
  void wrongPathIsRefused() {
    QFETCH(int, type);
    QFETCH(QString, path);
    TXshSimpleLevel *sl =
        makeLevel(type, L"A", TPointD(72, 72), TPointD(50, 50), TDimension(8, 8),
                  type == KVX_XSHLEVEL ? "wbn" : "png");
    selectLevels({sl});
    LevelSettingsPopup popup;
    const QString before = dump(sl);
    const int undoCount  = TUndoManager::manager()->getHistoryCount();
    auto *field          = child<RkGui::FileField>(popup, "pathFld");
    field->setPath(path);
    emit field->pathChanged();
    QCOMPARE(lastAsked(), QString("Wrong path"));
    QCOMPARE(dump(sl), before);
    QCOMPARE(field->getPath(), sl->getPath().getQString());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount);
  }

  // A sound whose new file cannot be read keeps the file and sound it had,
  // and the message names the file and says why.
  void unreadableSoundPathIsRefused() {
    initSoundIo();
    const TFilePath wav(m_dir.filePath("voice.wav"));
    TSoundTrackWriter::save(wav, TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 4000));
    TXshLevel *level = scene()->loadLevel(wav);
    QVERIFY(level && level->getSoundLevel());
    TXshSoundLevel *sound = level->getSoundLevel();
    xsh()->setCell(0, 0, TXshCell(sound, TFrameId(0)));
    m_selection.selectCells(0, 0, 0, 0);
    app()->getCurrentSelection()->setSelection(&m_selection);
    const QString text = m_dir.filePath("notes.mp3");
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a sound\n");
    notes.close();

    LevelSettingsPopup popup;
    const TFilePath before = sound->getPath();
    const int undoCount    = TUndoManager::manager()->getHistoryCount();
    auto *field            = child<RkGui::FileField>(popup, "pathFld");
    field->setPath(text);
    emit field->pathChanged();
    QVERIFY2(lastAsked().contains(text) && lastAsked().contains("not a sound file"),
             qPrintable(lastAsked()));
    QCOMPARE(sound->getPath(), before);
    QVERIFY(sound->getSoundTrack());
    QCOMPARE(sound->getSoundTrack()->getSampleCount(), TINT32(4000));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount);
  }

  void pathUsedByAnotherLevelIsRefused() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72), TPointD(50, 50),
                                   TDimension(8, 8), "png");
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72), TPointD(50, 50),
                                   TDimension(8, 8), "png");
    selectLevels({a});
    LevelSettingsPopup popup;
    const QString before = dumpAll({a, b});
    auto *field          = child<RkGui::FileField>(popup, "pathFld");
    field->setPath(b->getPath().getQString());
    emit field->pathChanged();
    QVERIFY(lastAsked().startsWith("The file you entered is already used by another level."));
    QCOMPARE(dumpAll({a, b}), before);
  }

  void scannedBackToRasterUndoesWhole() {
    TXshSimpleLevel *sl = makeLevel(KVX_XSHLEVEL, L"A", TPointD(72, 72), TPointD(50, 50),
                                    TDimension(8, 8), "wbn");
    sl->setScannedPath(TFilePath("+extras/A..tif"));
    selectLevels({sl});
    LevelSettingsPopup popup;
    const QString before = dump(sl);
    auto *field          = child<RkGui::FileField>(popup, "pathFld");
    field->setPath(QString());
    emit field->pathChanged();
    QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
    QCOMPARE(sl->getPath(), TFilePath("+extras/A..tif"));
    QVERIFY(sl->getScannedPath().isEmpty());
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    // Undo makes it a smart raster level on its scans again, not a smart
    // raster level pointing at a tif with no scans.
    checkOneUndoStep({sl}, before);
  }

  void rename() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72));
    selectLevels({a});
    xsh()->setCell(0, 1, TXshCell(b, TFrameId(1)));
    LevelSettingsPopup popup;
    auto *name = child<QLineEdit>(popup, "nameFld");
    typeInto(name, "B");
    QVERIFY(lastAsked().contains("you entered for the level is already used"));
    QCOMPARE(a->getName(), std::wstring(L"A"));
    typeInto(name, "C");
    QCOMPARE(a->getName(), std::wstring(L"C"));
    TUndoManager *undo = TUndoManager::manager();
    QCOMPARE(undo->getUndoItem(undo->getHistoryCount())->getHistoryString(),
             QString("Edit Level Settings : C"));
    TUndoManager::manager()->undo();
    QCOMPARE(a->getName(), std::wstring(L"A"));
  }

  void premultiplyClearsWhiteAsTransparent() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72));
    a->getProperties()->setWhiteTransp(true);
    b->getProperties()->setDoPremultiply(true);
    selectLevels({a, b});
    LevelSettingsPopup popup;
    const QString before = dumpAll({a, b});
    auto *box            = child<RkGui::CheckBox>(popup, "doPremultiply");
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    box->click();
    for (TXshSimpleLevel *sl : {a, b}) {
      QVERIFY(sl->getProperties()->premultiply());
      QVERIFY(!sl->getProperties()->whiteTransp());
    }
    // The options are saved with the scene: closing must ask about them.
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    checkOneUndoStep({a, b}, before);
  }

  void antialiasing() {
    TXshSimpleLevel *sl = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    selectLevels({sl});
    LevelSettingsPopup popup;
    auto *box      = child<RkGui::CheckBox>(popup, "doAntialias");
    auto *softness = child<QLineEdit>(popup, "antialiasSoftness");
    QVERIFY(!softness->isEnabled());
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    QVERIFY(softness->isEnabled());
    typeInto(softness, "10");
    QCOMPARE(sl->getProperties()->options().m_antialias, 10);
    box->click();
    QCOMPARE(sl->getProperties()->options().m_antialias, 0);
  }

  void subsamplingPassesOverUnsavedLevels() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72));
    b->setDirtyFlag(true);
    selectLevels({a, b});
    LevelSettingsPopup popup;
    auto *field = child<QLineEdit>(popup, "subsamplingFld");
    QVERIFY(!field->isEnabled());
    const QString before = dumpAll({a, b});
    typeInto(field, "2");
    QCOMPARE(a->getProperties()->getSubsampling(), 2);
    QCOMPARE(b->getProperties()->getSubsampling(), 1);
    checkOneUndoStep({a, b}, before);
    b->setDirtyFlag(false);
  }

  void gammaOfLinearRaster() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72), TPointD(50, 50),
                                   TDimension(8, 8), "exr");
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72), TPointD(50, 50),
                                   TDimension(8, 8), "exr");
    b->getProperties()->options().m_colorSpaceGamma = 1.0;
    selectLevels({a, b});
    LevelSettingsPopup popup;
    auto *field = child<QLineEdit>(popup, "colorSpaceGammaFld");
    QVERIFY(field->isEnabled());
    QCOMPARE(field->text(), QString("[Various]"));
    const QString before = dumpAll({a, b});
    const int undoCount  = TUndoManager::manager()->getHistoryCount();
    typeInto(field, "2.2");
    QCOMPARE(b->getProperties()->options().m_colorSpaceGamma, 2.2);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), undoCount + 1);
    checkOneUndoStep({a, b}, before);
  }

  // A level of EXR files is a linear raster: it loads as 16-bit rasters read
  // with its gamma, and a new gamma reads its frames again.
  void exrLevelLoadsAsLinearRaster() {
    initImageIo();
    for (int f : {1, 2}) {
      TRaster32P raster(3, 2);
      raster->fill(TPixel32(128, 128, 128, 255));
      TImageWriterP writer(TFilePath(m_dir.filePath(QString("lin.%1.exr").arg(f, 4, 10, QChar('0')))));
      QVERIFY(writer);
      writer->save(TRasterImageP(new TRasterImage(raster)));
    }
    TXshLevel *xl = scene()->loadLevel(TFilePath(m_dir.filePath("lin..exr")));
    TXshSimpleLevel *sl = xl ? xl->getSimpleLevel() : nullptr;
    QVERIFY(sl);
    QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
    QCOMPARE(sl->getFrameCount(), 2);
    auto red = [sl] {
      TRasterImageP image = sl->getFrame(TFrameId(2), false);
      TRaster64P raster   = image ? TRaster64P(image->getRaster()) : TRaster64P();
      return raster ? int(raster->pixels(0)[0].r) : -1;
    };
    QVERIFY2(qAbs(red() - 128 * 257) < 2 * 257, qPrintable(QString::number(red())));

    selectLevels({sl});
    LevelSettingsPopup popup;
    auto *field = child<QLineEdit>(popup, "colorSpaceGammaFld");
    QVERIFY(field->isEnabled());
    QCOMPARE(field->text().toDouble(), 2.2);
    typeInto(field, "1");
    QCOMPARE(sl->getProperties()->options().m_colorSpaceGamma, 1.0);
    const int linear = int(std::lround(std::pow(128 / 255.0, 2.2) * 65535));
    QVERIFY2(qAbs(red() - linear) < 2 * 257, qPrintable(QString::number(red())));
    TUndoManager::manager()->undo();
    QVERIFY2(qAbs(red() - 128 * 257) < 2 * 257, qPrintable(QString::number(red())));
  }

  void followsTheSelectionWhileShown() {
    TXshSimpleLevel *a = makeLevel(OVL_XSHLEVEL, L"A", TPointD(72, 72));
    TXshSimpleLevel *b = makeLevel(OVL_XSHLEVEL, L"B", TPointD(72, 72));
    xsh()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    xsh()->setCell(0, 1, TXshCell(b, TFrameId(1)));
    m_selection.selectCells(0, 0, 0, 0);
    app()->getCurrentSelection()->setSelection(&m_selection);
    LevelSettingsPopup popup;
    popup.show();
    auto *name = child<QLineEdit>(popup, "nameFld");
    QCOMPARE(name->text(), QString("A"));
    m_selection.selectCells(0, 1, 0, 1);
    app()->getCurrentSelection()->notifySelectionChanged();
    QCOMPARE(name->text(), QString("B"));
    popup.hide();
    popup.hide();
    m_selection.selectCells(0, 0, 0, 0);
    app()->getCurrentSelection()->notifySelectionChanged();
    QCOMPARE(name->text(), QString("B"));
  }
};

QTEST_MAIN(LevelSettingsTest)
#include "tst_levelsettings.moc"
