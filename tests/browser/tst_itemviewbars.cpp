#include "rkitemviewbars.h"

#include "commandmanager.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A list that sorts by recording what it was asked, as a browser would.
class SortingModel final : public RkItemListModel {
public:
  std::vector<std::pair<DataType, bool>> sorts;

  int getItemCount() const override { return 0; }
  QVariant getItemData(int, DataType, bool) override { return QVariant(); }
  void sortByDataModel(DataType type, bool isDiscendent) override {
    sorts.push_back({type, isDiscendent});
    setOrderType(type);
    setIsDiscendentOrder(isDiscendent);
  }
};

// A viewer in a window with its header above it, as the browsers place them.
struct ViewerWindow {
  QWidget window;
  RkItemViewer *viewer         = nullptr;
  RkItemViewerTitleBar *header = nullptr;

  explicit ViewerWindow(RkItemViewer::WindowType type, bool interactive = true) {
    auto *layout = new QVBoxLayout(&window);
    viewer       = new RkItemViewer(&window, false, true, type);
    header       = new RkItemViewerTitleBar(viewer, &window, interactive);
    layout->addWidget(header);
    layout->addWidget(viewer);
    window.resize(700, 400);
  }
  RkItemViewerPanel *panel() const { return viewer->getPanel(); }
  int width(RkItemListModel::DataType type) const {
    std::vector<RkItemViewerPanel::Column> columns;
    panel()->getColumns(columns);
    for (const auto &column : columns)
      if (column.first == type) return column.second.first;
    return -1;
  }
};

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
void hover(QWidget *w, int x) { sendMouse(w, QEvent::MouseMove, {x, 10}, Qt::NoButton, {}); }
void dragTo(QWidget *w, int x) {
  sendMouse(w, QEvent::MouseMove, {x, 10}, Qt::NoButton, Qt::LeftButton);
}
void press(QWidget *w, int x, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonPress, {x, 10}, button, button);
  sendMouse(w, QEvent::MouseButtonRelease, {x, 10}, button, {});
}

QStringList actionTexts(const QList<QAction *> &actions) {
  QStringList texts;
  for (QAction *action : actions)
    texts << (action->isSeparator() ? QString("|") : action->text());
  return texts;
}

void setWatching(bool on) {
  Preferences::instance()->setValue(watchFileSystemEnabled, on, false);
  TApp::instance()->getCurrentScene()->notifyPreferenceChanged("WatchFileSystem");
}

}  // namespace

class ItemViewBarsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;
  QWidget m_commandOwner;

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TEnv::setProfileDir(m_home.filePath("profile"));
    Preferences::instance()->load();
    auto *refresh = new QAction("Refresh Folder Tree", &m_commandOwner);
    refresh->setIconText("Refresh");
    CommandManager::instance()->define("MI_RefreshTree", MiscCommandType, "", refresh);
  }

  void init() {
    // Every test starts from the defaults: table view, every column shown.
    for (const char *name :
         {"BrowserFileSizeisVisible", "BrowserFrameCountisVisible", "BrowserCreationDateisVisible",
          "BrowserModifiedDateisVisible", "BrowserFileTypeisVisible",
          "BrowserVersionControlStatusisVisible", "BrowserView", "CastView"})
      TEnv::IntVar(name, 1) = 1;
    Preferences::instance()->setValue(watchFileSystemEnabled, true, false);
  }

  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void borderUnderThePointer_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");
    QTest::newRow("left of the Name border") << 199 << 0;
    QTest::newRow("right of the Name border") << 201 << 0;
    QTest::newRow("two pixels off") << 202 << -1;
    QTest::newRow("inside Name") << 100 << -1;
    // Frames (list index 1) is hidden: Type's border is at 250.
    QTest::newRow("left of the Type border") << 249 << 2;
    QTest::newRow("right of the Type border") << 251 << 2;
  }
  void borderUnderThePointer() {
    QFETCH(int, x);
    QFETCH(int, column);
    TEnv::IntVar("BrowserFrameCountisVisible") = 0;
    ViewerWindow w(RkItemViewer::Browser);
    w.panel()->addColumn(RkItemListModel::FrameCount, 50);
    w.panel()->addColumn(RkItemListModel::FileType, 50);
    hover(w.header, x);
    QCOMPARE(w.header->getDragColumnIndex(), column);
    QCOMPARE(w.header->cursor().shape(), column >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
  }

  void draggingABorderResizesTheColumn() {
    ViewerWindow w(RkItemViewer::Browser);
    w.panel()->addColumn(RkItemListModel::FileType, 50);
    hover(w.header, 200);
    sendMouse(w.header, QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton, Qt::LeftButton);
    dragTo(w.header, 180);
    QCOMPARE(w.width(RkItemListModel::Name), 180);

    // Step by step past the minimum: the column stops at 20.
    for (int x = 179; x >= 0; --x) dragTo(w.header, x);
    QCOMPARE(w.width(RkItemListModel::Name), 20);
    // Coming back, it follows only once the pointer reaches that border again.
    dragTo(w.header, 15);
    QCOMPARE(w.width(RkItemListModel::Name), 20);
    dragTo(w.header, 30);
    QCOMPARE(w.width(RkItemListModel::Name), 30);
    QCOMPARE(w.width(RkItemListModel::FileType), 50);
    sendMouse(w.header, QEvent::MouseButtonRelease, {30, 10}, Qt::LeftButton, {});

    // The border now sits at 30 and the hovered column follows it.
    hover(w.header, 31);
    QCOMPARE(w.header->getDragColumnIndex(), 0);
    hover(w.header, 80);
    QCOMPARE(w.header->getDragColumnIndex(), 1);
  }

  void clickingATitleSortsTheOtherWay() {
    SortingModel model;
    ViewerWindow w(RkItemViewer::Browser);
    w.viewer->setModel(&model);
    w.panel()->addColumn(RkItemListModel::FileSize, 50);
    w.window.show();

    // Sorted by Name descending: Size first asks for ascending, then descending.
    hover(w.header, 230);
    press(w.header, 230);
    press(w.header, 230);
    press(w.header, 20);
    const std::vector<std::pair<RkItemListModel::DataType, bool>> expected{
        {RkItemListModel::FileSize, false},
        {RkItemListModel::FileSize, true},
        {RkItemListModel::Name, false}};
    QVERIFY(model.sorts == expected);

    // A press on a border starts a resize and does not sort.
    hover(w.header, 200);
    press(w.header, 200);
    QCOMPARE(int(model.sorts.size()), 3);
  }

  void aHeaderThatIsNotInteractiveNeverSorts() {
    SortingModel model;
    ViewerWindow w(RkItemViewer::Browser, false);
    w.viewer->setModel(&model);
    hover(w.header, 50);
    press(w.header, 50);
    QVERIFY(model.sorts.empty());
  }

  void columnMenu_data() {
    QTest::addColumn<int>("windowType");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("browser") << int(RkItemViewer::Browser)
                             << QStringList{"Frames", "Size", "Date Created", "Date Modified",
                                            "Type", "Version Control"};
    QTest::newRow("cast") << int(RkItemViewer::Cast) << QStringList{"Frames"};
  }
  void columnMenu() {
    QFETCH(int, windowType);
    QFETCH(QStringList, entries);
    ViewerWindow w{RkItemViewer::WindowType(windowType)};
    w.panel()->addColumn(RkItemListModel::FrameCount, 50);
    w.panel()->setVisibility(RkItemListModel::FrameCount, false);
    std::unique_ptr<QMenu> menu(w.header->createColumnMenu(nullptr));
    QCOMPARE(actionTexts(menu->actions()), entries);
    for (QAction *action : menu->actions()) {
      QVERIFY(action->isCheckable());
      // Frames is hidden; the other types have no column here.
      QVERIFY(!action->isChecked());
    }
  }

  void hiddenColumnsStayHiddenInLaterBrowsers() {
    {
      ViewerWindow first(RkItemViewer::Browser);
      first.panel()->addColumn(RkItemListModel::FileType, 50);
      first.panel()->addColumn(RkItemListModel::FileSize, 50);
      std::unique_ptr<QMenu> menu(first.header->createColumnMenu(nullptr));
      QAction *size = menu->actions().at(1);
      QCOMPARE(size->text(), QString("Size"));
      QVERIFY(size->isChecked());
      size->trigger();
      QVERIFY(!first.panel()->getVisibility(RkItemListModel::FileSize));
      QVERIFY(first.panel()->getVisibility(RkItemListModel::FileType));

      // This browser has no status column: the choice only flips the saved flag.
      TEnv::IntVar("BrowserVersionControlStatusisVisible") = 0;
      menu->actions().at(5)->trigger();
      QVERIFY(!first.panel()->getVisibility(RkItemListModel::VersionControlStatus));
    }
    ViewerWindow later(RkItemViewer::Browser);
    later.panel()->addColumn(RkItemListModel::FileSize, 50);
    later.panel()->addColumn(RkItemListModel::VersionControlStatus, 120);
    QVERIFY(!later.panel()->getVisibility(RkItemListModel::FileSize));
    QVERIFY(later.panel()->getVisibility(RkItemListModel::VersionControlStatus));
    std::unique_ptr<QMenu> menu(later.header->createColumnMenu(nullptr));
    QVERIFY(!menu->actions().at(1)->isChecked());

    // Shown again, and a header drawn without the hidden column.
    menu->actions().at(1)->trigger();
    QVERIFY(later.panel()->getVisibility(RkItemListModel::FileSize));
  }

  void headerOnlyWithTheTable() {
    TEnv::IntVar("BrowserView") = 2;
    ViewerWindow w(RkItemViewer::Browser);
    RkItemViewerButtonBar bar(w.viewer, &w.window);
    w.window.show();
    QVERIFY(!w.header->isVisible());
    QAction *listView = bar.findChild<QAction *>("listView");
    QAction *iconView = bar.findChild<QAction *>("iconsView");
    QVERIFY(iconView->isChecked());
    QVERIFY(!listView->isChecked());

    listView->trigger();
    QCOMPARE(w.panel()->getViewType(), RkItemViewerPanel::TableView);
    QVERIFY(w.header->isVisible());
    QVERIFY(!iconView->isChecked());
    iconView->trigger();
    QCOMPARE(w.panel()->getViewType(), RkItemViewerPanel::ThumbnailView);
    QVERIFY(!w.header->isVisible());

    // A cast panel keeps its own view: the browser's saved view leaves it alone.
    ViewerWindow cast(RkItemViewer::Cast);
    cast.window.show();
    QVERIFY(cast.header->isVisible());
  }

  void headerPainting() {
    SortingModel model;
    ViewerWindow w(RkItemViewer::Browser);
    w.viewer->setModel(&model);
    w.panel()->addColumn(RkItemListModel::FileSize, 80);
    w.header->setColColor(QColor(200, 200, 200));
    w.header->setColSortedColor(QColor(60, 120, 220));
    w.header->setColTextColor(Qt::black);
    w.header->setColBorderColor(QColor(120, 120, 120));
    w.header->resize(400, 22);
    model.sortByDataModel(RkItemListModel::FileSize, true);

    const QImage image = w.header->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("p4_itemviewbars_header.png"));
    auto near = [](QColor a, QColor b) {
      return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 &&
             qAbs(a.blue() - b.blue()) < 8;
    };
    // Inside the sorted Size cell, away from its title and arrow.
    QVERIFY(near(image.pixelColor(262, 19), QColor(60, 120, 220)));
    // The Name cell is transparent over the strip, and so is the strip past
    // the last column.
    QVERIFY(near(image.pixelColor(150, 18), QColor(200, 200, 200)));
    QVERIFY(near(image.pixelColor(350, 10), QColor(200, 200, 200)));
    // The sort arrow sits in the last 11 pixels of the sorted cell.
    bool arrow = false;
    for (int x = 269; x < 277; ++x)
      for (int y = 6; y < 14; ++y)
        arrow = arrow || !near(image.pixelColor(x, y), QColor(60, 120, 220));
    QVERIFY(arrow);
  }

  void buttonBarActions() {
    ViewerWindow w(RkItemViewer::Browser);
    RkItemViewerButtonBar bar(w.viewer, &w.window);
    QCOMPARE(bar.objectName(), QString("buttonBar"));
    QCOMPARE(bar.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(bar.iconSize(), QSize(16, 16));
    // Watching is on: no refresh command.
    QCOMPARE(actionTexts(bar.actions()),
             (QStringList{"Back", "Forward", "Up One Level", "|", "New Folder", "|", "Icons View",
                          "List View", "|", "Export File List"}));
    QStringList iconTexts;
    for (QAction *action : bar.actions())
      if (!action->isSeparator()) iconTexts << action->iconText();
    QCOMPARE(iconTexts.mid(2), (QStringList{"Up", "New", "Icon", "List", "Export File List"}));

    QSignalSpy back(&bar, &RkItemViewerButtonBar::folderBack);
    QSignalSpy forward(&bar, &RkItemViewerButtonBar::folderFwd);
    QSignalSpy up(&bar, &RkItemViewerButtonBar::folderUp);
    QSignalSpy newFolder(&bar, &RkItemViewerButtonBar::newFolder);
    for (const char *name : {"folderBack", "folderForward", "folderUp", "newFolder"})
      bar.findChild<QAction *>(name)->trigger();
    QCOMPARE(back.count(), 1);
    QCOMPARE(forward.count(), 1);
    QCOMPARE(up.count(), 1);
    QCOMPARE(newFolder.count(), 1);

    QVERIFY(bar.getBackAction()->isEnabled());
    QVERIFY(bar.getForwardAction()->isEnabled());
    bar.onHistoryChanged(false, true);
    bar.adjustSize();
    bar.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("p4_itemviewbars_buttons.png"));
    QVERIFY(!bar.getBackAction()->isEnabled());
    QVERIFY(bar.getForwardAction()->isEnabled());
  }

  void refreshCommandOnlyWhileWatchingIsOff() {
    ViewerWindow w(RkItemViewer::Browser);
    RkItemViewerButtonBar bar(w.viewer, &w.window);
    const QStringList plain = actionTexts(bar.actions());
    QCOMPARE(plain.last(), QString("Export File List"));

    setWatching(false);
    QCOMPARE(actionTexts(bar.actions()), plain + QStringList({"Refresh Folder Tree", "|"}));
    // Announced again without a change: still one button and one separator.
    setWatching(false);
    QCOMPARE(actionTexts(bar.actions()), plain + QStringList({"Refresh Folder Tree", "|"}));
    // Another preference changes nothing.
    Preferences::instance()->setValue(watchFileSystemEnabled, true, false);
    TApp::instance()->getCurrentScene()->notifyPreferenceChanged("SVNEnabled");
    QCOMPARE(actionTexts(bar.actions()), plain + QStringList({"Refresh Folder Tree", "|"}));

    setWatching(true);
    QCOMPARE(actionTexts(bar.actions()), plain);
    // Announced again: Export File List stays.
    setWatching(true);
    QCOMPARE(actionTexts(bar.actions()), plain);

    // A browser made while watching is off starts with the command.
    Preferences::instance()->setValue(watchFileSystemEnabled, false, false);
    RkItemViewerButtonBar later(w.viewer, &w.window);
    QCOMPARE(actionTexts(later.actions()), plain + QStringList({"Refresh Folder Tree", "|"}));
    setWatching(true);
    QCOMPARE(actionTexts(later.actions()), plain);
    QCOMPARE(actionTexts(bar.actions()), plain);
  }

  void castBarHasNoRefreshCommand() {
    Preferences::instance()->setValue(watchFileSystemEnabled, false, false);
    ViewerWindow w(RkItemViewer::Cast);
    RkItemViewerButtonBar bar(w.viewer, &w.window);
    setWatching(false);
    QCOMPARE(actionTexts(bar.actions()).last(), QString("Export File List"));
  }
};

QUILBO_TEST_MAIN(argc, argv) {
  // Settings and preferences of a temporary home, never the user's.
  static QTemporaryDir home;
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const QString folder = home.filePath(QString(name).toLower());
    QDir().mkpath(folder);
    qputenv(name, folder.toUtf8());
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QuilboTestApplication<QApplication> app(argc, argv);
  ItemViewBarsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_itemviewbars.moc"
