// The context menus of the column headers: which menu each box opens, the
// column the status commands then act on, the insert and paste texts, the
// camera column's popup with its camera switch and lock, and subsampling.

#include "viewerfixture.h"
#include "menutext.h"

#include "cellselection.h"
#include "columnselection.h"
#include "commandcatalogue.h"
#include "keyframeselection.h"
#include "resources.h"
#include "xsheetcommands.h"

#include "tcolumnhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

void setPreference(PreferencesItemId id, const QVariant &value) {
  Preferences::instance()->setValue(id, value, false);
}

QString commandText(const char *id) { return CommandManager::instance()->getAction(id)->text(); }

// The catalogue's texts of the insert and paste commands the header menus relabel.
QString insertTexts() {
  return QStringList({commandText("MI_Insert"), commandText("MI_InsertBelow"),
                      commandText("MI_Paste"), commandText("MI_PasteBelow")})
      .join('|');
}

const char *const previewMenu =
    "MI_EnableThisColumnOnly MI_EnableSelectedColumns MI_EnableAllColumns MI_DisableAllColumns "
    "MI_DisableSelectedColumns MI_SwapEnabledColumns";
const char *const camstandMenu =
    "MI_ActivateThisColumnOnly MI_ActivateSelectedColumns MI_ActivateAllColumns "
    "MI_DeactivateAllColumns MI_DeactivateSelectedColumns MI_ToggleColumnsActivation "
    "MI_DeactivateUpperColumns";
const char *const lockMenu =
    "MI_LockThisColumnOnly MI_LockSelectedColumns MI_LockAllColumns MI_UnlockSelectedColumns "
    "MI_UnlockAllColumns MI_ToggleColumnLocks";

}  // namespace

class ColumnHeaderMenuTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  // What the last menu showed while it was up.
  QString m_shown, m_menuName, m_insertTexts;
  // Runs while the next menu is up, before its entry is picked.
  std::function<void()> m_whileShown;

  XsheetGUI::ColumnArea *area() const { return f.viewer()->getColumnArea(); }

  // The centre of a box of a column's header, where the painter draws it.
  QPoint boxPoint(int col, PredefinedRect rect) const {
    const Orientation *o = f.viewer()->orientation();
    const int shift = o->isVerticalTimeline() && col >= 0 ? f.viewer()->getXsheetBodyOffset() : 0;
    return f.viewer()->positionToXY(CellPosition(0, col)) + o->rect(rect).center() +
           QPoint(0, shift);
  }

  // Reads the menu that comes up and picks the entry named pick (a command
  // id or a text) as a user does: the menu closes, then the entry runs.
  void whenMenuShows(const QString &pick) {
    m_shown.clear();
    m_menuName.clear();
    m_insertTexts.clear();
    QTimer::singleShot(0, area(), [this, pick]() {
      QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      m_shown       = menuText(menu);
      m_menuName    = menu->objectName();
      m_insertTexts = insertTexts();
      if (m_whileShown) m_whileShown();
      m_whileShown = nullptr;
      QAction *action = pick.isEmpty() ? nullptr : findMenuAction(menu, pick);
      menu->close();
      if (action) action->trigger();
    });
  }

  void rightClick(const QPoint &pos, const QString &pick = QString()) {
    whenMenuShows(pick);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, area()->mapToGlobal(pos));
    QCoreApplication::sendEvent(area(), &event);
  }

  void openCameraPopup(const QString &pick = QString()) {
    whenMenuShows(pick);
    area()->openCameraColumnPopup(area()->mapToGlobal(boxPoint(-1, PredefinedRect::CAMERA_CONFIG_AREA)));
  }

  void selectColumns(const QList<int> &cols) {
    TColumnSelection *selection = f.viewer()->getColumnSelection();
    selection->selectNone();
    for (int c : cols) selection->selectColumn(c);
  }

  void showViewer(bool timeline) {
    f.showViewer(timeline);
    f.app()->setCurrentXsheetViewer(f.viewer());  // as the mouse entering it does
  }

  // Column 0 drawings, 1 and 2 raster levels (R saved, S with unsaved
  // changes), 3 a sub-xsheet, 4 empty, 5 drawings.
  void setSheet() {
    TXshSimpleLevel *r = static_cast<TXshSimpleLevel *>(f.m_text.level('R').getPointer());
    TXshSimpleLevel *s = static_cast<TXshSimpleLevel *>(f.m_text.level('S').getPointer());
    r->setType(OVL_XSHLEVEL);
    s->setType(OVL_XSHLEVEL);
    r->setDirtyFlag(false);
    s->setDirtyFlag(true);
    f.setColumns({"A1 A2", "R1 R2", "S1", "", "", "B1"});
    TXshLevelP child(new TXshChildLevel());
    child->setName(L"sub");
    f.xsh()->setCell(0, 3, TXshCell(child, TFrameId(1)));
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initQuilboResources();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setPreference(showDragBars, false);
    setPreference(showKeyframesOnXsheetCellArea, true);
    setPreference(showXsheetCameraColumn, true);
    setPreference(xsheetLayoutPreference, "Compact");
    f.app()->getCurrentColumn()->setColumnIndex(0);
    setSheet();
  }
  void cleanup() {
    f.app()->setCurrentXsheetViewer(nullptr);
    f.closeViewer();
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The lock menu of a column that is not current acts on that column: it
  // alone is locked, every other column (the camera's too) unlocked, with
  // no history entry; the target is gone 300 ms after the menu closed.
  void lockThisOnlyActsOnTheMenuColumn_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void lockThisOnlyActsOnTheMenuColumn() {
    QFETCH(bool, timeline);
    showViewer(timeline);
    for (int c : {-1, 0, 5}) f.xsh()->getColumn(c)->lock(true);
    const int history = f.historyCount();

    rightClick(boxPoint(2, PredefinedRect::LOCK_AREA), "MI_LockThisColumnOnly");
    QCOMPARE(m_menuName, QString("xsheetColumnAreaMenu_Lock"));
    QCOMPARE(m_shown, QString(lockMenu));
    QString locks;
    for (int c = -1; c < f.xsh()->getColumnCount(); ++c)
      locks += f.xsh()->getColumn(c) && f.xsh()->getColumn(c)->isLocked() ? '1' : '0';
    QCOMPARE(locks, QString("0001000"));
    QCOMPARE(f.app()->getCurrentColumn()->getColumnIndex(), 0);
    QCOMPARE(f.historyCount(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    QCOMPARE(f.viewer()->getMenuColumnTarget(), 2);
    QTRY_COMPARE(f.viewer()->getMenuColumnTarget(), -999);
    // The commands run from the keyboard now act on the current column.
    QVERIFY(CommandManager::instance()->execute("MI_LockThisColumnOnly"));
    QVERIFY(f.xsh()->getColumn(0)->isLocked());
    QVERIFY(!f.xsh()->getColumn(2)->isLocked());
  }

  // Which box opens which menu. Toggle menus need a column with cells; the
  // camera column has them only in the timeline, and its lock in both.
  void boxMenus_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    const int eye = int(PredefinedRect::EYE_AREA), cam = int(PredefinedRect::PREVIEW_LAYER_AREA),
              lock = int(PredefinedRect::LOCK_AREA);
    QTest::newRow("xsheet eye") << false << 1 << eye << "xsheetColumnAreaMenu_Preview"
                                << previewMenu;
    QTest::newRow("xsheet camstand") << false << 1 << cam << "xsheetColumnAreaMenu_Camstand"
                                     << camstandMenu;
    QTest::newRow("timeline eye") << true << 5 << eye << "xsheetColumnAreaMenu_Preview"
                                  << previewMenu;
    QTest::newRow("timeline camstand") << true << 0 << cam << "xsheetColumnAreaMenu_Camstand"
                                       << camstandMenu;
    QTest::newRow("timeline camera eye") << true << -1 << eye << "xsheetColumnAreaMenu_Preview"
                                         << previewMenu;
    QTest::newRow("timeline camera lock")
        << true << -1 << int(PredefinedRect::CAMERA_LOCK_AREA) << "xsheetColumnAreaMenu_Lock"
        << lockMenu;
    QTest::newRow("xsheet camera lock")
        << false << -1 << int(PredefinedRect::CAMERA_LOCK_AREA) << "xsheetColumnAreaMenu_Lock"
        << lockMenu;
    QTest::newRow("timeline lock") << true << 3 << lock << "xsheetColumnAreaMenu_Lock" << lockMenu;
  }
  void boxMenus() {
    QFETCH(bool, timeline);
    QFETCH(int, col);
    QFETCH(int, box);
    QFETCH(QString, name);
    QFETCH(QString, menu);
    showViewer(timeline);
    rightClick(boxPoint(col, PredefinedRect(box)));
    QCOMPARE(m_menuName, name);
    QCOMPARE(m_shown, menu);
  }

  // The general menu by kind of column; an empty column's toggle boxes open
  // it too.
  void generalMenus_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("menu");
    const QString cells =
        "MI_Cut MI_Copy MI_Paste MI_PasteBelow MI_Clear MI_Insert MI_InsertBelow MI_Group "
        "MI_Ungroup - MI_InsertFx MI_NewNoteLevel MI_NewFolder ";
    const QString tail =
        "MI_FoldColumns MI_ToggleXsheetCameraColumn - MI_ToggleQuickToolbar "
        "MI_ToggleXsheetBreadcrumbs Toggle Orientation";
    const QString levelTail =
        " - Reframe{MI_Reframe1 MI_Reframe2 MI_Reframe3 MI_Reframe4 "
        "MI_ReframeWithEmptyInbetweens} MI_AutoInputCellNumber MI_Autorenumber MI_LoopFrames "
        "MI_RemoveFrameLoop MI_ReplaceLevel MI_ReplaceParentDirectory";
    const QString parentColors = " - Show Column Parent Colors";
    const int name = int(PredefinedRect::LAYER_NAME);
    QTest::newRow("level")
        << false << 0 << name << cells + "- MI_Collapse - " + tail + levelTail + parentColors;
    QTest::newRow("sub-xsheet")
        << false << 3 << name
        << cells + "- MI_OpenChild MI_Collapse MI_Resequence MI_CloneChild MI_ExplodeChild - " +
               tail + levelTail + parentColors;
    QTest::newRow("empty, on its eye box")
        << false << 4 << int(PredefinedRect::EYE_AREA)
        << cells + "- MI_OpenChild MI_Collapse - " + tail + parentColors;
    QTest::newRow("timeline level")
        << true << 0 << name
        << cells + "- MI_RemoveEmptyColumns - MI_Collapse - " + tail + levelTail;
    QTest::newRow("xsheet camera") << false << -1 << int(PredefinedRect::CAMERA_LAYER_NAME) << tail;
    QTest::newRow("timeline camera") << true << -1 << int(PredefinedRect::CAMERA_LAYER_NAME)
                                     << tail;
  }
  void generalMenus() {
    QFETCH(bool, timeline);
    QFETCH(int, col);
    QFETCH(int, box);
    QFETCH(QString, menu);
    showViewer(timeline);
    rightClick(boxPoint(col, PredefinedRect(box)));
    QCOMPARE(m_menuName, QString());
    QCOMPARE(m_shown, menu);
    QCOMPARE(f.viewer()->getMenuColumnTarget(), col);
  }

  // The insert and paste commands read as the orientation lays frames out
  // while a column's menu runs, and have their own texts back afterwards;
  // the camera column's menu leaves them alone.
  void insertAndPasteTexts_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("during");
    const int name = int(PredefinedRect::LAYER_NAME);
    QTest::newRow("xsheet")
        << false << 0 << name
        << "&Insert After|&Insert Before|&Paste Insert After|&Paste Insert Before";
    QTest::newRow("timeline")
        << true << 0 << name
        << "&Insert Above|&Insert Below|&Paste Insert Above|&Paste Insert Below";
    QTest::newRow("timeline lock menu")
        << true << 5 << int(PredefinedRect::LOCK_AREA)
        << "&Insert Above|&Insert Below|&Paste Insert Above|&Paste Insert Below";
    QTest::newRow("camera") << true << -1 << int(PredefinedRect::CAMERA_LAYER_NAME) << QString();
  }
  void insertAndPasteTexts() {
    QFETCH(bool, timeline);
    QFETCH(int, col);
    QFETCH(int, box);
    QFETCH(QString, during);
    showViewer(timeline);
    const QString before = insertTexts();
    rightClick(boxPoint(col, PredefinedRect(box)));
    QVERIFY(!m_shown.isEmpty());
    QCOMPARE(m_insertTexts, during.isEmpty() ? before : during);
    QCOMPARE(insertTexts(), before);
  }

  // After a header's menu the insert and paste commands read as the selection
  // current by then names them, also when the pick made another one current,
  // and they follow the selections that come after.
  void editTextsAfterTheMenu_data() {
    QTest::addColumn<QString>("before");  // current when the menu opens
    QTest::addColumn<QString>("after");   // made current by the pick
    QTest::addColumn<QString>("texts");
    const QString below = "&Insert Below/Before|%1|&Paste Insert Below/Before";
    const QString own     = "&Insert|" + below.arg("&Paste Insert");
    const QString columns = "Insert Columns|" + below.arg("Paste Columns");
    const QString cells   = "Insert Cells|" + below.arg("Paste Cells");
    QTest::newRow("columns") << "columns" << "columns" << columns;
    QTest::newRow("cells") << "cells" << "cells" << cells;
    QTest::newRow("columns, then keys") << "columns" << "keys" << own;
    QTest::newRow("cells, then keys") << "cells" << "keys" << own;
    QTest::newRow("columns, then none") << "columns" << "none" << own;
    QTest::newRow("columns, then cells") << "columns" << "cells" << cells;
    QTest::newRow("keys, then columns") << "keys" << "columns" << columns;
    QTest::newRow("keys, then cells") << "keys" << "cells" << cells;
  }
  void editTextsAfterTheMenu() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, texts);
    showViewer(false);
    auto makeCurrent = [this](const QString &kind) {
      TSelection *selection = nullptr;
      if (kind == "columns") selection = f.viewer()->getColumnSelection();
      if (kind == "cells") selection = f.viewer()->getCellSelection();
      if (kind == "keys") selection = f.viewer()->getKeyframeSelection();
      f.app()->getCurrentSelection()->setSelection(selection);
    };
    makeCurrent(before);
    m_whileShown = [&]() { makeCurrent(after); };
    rightClick(boxPoint(0, PredefinedRect::LAYER_NAME));
    QCOMPARE(m_insertTexts,
             QString("&Insert After|&Insert Before|&Paste Insert After|&Paste Insert Before"));
    QCOMPARE(insertTexts(), texts);
    f.app()->getCurrentSelection()->setSelection(nullptr);
    QCOMPARE(insertTexts(),
             QString("&Insert|&Insert Below/Before|&Paste Insert|&Paste Insert Below/Before"));
    makeCurrent("columns");
    QCOMPARE(commandText("MI_Paste") + "|" + commandText("MI_Insert"),
             QString("Paste Columns|Insert Columns"));
  }

  // A folder offers to close when open and to open when closed.
  void folderEntry() {
    f.xsh()->insertColumn(6, TXshColumn::eFolderType);
    TXshFolderColumn *folder = f.xsh()->getColumn(6)->getFolderColumn();
    folder->setFolderColumnFolderId(f.xsh()->getNewFolderId());
    f.xsh()->getColumn(5)->setFolderId(folder->getFolderColumnFolderId());
    showViewer(false);
    const QString close = QObject::tr("Close Folder");
    rightClick(boxPoint(6, PredefinedRect::LAYER_NAME));
    QVERIFY(m_shown.contains("MI_ToggleOpenCloseFolder MI_FoldColumns"));
    QCOMPARE(commandText("MI_ToggleOpenCloseFolder"), QString("Close Folder"));
    folder->setExpanded(false);
    rightClick(boxPoint(6, PredefinedRect::LAYER_NAME));
    QCOMPARE(commandText("MI_ToggleOpenCloseFolder"), QString("Open Folder"));
  }

  // The camera popup lists the sheet's cameras by name ("&" shown as
  // written); picking one switches the camera column in one undo step named
  // after the camera, picking the one in use adds nothing.
  void cameraSwitch() {
    showViewer(false);
    TXsheet *xsh = f.xsh();
    xsh->getStageObject(TStageObjectId::CameraId(0))->setName("Main");
    xsh->getStageObject(TStageObjectId::CameraId(1))->setName("Close & wide");
    const int history = f.historyCount();
    QSignalSpy switched(f.app()->getCurrentColumn(), &TColumnHandle::columnIndexSwitched);

    openCameraPopup("Close && wide");
    QCOMPARE(m_menuName, QString("xsheetCameraColumnMenu"));
    QCOMPARE(m_shown, QString("Main Close && wide"));
    QCOMPARE(xsh->getCameraColumnIndex(), 1);
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(switched.count(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    // The history names the camera as it is called when shown.
    xsh->getStageObject(TStageObjectId::CameraId(1))->setName("Wide");
    QCOMPARE(f.lastHistoryText(), QString("Camera Column Switch :  Wide"));

    openCameraPopup("Wide");
    QCOMPARE(f.historyCount(), history + 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(xsh->getCameraColumnIndex(), 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(xsh->getCameraColumnIndex(), 1);
  }

  // Any part of the program may ask the handle for a switch; the undo goes
  // back to the sheet it was made on, even when another one is shown.
  void cameraSwitchThroughTheHandle() {
    showViewer(false);
    TXsheet *xsh = f.xsh();
    f.app()->getCurrentXsheet()->notifyXsheetCameraChange(2);
    QCOMPARE(xsh->getCameraColumnIndex(), 2);
    QCOMPARE(f.historyCount(), 1);

    TXsheetP other(new TXsheet());
    f.app()->getCurrentXsheet()->setXsheet(other.getPointer());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(xsh->getCameraColumnIndex(), 0);
    QCOMPARE(other->getCameraColumnIndex(), 0);
    f.app()->getCurrentXsheet()->setXsheet(xsh);
  }

  // In the "Minimum" xsheet the popup also locks the camera column: not
  // undoable, but the scene is marked changed so that its save is asked for.
  void cameraLock() {
    setPreference(xsheetLayoutPreference, "Minimum");
    showViewer(false);
    TXsheet *xsh = f.xsh();
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    openCameraPopup("Lock");
    QVERIFY(m_shown.endsWith(" - Lock"));
    QVERIFY(xsh->getColumn(-1)->isLocked());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(changed.count() >= 1);
    QCOMPARE(f.historyCount(), 0);

    openCameraPopup("Unlock");
    QVERIFY(m_shown.endsWith(" - Unlock"));
    QVERIFY(!xsh->getColumn(-1)->isLocked());

    // Other layouts and the timeline have no lock entry.
    setPreference(xsheetLayoutPreference, "Compact");
    showViewer(false);
    openCameraPopup();
    QVERIFY(!m_shown.contains("Lock"));
  }

  // Subsampling is offered when a selected column shows a saved raster
  // level, and changes only such levels.
  void subsampling() {
    showViewer(false);
    TXshSimpleLevel *r = static_cast<TXshSimpleLevel *>(f.m_text.level('R').getPointer());
    TXshSimpleLevel *s = static_cast<TXshSimpleLevel *>(f.m_text.level('S').getPointer());
    const QString entries =
        "Subsampling{&Subsampling 1 &Subsampling 2 &Subsampling 3 &Subsampling 4}";

    selectColumns({2});
    rightClick(boxPoint(0, PredefinedRect::LAYER_NAME));
    QVERIFY(!m_shown.contains("Subsampling"));

    selectColumns({0, 1, 2});
    f.app()->getCurrentScene()->setDirtyFlag(false);
    rightClick(boxPoint(0, PredefinedRect::LAYER_NAME), "&Subsampling 3");
    QVERIFY(m_shown.contains("MI_RemoveFrameLoop " + entries + " MI_ReplaceLevel"));
    QCOMPARE(r->getProperties()->getSubsampling(), 3);
    QCOMPARE(s->getProperties()->getSubsampling(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(ColumnHeaderMenuTest)
#include "tst_columnheadermenu.moc"
