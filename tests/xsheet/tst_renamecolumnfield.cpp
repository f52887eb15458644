// The in-place rename field of the column headers: opened by a double click
// on a name box, committed by Return or by leaving it, cancelled when empty.

#include "cellfixture.h"
#include "viewerfixture.h"

#include "orientation.h"
#include "preferences.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txshzeraryfxcolumn.h"
#include "xshcolumnviewer.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

class RenameColumnFieldTest : public QObject, public ViewerFixture {
  Q_OBJECT

  XsheetGUI::ColumnArea *area() const { return viewer()->getColumnArea(); }
  XsheetGUI::RenameColumnField *field() const {
    return area()->findChild<XsheetGUI::RenameColumnField *>("RenameColumnField");
  }
  std::string objectName(const TStageObjectId &id) const {
    return xsh()->getStageObject(id)->getName();
  }
  void doubleClickName(int col) {
    const Orientation *o = viewer()->orientation();
    const QPoint p = o->rect(col < 0 ? PredefinedRect::CAMERA_LAYER_NAME : PredefinedRect::LAYER_NAME)
                         .translated(viewer()->positionToXY(CellPosition(0, col)))
                         .center();
    QTest::mouseDClick(area(), Qt::LeftButton, Qt::NoModifier, p);
  }
  void typeAndReturn(const QString &text) {
    field()->selectAll();
    QTest::keyClicks(field(), text);
    QTest::keyClick(field(), Qt::Key_Return);
  }

private slots:
  void initTestCase() { initProgram(); }
  void cleanupTestCase() { cleanupProgram(); }
  void init() { newScene(); }
  void cleanup() {
    closeViewer();
    Preferences::instance()->setValue(showXsheetCameraColumn, false);
  }

  // A double click on a column's name opens the field over it with the name
  // selected; Return renames in one undoable step.
  void renameByReturn_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void renameByReturn() {
    QFETCH(bool, timeline);
    setColumns({"A1 A2", "B1"});
    showViewer(timeline);
    const std::string before = objectName(TStageObjectId::ColumnId(1));
    doubleClickName(1);
    QVERIFY(field()->isVisible());
    QCOMPARE(field()->getColumn(), 1);
    QCOMPARE(field()->text(), QString::fromStdString(before));
    QCOMPARE(field()->selectedText(), field()->text());
    QCOMPARE(field()->font().pixelSize(), 12);
    const int history = historyCount();

    typeAndReturn("Hero");

    QVERIFY(!field()->isVisible());
    QCOMPARE(objectName(TStageObjectId::ColumnId(1)), std::string("Hero"));
    QCOMPARE(historyCount(), history + 1);
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(objectName(TStageObjectId::ColumnId(1)), before);
  }

  // An empty column has no name to edit; the camera column has.
  void whatOpens() {
    Preferences::instance()->setValue(showXsheetCameraColumn, true);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true);
    setColumns({"A1", "", "C1"});
    showViewer();
    doubleClickName(1);
    QVERIFY(!field()->isVisible());
    doubleClickName(-1);
    QVERIFY(field()->isVisible());
    QVERIFY(field()->getColumn() < 0);
    const QRect cameraName = viewer()->orientation()->rect(PredefinedRect::CAMERA_LAYER_NAME).translated(
        viewer()->positionToXY(CellPosition(0, -1)));
    QCOMPARE(field()->geometry().topLeft(), cameraName.topLeft());
    QCOMPARE(field()->width(), cameraName.width());
    const TStageObjectId camera = TStageObjectId::CameraId(xsh()->getCameraColumnIndex());
    typeAndReturn("Crane");
    QCOMPARE(objectName(camera), std::string("Crane"));
  }

  // Clearing the text and leaving the field keeps the name and the history.
  void emptyFieldCancels() {
    setColumns({"A1"});
    showViewer();
    const std::string before = objectName(TStageObjectId::ColumnId(0));
    doubleClickName(0);
    QVERIFY(field()->isVisible());
    QTRY_VERIFY(field()->hasFocus());
    const int history = historyCount();
    field()->clear();
    viewer()->setFocus();
    QTRY_VERIFY(!field()->isVisible());
    QCOMPARE(objectName(TStageObjectId::ColumnId(0)), before);
    QCOMPARE(historyCount(), history);
  }

  // Leaving the field with a text renames; but its own edit menu (cut,
  // paste) takes the focus without committing.
  void focusOutCommitsButNotForTheEditMenu() {
    setColumns({"A1"});
    showViewer();
    doubleClickName(0);
    QTRY_VERIFY(field()->hasFocus());
    field()->setText("Walk");

    bool menuSeen = false;
    QTimer::singleShot(0, field(), [&menuSeen]() {
      QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      menuSeen    = menu != nullptr;
      if (menu) menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4),
                                field()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(field(), &menuEvent);
    QVERIFY(menuSeen);
    QVERIFY(field()->isVisible());
    QVERIFY(objectName(TStageObjectId::ColumnId(0)) != "Walk");

    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field(), &out);
    QVERIFY(!field()->isVisible());
    QCOMPARE(objectName(TStageObjectId::ColumnId(0)), std::string("Walk"));
  }

  // An effect column's fx is renamed with its column, both undone in one step.
  void effectColumnRenamesItsFx() {
    TXshZeraryFxColumn *zerary = new TXshZeraryFxColumn(2);
    TFx *fx                    = new TFx();
    fx->setName(L"Card");
    zerary->getZeraryColumnFx()->setZeraryFx(fx);
    xsh()->insertColumn(0, zerary);
    showViewer();
    const std::string before = objectName(TStageObjectId::ColumnId(0));
    const int history        = historyCount();
    doubleClickName(0);
    typeAndReturn("Glow");
    QCOMPARE(fx->getName(), std::wstring(L"Glow"));
    QCOMPARE(objectName(TStageObjectId::ColumnId(0)), std::string("Glow"));
    QCOMPARE(historyCount(), history + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(fx->getName(), std::wstring(L"Card"));
    QCOMPARE(objectName(TStageObjectId::ColumnId(0)), before);
  }
};

QTEST_MAIN(RenameColumnFieldTest)
#include "tst_renamecolumnfield.moc"
