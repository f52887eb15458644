// Palette edits reach the level's files: after each command that changes the
// level palette, the save guard lists the level and Save All writes the
// palette, which a reopened scene shows. The palette bar's Save Palette
// writes the palette file.

#include "scenesavefixture.h"

#include "iocommand.h"
#include "palettegizmo.h"
#include "pltgizmopopup.h"

#include "colorfield.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "palettecontroller.h"
#include "palettecmd.h"
#include "palettefile.h"
#include "paletteviewer.h"
#include "styleeditor.h"
#include "tpalettehandle.h"
#include "tselectionhandle.h"
#include "tstyleselection.h"
#include "txshlevelhandle.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>

Q_DECLARE_METATYPE(TPixel32)

namespace {

TPaletteHandle *levelHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

const TPixel32 kBlack(0, 0, 0), kGreen(0, 200, 0), kWhite(255, 255, 255);

}  // namespace

class PaletteSaveTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;
  QMainWindow *m_window = nullptr;
  TStyleSelection m_selection;
  TFilePath m_levelPath, m_scenePath;

  // A smart raster level with its palette (styles 1 black, 2 green,
  // 3 white), exposed in the saved scene shot.zmr, all clean; style 2 of its
  // palette is current.
  TXshSimpleLevel *savedScene() {
    f.newScene("scenes/shot.zmr");
    m_levelPath      = f.projectFolder() + "drawings/S.wbn";
    m_scenePath      = f.projectFolder() + "scenes/shot.zmr";
    TXshLevel *level = f.m_scene->createNewLevel(KVX_XSHLEVEL, L"S", TDimension(16, 16), 0,
                                                 m_levelPath);
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl) return nullptr;
    TPalette *palette = new TPalette();
    palette->setPaletteName(L"S");
    // A new palette has its black style 1 already.
    for (const TPixel32 &c : {kGreen, kWhite}) palette->getPage(0)->addStyle(c);
    if (palette->getStyle(1)->getMainColor() != kBlack) return nullptr;
    sl->setPalette(palette);
    palette->setDirtyFlag(true);
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    f.app()->getCurrentScene()->setDirtyFlag(true);
    if (!IoCmd::saveAll() || sl->getDirtyFlag() || palette->getDirtyFlag()) return nullptr;
    f.app()->getCurrentLevel()->setLevel(sl);
    levelHandle()->setPalette(palette, 2);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    return sl;
  }

  void selectOnFirstPage(std::initializer_list<int> indices) {
    m_selection.selectNone();
    m_selection.setPaletteHandle(levelHandle());
    for (int i : indices) m_selection.select(0, i, true);
    f.app()->getCurrentSelection()->setSelection(&m_selection);
  }

  static void clickGizmoButton(const QString &text) {
    PltGizmoPopup popup;
    for (QPushButton *b : popup.findChildren<QPushButton *>())
      if (b->text() == text) {
        b->click();
        return;
      }
    QFAIL(qPrintable("no button " + text));
  }

  // Style 2 of the level as a fresh load of the scene reads it.
  bool reopen(TPixel32 &color, bool &autopaint) {
    if (!IoCmd::loadScene(m_scenePath, false, false)) return false;
    TXshLevel *level = f.app()->getCurrentScene()->getScene()->getLevelSet()->getLevel(L"S");
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    const TColorStyle *style = sl && sl->getPalette() ? sl->getPalette()->getStyle(2) : nullptr;
    if (!style) return false;
    color     = style->getMainColor();
    autopaint = style->isAutopaint();
    return true;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_window = new QMainWindow();
    f.app()->setMainWindow(m_window);
    CommandCatalogue::defineContextCommands(m_window);
  }
  void cleanupTestCase() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    levelHandle()->setPalette(nullptr);
    f.app()->setMainWindow(nullptr);
    delete m_window;
    f.cleanupProgram();
  }

  void editIsSavedBySaveAll_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<TPixel32>("color");  // of style 2 in the file
    QTest::addColumn<bool>("autopaint");
    QTest::newRow("blend colors") << "blend" << TPixel32(128, 128, 128) << false;
    QTest::newRow("palette gizmo") << "gizmo" << TPixel32(0, 200, 0, 0) << false;
    QTest::newRow("gizmo undone after a save") << "gizmo undone" << kGreen << false;
    QTest::newRow("style editor") << "style editor" << TPixel32(10, 20, 30) << false;
    QTest::newRow("autofill") << "autofill" << kGreen << true;
    // Style 3 moves ahead of style 2 on its page.
    QTest::newRow("color model organized") << "organize" << kGreen << false;
  }
  void editIsSavedBySaveAll() {
    QFETCH(QString, edit);
    QFETCH(TPixel32, color);
    QFETCH(bool, autopaint);
    TXshSimpleLevel *sl = savedScene();
    QVERIFY(sl);
    TPalette *palette = sl->getPalette();

    if (edit == "blend") {
      selectOnFirstPage({1, 2, 3});
      QVERIFY(CommandManager::instance()->execute("MI_BlendColors"));
    } else if (edit == "gizmo") {
      clickGizmoButton("Zero Alpha");
    } else if (edit == "gizmo undone") {
      clickGizmoButton("Zero Alpha");
      QVERIFY(IoCmd::saveAll());
      QVERIFY(!palette->getDirtyFlag());
      QVERIFY(TUndoManager::manager()->undo());
    } else if (edit == "style editor") {
      f.app()->getPaletteController()->editLevelPalette();
      StyleEditor editor(f.app()->getPaletteController());
      auto *field = editor.findChild<RkGui::ColorField *>("StyleColorField");
      QVERIFY(field);
      emit field->colorChanged(TPixel32(10, 20, 30), true);
      emit field->colorChanged(TPixel32(10, 20, 30), false);
    } else if (edit == "autofill") {
      QVERIFY(levelHandle()->toggleAutopaint());
    } else if (edit == "organize") {
      PaletteCmd::organizePaletteStyle(levelHandle(), 3, TColorStyle::PickedPosition(TPoint(3, 4), 1));
    }
    f.app()->getCurrentSelection()->setSelection(nullptr);
    QVERIFY(palette->getDirtyFlag());

    // The guard names the level's file; cancelled, it leaves everything as
    // it is. (The scene's own question, when it comes first, is let go.)
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(3);  // the scene's "Discard Changes", or the files' "Cancel"
    RkGui::ScriptedAnswers::push(3);  // the files' "Cancel"
    QVERIFY(!IoCmd::saveSceneIfNeeded("Load Scene"));
    QVERIFY(!f.messages().isEmpty() && f.messages().size() <= 2);
    QCOMPARE(f.messages().last(), QString("Load Scene: The following file(s) have been "
                                          "modified.\n\n  %1\n\nWhat would you like to do? ")
                                      .arg(m_levelPath.getQString()));

    RkGui::ScriptedAnswers::clear();
    QVERIFY(IoCmd::saveAll());
    QVERIFY(!palette->getDirtyFlag());

    TPixel32 reopened;
    bool reopenedAutopaint = false;
    QVERIFY(reopen(reopened, reopenedAutopaint));
    QCOMPARE(reopened, color);
    QCOMPARE(reopenedAutopaint, autopaint);
    if (edit == "organize") {
      const TPalette *again = f.app()->getCurrentScene()->getScene()->getLevelSet()
                                  ->getLevel(L"S")->getSimpleLevel()->getPalette();
      QCOMPARE(again->getPage(0)->getStyleId(1), 3);
      QVERIFY(again->getStyle(3)->getPickedPosition().isSet());
    }
  }

  // The palette bar's Save Palette writes the level's palette file, asking
  // first, and leaves the palette clean.
  void saveActionWritesThePalette() {
    TXshSimpleLevel *sl = savedScene();
    QVERIFY(sl);
    TPalette *palette = sl->getPalette();
    clickGizmoButton("Zero Alpha");
    QVERIFY(palette->getDirtyFlag());

    PaletteViewer viewer(nullptr, PaletteViewer::LEVEL_PALETTE);
    viewer.setPaletteHandle(levelHandle());
    auto *save = viewer.findChild<QAction *>("SavePaletteAction");
    QVERIFY(save);
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(1);
    save->trigger();
    const TFilePath palettePath = m_levelPath.withType("qsd");
    QCOMPARE(f.messages(),
             QStringList{"Do you want to overwrite current palette to +drawings/S.qsd ?"});
    QVERIFY(!palette->getDirtyFlag());
    TPaletteP written = PaletteFile::load(palettePath);
    QVERIFY(written && written->getStyle(2));
    QCOMPARE(written->getStyle(2)->getMainColor(), TPixel32(0, 200, 0, 0));
  }
};

QTEST_MAIN(PaletteSaveTest)
#include "tst_palettesave.moc"
