// Style shortcuts in panels: digits choose styles, Tab steps through the
// shortcut scopes, and children give up Tab focus while that is on.

#include "styleshortcutswitchablepanel.h"

#include "palettecontroller.h"
#include "preferences.h"
#include "tapp.h"
#include "toolhandle.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "ttool.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

class StubTool final : public TTool {
public:
  explicit StubTool(const std::string &name) : TTool(name) {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  // A typing text tool wants every key.
  bool isEventAcceptable(QEvent *) override { return m_typing; }
  bool m_typing = false;
};

class StyleSelection final : public TSelection {
public:
  bool isEmpty() const override { return m_empty; }
  void selectNone() override {
    m_empty = true;
    ++m_cleared;
  }
  bool m_empty  = false;
  int m_cleared = 0;
};

bool isStyleSelection(TSelection *selection) {
  return dynamic_cast<StyleSelection *>(selection) != nullptr;
}

TApp *app() { return TApp::instance(); }
TPaletteHandle *paletteHandle() {
  return app()->getPaletteController()->getCurrentLevelPalette();
}

void setNumpadPreference(bool on) {
  Preferences::instance()->setValue(useNumpadForSwitchingStyles, on, false);
  app()->getCurrentScene()->notifyPreferenceChanged("NumpadForSwitchingStyles");
}

bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  StyleShortcutSwitchablePanel::onKeyPress(&event);
  return event.isAccepted();
}

}  // namespace

class StyleShortcutTest : public QObject {
  Q_OBJECT

  StubTool m_brush{"T_Brush"};
  StubTool m_type{"T_Type"};
  TPaletteP m_palette;

private slots:
  void initTestCase() {
    ToolHandle::registerTool(&m_brush);
    ToolHandle::registerTool(&m_type);
    StyleShortcutSwitchablePanel::setStyleSelectionCheck(isStyleSelection);
  }

  void init() {
    // Page 0 holds styles 0..5, page 1 styles 6..8.
    m_palette = new TPalette;
    TPalette::Page *first = m_palette->getPage(0);
    while (first->getStyleCount() < 6) first->addStyle(TPixel32::Red);
    TPalette::Page *second = m_palette->addPage(L"more");
    for (int i = 0; i < 3; ++i) second->addStyle(TPixel32::Blue);
    paletteHandle()->setPalette(m_palette.getPointer(), 1);
    app()->getCurrentTool()->setTool("T_Brush");
    QVERIFY(app()->getCurrentTool()->getTool());
    m_type.m_typing = false;
    setNumpadPreference(true);
  }

  void cleanup() {
    paletteHandle()->setPalette(nullptr);
    m_palette = TPaletteP();
  }

  void digitsChooseTheStyleOfTheCurrentScope_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("style");
    QTest::newRow("3") << int(Qt::Key_3) << int(Qt::NoModifier) << true << 2;
    QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::KeypadModifier) << true << 2;
    QTest::newRow("1") << int(Qt::Key_1) << int(Qt::NoModifier) << true << 0;
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << int(Qt::ControlModifier) << false << 1;
    QTest::newRow("8 without style") << int(Qt::Key_8) << int(Qt::NoModifier) << true << 1;
    QTest::newRow("0 without style") << int(Qt::Key_0) << int(Qt::NoModifier) << true << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 1;
  }
  void digitsChooseTheStyleOfTheCurrentScope() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, accepted);
    QFETCH(int, style);
    QCOMPARE(press(key, Qt::KeyboardModifiers(modifiers)), accepted);
    QCOMPARE(paletteHandle()->getStyleIndex(), style);
  }

  void styleShortcutClearsAStyleSelection() {
    StyleSelection selection;
    app()->getCurrentSelection()->setSelection(&selection);
    QVERIFY(press(Qt::Key_8));  // no style: nothing cleared
    QCOMPARE(selection.m_cleared, 0);
    QVERIFY(press(Qt::Key_4));
    QCOMPARE(paletteHandle()->getStyleIndex(), 3);
    QVERIFY(selection.m_cleared >= 1);
    app()->getCurrentSelection()->setSelection(nullptr);
  }

  void tabStepsThroughTheScopes() {
    QSignalSpy changed(paletteHandle(), &TPaletteHandle::paletteChanged);
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 0);
    QVERIFY(press(Qt::Key_Tab));
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(press(Qt::Key_2));
    QCOMPARE(paletteHandle()->getStyleIndex(), 7);
    QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 0);
    QVERIFY(press(Qt::Key_Backtab, Qt::ShiftModifier));  // wraps round
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 1);
    QVERIFY(!press(Qt::Key_Tab, Qt::ControlModifier));
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 1);
    QCOMPARE(changed.count(), 3);
    press(Qt::Key_Tab);
  }

  void nothingIsHandled_data() {
    QTest::addColumn<QString>("reason");
    QTest::newRow("preference off") << "off";
    QTest::newRow("type tool typing") << "typing";
    QTest::newRow("no tool") << "notool";
  }
  void nothingIsHandled() {
    QFETCH(QString, reason);
    if (reason == "off") setNumpadPreference(false);
    if (reason == "typing") {
      app()->getCurrentTool()->setTool("T_Type");
      m_type.m_typing = true;
    }
    if (reason == "notool") app()->getCurrentTool()->setTool("T_NoSuchTool");
    QVERIFY(!press(Qt::Key_3));
    QVERIFY(!press(Qt::Key_Tab));
    QCOMPARE(paletteHandle()->getStyleIndex(), 1);
    QCOMPARE(StyleShortcuts::currentScope(m_palette.getPointer()), 0);
  }

  void typeToolThatIsNotTypingLeavesTheShortcuts() {
    app()->getCurrentTool()->setTool("T_Type");
    QVERIFY(press(Qt::Key_3));
    QCOMPARE(paletteHandle()->getStyleIndex(), 2);
  }

  void keysReachingThePanelGoThroughTheRoutine() {
    StyleShortcutSwitchablePanel panel;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier);
    QApplication::sendEvent(&panel, &event);
    QCOMPARE(paletteHandle()->getStyleIndex(), 2);
  }

  void childrenGiveUpTabFocusWhileThePreferenceIsOn() {
    setNumpadPreference(false);
    StyleShortcutSwitchablePanel panel;
    QWidget *content     = new QWidget;
    QLineEdit *lineEdit  = new QLineEdit(content);
    QPushButton *button  = new QPushButton(content);
    QWidget *tabOnly     = new QWidget(content);
    QWidget *clickOnly   = new QWidget(content);
    tabOnly->setFocusPolicy(Qt::TabFocus);
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    button->setFocusPolicy(Qt::StrongFocus);
    panel.setWidget(content);
    panel.show();
    QCOMPARE(lineEdit->focusPolicy(), Qt::StrongFocus);

    setNumpadPreference(true);  // followed at once while shown
    QCOMPARE(lineEdit->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(tabOnly->focusPolicy(), Qt::NoFocus);
    QCOMPARE(clickOnly->focusPolicy(), Qt::ClickFocus);
    panel.updateTabFocus();  // again: nothing more changes
    QCOMPARE(lineEdit->focusPolicy(), Qt::ClickFocus);

    delete button;  // a remembered widget that is gone is skipped
    setNumpadPreference(false);
    QCOMPARE(lineEdit->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(tabOnly->focusPolicy(), Qt::TabFocus);
    QCOMPARE(clickOnly->focusPolicy(), Qt::ClickFocus);

    panel.hide();  // a hidden panel does not follow, and catches up when shown
    setNumpadPreference(true);
    QCOMPARE(lineEdit->focusPolicy(), Qt::StrongFocus);
    panel.show();
    QCOMPARE(lineEdit->focusPolicy(), Qt::ClickFocus);
  }
};

QTEST_MAIN(StyleShortcutTest)
#include "tst_p_styleshortcut.moc"
