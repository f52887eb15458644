// The level strip panel: the chooser of used drawing levels with their
// working frames, the titles, the orientation and the shown parts kept in a
// room, the scroll bar landing on cell boundaries, the rooms' "FilmStrip"
// panel, and the inbetween dialog.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "docklayout.h"
#include "filmstrip.h"
#include "filmstripcontent.h"
#include "pane.h"
#include "room.h"
#include "roompanelfactory.h"
#include "roompanels.h"

#include "tframehandle.h"
#include "tlevelset.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include <memory>

class FilmstripPanelTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_dir;

  TXshSimpleLevel *level(QChar name) {
    return f.m_text.level(name)->getSimpleLevel();
  }
  // Columns of the sheet; their levels join the cast with drawings 1..count.
  void setSheet(const QStringList &columns, const QMap<QChar, int> &frameCounts) {
    f.setColumns(columns);
    for (auto it = frameCounts.cbegin(); it != frameCounts.cend(); ++it) {
      TXshSimpleLevel *sl = level(it.key());
      QMap<int, double> heights;
      for (int i = 1; i <= it.value(); ++i) heights[i] = i;
      addDrawings(sl, heights);
      sl->setDirtyFlag(false);
      f.m_scene->getLevelSet()->insertLevel(sl);
    }
  }
  static QStringList items(const QComboBox *combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  static TApp *app() { return TApp::instance(); }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("native"));
    RoomPanelFactory::install();
    installFilmstripContent();
  }
  void init() {
    f.m_text = XsheetText();
    f.newScene();
    app()->getCurrentLevel()->setLevel(nullptr);
  }
  void cleanup() { app()->getCurrentLevel()->setLevel(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Levels the sheet does not use and levels that are not drawings are not
  // listed; "- No Level -" comes last.
  void chooserListsTheUsedDrawingLevels() {
    setSheet({"A1 A2", "B1"}, {{'A', 2}, {'B', 1}, {'C', 3}});
    Filmstrip panel;
    panel.show();
    QCOMPARE(items(panel.getChooseLevelCombo()), QStringList({"A", "B", "- No Level -"}));
    QCOMPARE(panel.getChooseLevelCombo()->currentText(), QString("- No Level -"));

    // The cast changes: the list follows while the panel is shown.
    f.xsh()->setCell(0, 2, TXshCell(f.m_text.level('C'), TFrameId(1)));
    app()->getCurrentXsheet()->notifyXsheetChanged();
    QCOMPARE(items(panel.getChooseLevelCombo()), QStringList({"A", "B", "C", "- No Level -"}));
  }

  // Level A at frame 7, then B, then A again: back at frame 7, and the
  // chooser shows it after the name.
  void choosingALevelAgainReturnsToItsWorkingFrame() {
    setSheet({"A1 A2", "B1"}, {{'A', 8}, {'B', 3}});
    Filmstrip panel;
    panel.show();
    QComboBox *combo = panel.getChooseLevelCombo();

    panel.onChooseLevelComboChanged(0);
    QCOMPARE(app()->getCurrentLevel()->getSimpleLevel(), level('A'));
    QCOMPARE(app()->getCurrentFrame()->getFid(), TFrameId(1));
    app()->getCurrentFrame()->setFid(TFrameId(7));
    QCOMPARE(combo->itemText(0), QString("A  [#7]"));

    panel.onChooseLevelComboChanged(1);
    QCOMPARE(app()->getCurrentLevel()->getSimpleLevel(), level('B'));
    QCOMPARE(app()->getCurrentFrame()->getFid(), TFrameId(1));
    QCOMPARE(combo->currentIndex(), 1);

    panel.onChooseLevelComboChanged(0);
    QCOMPARE(app()->getCurrentLevel()->getSimpleLevel(), level('A'));
    QCOMPARE(app()->getCurrentFrame()->getFid(), TFrameId(7));
    QCOMPARE(combo->currentText(), QString("A  [#7]"));
    QCOMPARE(panel.windowTitle(), QString("Level:  A"));

    // A rebuild keeps the working frame of a level still listed.
    panel.updateChooseLevelComboItems();
    QCOMPARE(combo->itemText(0), QString("A  [#7]"));
    QCOMPARE(combo->itemText(1), QString("B"));
  }

  // A renumber that takes the working frame away leaves the chooser naming
  // no frame the level lacks; a rebuild does not bring it back.
  void renumberedWorkingFrameLeavesTheChooser() {
    setSheet({"A1 A2", "B1"}, {{'A', 3}, {'B', 1}});
    Filmstrip panel;
    panel.show();
    QComboBox *combo = panel.getChooseLevelCombo();
    panel.onChooseLevelComboChanged(0);
    app()->getCurrentFrame()->setFid(TFrameId(3));
    QCOMPARE(combo->itemText(0), QString("A  [#3]"));

    QVERIFY(level('A')->renumber({TFrameId(1), TFrameId(2), TFrameId(5)}));
    app()->getCurrentLevel()->notifyLevelChange();
    QCOMPARE(combo->itemText(0), QString("A"));
    panel.updateChooseLevelComboItems();
    QCOMPARE(combo->itemText(0), QString("A"));
  }

  void unsavedLevelIsMarkedInChooserAndTitle() {
    setSheet({"A1"}, {{'A', 3}});
    level('A')->setDirtyFlag(true);
    Filmstrip panel;
    panel.show();
    panel.onChooseLevelComboChanged(0);
    app()->getCurrentFrame()->setFid(TFrameId(2));
    QCOMPARE(panel.windowTitle(), QString("Level:  A *"));
    QCOMPARE(panel.getChooseLevelCombo()->currentText(), QString("A *  [#2]"));
  }

  // "- No Level -" clears the current level; the title says so.
  void noLevelItemClearsTheCurrentLevel() {
    setSheet({"A1"}, {{'A', 2}});
    Filmstrip panel;
    panel.show();
    panel.onChooseLevelComboChanged(0);
    QCOMPARE(panel.windowTitle(), QString("Level:  A"));
    panel.onChooseLevelComboChanged(1);
    QVERIFY(!app()->getCurrentLevel()->getLevel());
    QCOMPARE(panel.windowTitle(), QString("Level Strip"));
    QCOMPARE(panel.getChooseLevelCombo()->currentText(), QString("- No Level -"));
    // An index naming no item does nothing.
    panel.onChooseLevelComboChanged(7);
    QVERIFY(!app()->getCurrentLevel()->getLevel());
  }

  // A current level no cell uses is not listed: the chooser stays on
  // "- No Level -", keeping that text, while the title names the level.
  void unlistedCurrentLevelLeavesNoLevelItemAsItIs() {
    setSheet({"A1"}, {{'A', 2}, {'C', 2}});
    Filmstrip panel;
    panel.show();
    app()->getCurrentLevel()->setLevel(level('C'));
    app()->getCurrentFrame()->setFid(TFrameId(2));
    panel.onLevelChanged();
    QCOMPARE(panel.windowTitle(), QString("Level:  C"));
    QCOMPARE(items(panel.getChooseLevelCombo()), QStringList({"A", "- No Level -"}));
    QCOMPARE(panel.getChooseLevelCombo()->currentText(), QString("- No Level -"));
    panel.updateChooseLevelComboItems();
    QCOMPARE(panel.getChooseLevelCombo()->currentText(), QString("- No Level -"));
  }

  // A hidden panel does not follow; shown again it catches up.
  void hiddenPanelRefreshesWhenShownAgain() {
    setSheet({"A1"}, {{'A', 2}});
    Filmstrip panel;
    panel.show();
    panel.hide();
    f.xsh()->setCell(0, 1, TXshCell(f.m_text.level('B'), TFrameId(1)));
    addDrawings(level('B'), {{1, 1.0}});
    f.m_scene->getLevelSet()->insertLevel(level('B'));
    app()->getCurrentXsheet()->notifyXsheetChanged();
    QCOMPARE(items(panel.getChooseLevelCombo()), QStringList({"A", "- No Level -"}));
    panel.show();
    QCOMPARE(items(panel.getChooseLevelCombo()), QStringList({"A", "B", "- No Level -"}));
  }

  // The room keeps the strip's orientation, the chooser and the navigator;
  // each value is 0 or 1 and a room from before the keys restores all on.
  void roomKeepsOrientationChooserAndNavigator_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("combo");
    QTest::addColumn<bool>("navigator");
    QTest::newRow("horizontal, no chooser, no navigator") << false << false << false;
    QTest::newRow("vertical, chooser, no navigator") << true << true << false;
    QTest::newRow("horizontal, chooser, navigator") << false << true << true;
  }
  void roomKeepsOrientationChooserAndNavigator() {
    QFETCH(bool, vertical);
    QFETCH(bool, combo);
    QFETCH(bool, navigator);
    const QString file = m_dir.filePath(QString("room_%1.ini").arg(QTest::currentDataTag()));
    const TFilePath path(file.toStdWString());
    {
      Room room;
      room.setPath(path);
      TDockWidget *panel = RoomPanels::instance()->createPanel(&room, "FilmStrip");
      room.addDockWidget(panel);
      Filmstrip *strip = qobject_cast<Filmstrip *>(panel->widget());
      QVERIFY(strip);
      // Through the strip's menu relays, as the user toggles them.
      if (!vertical) strip->getFrames()->orientationToggled(true);
      if (!combo) strip->getFrames()->comboBoxToggled(true);
      if (!navigator) strip->getFrames()->navigatorToggled(true);
      QCOMPARE(strip->isVertical(), vertical);
      QCOMPARE(strip->getFrames()->isVertical(), vertical);
      QVERIFY(room.save());
    }
    {
      QSettings settings(file, QSettings::IniFormat);
      settings.beginGroup("room");
      settings.beginGroup(settings.childGroups().value(0));
      QCOMPARE(settings.value("vertical").toString(), QString(vertical ? "1" : "0"));
      QCOMPARE(settings.value("showCombo").toString(), QString(combo ? "1" : "0"));
      QCOMPARE(settings.value("navigator").toString(), QString(navigator ? "1" : "0"));
    }
    Room room;
    QVERIFY(room.load(path));
    TPanel *panel = qobject_cast<TPanel *>(room.dockLayout()->dockWidgetAt(0));
    QVERIFY(panel);
    Filmstrip *strip = qobject_cast<Filmstrip *>(panel->widget());
    QVERIFY(strip);
    QCOMPARE(strip->isVertical(), vertical);
    QCOMPARE(strip->getFrames()->isVertical(), vertical);
    QCOMPARE(strip->getChooseLevelCombo()->isHidden(), !combo);
    QCOMPARE(strip->isComboBoxShown(), combo);
    QCOMPARE(strip->isNavigatorShown(), navigator);
    // A docked vertical strip may keep its width.
    QCOMPARE(panel->getCanFixWidth(), vertical);
  }

  void settingsOtherThanOneCountAsOff() {
    QSettings settings(m_dir.filePath("odd.ini"), QSettings::IniFormat);
    settings.setValue("vertical", "2");
    settings.setValue("navigator", "true");
    Filmstrip panel;
    panel.load(settings);
    QVERIFY(!panel.isVertical());
    QVERIFY(!panel.isNavigatorShown());
    QVERIFY(panel.isComboBoxShown());  // missing: on

    QSettings empty(m_dir.filePath("empty.ini"), QSettings::IniFormat);
    panel.load(empty);
    QVERIFY(panel.isVertical());
    QVERIFY(panel.isNavigatorShown());
    QVERIFY(!panel.getChooseLevelCombo()->isHidden());
  }

  // The panel of the rooms: the strip, not maximizable, titled by the strip.
  void roomPanelShowsTheStrip() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "FilmStrip"));
    QVERIFY(qobject_cast<Filmstrip *>(panel->widget()));
    QVERIFY(!panel->isMaximizable());
    QCOMPARE(panel->windowTitle(), QString("Level Strip"));
    QVERIFY(panel->getCanFixWidth());
    qobject_cast<Filmstrip *>(panel->widget())->setOrientation(false);
    QVERIFY(!panel->getCanFixWidth());
  }

  // Dragging the vertical scroll bar lands on multiples of the cell height.
  void scrollBarLandsOnCellBoundaries() {
    Filmstrip panel;
    panel.resize(200, 400);
    panel.show();
    const int pitch = panel.getFrames()->getIconSize().height() + 26;
    QVERIFY(pitch > 26);
    panel.getFrames()->setFixedHeight(pitch * 40);
    QScrollBar *bar = panel.getFrameArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > pitch * 3);
    auto drag = [bar](int position) {
      bar->setSliderDown(true);
      bar->setSliderPosition(position);
      bar->setSliderDown(false);
    };
    drag(pitch * 2 + pitch / 2 + 1);
    QCOMPARE(bar->value(), pitch * 3);
    drag(pitch + pitch / 2 - 1);
    QCOMPARE(bar->value(), pitch);
    // Scrolling by other means (the strip's auto-pan, the wheel) is not
    // pulled back to a boundary.
    bar->setValue(pitch + 1);
    QCOMPARE(bar->value(), pitch + 1);
  }

  void inbetweenDialogChoices() {
    QWidget owner;
    InbetweenDialog dialog(&owner);
    QCOMPARE(dialog.windowTitle(), QString("Inbetween"));
    QCOMPARE(dialog.getIndex("Ease In / Ease Out"), 3);
    QCOMPARE(dialog.getIndex("ease in"), -1);
    dialog.setValue("Ease Out");
    QCOMPARE(dialog.getValue(), QString("Ease Out"));
    // A stored text of another language starts on "Linear".
    dialog.setValue("Lineare");
    QCOMPARE(dialog.getValue(), QString("Linear"));

    QPushButton *ok = nullptr, *cancel = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
      if (button->text() == "Inbetween") ok = button;
      if (button->text() == "Cancel") cancel = button;
    }
    QVERIFY(ok && cancel);
    dialog.show();
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    dialog.show();
    cancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.show();
    dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(FilmstripPanelTest)
#include "tst_filmstrippanel.moc"
