// The time-stretch dialog: the block it hands over for each range kind, the
// undo that gives back cells, loops and marks, the selection afterwards and
// the lengths it refuses.

#include "cellfixture.h"

#include "intlineedit.h"
#include "timestretchpopup.h"
#include "txshcellcolumn.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

TimeStretchPopup *timeStretchPopup() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (TimeStretchPopup *popup = qobject_cast<TimeStretchPopup *>(widget)) return popup;
  return nullptr;
}

QString selectedRect(const TCellSelection &selection) {
  const TCellSelection::Range r = selection.getSelectedCells();
  return QString("%1-%2 %3-%4").arg(r.m_r0).arg(r.m_r1).arg(r.m_c0).arg(r.m_c1);
}

// Four lead-in rows, six drawings A1..A6 (rows 4 to 9), then two more.
const QString stretchColumn = "X1 X2 X3 X4 A1 A2 A3 A4 A5 A6 Y1 Y2";

}  // namespace

class TimeStretchPopupTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // Columns 0..count-1 hold stretchColumn, each with a loop and a cell mark
  // after the block.
  void setSheet(int count) {
    QStringList columns;
    for (int c = 0; c < count; ++c) columns << stretchColumn;
    f.setColumns(columns);
    for (int c = 0; c < count; ++c) {
      f.xsh()->getColumn(c)->addLoop(10, 11);
      f.xsh()->getColumn(c)->getCellColumn()->setCellMark(11, 2);
    }
  }

  // Opens the dialog as the command does and presses Stretch with the kind
  // and the length given.
  static TimeStretchPopup *stretch(int kind, int newLength) {
    CellFixture::run("MI_TimeStretch");
    TimeStretchPopup *popup = timeStretchPopup();
    if (!popup) return nullptr;
    popup->findChild<QComboBox *>()->setCurrentIndex(kind);
    popup->findChild<RkGui::IntLineEdit *>()->setText(QString::number(newLength));
    for (QPushButton *button : popup->findChildren<QPushButton *>())
      if (button->text() == "Stretch") button->click();
    return popup;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Rows 4 to 9 of columns 2 and 3 of five; "Selected Frame Range"
  // stretches every column but keeps columns 2-3 selected, on redo and
  // undo alike.
  void stretchBlock_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<QString>("block");  // column 2 after the stretch
    QTest::addColumn<QString>("outside");  // column 0 after the stretch
    const QString twice = "X1 X2 X3 X4 A1 A1 A2 A2 A3 A3 A4 A4 A5 A5 A6 A6 Y1 Y2";
    const QString third = "X1 X2 X3 X4 A1 A3 A5 Y1 Y2";
    QTest::newRow("cells to 12") << 0 << 12 << twice << stretchColumn;
    QTest::newRow("cells to 3") << 0 << 3 << third << stretchColumn;
    QTest::newRow("frame range to 12") << 1 << 12 << twice << twice;
    QTest::newRow("frame range to 3") << 1 << 3 << third << third;
  }
  void stretchBlock() {
    QFETCH(int, kind);
    QFETCH(int, newLength);
    QFETCH(QString, block);
    QFETCH(QString, outside);
    setSheet(5);
    TCellSelection selection;
    f.select(selection, 4, 2, 9, 3);
    const QString before = f.dump();
    const QString selected = QString("4-%1 2-3").arg(3 + newLength);

    TimeStretchPopup *popup = stretch(kind, newLength);
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());
    QCOMPARE(f.column(2), block);
    QCOMPARE(f.column(3), block);
    QCOMPARE(f.column(0), outside);
    QCOMPARE(f.column(4), outside);
    QCOMPARE(selectedRect(selection), selected);
    QCOMPARE(f.lastHistoryText(), QString("Time Stretch"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    f.app()->getCurrentScene()->setDirtyFlag(false);
    QSignalSpy sound(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);
    const QString after = f.dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(selectedRect(selection), QString("4-9 2-3"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.dump(), after);
    QCOMPARE(selectedRect(selection), selected);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(sound.count(), 3);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // Whole Scene needs no selection and leaves it as it is; the range fields
  // follow the kind, the selection and the sheet while the dialog is shown.
  void wholeScene() {
    setSheet(2);
    TCellSelection selection;
    f.select(selection, 4, 0, 9, 1);
    CellFixture::run("MI_TimeStretch");
    TimeStretchPopup *popup = timeStretchPopup();
    QVERIFY(popup);
    QLabel *oldRange = popup->findChild<QLabel *>("OldRange");
    auto *newRange   = popup->findChild<RkGui::IntLineEdit *>();
    QCOMPARE(oldRange->text(), QString("6"));
    popup->findChild<QComboBox *>()->setCurrentIndex(TimeStretchPopup::eWholeXsheet);
    QCOMPARE(oldRange->text(), QString("12"));
    QCOMPARE(newRange->text(), QString("12"));
    popup->findChild<QComboBox *>()->setCurrentIndex(TimeStretchPopup::eRegion);
    QCOMPARE(newRange->text(), QString("6"));
    popup->findChild<QComboBox *>()->setCurrentIndex(TimeStretchPopup::eWholeXsheet);

    f.app()->getCurrentSelection()->setSelection(nullptr);
    const QString before = f.dump();
    newRange->setText("6");
    popup->stretch();
    QCOMPARE(f.column(0), QString("X1 X3 A1 A3 A5 Y1"));
    QCOMPARE(f.column(1), f.column(0));
    QCOMPARE(selectedRect(selection), QString("0--1 0--1"));
    f.checkUndoRedo(before, 0);
  }

  // No cell selection, or an empty one, for a kind that needs cells: told,
  // closed, unchanged.
  void invalidSelection_data() {
    QTest::addColumn<bool>("emptied");  // else none is current
    QTest::newRow("none") << false;
    QTest::newRow("empty") << true;
  }
  void invalidSelection() {
    QFETCH(bool, emptied);
    setSheet(1);
    TCellSelection selection;
    f.select(selection, 4, 0, 9, 0);
    CellFixture::run("MI_TimeStretch");
    TimeStretchPopup *popup = timeStretchPopup();
    if (emptied)
      selection.selectNone();
    else
      f.app()->getCurrentSelection()->setSelection(nullptr);
    const QString before = f.dump();
    popup->findChild<RkGui::IntLineEdit *>()->setText("12");
    popup->stretch();
    QCOMPARE(f.messages().last(), QString("The current selection is invalid."));
    QVERIFY(!popup->isVisible());
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // The field takes any int: a length below 1 or a sheet past its limit is
  // refused with a message, nothing changes and the dialog stays open.
  void refusedLength_data() {
    QTest::addColumn<int>("newLength");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << 0 << "1 frame or more";
    QTest::newRow("negative") << -5 << "1 frame or more";
    QTest::newRow("int limit") << 2147483647 << "longer than";
    QTest::newRow("the rows below pushed past the limit") << 999995 << "longer than";
  }
  void refusedLength() {
    QFETCH(int, newLength);
    QFETCH(QString, message);
    setSheet(1);
    TCellSelection selection;
    f.select(selection, 4, 0, 9, 0);
    const QString before = f.dump();
    TimeStretchPopup *popup = stretch(TimeStretchPopup::eRegion, newLength);
    QVERIFY(popup);
    QVERIFY(f.messages().last().contains(message));
    QVERIFY(popup->isVisible());
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(selectedRect(selection), QString("4-9 0-0"));
  }
};

QTEST_MAIN(TimeStretchPopupTest)
#include "tst_timestretchpopup.moc"
