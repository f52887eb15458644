// The sub-xsheet path bar: what it shows at each depth, opening a held
// sub-xsheet from it, closing several levels in one undo step, and the
// command that shows or hides it; the open and close commands it runs.

#include "viewerfixture.h"

#include "breadcrumbarea.h"
#include "subscenecommand.h"
#include "xsheetcommands.h"

#include "childstack.h"
#include "commandcatalogue.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>

#include <memory>

namespace {

void setPreference(PreferencesItemId id, const QVariant &value) {
  Preferences::instance()->setValue(id, value, false);
}

void nameColumn(TXsheet *xsh, int col, const char *name) {
  xsh->getStageObject(TStageObjectId::ColumnId(col))->setName(name);
}

}  // namespace

class BreadcrumbsTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  ChildStack *stack() const { return f.m_scene->getChildStack(); }

  XsheetGUI::BreadcrumbArea *bar() const {
    return qobject_cast<XsheetGUI::BreadcrumbArea *>(
        f.viewer()->getBreadcrumbScrollArea()->widget());
  }

  // The bar as text: plain labels as they read, clickable ones in <u></u>,
  // a combo box as its items in [].
  QString barText() const {
    QHBoxLayout *layout = bar()->getBreadcrumbLayout();
    if (!layout) return QString();
    QStringList parts;
    for (int i = 0; i < layout->count(); ++i) {
      QWidget *w = layout->itemAt(i)->widget();
      if (QComboBox *combo = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int j = 0; j < combo->count(); ++j) items << combo->itemText(j);
        parts << "[" + items.join('|') + "]";
      } else if (qobject_cast<BreadcrumbClickableLabel *>(w))
        parts << "<u>" + static_cast<QLabel *>(w)->text() + "</u>";
      else if (QLabel *label = qobject_cast<QLabel *>(w))
        parts << label->text();
    }
    return parts.join(',');
  }

  QWidget *barWidget(const QString &text) const {
    QHBoxLayout *layout = bar()->getBreadcrumbLayout();
    for (int i = 0; layout && i < layout->count(); ++i) {
      QWidget *w = layout->itemAt(i)->widget();
      QLabel *label = qobject_cast<QLabel *>(w);
      if ((label && label->text() == text) || (!label && text == "combo" && w)) return w;
    }
    return nullptr;
  }

  // A sub-xsheet at rows r0..r1 of the current xsheet's column; returns its
  // sheet.
  TXsheet *addChild(int col, int r0, int r1, const char *name) {
    TXshChildLevel *child = stack()->createChild(r0, col);
    TXsheet *xsh          = stack()->getXsheet();
    for (int r = r0 + 1; r <= r1; ++r) xsh->setCell(r, col, xsh->getCell(r0, col));
    nameColumn(xsh, col, name);
    child->getXsheet()->setCell(0, 0, f.m_text.cell("A1"));
    return child->getXsheet();
  }

  void setCurrent(int row, int col) {
    f.app()->getCurrentColumn()->setColumnIndex(col);
    f.app()->getCurrentFrame()->setFrame(row);
  }

  // Sub-xsheets "one", "two" and "three" each at cell (0, 0) of the one
  // above, opened with the command: three levels deep.
  void openThreeLevels() {
    const char *names[] = {"one", "two", "three"};
    for (int depth = 0; depth < 3; ++depth) {
      addChild(0, 0, 0, names[depth]);
      setCurrent(0, 0);
      QVERIFY(CommandManager::instance()->execute("MI_OpenChild"));
    }
    QCOMPARE(stack()->getAncestorCount(), 3);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    XsheetGUI::installXsheetCommands();
    XsheetGUI::installXsheetCommands();  // a second start-up changes nothing
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setPreference(showXsheetBreadcrumbs, true);
    f.showViewer();
    QVERIFY(bar()->isVisible());
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  void topLevelShowsMainAndTheHeldSubXsheets_data() {
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << "Scene Depth:,Main";
    QTest::newRow("one") << 1 << "Scene Depth:,Main,  |  ,<u>sub1</u>";
    QTest::newRow("two") << 2 << "Scene Depth:,Main,  |  ,[---|sub1|sub2]";
  }
  void topLevelShowsMainAndTheHeldSubXsheets() {
    QFETCH(int, children);
    QFETCH(QString, expected);
    f.setColumns({"A1 A2"});
    for (int i = 0; i < children; ++i)
      addChild(1 + i, 0, 1, QString("sub%1").arg(i + 1).toLatin1().constData());
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    QCOMPARE(barText(), expected);
  }

  // In the timeline the crumbs start right of the layer headers.
  void timelineCrumbsStartFurtherRight() {
    QCOMPARE(bar()->getBreadcrumbLayout()->itemAt(0)->widget()->property("text").toString(),
             QString("Scene Depth:"));
    f.closeViewer();
    f.showViewer(true);
    QSpacerItem *space = bar()->getBreadcrumbLayout()->itemAt(0)->spacerItem();
    QVERIFY(space);
    QCOMPARE(space->sizeHint().width(), 215);
    QCOMPARE(barText(), QString("Scene Depth:,Main"));
  }

  // Pressed before the column's first cell, the held sub-xsheet opens at
  // that cell, as one undoable step; the bar then shows the path to it.
  void clickingAHeldSubXsheetOpensIt() {
    addChild(1, 3, 5, "inner");
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    setCurrent(0, 0);
    const int history = f.historyCount();
    QTest::mouseClick(barWidget("inner"), Qt::LeftButton);
    QCOMPARE(stack()->getAncestorCount(), 1);
    QCOMPARE(stack()->getAncestorInfo(0).m_row, 3);
    QCOMPARE(stack()->getAncestorInfo(0).m_col, 1);
    QCOMPARE(f.app()->getCurrentXsheet()->getXsheet(), stack()->getXsheet());
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(barText(), QString("Scene Depth:,<u>Main</u>,  >  ,inner"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(f.app()->getCurrentXsheet()->getXsheet(), stack()->getXsheet());
  }

  // "---" opens nothing, refilling the combo opens nothing, a name opens
  // that column's sub-xsheet.
  void theComboOpensTheChosenSubXsheet() {
    addChild(0, 0, 0, "left");
    TXsheet *right = addChild(1, 2, 2, "right");
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    QCOMPARE(stack()->getAncestorCount(), 0);
    QComboBox *combo = qobject_cast<QComboBox *>(barWidget("combo"));
    QVERIFY(combo);
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(0);
    QCOMPARE(stack()->getAncestorCount(), 1);
    QCOMPARE(stack()->getXsheet(), right);
  }

  // Three levels deep every enclosing level is clickable, the current one is
  // not; "Main" closes all three in one undo step, and one undo reopens them.
  void clickingMainClosesEveryLevelInOneStep() {
    openThreeLevels();
    TXsheet *deepest = stack()->getXsheet();
    QCOMPARE(barText(),
             QString("Scene Depth:,<u>Main</u>,  >  ,<u>one</u>,  >  ,<u>two</u>,  >  ,three"));
    const int history = f.historyCount();
    QTest::mouseClick(barWidget("Main"), Qt::LeftButton);
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(barText(), QString("Scene Depth:,Main,  |  ,<u>one</u>"));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(stack()->getAncestorCount(), 3);
    QCOMPARE(stack()->getXsheet(), deepest);
    QCOMPARE(f.app()->getCurrentXsheet()->getXsheet(), deepest);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(stack()->getAncestorCount(), 0);
  }

  void clickingAnEnclosingLevelClosesUpToIt() {
    openThreeLevels();
    QTest::mouseClick(barWidget("one"), Qt::LeftButton);
    QCOMPARE(stack()->getAncestorCount(), 1);
    QCOMPARE(barText(), QString("Scene Depth:,<u>Main</u>,  >  ,one,  |  ,<u>two</u>"));
  }

  // Closing gives back the cell the sub-xsheet was opened from.
  void closeChildReturnsToTheOpenedCell() {
    f.setColumns({"A1 A2"});
    addChild(1, 4, 4, "inner");
    setCurrent(4, 1);
    QVERIFY(CommandManager::instance()->execute("MI_OpenChild"));
    setCurrent(0, 0);
    QVERIFY(CommandManager::instance()->execute("MI_CloseChild"));
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(f.app()->getCurrentFrame()->getFrame(), 4);
    QCOMPARE(f.app()->getCurrentColumn()->getColumnIndex(), 1);
    // At the top there is nothing to close: no step is added.
    const int history = f.historyCount();
    QVERIFY(CommandManager::instance()->execute("MI_CloseChild"));
    QCOMPARE(f.historyCount(), history);
    // A cell without a sub-xsheet opens nothing.
    setCurrent(0, 0);
    QVERIFY(CommandManager::instance()->execute("MI_OpenChild"));
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(f.historyCount(), history);
  }

  void toggleTwiceLeavesThePreference() {
    QVERIFY(CommandManager::instance()->execute("MI_ToggleXsheetBreadcrumbs"));
    QVERIFY(!Preferences::instance()->getBoolValue(showXsheetBreadcrumbs));
    QTRY_VERIFY(!bar()->isVisible());
    QVERIFY(CommandManager::instance()->execute("MI_ToggleXsheetBreadcrumbs"));
    QVERIFY(Preferences::instance()->getBoolValue(showXsheetBreadcrumbs));
    QTRY_VERIFY(bar()->isVisible());
  }
};

QTEST_MAIN(BreadcrumbsTest)
#include "tst_breadcrumbs.moc"
