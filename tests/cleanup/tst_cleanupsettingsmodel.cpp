// The cleanup settings model on a real scene: which changes ask for what
// work, the ".cln" file beside each level attached as the current column
// moves, the question before leaving modified settings, and the save and
// load dialogs.

#include "cleanupprofile.h"
#include "scanfixture.h"

#include "cleanupsettingsmodel.h"
#include "tcleanupstyle.h"
#include "tpalette.h"

#include "room.h"
#include "tapp.h"

#include "dialogs.h"

#include "preferences.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "tenv.h"

#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tstream.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CleanupSettingsModel *model() { return CleanupSettingsModel::instance(); }
CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }

// Attaches for the length of a test.
struct Attached {
  int m_flags;
  Attached(int flags, bool doPreview = true) : m_flags(flags) { model()->attach(flags, doPreview); }
  ~Attached() { model()->detach(m_flags); }
};

QString readAll(const TFilePath &path) {
  QFile file(path.getQString());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const TFilePath &path, const QByteArray &text) {
  QFile file(path.getQString());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

// A sandbox project in a temporary folder and a main window with a room, so
// the file dialogs find their parent. The dialogs embed the bare browser of
// the io folder, which takes typed names.
class CleanupSettingsModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QMainWindow *m_window = nullptr;
  TFilePath m_folder;

  static QStringList askedTexts() { return RkGui::ScriptedAnswers::askedTexts(); }

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }
  TXsheet *xsh() const { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

  // A scan level at folder/name..png exposed in column col, frames 1 and 2.
  TXshSimpleLevel *exposeLevel(const QString &name, int col, int firstRow = 0) {
    KravoScene *scene   = TApp::instance()->getCurrentScene()->getScene();
    TXshSimpleLevel *sl = new TXshSimpleLevel(name.toStdWString());
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(at(name + "..png"));
    sl->setScene(scene);
    scene->getLevelSet()->insertLevel(sl);
    for (int f = 1; f <= 2; ++f) {
      sl->setFrame(TFrameId(f), ScanFixture::makeScan());
      xsh()->setCell(firstRow + f - 1, col, TXshCell(TXshLevelP(sl), TFrameId(f)));
    }
    return sl;
  }

  void setColumn(int col) {
    TApp::instance()->getCurrentColumn()->setColumnIndex(col);
    QCoreApplication::processEvents();
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    m_folder = TProjectManager::instance()->getCurrentProject()->getFolder(TProject::Drawings, true);
    QVERIFY(QDir().mkpath(m_folder.getQString()));
    TApp::instance()->init();
    m_window    = new QMainWindow();
    auto *stack = new QStackedWidget(m_window);
    stack->setObjectName("MainStackedWidget");
    stack->addWidget(new Room(stack));
    m_window->setCentralWidget(stack);
    TApp::instance()->setMainWindow(m_window);
  }
  void cleanupTestCase() {
    TApp::instance()->setMainWindow(nullptr);
    delete m_window;
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    // A fresh scene detaches any file and puts its own settings in use.
    KravoScene *scene = new KravoScene();
    TApp::instance()->getCurrentScene()->setScene(scene);
    model();
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    for (const QString &name : QDir(m_folder.getQString()).entryList(QDir::Files))
      QFile::remove(m_folder.getQString() + "/" + name);
  }

  // Listeners alone compute nothing; the first previewer does, a second one
  // adds nothing; the preview has the camera's size and the source stays.
  void attachingPreviewers() {
    exposeLevel("A", 0);
    ScanFixture::setUp(*current(), false);
    model()->commitChanges();
    QSignalSpy previews(model(), &CleanupSettingsModel::previewDataChanged);
    {
      Attached listener(CleanupSettingsModel::LISTENER, true);
      QCOMPARE(previews.count(), 0);
      Attached first(CleanupSettingsModel::PREVIEWER, true);
      QCOMPARE(previews.count(), 1);
      Attached second(CleanupSettingsModel::PREVIEWER, true);
      QCOMPARE(previews.count(), 1);
      TRasterImageP source, preview;
      TAffine aff;
      model()->getPreviewData(source, preview, aff);
      QVERIFY(source && preview);
      QCOMPARE(preview->getRaster()->getLx(), 500);
    }
    TRasterImageP source, preview;
    TAffine aff;
    model()->getPreviewData(source, preview, aff);
    QVERIFY(source && !preview);
    QVERIFY(aff.isIdentity());
  }

  // Each change is measured against the last commit: what it emits, whether
  // it recomputes the preview and whether the scene becomes dirty.
  void commitLevels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("modelChanged");  // -1 none, 0 false, 1 true
    QTest::addColumn<bool>("recomputed");
    QTest::newRow("sharpness") << "sharpness" << 0 << true;
    QTest::newRow("camera resolution") << "camera" << 0 << true;
    QTest::newRow("despeckling") << "despeckling" << 1 << false;
    QTest::newRow("output folder") << "path" << 0 << false;
    QTest::newRow("unprocessed format") << "lpNoneFormat" << -1 << false;
    QTest::newRow("peg side, no autocentre") << "pegSide" << -1 << false;
  }
  void commitLevels() {
    QFETCH(QString, field);
    QFETCH(int, modelChanged);
    QFETCH(bool, recomputed);
    exposeLevel("A", 0);
    Attached previewer(CleanupSettingsModel::PREVIEWER, true);
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    QSignalSpy changed(model(), &CleanupSettingsModel::modelChanged);
    QSignalSpy previews(model(), &CleanupSettingsModel::previewDataChanged);
    CleanupParameters *p = current();
    if (field == "sharpness") p->m_sharpness += 1;
    if (field == "camera") p->m_camera.setRes(TDimension(400, 300));
    if (field == "despeckling") p->m_despeckling += 1;
    if (field == "path") p->m_path = TFilePath("+drawings/clean");
    if (field == "lpNoneFormat") p->m_lpNoneFormat = "png";
    if (field == "pegSide") p->m_pegSide = CleanupParameters::PEGS_TOP;
    model()->commitChanges();
    QCOMPARE(changed.count(), modelChanged < 0 ? 0 : 1);
    if (modelChanged >= 0) QCOMPARE(changed.first().first().toBool(), modelChanged == 1);
    QCOMPARE(previews.count(), recomputed ? 1 : 0);
    QCOMPARE(TApp::instance()->getCurrentScene()->getDirtyFlag(), modelChanged >= 0);
    // A committed change is the new reference.
    changed.clear();
    model()->commitChanges();
    QCOMPARE(changed.count(), 0);
  }

  // Dragging lowers the mask: a full change only refreshes the interface
  // until the mask is raised again, which performs it once.
  void commitMaskDefersTheWork() {
    exposeLevel("A", 0);
    Attached previewer(CleanupSettingsModel::PREVIEWER, true);
    QSignalSpy changed(model(), &CleanupSettingsModel::modelChanged);
    QSignalSpy previews(model(), &CleanupSettingsModel::previewDataChanged);
    model()->setCommitMask(CleanupSettingsModel::INTERFACE);
    current()->m_sharpness = 10;
    model()->commitChanges();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(previews.count(), 0);
    model()->setCommitMask(CleanupSettingsModel::FULLPROCESS);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toBool(), false);
    QCOMPARE(previews.count(), 1);
  }

  // A saved file starts with the version element, 1 and 19, and reads back
  // whole; a file without it is read from its first tag, and what a file
  // lacks takes the defaults, not the values held before.
  void clnFileFormat() {
    CleanupParameters saved;
    saved.m_sharpness   = 33;
    saved.m_despeckling = 4;
    saved.m_rotate      = 90;
    saved.m_camera.setRes(TDimension(640, 480));
    saved.m_path = TFilePath("+drawings/out");
    const TFilePath path = at("S.cln");
    QVERIFY(CleanupSettingsModel::saveSettings(&saved, path));
    const QString text = readAll(path);
    const int version  = text.indexOf("<version>");
    QVERIFY(version > 0);
    QVERIFY(text.indexOf('<', text.indexOf("quilbostream")) == version);
    QVERIFY(text.contains("<version>1 19</version>"));

    CleanupParameters read;
    read.m_flipx = true;  // not in the file: back to the default
    QVERIFY(CleanupSettingsModel::loadSettings(&read, path));
    QCOMPARE(read.m_sharpness, 33.0);
    QCOMPARE(read.m_despeckling, 4);
    QCOMPARE(read.m_rotate, 90);
    QCOMPARE(read.m_camera.getRes(), TDimension(640, 480));
    QCOMPARE(read.m_path, TFilePath("+drawings/out"));
    QCOMPARE(read.m_flipx, false);

    writeText(at("old.cln"),
              "<quilbostream><despeckling>5</despeckling><sharpness>12</sharpness></quilbostream>");
    CleanupParameters old;
    old.m_rotate = 180;
    QVERIFY(CleanupSettingsModel::loadSettings(&old, at("old.cln")));
    QCOMPARE(old.m_despeckling, 5);
    QCOMPARE(old.m_sharpness, 12.0);
    QCOMPARE(old.m_rotate, 0);

    QVERIFY(!CleanupSettingsModel::loadSettings(&old, at("missing.cln")));
    QVERIFY(!CleanupSettingsModel::loadSettings(&old, TFilePath()));
  }

  // What a ".cln" file is saved with, it gives back: a camera and a cleanup
  // style at the largest the file holds are saved and read back; past them
  // the save says why and writes nothing.
  void clnFilesAtTheBoundsReopen_data() {
    QTest::addColumn<int>("cameraWidth");
    QTest::addColumn<int>("styleId");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a camera 100,000 pixels wide: the widest") << 100000 << 1 << "";
    QTest::newRow("a camera 100,001 pixels wide") << 100001 << 1 << "resolution, 100001 x 10";
    QTest::newRow("cleanup style 4,096: the last") << 640 << 4096 << "";
    QTest::newRow("cleanup style 4,097") << 640 << 4097 << "style 4097";
  }
  void clnFilesAtTheBoundsReopen() {
    QFETCH(int, cameraWidth);
    QFETCH(int, styleId);
    QFETCH(QString, refusal);
    CleanupParameters saved;
    saved.m_camera.setRes(TDimension(cameraWidth, 10));
    saved.m_cleanupPalette = CleanupParameters::createDefaultCleanupPalette();
    TPalette *palette      = saved.m_cleanupPalette.getPointer();
    while (palette->getStyleCount() <= styleId) palette->getPage(0)->addStyle(TPixel32::Black);
    palette->setStyle(styleId, new TColorCleanupStyle(TPixel32(10, 200, 30)));
    const TFilePath path = at("bounds.cln");
    QFile::remove(path.getQString());
    QString error;
    if (!refusal.isEmpty()) {
      QVERIFY(!CleanupSettingsModel::saveSettings(&saved, path, &error));
      QVERIFY2(error.contains(path.getQString()) && error.contains(refusal), qPrintable(error));
      QVERIFY(!QFile::exists(path.getQString()));
      return;
    }
    QVERIFY2(CleanupSettingsModel::saveSettings(&saved, path, &error), qPrintable(error));
    CleanupParameters read;
    QVERIFY(CleanupSettingsModel::loadSettings(&read, path));
    QCOMPARE(read.m_camera.getRes(), TDimension(cameraWidth, 10));
    QVERIFY(read.m_cleanupPalette && read.m_cleanupPalette->getStyleCount() > styleId);
    QCOMPARE(read.m_cleanupPalette->getStyle(styleId)->getMainColor(), TPixel32(10, 200, 30));
  }

  // A file that cannot be written is reported with the reason, stays dirty
  // and does not become the attached file.
  void failedWrite() {
    CleanupParameters params;
    params.m_dirtyFlag = true;
    QString error;
    QVERIFY(!CleanupSettingsModel::saveSettings(&params, at("no/such/folder/x.cln"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(params.m_dirtyFlag);

    QVERIFY(!model()->saveSettings(at("no/such/folder/x.cln")));
    QVERIFY(model()->clnPath().isEmpty());
    QCOMPARE(askedTexts().size(), 1);
    QVERIFY(askedTexts().first().startsWith("The cleanup settings file " +
                                            at("no/such/folder/x.cln").getQString() +
                                            " could not be saved: "));
  }

  // A damaged file changes nothing and says why, both to the reader and
  // through the model, where it must not escape the slot that loads it.
  void damagedClnFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("number expected") << QByteArray("<sharpness>sharp</sharpness>");
    QTest::newRow("truncated")
        << QByteArray("<quilbostream><version>1 19</version><transform>90 0");
    QTest::newRow("not a tagged file") << QByteArray("\x89PNG garbage <<<");
  }
  void damagedClnFile() {
    QFETCH(QByteArray, text);
    writeText(at("bad.cln"), text);
    CleanupParameters params;
    params.m_sharpness = 77;
    QString error;
    QVERIFY(!CleanupSettingsModel::loadSettings(&params, at("bad.cln"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(params.m_sharpness, 77.0);

    current()->m_sharpness = 66;
    model()->commitChanges();
    QVERIFY(!model()->loadSettings(at("bad.cln"), true));
    QCOMPARE(current()->m_sharpness, 66.0);
    QCOMPARE(askedTexts().size(), 1);
    QVERIFY(askedTexts().first().startsWith("The cleanup settings file"));
  }

  // Moving between columns attaches the file beside each level's source, and
  // falls back to the scene's settings where there is none or it is damaged.
  void followingTheColumn() {
    exposeLevel("A", 0);
    exposeLevel("B", 1);
    exposeLevel("C", 2, 1);  // its first cell is empty
    CleanupParameters fileA;
    fileA.m_sharpness = 11;
    QVERIFY(CleanupSettingsModel::saveSettings(&fileA, at("A.cln")));
    writeText(at("C.cln"), "<quilbostream><sharpness>oops</sharpness></quilbostream>");
    current()->m_sharpness = 55;
    model()->commitChanges();
    Attached listener(CleanupSettingsModel::LISTENER);
    QTRY_COMPARE(model()->clnPath(), at("A.cln"));
    QCOMPARE(current()->m_sharpness, 11.0);

    setColumn(1);
    QTRY_VERIFY(model()->clnPath().isEmpty());
    QCOMPARE(current()->m_sharpness, 55.0);

    setColumn(0);
    QTRY_COMPARE(model()->clnPath(), at("A.cln"));
    RkGui::ScriptedAnswers::clear();
    setColumn(2);
    QTRY_VERIFY(model()->clnPath().isEmpty());
    QCOMPARE(current()->m_sharpness, 55.0);
    QCOMPARE(askedTexts().size(), 1);
    QVERIFY(askedTexts().first().contains("C.cln"));
  }

  // Leaving modified settings of a file asks first: Save writes them,
  // Discard drops them, Cancel and closing the question stay on the level.
  void leavingModifiedSettings_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<double>("onDisk");
    QTest::newRow("Save") << 1 << true << 22.0;
    QTest::newRow("Discard") << 2 << true << 11.0;
    QTest::newRow("Cancel") << 3 << false << 11.0;
    QTest::newRow("closed") << 0 << false << 11.0;
  }
  void leavingModifiedSettings() {
    QFETCH(int, answer);
    QFETCH(bool, leaves);
    QFETCH(double, onDisk);
    exposeLevel("A", 0);
    exposeLevel("B", 1);
    CleanupParameters fileA;
    fileA.m_sharpness = 11;
    QVERIFY(CleanupSettingsModel::saveSettings(&fileA, at("A.cln")));
    Attached listener(CleanupSettingsModel::LISTENER);
    QTRY_COMPARE(model()->clnPath(), at("A.cln"));
    current()->m_sharpness = 22;
    model()->commitChanges();

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(answer);
    setColumn(1);
    QTRY_COMPARE(RkGui::ScriptedAnswers::pendingCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(askedTexts().size(), 1);
    QVERIFY(askedTexts().first().startsWith(
        "The cleanup settings for the current level have been modified..."));
    QCOMPARE(model()->clnPath().isEmpty(), leaves);
    QCOMPARE(TApp::instance()->getCurrentColumn()->getColumnIndex(), leaves ? 1 : 0);
    CleanupParameters read;
    QVERIFY(CleanupSettingsModel::loadSettings(&read, at("A.cln")));
    QCOMPARE(read.m_sharpness, onDisk);
  }

  // Paths: the output level and the settings file follow the scanned source.
  void pathRules() {
    TXshSimpleLevel *sl = exposeLevel("A", 0);
    CleanupParameters p;
    p.m_path = TFilePath(m_folder.getQString() + "/out");
    QCOMPARE(CleanupSettingsModel::getOutputPath(sl, &p), at("out/A.wbn"));
    p.m_lineProcessingMode = CleanupParameters::lpNone;
    p.m_lpNoneFormat       = "tif";
    QCOMPARE(CleanupSettingsModel::getOutputPath(sl, &p), at("out/A..tif"));
    // Without a Save In folder the output goes beside the scans, never into
    // the program's working folder.
    p.m_path = TFilePath();
    QCOMPARE(CleanupSettingsModel::getOutputPath(sl, &p), at("A..tif"));
    QCOMPARE(CleanupSettingsModel::getClnPath(sl), at("A.cln"));
    sl->setScannedPath(at("scans/S..tif"));
    QCOMPARE(CleanupSettingsModel::getClnPath(sl), at("scans/S.cln"));
    QCOMPARE(CleanupSettingsModel::getClnPath(nullptr), TFilePath());
  }

  // The save dialog gives a typed name the "cln" type and attaches the
  // file; an existing file is only replaced after the question. The load
  // dialog refuses a missing file and, with the scene's settings in use,
  // makes the loaded values the scene's.
  void saveAndLoadDialogs() {
    current()->m_sharpness = 44;
    model()->commitChanges();
    RkGui::ScriptedAnswers::pushText(at("mine").getQString());
    model()->promptSave();
    QCOMPARE(model()->clnPath(), at("mine.cln"));
    QVERIFY(readAll(at("mine.cln")).contains("<sharpness>44</sharpness>"));

    current()->m_sharpness = 45;
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(at("mine.cln").getQString());
    RkGui::ScriptedAnswers::push(2);  // Don't Overwrite
    model()->promptSave();
    QVERIFY(askedTexts().contains(
        "The cleanup settings file for the mine.cln level already exists.\n Do you want to "
        "overwrite it?"));
    QVERIFY(readAll(at("mine.cln")).contains("<sharpness>44</sharpness>"));

    model()->restoreGlobalSettings();
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(at("nothing.cln").getQString());
    model()->promptLoad();
    QVERIFY(askedTexts().contains(at("nothing.cln").getQString() + " does not exist."));

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(at("mine.cln").getQString());
    model()->promptLoad();
    QCOMPARE(current()->m_sharpness, 44.0);
    QCOMPARE(CleanupParameters::GlobalParameters.m_sharpness, 44.0);
    QVERIFY(model()->clnPath().isEmpty());
  }
};

QTEST_MAIN(CleanupSettingsModelTest)
#include "tst_cleanupsettingsmodel.moc"
