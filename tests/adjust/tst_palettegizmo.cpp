// The palette gizmo: the colour arithmetic of each operation, which styles an
// operation touches, its undo record, and the dialog's buttons and command.

#include "popupfixture.h"

#include "palettegizmo.h"
#include "pltgizmopopup.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "doublelineedit.h"
#include "paletteviewer.h"
#include "tselectionhandle.h"

#include "palettecontroller.h"
#include "tpalettehandle.h"

#include "tpalette.h"
#include "tundo.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace PaletteGizmo;

Q_DECLARE_METATYPE(TPixel32)

namespace {

// A style with two colours, as gradients and patterned styles have.
class TwoColorStyle final : public TColorStyle {
  TPixel32 m_colors[2];

public:
  TwoColorStyle(const TPixel32 &a, const TPixel32 &b) : m_colors{a, b} {}
  TColorStyle *clone() const override {
    auto *s = new TwoColorStyle(m_colors[0], m_colors[1]);
    s->assignAttributes(*this);
    return s;
  }
  bool hasMainColor() const override { return true; }
  TPixel32 getMainColor() const override { return m_colors[0]; }
  void setMainColor(const TPixel32 &c) override { m_colors[0] = c; }
  int getColorParamCount() const override { return 2; }
  TPixel32 getColorParamValue(int k) const override { return m_colors[k]; }
  void setColorParamValue(int k, const TPixel32 &c) override { m_colors[k] = c; }
};

TPixel32 fromHsv(int h, int s, int v, int m = 255) {
  int hsv[3] = {h, s, v};
  TPixel32 c;
  hsv2rgb(c, hsv, 100);
  c.m = UCHAR(m);
  return c;
}

int component(const TPixel32 &c, int index, int maxHsv) {
  int hsv[3];
  rgb2hsv(hsv, c, maxHsv);
  return hsv[index];
}

TPaletteHandle *levelHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

}  // namespace

class PaletteGizmoTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TPaletteP m_palette;
  TStyleSelection m_selection;

  TColorStyle *style(int id) const { return m_palette->getStyle(id); }
  // Selects the styles at these indices of page 0 and makes the selection current.
  void selectOnFirstPage(std::initializer_list<int> indices) {
    m_selection.selectNone();
    m_selection.setPaletteHandle(levelHandle());
    for (int i : indices) m_selection.select(0, i, true);
    TApp::instance()->getCurrentSelection()->setSelection(&m_selection);
  }

private slots:
  // The right-click commands as the main window defines them.
  void initTestCase() {
    m_fixture.setUp();
    CommandCatalogue::defineContextCommands(m_fixture.m_window);
  }
  void cleanupTestCase() {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    levelHandle()->setPalette(nullptr);
    m_fixture.tearDown();
  }

  // Styles 0 (none), 1 black, 2 red, 3 green, 4 two colours; palette "colors".
  void init() {
    m_palette = new TPalette();
    m_palette->setPaletteName(L"colors");
    TPalette::Page *page = m_palette->getPage(0);
    page->addStyle(TPixel32(200, 0, 0));
    page->addStyle(TPixel32(0, 200, 0));
    page->addStyle(new TwoColorStyle(TPixel32(100, 100, 100), TPixel32(10, 20, 30, 40)));
    levelHandle()->setPalette(m_palette.getPointer(), 2);
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
  }

  void arithmetic_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("delta");
    QTest::addColumn<TPixel32>("input");
    QTest::addColumn<int>("channel");  // 0..2 hue, saturation, value at 360/100; 3 alpha; 4 red
    QTest::addColumn<int>("expected");
    enum { HueShift, ValueShift, AlphaScale, AlphaShift, Fade, ValueScale };
    const TPixel32 hue10 = fromHsv(10, 100, 100), hue350 = fromHsv(350, 100, 100);
    QTest::newRow("hue -30 on 10") << int(HueShift) << -30 << hue10 << 0 << 340;
    QTest::newRow("hue +30 on 350") << int(HueShift) << 30 << hue350 << 0 << 20;
    QTest::newRow("value +10 on 95") << int(ValueShift) << 10 << fromHsv(0, 50, 95) << 2 << 100;
    QTest::newRow("value -10 on 5") << int(ValueShift) << -10 << fromHsv(0, 50, 5) << 2 << 0;
    QTest::newRow("alpha -50% of 200") << int(AlphaScale) << -50 << TPixel32(1, 2, 3, 200) << 3 << 100;
    QTest::newRow("alpha +50% of 200") << int(AlphaScale) << 50 << TPixel32(1, 2, 3, 200) << 3 << 255;
    QTest::newRow("full alpha") << int(AlphaShift) << 255 << TPixel32(1, 2, 3, 7) << 3 << 255;
    QTest::newRow("zero alpha") << int(AlphaShift) << -255 << TPixel32(1, 2, 3, 250) << 3 << 0;
    QTest::newRow("fade 50 of 100 to 201") << int(Fade) << 50 << TPixel32(100, 0, 0, 100) << 4 << 150;
    QTest::newRow("fade 100 takes the alpha") << int(Fade) << 100 << TPixel32(100, 0, 0, 100) << 3 << 201;
    QTest::newRow("fade 0 keeps") << int(Fade) << 0 << TPixel32(100, 0, 0, 100) << 4 << 100;
    // Scaled past the top, the value stops at full instead of wrapping round.
    QTest::newRow("value +100% of 80") << int(ValueScale) << 100 << fromHsv(0, 50, 80, 90) << 2 << 100;
  }
  void arithmetic() {
    QFETCH(int, operation);
    QFETCH(int, delta);
    QFETCH(TPixel32, input);
    QFETCH(int, channel);
    QFETCH(int, expected);
    TPixel32 out;
    switch (operation) {
    case 0: out = HueShifter{delta}.f(input); break;
    case 1: out = LuminanceShifter{delta}.f(input); break;
    case 2: out = TransparencyModifier{delta}.f(input); break;
    case 3: out = TransparencyShifter{delta}.f(input); break;
    case 4: out = FadeModifier{TPixel32(201, 201, 201, 201), delta}.f(input); break;
    default: out = LuminanceModifier{delta}.f(input); break;
    }
    if (channel < 3)
      QVERIFY(qAbs(component(out, channel, channel == 0 ? 360 : 100) - expected) <= 1);
    else
      QCOMPARE(int(channel == 3 ? out.m : out.r), expected);
    if (operation <= 1 || operation == 5) QCOMPARE(out.m, input.m);  // HSV changes keep alpha
    if (operation == 2 || operation == 3) QCOMPARE(out.r, input.r);
  }

  // Without a style selection the current style changes; with one, every
  // selected style except "no style"; only "no style" selected: nothing, and
  // no history entry.
  void stylesTouched() {
    PltGizmoPopup popup;
    popup.zeroMatte();
    QCOMPARE(int(style(2)->getMainColor().m), 0);
    QCOMPARE(int(style(3)->getMainColor().m), 255);

    selectOnFirstPage({0, 3, 4});
    popup.zeroMatte();
    QCOMPARE(int(style(3)->getMainColor().m), 0);
    QCOMPARE(int(style(4)->getColorParamValue(1).m), 0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 2);
    QCOMPARE(TUndoManager::manager()->getUndoItem(2)->getHistoryString(),
             QString("Palette Gizmo  colors  (#0, #3, #4)"));

    selectOnFirstPage({0});
    popup.fullMatte();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 2);
  }

  void lockedOrNoPalette() {
    PltGizmoPopup popup;
    m_palette->setIsLocked(true);
    popup.shiftH(30);
    levelHandle()->setPalette(nullptr);
    popup.shiftH(30);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({"Palette is locked.", "No Palette loaded."}));
    QCOMPARE(style(2)->getMainColor(), TPixel32(200, 0, 0));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // Undo puts back every colour of the style and the keyframe the operation
  // rewrote; redo gives the operation's result again.
  void undoRestoresColorsAndKeyframe() {
    m_palette->setFrame(3);
    m_palette->setKeyframe(4, 3);
    selectOnFirstPage({4});
    PltGizmoPopup popup;
    popup.onFade(100);  // towards opaque black
    QCOMPARE(style(4)->getColorParamValue(1), TPixel32(0, 0, 0, 255));
    QCOMPARE(m_palette->getKeyframeStyle(4, 3)->getColorParamValue(1), TPixel32(0, 0, 0, 255));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(style(4)->getColorParamValue(0), TPixel32(100, 100, 100));
    QCOMPARE(style(4)->getColorParamValue(1), TPixel32(10, 20, 30, 40));
    QCOMPARE(m_palette->getKeyframeStyle(4, 3)->getColorParamValue(1), TPixel32(10, 20, 30, 40));

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(style(4)->getColorParamValue(1), TPixel32(0, 0, 0, 255));
    QCOMPARE(m_palette->getKeyframeStyle(4, 3)->getColorParamValue(1), TPixel32(0, 0, 0, 255));
  }

  // A style linked to a studio palette is left alone; one renamed from it
  // ("-" name with an original name) changes and is marked edited, which
  // undo takes back.
  void linkedStyles() {
    style(2)->setGlobalName(L"studio_1");
    style(3)->setGlobalName(L"-studio_2");
    style(3)->setOriginalName(L"green");
    selectOnFirstPage({2, 3});
    PltGizmoPopup popup;
    popup.zeroMatte();
    QCOMPARE(int(style(2)->getMainColor().m), 255);
    QCOMPARE(int(style(3)->getMainColor().m), 0);
    QVERIFY(style(3)->getIsEditedFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!style(3)->getIsEditedFlag());
    QCOMPARE(int(style(3)->getMainColor().m), 255);

    selectOnFirstPage({2});
    popup.zeroMatte();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);  // the undone step only
  }

  // The buttons give the sign, the fields the magnitude (fraction dropped);
  // the hue field goes to 360, the others to 100 or 1000.
  void dialogControls() {
    PltGizmoPopup popup;
    auto *valueScale = popup.findChild<QWidget *>("ValueScale");
    auto *field      = valueScale->findChild<RkGui::DoubleLineEdit *>("GizmoAmount");
    field->setText("50.7");
    valueScale->findChildren<QPushButton *>()[1]->click();  // "-"
    QVERIFY(qAbs(component(style(2)->getMainColor(), 2, 100) - 39) <= 1);  // 200/255 halved

    double lo, hi;
    popup.findChild<QWidget *>("HueShift")->findChild<RkGui::DoubleLineEdit *>()->getRange(lo, hi);
    QCOMPARE(hi, 360.0);
    popup.findChild<QWidget *>("ValueShift")->findChild<RkGui::DoubleLineEdit *>()->getRange(lo, hi);
    QCOMPARE(hi, 100.0);
    field->getRange(lo, hi);
    QCOMPARE(hi, 1000.0);
  }

  // Blend: the styles between
  // the first and the last selected take the even steps between their main
  // colours (the ends' common colours only), in one undo record that undo
  // takes back; fewer than three styles or only linked ones between: nothing.
  void blend_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("linkStyle2");
    QTest::addColumn<TPixel32>("style2");
    QTest::addColumn<TPixel32>("style3");
    const TPixel32 red(200, 0, 0), green(0, 200, 0);
    QTest::newRow("black to grey") << QList<int>{1, 2, 3, 4} << false << TPixel32(33, 33, 33)
                                   << TPixel32(67, 67, 67);
    QTest::newRow("two styles") << QList<int>{1, 4} << false << red << green;
    QTest::newRow("linked style kept") << QList<int>{1, 2, 3, 4} << true << red
                                       << TPixel32(67, 67, 67);
    QTest::newRow("only a linked style between") << QList<int>{1, 2, 4} << true << red << green;
  }
  void blend() {
    QFETCH(QList<int>, selected);
    QFETCH(bool, linkStyle2);
    QFETCH(TPixel32, style2);
    QFETCH(TPixel32, style3);
    if (linkStyle2) style(2)->setGlobalName(L"studio_1");
    m_selection.selectNone();
    m_selection.setPaletteHandle(levelHandle());
    for (int i : selected) m_selection.select(0, i, true);
    TApp::instance()->getCurrentSelection()->setSelection(&m_selection);
    QVERIFY(CommandManager::instance()->execute("MI_BlendColors"));
    // Too few styles is said, not passed over.
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             selected.size() < 3
                 ? QStringList({"Select at least three styles of the level palette to blend."})
                 : QStringList());
    QCOMPARE(style(2)->getMainColor(), style2);
    QCOMPARE(style(3)->getMainColor(), style3);
    QCOMPARE(style(4)->getColorParamValue(1), TPixel32(10, 20, 30, 40));
    const bool changed = style3 != TPixel32(0, 200, 0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), changed ? 1 : 0);
    if (!changed) return;
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(style(2)->getMainColor(), TPixel32(200, 0, 0));
    QCOMPARE(style(3)->getMainColor(), TPixel32(0, 200, 0));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(style(3)->getMainColor(), style3);

    // The dialog's button does the same from the colours as they were.
    QVERIFY(TUndoManager::manager()->undo());
    PltGizmoPopup popup;
    QPushButton *button = nullptr;
    for (QPushButton *b : popup.findChildren<QPushButton *>())
      if (b->text() == "Blend") button = b;
    QVERIFY(button);
    button->click();
    QCOMPARE(style(2)->getMainColor(), style2);
    QCOMPARE(style(3)->getMainColor(), style3);
  }

  // Styles picked with the mouse in the level palette's viewer (a click, a
  // Shift-click, a Ctrl-click that takes one back) and blended from its
  // context menu, which offers the gizmo too; undo gives every colour back.
  void blendStylesPickedInTheViewer() {
    PaletteViewer viewer(nullptr, PaletteViewer::LEVEL_PALETTE);
    viewer.setPaletteHandle(levelHandle());
    viewer.setViewMode(PaletteViewer::List);
    viewer.resize(300, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QListWidget *list = viewer.findChild<QListWidget *>("PaletteStyleList");
    auto centre       = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));

    std::vector<std::vector<TPixel32>> before;
    for (int id = 0; id < m_palette->getStyleCount(); ++id) {
      before.emplace_back();
      for (int k = 0; k < style(id)->getColorParamCount(); ++k)
        before.back().push_back(style(id)->getColorParamValue(k));
    }

    // Retried until the menu is up; the timer goes with the test's scope.
    QStringList offered;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&offered]() {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu || !offered.isEmpty()) return;
      QAction *blend = nullptr;
      for (QAction *action : menu->actions()) {
        offered << CommandManager::instance()->getIdFromAction(action);
        if (offered.back() == "MI_BlendColors") blend = action;
      }
      menu->close();
      if (blend) blend->trigger();
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre(2),
                            list->viewport()->mapToGlobal(centre(2)));
    QApplication::sendEvent(list->viewport(), &event);
    QCOMPARE(offered, QStringList({"MI_BlendColors", "MI_OpenPltGizmo"}));

    // Black to the grey of style 4 in two steps: style 2 halfway, style 3
    // (not picked) as it was.
    QCOMPARE(style(2)->getMainColor(), TPixel32(50, 50, 50));
    QCOMPARE(style(3)->getMainColor(), TPixel32(0, 200, 0));
    QCOMPARE(style(4)->getColorParamValue(1), TPixel32(10, 20, 30, 40));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Palette Gizmo  colors  (#1, #2, #4)"));

    QVERIFY(TUndoManager::manager()->undo());
    for (int id = 0; id < m_palette->getStyleCount(); ++id)
      for (int k = 0; k < style(id)->getColorParamCount(); ++k)
        QCOMPARE(style(id)->getColorParamValue(k), before[size_t(id)][size_t(k)]);
  }

  // A style selection of another palette (a studio palette's) is not the
  // level palette's: the gizmo changes the current style instead.
  void aSelectionOfAnotherPaletteIsNotUsed() {
    TPaletteP other = new TPalette();
    other->getPage(0)->addStyle(TPixel32(1, 2, 3));
    TPaletteHandle otherHandle;
    otherHandle.setPalette(other.getPointer(), 1);
    m_selection.selectNone();
    m_selection.setPaletteHandle(&otherHandle);
    m_selection.select(0, 1, true);
    TApp::instance()->getCurrentSelection()->setSelection(&m_selection);
    PltGizmoPopup popup;
    popup.zeroMatte();
    QCOMPARE(int(style(1)->getMainColor().m), 255);
    QCOMPARE(int(style(2)->getMainColor().m), 0);  // the current style
    QCOMPARE(int(other->getStyle(1)->getMainColor().m), 255);
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  }

  // Return in the hue field changes no colour: only the buttons apply.
  void returnInAFieldAppliesNothing() {
    PltGizmoPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const TPixel32 before = style(2)->getMainColor();
    auto *hue = popup.findChild<QWidget *>("HueShift")->findChild<RkGui::DoubleLineEdit *>();
    hue->selectAll();
    QTest::keyClicks(hue, "20");
    QTest::keyClick(hue, Qt::Key_Return);
    QCOMPARE(style(2)->getMainColor(), before);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(popup.isVisible());
  }

  void commandTogglesOneDialog() {
    CommandManager *commands = CommandManager::instance();
    QVERIFY(commands->execute("MI_OpenPltGizmo"));
    auto dialogs = m_fixture.m_window->findChildren<PltGizmoPopup *>();
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs[0]->isVisible());
    QVERIFY(commands->execute("MI_OpenPltGizmo"));
    QVERIFY(!dialogs[0]->isVisible());
    QVERIFY(commands->execute("MI_OpenPltGizmo"));
    QVERIFY(dialogs[0]->isVisible());
    QCOMPARE(m_fixture.m_window->findChildren<PltGizmoPopup *>().size(), 1);
    dialogs[0]->hide();
  }
};

QTEST_MAIN(PaletteGizmoTest)
#include "tst_palettegizmo.moc"
