// Menu items chosen from the menu bar in a prepared scene: each acts, or says
// why it cannot (a message box or a status-bar text). None does nothing and
// says nothing.

#include "../io/scenesavefixture.h"
#include "../platform/scenemodel/xsheettext.h"

#include "addfilmstripframespopup.h"
#include "cellselection.h"
#include "columnselection.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "infoviewer.h"
#include "menubar.h"
#include "recentfiles.h"
#include "resources.h"
#include "statusbar.h"
#include "tframehandle.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "xsheetcommands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What a row does before the menu item is chosen, and how it tells that the
// item acted; an empty check means the item must say why it cannot act.
struct Case {
  const char *name;
  const char *id;
  std::function<void()> prepare;
  std::function<bool()> acted;
  const char *said;  // a part of the text it says
};

QAction *menuItem(QMenu *menu, const char *id) {
  for (QAction *action : menu->actions()) {
    const char *actionId = CommandManager::instance()->getIdFromAction(action);
    if (actionId && qstrcmp(actionId, id) == 0) return action;
    if (action->menu())
      if (QAction *found = menuItem(action->menu(), id)) return found;
  }
  return nullptr;
}

bool topLevelShown(const QString &title) {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title) return true;
  return false;
}

int infoWindowsShown() {
  int count = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && qobject_cast<InfoViewer *>(widget)) ++count;
  return count;
}

}  // namespace

class MenuItemsActTest final : public QObject {
  Q_OBJECT

  SceneSaveFixture f;
  XsheetText m_text;
  std::unique_ptr<QWidget> m_window;
  TopBar *m_bar           = nullptr;
  StatusBar *m_statusBar  = nullptr;
  TCellSelection m_cells;
  TColumnSelection m_columns;
  std::vector<Case> m_cases;

  static TApp *app() { return TApp::instance(); }
  TXsheet *xsh() const { return f.xsh(); }

  QAction *item(const char *id) const {
    for (QAction *action : m_bar->findChild<QMenuBar *>()->actions())
      if (action->menu())
        if (QAction *found = menuItem(action->menu(), id)) return found;
    return nullptr;
  }
  void selectCells(int r0, int c0, int r1, int c1) {
    m_cells.selectCells(r0, c0, r1, c1);
    app()->getCurrentSelection()->setSelection(&m_cells);
  }
  TXshCell cell(int row, int col) const { return xsh()->getCell(row, col, false, false); }
  // A level of the cast whose frame is a picture file on disk.
  TXshSimpleLevel *savedPicture(const std::wstring &name) {
    const TFilePath path = f.root() + (QString::fromStdWString(name) + ".png").toStdWString();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    if (!image.save(path.getQString())) return nullptr;
    TXshLevel *level = f.m_scene->createNewLevel(OVL_XSHLEVEL, name, TDimension(), 0, path);
    return level ? level->getSimpleLevel() : nullptr;
  }

  void buildCases() {
    auto nothing = [] {};
    m_cases = {
        {"replace level, nothing selected", "MI_ReplaceLevel", nothing, nullptr,
         "Nothing to replace"},
        {"replace level, cells", "MI_ReplaceLevel",
         [this] {
           m_text.set(xsh(), 0, "A1 A2");
           selectCells(0, 0, 1, 0);
         },
         [] { return topLevelShown("Replace Level"); }, nullptr},
        {"replace parent directory, nothing selected", "MI_ReplaceParentDirectory", nothing,
         nullptr, "Nothing to replace"},
        {"replace parent directory, columns", "MI_ReplaceParentDirectory",
         [this] {
           m_text.set(xsh(), 0, "A1 A2");
           m_columns.selectColumns({0});
           app()->getCurrentSelection()->setSelection(&m_columns);
         },
         [] { return topLevelShown("Replace Parent Directory"); }, nullptr},
        {"info, no level", "MI_FileInfo", nothing, nullptr, "Info needs a level"},
        {"info, unsaved level", "MI_FileInfo",
         [this] { app()->getCurrentLevel()->setLevel(f.vectorLevel(L"Fresh", TFilePath())); },
         nullptr, "The level Fresh has no file yet"},
        {"info, saved level", "MI_FileInfo",
         [this] { app()->getCurrentLevel()->setLevel(savedPicture(L"Shown")); },
         [] { return infoWindowsShown() == 1; }, nullptr},
        {"save all levels, nothing modified", "MI_SaveAllLevels", nothing, nullptr,
         "No level has unsaved changes."},
        {"save all levels, one modified", "MI_SaveAllLevels",
         [this] { f.vectorLevel(L"Kept", f.root() + "kept.pli", 2, 0); },
         [this] {
           return TSystem::doesExistFileOrLevel(f.root() + "kept.pli") &&
                  !f.m_scene->getLevelSet()->getLevel(L"Kept")->getSimpleLevel()->getDirtyFlag();
         },
         nullptr},
        {"clear recent levels, two", "MI_ClearRecentLevel",
         [] {
           RecentFiles::instance()->addFilePath("/levels/a.pli", RecentFiles::Level);
           RecentFiles::instance()->addFilePath("/levels/b.pli", RecentFiles::Level);
         },
         [] { return RecentFiles::instance()->getFilesNameList(RecentFiles::Level).isEmpty(); },
         nullptr},
        {"toggle edit in place, main sheet", "MI_ToggleEditInPlace", nothing, nullptr,
         "Edit In Place is on"},
        {"set stop frames, nothing held", "MI_SetGlobalStopframe",
         [this] { m_text.set(xsh(), 0, "A1 A2 A3"); }, nullptr,
         "No column holds a drawing to stop at frame 1."},
        {"set stop frames, a drawing held", "MI_SetGlobalStopframe",
         [this] {
           m_text.set(xsh(), 0, "A1 A2");
           app()->getCurrentFrame()->setFrame(3);
         },
         [this] { return cell(3, 0).getFrameId().isStopFrame(); }, nullptr},
        {"remove stop frames, none", "MI_RemoveGlobalStopframe",
         [this] { m_text.set(xsh(), 0, "A1 A2"); }, nullptr,
         "No column has a stop frame at frame 1."},
        {"remove stop frames, one", "MI_RemoveGlobalStopframe",
         [this] {
           m_text.set(xsh(), 0, "A1 A2 A-");
           app()->getCurrentFrame()->setFrame(2);
         },
         [this] { return cell(2, 0).isEmpty(); }, nullptr},
        {"remove empty columns, none", "MI_RemoveEmptyColumns",
         [this] { m_text.set(xsh(), 0, "A1"); }, nullptr, "There are no empty columns"},
        {"remove empty columns, one", "MI_RemoveEmptyColumns",
         [this] {
           m_text.set(xsh(), 0, "A1");
           m_text.set(xsh(), 2, "B1");
         },
         [this] { return xsh()->getColumnCount() == 2 && !xsh()->isColumnEmpty(1); }, nullptr},
        {"add frames, cells selected", "MI_AddFrames",
         [this] {
           m_text.set(xsh(), 0, "A1 A2");
           selectCells(0, 0, 1, 0);
           app()->getCurrentLevel()->setLevel(cell(0, 0).m_level.getPointer());
         },
         [this] {
           TXshSimpleLevel *sl = cell(0, 0).getSimpleLevel();
           return sl && sl->isFid(TFrameId(5)) && sl->isFid(TFrameId(6));
         },
         nullptr},
        {"add frames, no level", "MI_AddFrames", nothing, nullptr, "Add Frames needs a level"},
        {"save previewed frames, no preview", "MI_SavePreviewedFrames", nothing, nullptr,
         "Save Previewed Frames needs a preview"},
    };
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initQuilboResources();
    m_window.reset(new QWidget());
    defineAllCommands(m_window.get(), new QActionGroup(m_window.get()));
    m_bar = new TopBar(m_window.get());
    m_bar->loadMenubar();
    m_statusBar = new StatusBar();
    app()->setStatusBar(m_statusBar);
    XsheetGUI::installXsheetCommands();
    // The dialog of Add Frames is answered with frames 5 to 6.
    AddFilmstripFramesPopup::setExecHook([](AddFilmstripFramesPopup *popup) {
      const QList<QLineEdit *> fields = popup->findChildren<QLineEdit *>();
      for (QLineEdit *field : fields) {
        if (field->objectName() == "startFld") field->setText("5");
        if (field->objectName() == "endFld") field->setText("6");
      }
      return 1;
    });
    buildCases();
  }
  void cleanupTestCase() {
    AddFilmstripFramesPopup::setExecHook(nullptr);
    app()->setStatusBar(nullptr);
    delete m_statusBar;
    m_window.reset();
    f.cleanupProgram();
  }
  void init() {
    f.newScene("scenes/menu.zmr");
    m_text = XsheetText();
    m_cells.selectNone();
    m_columns.selectNone();
    app()->getCurrentLevel()->setLevel(nullptr);
    app()->getCurrentFrame()->setFrame(0);
    RecentFiles::instance()->clearRecentFilesList(RecentFiles::Level);
    m_statusBar->clearMessage();
  }
  void cleanup() {
    app()->getCurrentSelection()->setSelection(nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || widget == m_window.get()) continue;
      // Information windows delete themselves when closed; the replace
      // dialogs are kept by their commands.
      if (qobject_cast<InfoViewer *>(widget))
        widget->close();
      else
        widget->hide();
    }
    if (QAction *editInPlace = CommandManager::instance()->getAction("MI_ToggleEditInPlace"))
      if (editInPlace->isChecked()) editInPlace->trigger();
  }

  void actsOrSaysWhy_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < m_cases.size(); ++i) QTest::newRow(m_cases[i].name) << int(i);
  }
  void actsOrSaysWhy() {
    QFETCH(int, index);
    const Case &row = m_cases[size_t(index)];
    row.prepare();
    QAction *action = item(row.id);
    QVERIFY2(action, row.id);
    QVERIFY(action->isEnabled());
    RkGui::ScriptedAnswers::clear();
    m_statusBar->clearMessage();

    action->trigger();

    const QStringList said =
        RkGui::ScriptedAnswers::askedTexts() + QStringList(m_statusBar->currentMessage());
    if (row.acted) {
      QVERIFY2(row.acted(), qPrintable(said.join('|')));
    } else {
      QVERIFY2(said.join('|').contains(row.said), qPrintable(said.join('|')));
    }
  }

  // The toggle also changes its state: the message only says what it changed.
  void editInPlaceToggles() {
    QAction *action = item("MI_ToggleEditInPlace");
    QVERIFY(action && action->isCheckable() && !action->isChecked());
    action->trigger();
    QVERIFY(action->isChecked());
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(m_statusBar->currentMessage().startsWith("Edit In Place is off"));
  }
};

QTEST_MAIN(MenuItemsActTest)
#include "tst_menuitemsact.moc"
