// The settings popups of the column headers: opacity, colour filter,
// clipping mask and alpha lock of a level column, the volume of a sound
// column, and where and when the header opens them.

#include "columnfixture.h"
#include "soundfixture.h"
#include "viewerfixture.h"

#include "intlineedit.h"
#include "orientation.h"
#include "tsceneproperties.h"
#include "txsheethandle.h"
#include "xshcolumnviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>

using XsheetGUI::ColumnTransparencyPopup;
using XsheetGUI::SoundColumnPopup;

class ColumnSettingsPopupsTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  QString m_layout;

  ColumnTransparencyPopup *makePopup(int col) {
    auto *popup = new ColumnTransparencyPopup(f.viewer(), f.viewer()->getColumnArea());
    popup->setColumn(f.xsh()->getColumn(col));
    return popup;
  }
  template <class T>
  static T *part(QWidget *popup, const char *name) {
    T *child = popup->findChild<T *>(name);
    if (!child) qWarning("no %s", name);
    return child;
  }
  static void clickGroupBox(QGroupBox *box) {
    box->setChecked(!box->isChecked());
    emit box->clicked(box->isChecked());
  }

  // Presses and releases the left button on the settings box of the column's
  // header, as a user opening its settings does.
  void clickSettingsBox(int col) {
    const Orientation *o = f.viewer()->orientation();
    QRect box = o->rect(col < 0 ? PredefinedRect::CAMERA_CONFIG_AREA : PredefinedRect::CONFIG_AREA)
                    .translated(f.viewer()->positionToXY(CellPosition(0, col)));
    if (o->isVerticalTimeline()) box.translate(0, f.viewer()->getXsheetBodyOffset());
    QWidget *area = f.viewer()->getColumnArea();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, box.center());
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, box.center());
  }
  // The popup the header opened, or a skip where this build's headers do not
  // take presses yet.
  template <class T>
  T *openedPopup() {
    T *popup = f.viewer()->getColumnArea()->findChild<T *>();
    if (!popup || !popup->isVisible()) return nullptr;
    return popup;
  }
  // Where a popup moved to a point shows: some platforms add a frame.
  static QPoint popupShift() {
    QWidget probe(nullptr, Qt::Popup);
    probe.resize(20, 20);
    probe.move(100, 100);
    probe.show();
    const QPoint shift = probe.pos() - QPoint(100, 100);
    probe.hide();
    return shift;
  }
  // The global point below the settings box where the popup of col opens.
  QPoint settingsAnchor(int col) {
    const Orientation *o = f.viewer()->orientation();
    QRect box            = o->rect(PredefinedRect::CONFIG_AREA);
    if (o->isVerticalTimeline()) box.setBottom(box.bottom() + f.viewer()->getXsheetBodyOffset());
    const QPoint origin = f.viewer()->positionToXY(CellPosition(0, col));
    return f.viewer()->getColumnArea()->mapToGlobal(
        QPoint(origin.x() + box.left() + 1, origin.y() + box.bottom()));
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_layout = Preferences::instance()->getStringValue(xsheetLayoutPreference);
  }
  void init() {
    f.newScene();
    f.setColumns({"A1 A2", "B1 B2"});
  }
  void cleanup() {
    f.closeViewer();
    Preferences::instance()->setValue(xsheetLayoutPreference, m_layout, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void typedOpacityIsStoredIn8Bits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("100 %") << "100" << 255;
    QTest::newRow("1 %") << "1" << 3;
    QTest::newRow("50 %") << "50" << 128;
    QTest::newRow("0 % is below the range") << "0" << 200;
    QTest::newRow("not yet a number") << "" << 200;
  }
  void typedOpacityIsStoredIn8Bits() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    f.showViewer();
    f.xsh()->getColumn(0)->setOpacity(200);
    ColumnTransparencyPopup *popup = makePopup(0);
    const int history = f.historyCount();
    part<RkGui::IntLineEdit>(popup, "ColumnOpacityField")->setText(typed);
    QCOMPARE(int(f.xsh()->getColumn(0)->getOpacity()), stored);
    QCOMPARE(f.app()->getCurrentScene()->getDirtyFlag(), stored != 200);
    if (stored != 200) QCOMPARE(part<QSlider>(popup, "ColumnOpacitySlider")->value(), typed.toInt());
    QCOMPARE(f.historyCount(), history);
  }

  void opacityIsShownInPercent_data() {
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("percent");
    QTest::newRow("128") << 128 << 50;
    QTest::newRow("255") << 255 << 100;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("129 shows 51") << 129 << 51;
    QTest::newRow("0 stays on the slider's lowest") << 0 << 0;
  }
  void opacityIsShownInPercent() {
    QFETCH(int, opacity);
    QFETCH(int, percent);
    f.showViewer();
    f.xsh()->getColumn(0)->setOpacity((unsigned char)opacity);
    ColumnTransparencyPopup *popup = makePopup(0);
    QSlider *slider                = part<QSlider>(popup, "ColumnOpacitySlider");
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->value(), qMax(percent, 1));
    QCOMPARE(part<RkGui::IntLineEdit>(popup, "ColumnOpacityField")->text(),
             QString::number(percent));
    // Showing a value writes nothing back.
    QCOMPARE(int(f.xsh()->getColumn(0)->getOpacity()), opacity);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  void draggingTheOpacitySliderChangesTheColumnWhileDragging() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    QSlider *slider                = part<QSlider>(popup, "ColumnOpacitySlider");
    slider->setSliderDown(true);
    slider->setSliderPosition(40);
    QCOMPARE(int(f.xsh()->getColumn(0)->getOpacity()), 102);
    QCOMPARE(part<RkGui::IntLineEdit>(popup, "ColumnOpacityField")->text(), QString("40"));
    slider->setSliderPosition(20);
    slider->setSliderDown(false);
    QCOMPARE(int(f.xsh()->getColumn(0)->getOpacity()), 51);
  }

  void folderOverridesDisableTheirControls_data() {
    QTest::addColumn<int>("folderOpacity");
    QTest::addColumn<int>("folderFilter");
    QTest::newRow("none") << 255 << 0;
    QTest::newRow("opacity") << 128 << 0;
    QTest::newRow("filter") << 255 << 2;
  }
  void folderOverridesDisableTheirControls() {
    QFETCH(int, folderOpacity);
    QFETCH(int, folderFilter);
    TXshFolderColumn *folder = insertFolderColumn(f.xsh(), 2, 1);
    putInFolder(f.xsh(), 1, {1});
    folder->setOpacity((unsigned char)folderOpacity);
    folder->setColorFilterId(folderFilter);
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(1);
    QCOMPARE(part<QSlider>(popup, "ColumnOpacitySlider")->isEnabled(), folderOpacity == 255);
    QCOMPARE(part<QComboBox>(popup, "ColumnFilterColorCombo")->isEnabled(), folderFilter == 0);
  }

  void filterComboOffersNamedFiltersOnly() {
    TSceneProperties *props = f.m_scene->getProperties();
    TSceneProperties::ColorFilter unnamed{QString(), TPixel32::Red};
    props->setColorFilter(unnamed, 3);
    f.xsh()->getColumn(0)->setColorFilterId(2);
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    QComboBox *combo               = part<QComboBox>(popup, "ColumnFilterColorCombo");
    // "None" and the five named filters left: 1, 2, 4, 5, 6.
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->itemData(0).toInt(), 0);
    QVERIFY(combo->itemIcon(0).isNull());
    QVERIFY(!combo->itemIcon(1).isNull());
    QCOMPARE(combo->findData(3), -1);
    QCOMPARE(combo->currentData().toInt(), 2);

    // Choosing an entry sets the column's filter, with no history entry.
    const int history = f.historyCount();
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    combo->setCurrentIndex(combo->findData(4));
    emit combo->activated(combo->currentIndex());
    QCOMPARE(f.xsh()->getColumn(0)->getColorFilterId(), 4);
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(f.historyCount(), history);
    // The entry already set changes nothing.
    emit combo->activated(combo->currentIndex());
    QCOMPARE(changed.count(), 1);
  }

  void clippingMaskIsOneUndoStep() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    QGroupBox *mask                = part<QGroupBox>(popup, "ColumnMaskGroupBox");
    QCheckBox *alphaLock           = part<QCheckBox>(popup, "ColumnAlphaLockBox");
    QVERIFY(!mask->isHidden());
    const int history = f.historyCount();
    clickGroupBox(mask);
    QVERIFY(f.xsh()->getColumn(0)->isMask());
    QVERIFY(!alphaLock->isEnabled());
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(f.lastHistoryText(), QString("Toggle column as mask. "));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!f.xsh()->getColumn(0)->isMask());
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(f.xsh()->getColumn(0)->isMask());

    part<QCheckBox>(popup, "ColumnInvertMaskBox")->setChecked(true);
    QVERIFY(f.xsh()->getColumn(0)->isInvertedMask());
    QCOMPARE(f.historyCount(), history + 2);
    QCOMPARE(f.lastHistoryText(), QString("Toggle invert column mask. "));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!f.xsh()->getColumn(0)->isInvertedMask());
    QVERIFY(f.xsh()->getColumn(0)->isMask());
  }

  // A column that lost every level a mask can use keeps its flag when the
  // switch is undone.
  void maskUndoOnAColumnThatCannotBeAMaskChangesNothing() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    clickGroupBox(part<QGroupBox>(popup, "ColumnMaskGroupBox"));
    QVERIFY(f.xsh()->getColumn(0)->isMask());
    TXshSimpleLevel *subLevel = new TXshSimpleLevel(L"S");
    subLevel->setType(KVH_XSHLEVEL);
    TXshLevelP keep(subLevel);
    for (int r = 0; r < 2; ++r) f.xsh()->setCell(r, 0, TXshCell(subLevel, TFrameId(r + 1)));
    QVERIFY(!canUseAsMask(0));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(f.xsh()->getColumn(0)->isMask());
  }

  void alphaLockIsNotUndoable() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    const int history              = f.historyCount();
    part<QCheckBox>(popup, "ColumnAlphaLockBox")->setChecked(true);
    QVERIFY(f.xsh()->getColumn(0)->isAlphaLocked());
    QVERIFY(!part<QGroupBox>(popup, "ColumnMaskGroupBox")->isEnabled());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(f.historyCount(), history);
  }

  void sheetColumnsWithoutMaskLevelsHideTheMaskControls() {
    soundFixtureDialogue(f.xsh(), 2, {{"Hi", 2}});
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(2);
    QVERIFY(part<QGroupBox>(popup, "ColumnMaskGroupBox")->isHidden());
    QVERIFY(part<QCheckBox>(popup, "ColumnAlphaLockBox")->isHidden());
    QVERIFY(!part<QCheckBox>(popup, "ColumnAlphaLockBox")->isChecked());
  }

  void lockButtonOnlyInTheMinimumLayout_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Classic") << "Classic" << false << false;
    QTest::newRow("Minimum") << "Minimum" << false << true;
    QTest::newRow("Minimum, timeline") << "Minimum" << true << false;
  }
  void lockButtonOnlyInTheMinimumLayout() {
    QFETCH(QString, layout);
    QFETCH(bool, timeline);
    QFETCH(bool, shown);
    Preferences::instance()->setValue(xsheetLayoutPreference, layout, false);
    f.showViewer(timeline);
    ColumnTransparencyPopup *popup = makePopup(0);
    QPushButton *lock              = popup->findChild<QPushButton *>("ColumnLockButton");
    QCOMPARE(lock != nullptr, layout == "Minimum");
    if (!lock) return;
    QCOMPARE(!lock->isHidden(), shown);
    QVERIFY(popup->findChild<QMenu *>("xsheetColumnAreaMenu_Lock"));
    lock->click();
    QVERIFY(f.xsh()->getColumn(0)->isLocked());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
  }

  // The popup holds its column: edits after the column left the sheet go
  // nowhere, and the mask switch records a step that does nothing.
  void popupOutlivesItsColumn() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    TXshColumnP held(f.xsh()->getColumn(0));
    f.xsh()->removeColumn(0);
    part<RkGui::IntLineEdit>(popup, "ColumnOpacityField")->setText("50");
    QCOMPARE(int(held->getOpacity()), 128);
    clickGroupBox(part<QGroupBox>(popup, "ColumnMaskGroupBox"));
    QVERIFY(!held->isMask());
    QVERIFY(!f.xsh()->getColumn(0)->isMask());
    QVERIFY(TUndoManager::manager()->undo());
  }

  void keepClosedLastsAfterEachHide() {
    f.showViewer();
    ColumnTransparencyPopup *popup = makePopup(0);
    popup->show();
    QVERIFY(!popup->isKeepClosed());
    popup->hide();
    QVERIFY(popup->isKeepClosed());
    QTRY_VERIFY(!popup->isKeepClosed());
  }

  void volumePopup() {
    TXshSoundColumn *sound = soundFixtureClip(f.xsh(), 2, soundFixtureLevel("S", 4), 0, 0, 4);
    sound->setVolume(0.5);
    f.showViewer();
    auto *popup = new SoundColumnPopup(f.viewer()->getColumnArea());
    popup->setColumn(sound);
    QSlider *slider            = part<QSlider>(popup, "ColumnVolumeSlider");
    RkGui::IntLineEdit *field  = part<RkGui::IntLineEdit>(popup, "ColumnVolumeField");
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(field->getMinValue(), 1);
    QCOMPARE(slider->value(), 50);
    QCOMPARE(field->text(), QString("50"));
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());

    // The volume follows the slider on release only.
    QSignalSpy soundChanged(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);
    slider->setSliderDown(true);
    slider->setSliderPosition(0);
    QCOMPARE(field->text(), QString("0"));
    QCOMPARE(sound->getVolume(), 0.5);
    slider->setSliderDown(false);
    QCOMPARE(sound->getVolume(), 0.0);
    QCOMPARE(soundChanged.count(), 1);

    field->setText("30");
    QCOMPARE(sound->getVolume(), 0.3);
    QCOMPARE(slider->value(), 30);
    QCOMPARE(soundChanged.count(), 2);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
  }

  // Opening from the header: the popup of the pressed column, below its
  // settings box; a column hidden from the camera stand is shown again.
  void settingsBoxOpensThePopupOfItsColumn() {
    f.showViewer();
    f.xsh()->getColumn(1)->setCamstandVisible(false);
    clickSettingsBox(1);
    auto *popup = openedPopup<ColumnTransparencyPopup>();
    QVERIFY(popup);
    QCOMPARE(popup->getColumn(), f.xsh()->getColumn(1));
    QCOMPARE(popup->pos(), settingsAnchor(1) + popupShift());
    QVERIFY(f.xsh()->getColumn(1)->isCamstandVisible());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    // The click that closes it on the same column does not open it again.
    popup->hide();
    QVERIFY(QMetaObject::invokeMethod(f.viewer()->getColumnArea(), "openTransparencyPopup"));
    QVERIFY(!popup->isVisible());
    QTRY_VERIFY(!popup->isKeepClosed());
    QVERIFY(QMetaObject::invokeMethod(f.viewer()->getColumnArea(), "openTransparencyPopup"));
    QVERIFY(popup->isVisible());
    popup->hide();
  }

  void soundColumnOpensTheVolumePopup() {
    soundFixtureClip(f.xsh(), 2, soundFixtureLevel("S", 4), 0, 0, 4);
    f.xsh()->getColumn(2)->setCamstandVisible(false);
    f.showViewer();
    QSignalSpy soundChanged(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);
    clickSettingsBox(2);
    auto *popup = openedPopup<SoundColumnPopup>();
    QVERIFY(popup);
    QCOMPARE(popup->getColumn(), f.xsh()->getColumn(2));
    QCOMPARE(popup->pos(), settingsAnchor(2) + popupShift());
    QVERIFY(f.xsh()->getColumn(2)->isCamstandVisible());
    QCOMPARE(soundChanged.count(), 1);
    popup->hide();
  }

  // Near the screen's bottom the popup moves up by the overlap and right by
  // the settings box's width minus one.
  void popupStaysOnTheScreen() {
    f.showViewer();
    const QRect screen = f.viewer()->screen()->geometry();
    QPoint anchor      = settingsAnchor(0);
    f.viewer()->move(f.viewer()->pos() + QPoint(0, screen.bottom() - 30 - anchor.y()));
    QTRY_COMPARE(settingsAnchor(0).y(), screen.bottom() - 30);
    anchor = settingsAnchor(0);
    clickSettingsBox(0);
    auto *popup = openedPopup<ColumnTransparencyPopup>();
    QVERIFY(popup);
    const QRect box = f.viewer()->orientation()->rect(PredefinedRect::CONFIG_AREA);
    // The overlap is measured where the platform showed the popup.
    QCOMPARE(popup->y(), screen.bottom() - popup->height() - popupShift().y());
    QCOMPARE(popup->x(), anchor.x() + box.width() - 1);
    popup->hide();
  }
};

QTEST_MAIN(ColumnSettingsPopupsTest)
#include "tst_columnsettingspopups.moc"
