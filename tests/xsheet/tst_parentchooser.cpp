// The lists dropped from a column header to pick the object a column hangs
// from and the handle of that object it hangs at.

#include "soundfixture.h"
#include "viewerfixture.h"

#include "orientation.h"
#include "stylesheet.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheethandle.h"
#include "xshcolumnviewer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QWheelEvent>

using XsheetGUI::ChangeObjectHandle;
using XsheetGUI::ChangeObjectParent;
using XsheetGUI::ChangeObjectWidget;

namespace {

QStringList chooserTexts(const QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QListWidgetItem *chooserItem(QListWidget *list, const QString &text) {
  const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}

void chooserClick(QListWidget *list, const QString &text) {
  QListWidgetItem *item = chooserItem(list, text);
  QVERIFY2(item, qPrintable(text));
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(item).center());
}

}  // namespace

class ParentChooserTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

  TStageObject *object(const TStageObjectId &id) { return f.xsh()->getStageObject(id); }
  ChangeObjectParent *parentList() { return f.viewer()->findChild<ChangeObjectParent *>(); }
  ChangeObjectHandle *handleList() { return f.viewer()->findChild<ChangeObjectHandle *>(); }
  void makeCurrent(const TStageObjectId &id) { f.app()->getCurrentObject()->setObjectId(id); }

private slots:
  void initTestCase() { f.initProgram(); }
  // Col1 and Col2 hold cells, Col2 hangs from Col1, Col3 is empty, Col4
  // holds cells, Col5 is a sound; a pegbar and the motion-path object exist.
  void init() {
    f.newScene();
    f.setColumns({"A1 A2", "B1 B2"});
    f.xsh()->insertColumn(2, TXshColumn::eLevelType);
    f.m_text.set(f.xsh(), 3, "C1");
    soundFixtureClip(f.xsh(), 4, soundFixtureLevel("S", 2), 0, 0, 2);
    for (int c = 0; c < 5; ++c) object(TStageObjectId::ColumnId(c));
    object(TStageObjectId::ColumnId(1))->setParent(TStageObjectId::ColumnId(0));
    object(TStageObjectId::PegbarId(0));
    object(TStageObjectId::CameraId(0));
    TStageObjectTree *tree = f.xsh()->getStageObjectTree();
    tree->getStageObject(tree->getMotionPathViewerId());
    f.showViewer();
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void parentListOffersColumnsFirst_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("present");
    QTest::newRow("a column with a child") << 0 << QStringList{"Col4", "Table", "Camera1", "Peg1"}
                                           << "Table";
    QTest::newRow("the child") << 1 << QStringList{"Col1", "Col4", "Table", "Camera1", "Peg1"}
                               << "Col1";
  }
  void parentListOffersColumnsFirst() {
    QFETCH(int, current);
    QFETCH(QStringList, texts);
    QFETCH(QString, present);
    makeCurrent(TStageObjectId::ColumnId(current));
    ChangeObjectParent *list = parentList();
    list->show(QPoint(10, 10));
    QCOMPARE(chooserTexts(list), texts);
    QCOMPARE(list->currentItem()->text(), present);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toUInt(),
             TStageObjectId::ColumnId(current == 0 ? 3 : 0).getCode());
    QVERIFY(!list->item(0)->data(Qt::DecorationRole).isNull());
    // Few entries: every row shown, nothing to scroll.
    QCOMPARE(list->height(), list->count() * list->sizeHintForRow(0) + 2);
  }

  // A short list shows whole: no scroll bar, every entry inside the list,
  // whatever frame, padding and font a style sheet gives it.
  void fewEntriesShowWhole_data() {
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("plain style") << QString();
    QTest::newRow("the program's") << RkGui::builtInStyleSheet();
    QTest::newRow("a user's") << RkGui::builtInStyleSheet() +
                                     "#XshColumnChangeObjectWidget { border: 3px solid gray; "
                                     "padding: 2px; font-size: 17px; }\n"
                                     "#XshColumnChangeObjectWidget::item { padding: 3px 6px; }";
  }
  void fewEntriesShowWhole() {
    QFETCH(QString, styleSheet);
    qApp->setStyleSheet(styleSheet);
    makeCurrent(TStageObjectId::ColumnId(0));
    ChangeObjectParent *list = parentList();
    list->show(QPoint(10, 10));
    QCoreApplication::processEvents();
    const QRect view = list->viewport()->rect();
    const bool scrolls = list->verticalScrollBar()->isVisible();
    const int offset   = list->verticalScrollBar()->value();
    QStringList cut;
    for (int i = 0; i < list->count(); ++i)
      if (!view.contains(list->visualItemRect(list->item(i)))) cut << list->item(i)->text();
    qApp->setStyleSheet(QString());
    QCOMPARE(list->count(), 4);
    QVERIFY(!scrolls);
    QCOMPARE(offset, 0);
    QCOMPARE(cut, QStringList());
  }

  void ownNamesShowWithTheColumnNumber() {
    object(TStageObjectId::ColumnId(3))->setName("Sky");
    object(TStageObjectId::PegbarId(0))->setName("Walk");
    makeCurrent(TStageObjectId::ColumnId(0));
    parentList()->show(QPoint(10, 10));
    QCOMPARE(chooserTexts(parentList()), (QStringList{"Sky (Col4)", "Table", "Camera1", "Walk"}));
    QCOMPARE(parentList()->width(),
             parentList()->fontMetrics().horizontalAdvance("Sky (Col4)") + 32);
  }

  void newParentHangsAtHandleBInOneStep() {
    const TStageObjectId col = TStageObjectId::ColumnId(0);
    object(col)->setParentHandle("C");
    makeCurrent(col);
    QSignalSpy objectChanged(f.app()->getCurrentObject(), &TObjectHandle::objectChanged);
    QSignalSpy xsheetChanged(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    const int history = f.historyCount();
    parentList()->show(QPoint(10, 10));
    chooserClick(parentList(), "Peg1");
    QCOMPARE(object(col)->getParent(), TStageObjectId::PegbarId(0));
    QCOMPARE(object(col)->getParentHandle(), std::string("B"));
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(objectChanged.count() >= 1);
    QVERIFY(xsheetChanged.count() >= 1);
    QVERIFY(!parentList()->isVisible());

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(object(col)->getParent(), TStageObjectId::TableId);
    QCOMPARE(object(col)->getParentHandle(), std::string("C"));
  }

  void presentParentClosesWithoutEdit() {
    makeCurrent(TStageObjectId::ColumnId(1));
    const int history = f.historyCount();
    parentList()->show(QPoint(10, 10));
    chooserClick(parentList(), "Col1");
    QVERIFY(!parentList()->isVisible());
    QCOMPARE(f.historyCount(), history);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // Col4 hangs from Col2, a child of Col1: offered to Col1, but hanging Col1
  // from it would close a loop, so the pick changes nothing.
  void aChildsChildIsRefused() {
    object(TStageObjectId::ColumnId(3))->setParent(TStageObjectId::ColumnId(1));
    makeCurrent(TStageObjectId::ColumnId(0));
    const int history = f.historyCount();
    parentList()->show(QPoint(10, 10));
    chooserClick(parentList(), "Col4");
    QVERIFY(!parentList()->isVisible());
    QCOMPARE(object(TStageObjectId::ColumnId(0))->getParent(), TStageObjectId::TableId);
    QCOMPARE(f.historyCount(), history);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  void handleListUnderAColumnStartsWithHooks() {
    const TStageObjectId col = TStageObjectId::ColumnId(1);
    makeCurrent(col);
    ChangeObjectHandle *list = handleList();
    list->show(QPoint(10, 10));
    QStringList expected;
    for (int hook = 20; hook >= 1; --hook) expected << QString::number(hook);
    for (char c = 'A'; c <= 'Z'; ++c) expected << QString(QChar(c));
    QCOMPARE(chooserTexts(list), expected);
    QCOMPARE(list->currentItem()->text(), QString("B"));
    // More than ten entries: ten rows high, a scroll bar wider.
    QCOMPARE(list->height(), 10 * list->sizeHintForRow(0) + 2);
    QCOMPARE(list->width(), 28 + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    const int history = f.historyCount();
    chooserClick(list, "3");
    QCOMPARE(object(col)->getParentHandle(), std::string("H3"));
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(!list->isVisible());

    list->show(QPoint(10, 10));
    QCOMPARE(list->currentItem()->text(), QString("3"));
    chooserClick(list, "C");
    QCOMPARE(object(col)->getParentHandle(), std::string("C"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(object(col)->getParentHandle(), std::string("H3"));
  }

  void handleListUnderThePegbarsHasLettersOnly() {
    makeCurrent(TStageObjectId::ColumnId(0));
    handleList()->show(QPoint(10, 10));
    QCOMPARE(handleList()->count(), 26);
    QCOMPARE(handleList()->item(0)->text(), QString("A"));
  }

  void hoverSelectsTheRowUnderTheMouse() {
    makeCurrent(TStageObjectId::ColumnId(0));
    ChangeObjectHandle *list = handleList();
    list->show(QPoint(10, 10));
    const QPoint over = list->visualItemRect(list->item(3)).center();
    QMouseEvent move(QEvent::MouseMove, over, list->viewport()->mapToGlobal(over), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(3)});
  }

  void wheelScrollsOnlyTheList() {
    makeCurrent(TStageObjectId::ColumnId(1));
    ChangeObjectHandle *list = handleList();
    list->show(QPoint(10, 10));
    list->scrollToTop();
    const int sheetScroll = f.vBar()->value();
    const QPoint at       = list->viewport()->rect().center();
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    QVERIFY(wheel.isAccepted());
    QVERIFY(list->verticalScrollBar()->value() > 0);
    QCOMPARE(f.vBar()->value(), sheetScroll);
  }

  void losingFocusHidesTheList() {
    makeCurrent(TStageObjectId::ColumnId(0));
    parentList()->show(QPoint(10, 10));
    QVERIFY(parentList()->isVisible());
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(parentList(), &out);
    QVERIFY(!parentList()->isVisible());
  }

  // Pressing the pegbar box of a header drops the list below its handle box.
  void pegbarBoxOpensTheListBelowTheHeader() {
    const Orientation *o = f.viewer()->orientation();
    const int body       = f.viewer()->getXsheetBodyOffset();
    const QPoint origin  = f.viewer()->positionToXY(CellPosition(0, 3));
    const QRect pegbar   = o->rect(PredefinedRect::PEGBAR_NAME).translated(origin + QPoint(0, body));
    QTest::mouseClick(f.viewer()->getColumnArea(), Qt::LeftButton, Qt::NoModifier, pegbar.center());
    QVERIFY(parentList()->isVisible());
    QCOMPARE(f.app()->getCurrentObject()->getObjectId(), TStageObjectId::ColumnId(3));
    Preferences *prefs = Preferences::instance();
    const int toolbars = (prefs->getBoolValue(showQuickToolbar) ? 30 : 0) +
                         (prefs->getBoolValue(showXsheetBreadcrumbs) ? 30 : 0);
    const QRect handle = o->rect(PredefinedRect::PARENT_HANDLE_NAME);
    QCOMPARE(parentList()->pos(),
             QPoint(origin.x() + o->rect(PredefinedRect::CAMERA_CELL).width() + handle.left() -
                        f.viewer()->getColumnScrollValue(),
                    origin.y() + handle.bottom() + body + toolbars));
  }
};

QTEST_MAIN(ParentChooserTest)
#include "tst_parentchooser.moc"
