// Colour fields handing their colour to the style editor through the editor
// controllers, and the colours coming back.

#include "colorfield.h"
#include "palettecontroller.h"
#include "styleeditor.h"
#include "tapp.h"
#include "tcleanupstyle.h"
#include "tenv.h"
#include "tpalettehandle.h"
#include "tpanels.h"

#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The colours a field emitted, with their drag flags.
struct Emitted {
  QList<QPair<TPixel32, bool>> colors;
  void watch(RkGui::ColorField *field) {
    QObject::connect(
        field, &RkGui::ColorField::colorChanged,
        [this](const TPixel32 &c, bool dragging) { colors << qMakePair(c, dragging); });
  }
};

}  // namespace

class ColorFieldTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<ColorFieldEditorController> m_controller;
  std::unique_ptr<CleanupColorFieldEditorController> m_cleanupController;

  PaletteController *palettes() { return TApp::instance()->getPaletteController(); }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void init() {
    palettes()->editLevelPalette();
    m_controller.reset(new ColorFieldEditorController);
    m_cleanupController.reset(new CleanupColorFieldEditorController);
    QCOMPARE(RkGui::ColorField::getEditorController(),
             static_cast<RkGui::ColorField::ColorFieldEditorController *>(m_controller.get()));
  }

  void cleanup() {
    m_controller.reset();
    m_cleanupController.reset();
  }

  void clickingTheSampleEditsTheFieldInTheStyleEditor() {
    RkGui::ColorField field(nullptr, true, TPixel32(10, 20, 30));
    field.show();
    StyleEditor editor(palettes());
    QTest::mouseClick(field.findChild<RkGui::ColorSample *>("ColorSample"), Qt::LeftButton);
    QVERIFY(field.isEditing());
    QCOMPARE(palettes()->getCurrentPalette(), m_controller->getPaletteHandle());
    QCOMPARE(editor.findChild<RkGui::ColorField *>("StyleColorField")->getColor(),
             TPixel32(10, 20, 30));
  }

  void editingAnotherFieldLeavesTheFirst() {
    RkGui::ColorField a(nullptr, true, TPixel32(10, 20, 30));
    RkGui::ColorField b(nullptr, true, TPixel32(40, 50, 60));
    m_controller->edit(&a);
    m_controller->edit(&b);
    QVERIFY(!a.isEditing());
    QVERIFY(b.isEditing());
    TPalette *palette = m_controller->getPaletteHandle()->getPalette();
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32(40, 50, 60));

    emit a.colorChanged(TPixel32(1, 1, 1), false);  // no longer listened to
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32(40, 50, 60));
    b.setColor(TPixel32(7, 8, 9));
    emit b.colorChanged(TPixel32(7, 8, 9), false);
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32(7, 8, 9));
  }

  void styleEditorDragReachesTheFieldOncePerColour() {
    RkGui::ColorField field(nullptr, true, TPixel32(10, 20, 30));
    m_controller->edit(&field);
    StyleEditor editor(palettes());
    Emitted emitted;
    emitted.watch(&field);

    QSlider *red = editor.findChild<QSlider *>("RedSlider");
    red->setSliderDown(true);
    red->setValue(50);
    red->setValue(60);
    // A drag step that changes nothing is not sent again ...
    m_controller->getPaletteHandle()->notifyColorStyleChanged(true);
    red->setSliderDown(false);
    // ... but the release always sends the final colour.
    const TPixel32 c50(50, 20, 30), c60(60, 20, 30);
    QCOMPARE(emitted.colors,
             (QList<QPair<TPixel32, bool>>{{c50, true}, {c60, true}, {c60, false}}));
    QCOMPARE(field.getColor(), c60);
  }

  void fieldChangesReachTheStyleEditor() {
    RkGui::ColorField field(nullptr, true, TPixel32(10, 20, 30));
    m_controller->edit(&field);
    StyleEditor editor(palettes());
    field.findChild<QSpinBox *>("BlueField")->setValue(99);
    QCOMPARE(m_controller->getPaletteHandle()->getPalette()->getStyle(1)->getMainColor(),
             TPixel32(10, 20, 99));
    QCOMPARE(editor.findChild<RkGui::ColorField *>("StyleColorField")->getColor(),
             TPixel32(10, 20, 99));
  }

  void styleSwitchIsBroadcastOnlyWhenTheHandleBecomesCurrent() {
    int broadcasts = 0;
    connect(m_controller->getPaletteHandle(), &TPaletteHandle::broadcastColorStyleSwitched,
            [&]() { ++broadcasts; });
    RkGui::ColorField a, b;
    m_controller->edit(&a);
    QCOMPARE(broadcasts, 1);
    m_controller->edit(&b);
    QCOMPARE(broadcasts, 1);
  }

  void afterHideTheFieldNoLongerFollows() {
    RkGui::ColorField field(nullptr, true, TPixel32(10, 20, 30));
    m_controller->edit(&field);
    m_controller->hide();
    QVERIFY(field.isEditing());  // stays marked until the next edit
    TPalette *palette = m_controller->getPaletteHandle()->getPalette();
    palette->getStyle(1)->setMainColor(TPixel32(1, 2, 3));
    m_controller->getPaletteHandle()->notifyColorStyleChanged(false);
    QCOMPARE(field.getColor(), TPixel32(10, 20, 30));
  }

  void aDeletedFieldIsForgotten() {
    auto *field = new RkGui::ColorField(nullptr, true, TPixel32(10, 20, 30));
    m_controller->edit(field);
    delete field;
    QVERIFY(!m_controller->getCurrentColorField());
    m_controller->getPaletteHandle()->notifyColorStyleChanged(false);
    RkGui::ColorField other;
    m_controller->edit(&other);
    QVERIFY(other.isEditing());
  }

  void cleanupFieldColoursGoBothWays_data() {
    QTest::addColumn<bool>("black");
    QTest::addColumn<int>("param");
    QTest::newRow("black style, colour") << true << 0;
    QTest::newRow("black style, output colour") << true << 1;
    QTest::newRow("colour style, colour") << false << 0;
    QTest::newRow("colour style, output colour") << false << 1;
  }
  void cleanupFieldColoursGoBothWays() {
    QFETCH(bool, black);
    QFETCH(int, param);
    TCleanupStyle *style = black ? static_cast<TCleanupStyle *>(new TBlackCleanupStyle)
                                 : new TColorCleanupStyle(TPixel32(200, 0, 0));
    style->setColorParamValue(1, TPixel32(0, 0, 100));
    TPaletteHandle cleanupPalette;
    int notified = 0;
    connect(&cleanupPalette, &TPaletteHandle::colorStyleChanged, [&]() { ++notified; });
    RkGui::CleanupColorField field(nullptr, style, &cleanupPalette, false);

    m_cleanupController->edit(&field);
    QVERIFY(field.isEditing());
    TPaletteHandle *handle = m_cleanupController->getPaletteHandle();
    QCOMPARE(palettes()->getCurrentPalette(), handle);
    TColorStyle *edited = handle->getPalette()->getStyle(1);
    QCOMPARE(dynamic_cast<TBlackCleanupStyle *>(edited) != nullptr, black);
    QCOMPARE(edited->getColorParamValue(0), style->getMainColor());
    QCOMPARE(edited->getColorParamValue(1), TPixel32(0, 0, 100));

    StyleEditor editor(palettes());
    editor.setColorParamIndex(param);
    TPixel32 expected = edited->getColorParamValue(param);
    expected.g        = 77;
    editor.findChild<QSpinBox *>("GreenField")->setValue(77);
    QCOMPARE(edited->getColorParamValue(param), expected);
    QCOMPARE(param == 0 ? field.getColor() : field.getOutputColor(), expected);
    QCOMPARE(field.getStyle()->getColorParamValue(param), expected);
    QVERIFY(notified > 0);
  }

  void cleanupEditOfNoFieldUnmarksThePrevious() {
    RkGui::CleanupColorField field(nullptr, new TColorCleanupStyle, nullptr, false);
    m_cleanupController->edit(&field);
    m_cleanupController->edit(nullptr);
    QVERIFY(!field.isEditing());
    QVERIFY(!m_cleanupController->getCurrentColorField());
  }
};

QTEST_MAIN(ColorFieldTest)
#include "tst_q_colorfield.moc"
