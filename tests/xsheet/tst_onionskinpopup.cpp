// The opacity popup of the frame ruler's onion-skin marks: opened by a right
// click on a mark, it stores the mark's fade as typed, slid or automatic.

#include "viewerfixture.h"

#include "onionskinmask.h"
#include "orientation.h"
#include "preferences.h"
#include "tonionskinmaskhandle.h"
#include "tscenehandle.h"
#include "xshrowviewer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QtTest>

namespace {

OnionSkinMask popupTestMask() { return TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask(); }

}  // namespace

class TestOnionSkinPopup : public QObject {
  Q_OBJECT
  ViewerFixture f;

  XsheetGUI::RowArea *ruler() const { return f.viewer()->getRowArea(); }

  QPoint dotCentre(PredefinedRect which, int row) const {
    const Orientation *o = f.viewer()->orientation();
    QPoint xy            = f.viewer()->positionToXY(CellPosition(row, -1));
    QPoint at            = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
    return o->rect(which).translated(at).center();
  }

  // Right-clicks the dot; the popup when one opened, else null (a menu that
  // opens instead is closed and reported in menuShown).
  XsheetGUI::OnionSkinPopup *rightClick(PredefinedRect which, int row, bool *menuShown = nullptr) {
    bool menu = false;
    QTimer::singleShot(0, ruler(), [&menu]() {
      if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        menu = true;
        open->close();
      }
    });
    QPoint pos = dotCentre(which, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, ruler()->mapToGlobal(pos));
    QCoreApplication::sendEvent(ruler(), &event);
    if (menuShown) *menuShown = menu;
    auto *popup = ruler()->findChild<XsheetGUI::OnionSkinPopup *>();
    return popup && popup->isVisible() ? popup : nullptr;
  }

  void showMask(const OnionSkinMask &mask, bool timeline) {
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(mask);
    f.showViewer(timeline);
    f.viewer()->setCurrentRow(4);
    f.app()->getCurrentScene()->setDirtyFlag(false);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Preferences::instance()->setValue(onionSkinEnabled, true, false);
    Preferences::instance()->setValue(onionPaperThickness, 50, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
  }
  void cleanup() {
    f.closeViewer();
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  }

  void orientation_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }

  // Typing 50 on an automatic fixed mark turns Auto off and stores 0.5; the
  // scene becomes modified.
  void typedPercentage_data() { orientation_data(); }
  void typedPercentage() {
    QFETCH(bool, timeline);
    OnionSkinMask mask;
    mask.enable(true);
    mask.setFos(8, true);
    showMask(mask, timeline);
    XsheetGUI::OnionSkinPopup *popup = rightClick(PredefinedRect::ONION_DOT_FIXED, 8);
    QVERIFY(popup);
    auto *slider = popup->findChild<QSlider *>("OnionSkinOpacitySlider");
    QCOMPARE(slider->orientation(), timeline ? Qt::Vertical : Qt::Horizontal);
    auto *autoBox = popup->findChild<QCheckBox *>("OnionSkinAutoOpacity");
    QVERIFY(autoBox->isChecked());
    QCOMPARE(popupTestMask().getFosOpacity(8), -1.0);

    auto *field = popup->findChild<QLineEdit *>("OnionSkinOpacityField");
    field->clear();
    QTest::keyClicks(field, "50");
    QCOMPARE(popupTestMask().getFosOpacity(8), 0.5);
    QVERIFY(!autoBox->isChecked());
    QCOMPARE(slider->value(), 50);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    popup->close();
    // No menu opened, yet the tag commands must not keep acting on this row.
    QTRY_COMPARE(ruler()->getContextMenuRow(), -1);
  }

  // The timeline puts the fixed dots beside the onion area; a click there
  // still sets a fixed mark.
  void timelineFixedDotPress() {
    OnionSkinMask mask;
    mask.enable(true);
    showMask(mask, true);
    QPoint at = dotCentre(PredefinedRect::ONION_DOT_FIXED, 7);
    QTest::mousePress(ruler(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(ruler(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(popupTestMask().isFos(7));
    QCOMPARE(f.viewer()->getCurrentRow(), 4);
  }

  // Sliding stores the slider's opacity and turns Auto off; checking Auto
  // stores the automatic fade again and shows it.
  void slideThenAuto() {
    OnionSkinMask mask;
    mask.enable(true);
    mask.setMos(-1, true);
    mask.setMos(2, true);
    showMask(mask, false);
    XsheetGUI::OnionSkinPopup *popup = rightClick(PredefinedRect::ONION_DOT, 6);
    QVERIFY(popup);
    auto *slider  = popup->findChild<QSlider *>("OnionSkinOpacitySlider");
    auto *autoBox = popup->findChild<QCheckBox *>("OnionSkinAutoOpacity");
    auto *field   = popup->findChild<QLineEdit *>("OnionSkinOpacityField");
    slider->setSliderDown(true);
    slider->setSliderPosition(30);
    slider->setSliderDown(false);
    QVERIFY(!autoBox->isChecked());
    QCOMPARE(field->text(), QString("30"));
    QCOMPARE(popupTestMask().getMosOpacity(2), 0.7);
    QCOMPARE(popupTestMask().getMosOpacity(-1), -1.0);

    autoBox->click();
    QCOMPARE(popupTestMask().getMosOpacity(2), -1.0);
    // Every-frame mode: the mark is the first later one, distance 1.
    int automatic = int(100 - OnionSkinMask::getOnionSkinFade(1) * 100);
    QCOMPARE(slider->value(), automatic);
    QCOMPARE(field->text(), QString::number(automatic));
    popup->close();
  }

  // The automatic fade shown counts the marks out from the current frame
  // in every-frame mode, and uses distance 0 otherwise; an own fade shows
  // as it is.
  void shownFade_data() {
    QTest::addColumn<bool>("everyFrame");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("isAuto");
    QTest::newRow("second earlier, every frame") << true << 1 << -2 << true;
    QTest::newRow("second earlier, distance 0") << false << 1 << 0 << true;
    QTest::newRow("own fade") << true << 3 << 0 << false;
  }
  void shownFade() {
    QFETCH(bool, everyFrame);
    QFETCH(int, row);
    QFETCH(int, distance);
    QFETCH(bool, isAuto);
    OnionSkinMask mask;
    mask.enable(true);
    mask.setIsEveryFrame(everyFrame);
    mask.setMos(-1, true);
    mask.setMosOpacity(-1, 0.25);
    mask.setMos(-3, true);
    showMask(mask, false);
    XsheetGUI::OnionSkinPopup *popup = rightClick(PredefinedRect::ONION_DOT, row);
    QVERIFY(popup);
    auto *slider = popup->findChild<QSlider *>("OnionSkinOpacitySlider");
    QCOMPARE(popup->findChild<QCheckBox *>("OnionSkinAutoOpacity")->isChecked(), isAuto);
    int expected = isAuto ? int(100 - OnionSkinMask::getOnionSkinFade(distance) * 100) : 75;
    QCOMPARE(slider->value(), expected);
    // Loading stores nothing.
    QCOMPARE(popupTestMask().getMosOpacity(row - 4), isAuto ? -1.0 : 0.25);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    popup->close();
  }

  // A right click on a dot that is no mark, or on the current frame, opens
  // the ordinary menu.
  void noMarkOpensMenu() {
    OnionSkinMask mask;
    mask.enable(true);
    mask.setFos(8, true);
    showMask(mask, false);
    bool menu = false;
    QVERIFY(!rightClick(PredefinedRect::ONION_DOT_FIXED, 7, &menu));
    QVERIFY(menu);
    QVERIFY(!rightClick(PredefinedRect::ONION_DOT_FIXED, 4, &menu));
    QVERIFY(menu);
  }
};

QTEST_MAIN(TestOnionSkinPopup)
#include "tst_onionskinpopup.moc"
