// Convert to Vectors on a real scene: the selection's drawing levels become
// new vector levels in new columns with one undo step, the settings dialog
// writes straight into the scene's parameters and keeps its files, and a
// cancelled run keeps what it placed.

#include "cleanupprofile.h"
#include "../platform/scenemodel/letterpicture.h"
#include "../platform/scenemodel/renderscenefixture.h"

#include "vectorizerpopup.h"

#include "cellselection.h"
#include "columnselection.h"
#include "mainwindow.h"
#include "tapp.h"

#include "dialogs.h"
#include "intfield.h"
#include "measureddoublelineedit.h"
#include "progressdialog.h"
#include "separator.h"

#include "kravoscene.h"
#include "stage.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vectorizerparameters.h"

#include "overwritepopup.h"

#include "tenv.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "texception.h"
#include "tpalette.h"
#include "tstream.h"
#include "tundo.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

TXsheet *xsh() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
VectorizerParameters *params() { return scene()->getProperties()->getVectorizerParameters(); }

// A colour-mapped drawing: a filled disc of the radius at the centre, or a
// bar when radius is 0.
TKravoImageP drawing(double radius) {
  TRasterCM32P ras(120, 100);
  ras->clear();
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) {
      const bool ink = radius > 0 ? std::hypot(x + 0.5 - 60, y + 0.5 - 50) <= radius
                                  : (y >= 48 && y < 52 && x >= 20 && x < 100);
      if (ink) ras->pixels(y)[x] = TPixelCM32(1, 0, 0);
    }
  TKravoImageP image(ras, TRect(0, 0, 119, 99));
  image->setDpi(120, 120);
  return image;
}

// The area the closed strokes enclose: the curves', not their control
// polygons', which stand further out the longer the pieces.
double enclosedArea(const TVectorImageP &vi) {
  auto cross  = [](const TPointD &a, const TPointD &b) { return a.x * b.y - a.y * b.x; };
  double area = 0;
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const std::vector<TThickPoint> &p = vi->getStroke(s)->getControlPoints();
    for (size_t k = 0; k + 2 < p.size(); k += 2)
      area += (cross(p[k], p[k + 1]) + cross(p[k + 1], p[k + 2])) / 3 + cross(p[k], p[k + 2]) / 6;
  }
  return std::abs(area);
}

// Another kind of object a settings file may hold.
class StudioNote final : public TPersist {
  PERSIST_DECLARATION(StudioNote)
  std::string m_text;
  void saveData(TOStream &os) override { os << m_text; }
  void loadData(TIStream &is) override { is >> m_text; }
};
PERSIST_IDENTIFIER(StudioNote, "studioNote")

}  // namespace

class VectorizerPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window     = nullptr;
  VectorizerPopup *m_popup = nullptr;
  std::unique_ptr<TSelection> m_owned;

  // A Kravo raster level "name" with count frames in memory, exposed from
  // row 0 in col; its file would lie in the test's folder.
  TXshSimpleLevel *exposeDrawings(const QString &name, int col, int count, double radius = 0) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(name.toStdWString());
    sl->setType(KVX_XSHLEVEL);
    sl->setScene(scene());
    sl->setPath(TFilePath(m_dir.filePath("drawings/" + name + ".wbn")));
    TPaletteP palette(new TPalette);
    sl->setPalette(palette.getPointer());
    for (int f = 1; f <= count; ++f) sl->setFrame(TFrameId(f), drawing(radius));
    scene()->getLevelSet()->insertLevel(sl);
    for (int f = 1; f <= count; ++f)
      xsh()->setCell(f - 1, col, TXshCell(TXshLevelP(sl), TFrameId(f)));
    return sl;
  }

  void selectCells(int r0, int c0, int r1, int c1) {
    auto *selection = new TCellSelection(r0, c0, r1, c1);
    selection->makeCurrent();
    m_owned.reset(selection);
  }

  static TXshSimpleLevel *castLevel(const QString &name) {
    TXshLevel *level = scene()->getLevelSet()->getLevel(name.toStdWString());
    return level ? level->getSimpleLevel() : nullptr;
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    QVERIFY(QDir().mkpath(m_dir.filePath("drawings")));
    initImageIo();
    TApp::instance()->init();
    m_window = new MainWindow();
    m_popup  = new VectorizerPopup;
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
    TUndoManager::manager()->reset();
  }

  // Nothing that names levels: the message, and nothing changes.
  void invalidSelection_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("nothing selected") << "none";
    QTest::newRow("columns") << "columns";
    QTest::newRow("empty cells") << "cells";
  }
  void invalidSelection() {
    QFETCH(QString, kind);
    exposeDrawings("A", 0, 2);
    if (kind == "columns") {
      auto *selection = new TColumnSelection;
      selection->selectColumn(0);
      selection->makeCurrent();
      m_owned.reset(selection);
    } else if (kind == "cells")
      selectCells(5, 0, 6, 0);
    QVERIFY(!m_popup->apply());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The current selection is invalid."});
    QCOMPARE(xsh()->getColumnCount(), 1);
  }

  // Two levels side by side: one new column each after the selection, the
  // vector frames at the rows of their source frames, one undo step for
  // both; a vector level in the selection is refused by name.
  void cellSelection() {
    exposeDrawings("A", 0, 3);
    exposeDrawings("B", 1, 2);
    TXshLevel *p = scene()->createNewLevel(PLI_XSHLEVEL, L"P");
    xsh()->setCell(0, 2, TXshCell(TXshLevelP(p), TFrameId(1)));
    selectCells(0, 0, 2, 2);
    QVERIFY(m_popup->apply());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Cannot convert to vector the current selection.P"});
    QCOMPARE(xsh()->getColumnCount(), 5);
    for (const QString &name : {QString("A"), QString("B")}) {
      TXshSimpleLevel *vl = castLevel(name + "v");
      QVERIFY2(vl, qPrintable(name));
      QCOMPARE(vl->getType(), int(PLI_XSHLEVEL));
      QCOMPARE(vl->getPath().getUndottedType(), std::string("pli"));
      const int frames = name == "A" ? 3 : 2;
      QCOMPARE(vl->getFrameCount(), frames);
      int column = -1;
      for (int c = 3; c < 5; ++c)
        if (xsh()->getCell(0, c).getSimpleLevel() == vl) column = c;
      QVERIFY(column >= 0);
      for (int r = 0; r < 3; ++r) {
        const TXshCell cell = xsh()->getCell(r, column, false);
        if (r < frames) {
          QCOMPARE(cell.getSimpleLevel(), vl);
          QCOMPARE(cell.getFrameId(), TFrameId(r + 1));
          TVectorImageP vi = vl->getFrame(TFrameId(r + 1));
          QVERIFY(vi && vi->getStrokeCount() == 1);
          QCOMPARE(vi->getPalette(), vl->getPalette());
        } else
          QVERIFY(cell.isEmpty());
      }
    }
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(xsh()->getColumnCount(), 3);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(xsh()->getColumnCount(), 5);
  }

  // A vector file already where the new level would go: keep it (nothing
  // is converted, the file's level is placed), overwrite it, rename the new
  // level, or cancel (nothing is placed, no undo step).
  void existingFile_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("placed");
    QTest::addColumn<int>("strokes");
    QTest::newRow("keep") << int(OverwriteDialog::KEEP_OLD) << "Av" << 2;
    QTest::newRow("overwrite") << int(OverwriteDialog::OVERWRITE) << "Av" << 1;
    QTest::newRow("cancel") << 0 << "" << 0;
  }
  void existingFile() {
    QFETCH(int, answer);
    QFETCH(QString, placed);
    QFETCH(int, strokes);
    const TFilePath file(m_dir.filePath("drawings/Av.pli"));
    {
      TXshSimpleLevelP old(new TXshSimpleLevel(L"Av"));
      old->setType(PLI_XSHLEVEL);
      TPaletteP palette(new TPalette);
      old->setPalette(palette.getPointer());
      TVectorImageP vi(new TVectorImage);
      for (int k = 0; k < 2; ++k)
        vi->addStroke(new TStroke({TThickPoint(k, 0, 1), TThickPoint(k, 5, 1), TThickPoint(k, 10, 1)}));
      old->setFrame(TFrameId(1), vi);
      try {
        old->save(file);
      } catch (const TException &e) {
        QFAIL(qPrintable(QString::fromStdWString(e.getMessage())));
      }
    }
    exposeDrawings("A", 0, 1);
    selectCells(0, 0, 0, 0);
    RkGui::ScriptedAnswers::push(answer);
    QVERIFY(m_popup->apply());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().contains("already exists"));
    if (placed.isEmpty()) {
      QCOMPARE(xsh()->getColumnCount(), 1);
      QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
      QVERIFY(!castLevel("Av"));
    } else {
      QCOMPARE(xsh()->getColumnCount(), 2);
      TXshSimpleLevel *vl = castLevel(placed);
      QVERIFY(vl);
      QCOMPARE(xsh()->getCell(0, 1).getSimpleLevel(), vl);
      TVectorImageP vi = vl->getFrame(TFrameId(1));
      QVERIFY(vi);
      QCOMPARE(vi->getStrokeCount(), strokes);
      QCOMPARE(scene()->decodeFilePath(vl->getPath()), file);
    }
    QFile::remove(file.getQString());
  }

  // A level already named Av in the cast: the new one takes another name
  // and the old one is left alone.
  void takenName() {
    TXshLevel *taken = scene()->createNewLevel(PLI_XSHLEVEL, L"Av");
    QVERIFY(taken);
    exposeDrawings("A", 0, 1);
    selectCells(0, 0, 0, 0);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *vl = xsh()->getCell(0, 1).getSimpleLevel();
    QVERIFY(vl && vl != taken->getSimpleLevel());
    QVERIFY(vl->getName() != L"Av");
    QCOMPARE(vl->getType(), int(PLI_XSHLEVEL));
    QCOMPARE(taken->getSimpleLevel()->getFrameCount(), 0);
  }

  // A line across the top of a picture read from its file is traced into a
  // stroke at the top of the drawing: strokes and pictures have y up.
  void inkAtTheTopStaysAtTheTop_data() {
    QTest::addColumn<bool>("outline");
    QTest::newRow("centerline") << false;
    QTest::newRow("outline") << true;
  }
  void inkAtTheTopStaysAtTheTop() {
    QFETCH(bool, outline);
    QImage picture(80, 60, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 4; y < 8; ++y)  // the picture's rows go down from its top
      for (int x = 10; x < 70; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    const QString file = m_dir.filePath(QString("drawings/top%1.png").arg(outline));
    QVERIFY(picture.save(file));
    TXshLevel *level = scene()->loadLevel(TFilePath(file));
    QVERIFY(level && level->getSimpleLevel());
    xsh()->setCell(0, 0, TXshCell(level, level->getSimpleLevel()->getFirstFid()));
    *params()             = VectorizerParameters();
    params()->m_isOutline = outline;
    selectCells(0, 0, 0, 0);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *vl = xsh()->getCell(0, 1).getSimpleLevel();
    QVERIFY(vl);
    TVectorImageP vi = vl->getFrame(vl->getFirstFid());
    QVERIFY(vi && vi->getStrokeCount() > 0);
    // The line's rows lie 22..26 pixels above the picture's centre.
    const TAffine dpi =
        Stage::getDpiAffine(level->getSimpleLevel(), level->getSimpleLevel()->getFirstFid(), true);
    const TRectD box  = vi->getBBox();
    const double top = (dpi * TPointD(0, 26)).y, bottom = (dpi * TPointD(0, 22)).y;
    QVERIFY2(box.y0 > bottom - (top - bottom) && box.y1 < top + (top - bottom),
             qPrintable(QString("%1..%2, expected %3..%4").arg(box.y0).arg(box.y1).arg(bottom).arg(top)));
  }

  // A filled disc traced as outlines covers the disc within 2% of its area.
  void outlineDisc() {
    TXshSimpleLevel *sl = exposeDrawings("D", 0, 1, 40);
    *params()           = VectorizerParameters();
    params()->m_isOutline = true;
    selectCells(0, 0, 0, 0);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *vl = castLevel("Dv");
    QVERIFY(vl);
    TVectorImageP vi = vl->getFrame(TFrameId(1));
    QVERIFY(vi);
    const TAffine dpi  = Stage::getDpiAffine(sl, TFrameId(1), true);
    const double scale = std::abs(dpi.det());
    const double disc  = M_PI * 40 * 40 * scale;
    QVERIFY2(std::abs(enclosedArea(vi) - disc) < 0.02 * disc,
             qPrintable(QString::number(enclosedArea(vi) / disc)));
    // Centred on the drawing's middle.
    QVERIFY(norm(0.5 * (vi->getBBox().getP00() + vi->getBBox().getP11())) < 2 * std::sqrt(scale));
  }

  // A letter in a pencil line, traced as outlines, saved in its scene and
  // rendered by the renderer program one pixel for one: the picture covers
  // as many pixels as the ink darker than the threshold, within 2%.
  void outlinesRenderAsThinAsTheirInk_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<double>("width");
    for (const char *shape : {"A", "O", "S"})
      for (double width : {3.0, 7.0})
        QTest::addRow("%s %g px", shape, width) << QString(shape) << width;
  }
  void outlinesRenderAsThinAsTheirInk() {
    QFETCH(QString, shape);
    QFETCH(double, width);
    using namespace LetterPicture;
    const QImage picture = shapePicture(shape, width);
    int ink = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ink += qGray(picture.pixel(x, y)) < 128;
    const QString folder = m_dir.filePath(QString("render %1 %2").arg(shape).arg(width));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/letter.png";
    QVERIFY(picture.save(file));
    TXshLevel *level = scene()->loadLevel(TFilePath(file));
    QVERIFY(level && level->getSimpleLevel());
    TXshSimpleLevel *sl = level->getSimpleLevel();
    // One pixel of the drawing is one of the camera's.
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    RenderSceneFixture::setCameraRes(xsh(), W, H);
    xsh()->setCell(0, 0, TXshCell(level, sl->getFirstFid()));
    *params()                  = VectorizerParameters();
    params()->m_isOutline      = true;
    params()->m_oToneThreshold = 128;
    selectCells(0, 0, 0, 0);
    QVERIFY(m_popup->apply());
    TXshSimpleLevel *vl = xsh()->getCell(0, 1).getSimpleLevel();
    QVERIFY(vl && vl->getType() == PLI_XSHLEVEL);
    // Only the tracing is rendered.
    xsh()->setCell(0, 0, TXshCell());
    vl->save(scene()->decodeFilePath(vl->getPath()));
    TOutputProperties *out = scene()->getProperties()->getOutputProperties();
    out->setFileFormatProperties("png", Tiio::makeWriterProperties("png"));
    if (auto *bits = dynamic_cast<TEnumProperty *>(
            out->getFileFormatProperties("png")->getProperty("Bits Per Pixel")))
      bits->setValue(L"32(RGBM)");
    const QString sceneFile = folder + "/letter.zmr";
    scene()->save(TFilePath(sceneFile));

    QProcess renderer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder + "/home");
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "QUILBOROOT", "QUILBOPROJECTS"})
      env.remove(var);
    renderer.setProcessEnvironment(env);
    renderer.start(QUILBO_RENDER_PROGRAM, {"-o", folder + "/out/shot.png", "--", sceneFile});
    QVERIFY(renderer.waitForFinished(120000));
    QVERIFY2(renderer.exitCode() == 0, renderer.readAllStandardError().constData());
    const QImage rendered(folder + "/out/shot.0001.png");
    QCOMPARE(rendered.size(), QSize(W, H));
    int covered = 0, misplaced = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool on = qAlpha(rendered.pixel(x, y)) >= 128;
        covered += on;
        // Away from the ink's edge the picture is the ink, where it lies.
        bool uniform = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = std::max(0, std::min(W - 1, x + dx)), yy = std::max(0, std::min(H - 1, y + dy));
            uniform = uniform && (qGray(picture.pixel(xx, yy)) < 128) == (qGray(picture.pixel(x, y)) < 128);
          }
        if (uniform && on != (qGray(picture.pixel(x, y)) < 128)) ++misplaced;
      }
    QCOMPARE(misplaced, 0);
    QVERIFY2(std::abs(covered - ink) <= 0.02 * ink,
             qPrintable(QString("%1 pixels rendered for %2 of ink").arg(covered).arg(ink)));
  }

  // Cancel during the first level: the vector level is not in the cast while
  // the worker writes into it, the columns placed keep their undo step, and
  // no later level runs.
  void cancelKeepsWhatWasPlaced() {
    exposeDrawings("A", 0, 3);
    exposeDrawings("B", 1, 3);
    selectCells(0, 0, 2, 1);
    bool inCastDuringPass = true, canceled = false;
    QTimer::singleShot(0, this, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<RkGui::ProgressDialog *>(w))
          if (progress->objectName() == "vectorizerProgress" && progress->isVisible()) {
            inCastDuringPass = castLevel("Av") || castLevel("Bv");
            progress->cancel();
            canceled = true;
          }
    });
    QVERIFY(m_popup->apply());
    QVERIFY(canceled);
    QVERIFY(!inCastDuringPass);
    QCOMPARE(xsh()->getColumnCount(), 3);
    QVERIFY(bool(castLevel("Av")) != bool(castLevel("Bv")));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(xsh()->getColumnCount(), 2);
  }

  // A scene switched while a level converts ends the run: nothing lands in
  // the new scene and no undo step names columns that are gone.
  void sceneSwitchEndsRun() {
    exposeDrawings("A", 0, 2);
    exposeDrawings("B", 1, 2);
    selectCells(0, 0, 1, 1);
    bool switched = false;
    QTimer::singleShot(0, this, [&] {
      TApp::instance()->getCurrentScene()->setScene(new KravoScene());
      switched = true;
    });
    QVERIFY(m_popup->apply());
    QVERIFY(switched);
    QCOMPARE(xsh()->getColumnCount(), 0);
    QCOMPARE(scene()->getLevelSet()->getLevelCount(), 0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // Each mode writes only its own fields; the calibration fields are ratios.
  void editsReachTheScene() {
    *params()                    = VectorizerParameters();
    params()->m_oAccuracy        = 7;
    QMetaObject::invokeMethod(m_popup, "refreshPopup");
    auto *ratio = m_popup->findChild<RkGui::MeasuredDoubleLineEdit *>("cThicknessRatioFirst");
    ratio->setValue(0.5);
    emit ratio->valueChanged();
    QCOMPARE(params()->m_cThicknessRatioFirst, 50.0);
    auto *mode = m_popup->findChild<QComboBox *>("vectorizerMode");
    mode->setCurrentIndex(1);
    QVERIFY(params()->m_isOutline);
    QCOMPARE(m_popup->findChild<RkGui::IntField *>("oAccuracy")->getValue(), 7);
    auto *threshold = m_popup->findChild<RkGui::IntField *>("oToneThreshold");
    threshold->setValue(200);
    emit threshold->valueChanged(false);
    QCOMPARE(params()->m_oToneThreshold, 200);
    QCOMPARE(params()->m_cThicknessRatioFirst, 50.0);
    // A drag writes nothing until it ends.
    threshold->setValue(100);
    emit threshold->valueChanged(true);
    QCOMPARE(params()->m_oToneThreshold, 200);
  }

  // Hiding the only row of a group hides its separator; Reset brings the
  // rows and the mode back.
  void rowVisibility() {
    *params() = VectorizerParameters();
    m_popup->show();
    auto *separator = m_popup->findChild<RkGui::Separator *>("cNaaSourceSeparator");
    QVERIFY(separator->isVisible());
    auto *menu = m_popup->findChild<QMenu *>("vectorizerVisibilityMenu");
    emit menu->aboutToShow();
    QAction *naa = nullptr;
    for (QAction *a : menu->actions())
      if (a->text() == "Enhanced ink recognition") naa = a;
    QVERIFY(naa && naa->isChecked());
    naa->setChecked(false);
    QVERIFY(!separator->isVisible());
    QVERIFY(!m_popup->findChild<QWidget *>("cNaaSource")->isVisible());
    params()->m_isOutline = true;
    QMetaObject::invokeMethod(m_popup, "resetParameters");
    QVERIFY(!params()->m_isOutline);
    QCOMPARE(params()->m_visibilityBits, VectorizerParameters().m_visibilityBits);
    QVERIFY(separator->isVisible());
    m_popup->hide();
  }

  // Saving over a settings file keeps what else it holds; loading reads the
  // parameters back; a file that does not open says so and changes nothing.
  void settingsFiles() {
    const TFilePath file(m_dir.filePath("drawings/A.zmrsettings"));
    {
      TPersistSet set;
      auto *note   = new StudioNote;
      note->m_text = "keep me";
      set.insert(note);
      TOStream os(file);
      set.saveData(os);
      os.close();
    }
    *params()             = VectorizerParameters();
    params()->m_oAngle    = 33;
    params()->m_isOutline = true;
    QVERIFY(m_popup->saveParametersTo(file));
    QFile text(file.getQString());
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray saved = text.readAll();
    QVERIFY(saved.contains("keep me"));
    QVERIFY(saved.contains("vectorizerParameters"));

    *params() = VectorizerParameters();
    QVERIFY(m_popup->loadParametersFrom(file));
    QCOMPARE(params()->m_oAngle, 33);
    QVERIFY(params()->m_isOutline);

    QVERIFY(!m_popup->loadParametersFrom(TFilePath(m_dir.filePath("drawings/none.zmrsettings"))));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(params()->m_oAngle, 33);
  }
};

QTEST_MAIN(VectorizerPopupTest)
#include "tst_vectorizerpopup.moc"
