// The palette gizmo's colour arithmetic and its one undoable step over the
// current level's palette: which styles take part, locked and linked
// palettes, keyframes and every colour of a style given back by undo.

#include "palettegizmo.h"

#include "dialogs.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tapp.h"
#include "tcleanupstyle.h"
#include "tenv.h"
#include "tpalettehandle.h"
#include "tselectionhandle.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace PaletteGizmo;

Q_DECLARE_METATYPE(TPixel32)

namespace {

int hueOf(const TPixel32 &c) {
  int hsv[3];
  rgb2hsv(hsv, c, 360);
  return hsv[0];
}
int valueOf(const TPixel32 &c) {
  int hsv[3];
  rgb2hsv(hsv, c, 100);
  return hsv[2];
}

TPaletteHandle *levelPalette() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

}  // namespace

class PaletteGizmoTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  TPaletteP m_palette;  // styles 0 and 1 (page 0), 2 and 3 red and green, 4 a two-colour style
  TStyleSelection m_selection;

  TPixel32 color(int id) const { return m_palette->getStyle(id)->getMainColor(); }
  static int history() { return TUndoManager::manager()->getHistoryCount(); }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanupTestCase() {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    levelPalette()->setPalette(nullptr);
    TApp::instance()->getPaletteController()->getCurrentPalette()->setPalette(nullptr);
    TEnv::setProfileDir(QString());
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    m_palette = new TPalette();
    m_palette->setPaletteName(L"colors");
    TPalette::Page *page = m_palette->getPage(0);
    page->addStyle(TPixel32(200, 40, 40, 200));
    page->addStyle(TPixel32(40, 200, 40, 255));
    page->addStyle(new TColorCleanupStyle(TPixel32(10, 20, 30)));
    levelPalette()->setPalette(m_palette.getPointer(), 2);
    TApp::instance()->getPaletteController()->getCurrentPalette()->setPalette(
        m_palette.getPointer(), 2);
    m_selection.selectNone();
    m_selection.setPaletteHandle(levelPalette());
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  }

  void arithmetic_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<TPixel32>("in");
    QTest::addColumn<TPixel32>("out");
    const TPixel32 half(100, 100, 100, 200);
    QTest::newRow("alpha scale -50") << "alpha-50" << half << TPixel32(100, 100, 100, 100);
    QTest::newRow("alpha scale +50") << "alpha+50" << half << TPixel32(100, 100, 100, 255);
    QTest::newRow("full alpha") << "full" << half << TPixel32(100, 100, 100, 255);
    QTest::newRow("zero alpha") << "zero" << half << TPixel32(100, 100, 100, 0);
    QTest::newRow("fade 50 to 201") << "fade50" << TPixel32(100, 100, 100, 100)
                                    << TPixel32(150, 150, 150, 150);
    QTest::newRow("fade 0") << "fade0" << half << half;
    QTest::newRow("fade 100") << "fade100" << half << TPixel32(201, 201, 201, 201);
    QTest::newRow("value scale keeps alpha") << "value+20" << TPixel32(100, 50, 50, 77)
                                             << TPixel32(120, 60, 60, 77);
  }
  void arithmetic() {
    QFETCH(QString, operation);
    QFETCH(TPixel32, in);
    QFETCH(TPixel32, out);
    const TPixel32 target(201, 201, 201, 201);
    TPixel32 got;
    if (operation == "alpha-50") got = TransparencyModifier{-50}.f(in);
    if (operation == "alpha+50") got = TransparencyModifier{50}.f(in);
    if (operation == "full") got = TransparencyShifter{255}.f(in);
    if (operation == "zero") got = TransparencyShifter{-255}.f(in);
    if (operation == "fade50") got = FadeModifier{target, 50}.f(in);
    if (operation == "fade0") got = FadeModifier{target, 0}.f(in);
    if (operation == "fade100") got = FadeModifier{target, 100}.f(in);
    if (operation == "value+20") got = LuminanceModifier{20}.f(in);
    QCOMPARE(got, out);
  }

  void hueAndValueShifts() {
    QCOMPARE(hueOf(HueShifter{-30}.f(TPixel32(255, 42, 0))), 340);  // hue 10
    QCOMPARE(hueOf(HueShifter{30}.f(TPixel32(255, 0, 42))), 20);    // hue 350
    QCOMPARE(valueOf(LuminanceShifter{10}.f(TPixel32(242, 0, 0))), 100);  // value 95
    QCOMPARE(valueOf(LuminanceShifter{-10}.f(TPixel32(13, 0, 0))), 0);    // value 5
    QCOMPARE(HueShifter{30}.f(TPixel32(255, 0, 42, 99)).m, UCHAR(99));
  }

  // The selected styles change; the first style of the first page never.
  void selectedStylesChangeInOneStep() {
    m_selection.select(0, 0, true);
    m_selection.select(0, 3, true);
    TApp::instance()->getCurrentSelection()->setSelection(&m_selection);
    const TPixel32 first = color(0), untouched = color(2);
    modifyColor(TransparencyShifter{-255});
    QCOMPARE(color(0), first);
    QCOMPARE(color(2), untouched);
    QCOMPARE(color(3).m, UCHAR(0));
    QCOMPARE(history(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Palette Gizmo  colors  (#0, #3)"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(color(3), TPixel32(40, 200, 40, 255));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(color(3).m, UCHAR(0));
  }

  // Without a selected style, the current one; nothing at all changed
  // makes no step.
  void currentStyleOrNothing() {
    modifyColor(TransparencyShifter{-255});
    QCOMPARE(color(2).m, UCHAR(0));
    QCOMPARE(color(3).m, UCHAR(255));
    m_selection.select(0, 0, true);
    TApp::instance()->getCurrentSelection()->setSelection(&m_selection);
    modifyColor(TransparencyShifter{255});
    QCOMPARE(history(), 1);
    m_palette->getStyle(2)->setGlobalName(L"studio");
    levelPalette()->setPalette(m_palette.getPointer(), 2);
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    modifyColor(TransparencyShifter{255});
    QCOMPARE(history(), 1);
    QCOMPARE(color(2).m, UCHAR(0));
  }

  void lockedOrMissingPalette() {
    m_palette->setIsLocked(true);
    modifyColor(TransparencyShifter{-255});
    levelPalette()->setPalette(nullptr);
    modifyColor(TransparencyShifter{-255});
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             (QStringList{"Palette is locked.", "No Palette loaded."}));
    QCOMPARE(color(2).m, UCHAR(200));
    QCOMPARE(history(), 0);
  }

  // Undo gives back every colour of a style and the keyframe at the
  // palette's frame, and the edited flag of a copied studio style.
  void undoRestoresEverything() {
    m_palette->setFrame(4);
    m_palette->setKeyframe(4, 4);
    m_palette->getStyle(4)->setGlobalName(L"-copy");
    m_palette->getStyle(4)->setOriginalName(L"ink");
    TColorStyle *style  = m_palette->getStyle(4);
    style->setColorParamValue(1, TPixel32(90, 80, 70));
    m_palette->setKeyframe(4, 4);
    const TPixel32 main = style->getColorParamValue(0), second = style->getColorParamValue(1);
    levelPalette()->setPalette(m_palette.getPointer(), 4);
    modifyColor(FadeModifier{TPixel32::White, 100});
    QCOMPARE(style->getColorParamValue(1), TPixel32::White);
    QCOMPARE(m_palette->getKeyframeStyle(4, 4)->getColorParamValue(1), TPixel32::White);
    QVERIFY(style->getIsEditedFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(style->getColorParamValue(0), main);
    QCOMPARE(style->getColorParamValue(1), second);
    QCOMPARE(m_palette->getKeyframeStyle(4, 4)->getColorParamValue(0), main);
    QCOMPARE(m_palette->getKeyframeStyle(4, 4)->getColorParamValue(1), second);
    QVERIFY(!style->getIsEditedFlag());
  }
};

QTEST_MAIN(PaletteGizmoTest)
#include "tst_palettegizmo.moc"
