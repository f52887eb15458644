// The item viewer, offscreen, on a small table model: the layout of the
// three views and the point-to-item mapping, mouse selection with Ctrl and
// Shift, right clicks, the drag threshold, renaming in place, painting only
// what is exposed, saved view and column settings, and the file list export.

#include "itemviewerfixture.h"

#include "dialogs.h"
#include "lineedit.h"
#include "rkitemselection.h"
#include "rkitemview.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <memory>

Q_DECLARE_METATYPE(std::set<int>)

namespace {

std::vector<TableItem> numberedItems(int count) {
  std::vector<TableItem> items;
  for (int i = 0; i < count; ++i) items.push_back(tableItem(QString("item%1").arg(i), i));
  return items;
}

std::vector<int> selectedList(RkItemViewerPanel *panel) {
  const std::set<int> &s = panel->getSelectedIndices();
  return std::vector<int>(s.begin(), s.end());
}

// The centre of an item as the panel lays it out now.
QPoint itemCentre(RkItemViewerPanel *panel, int index) {
  panel->updateViewParameters(panel->width());
  return panel->index2pos(index).center();
}

TEnv::IntVar browserViewSetting("BrowserView", 1);
TEnv::IntVar castViewSetting("CastView", 1);

// A viewer shown offscreen with its model, in the given view.
struct ShownViewer {
  ItemTableModel model;
  std::unique_ptr<RkItemViewer> viewer;

  ShownViewer(std::vector<TableItem> items, RkItemViewerPanel::ViewType view,
              bool multiSelection = true, QSize size = QSize(640, 400),
              RkItemViewer::WindowType type = RkItemViewer::Browser)
      : model(std::move(items)) {
    viewer.reset(new RkItemViewer(nullptr, false, multiSelection, type));
    viewer->setModel(&model);
    viewer->resize(size);
    viewer->show();
    switch (view) {
    case RkItemViewerPanel::ListView:
      viewer->getPanel()->setListView();
      break;
    case RkItemViewerPanel::TableView:
      viewer->getPanel()->setTableView();
      break;
    case RkItemViewerPanel::ThumbnailView:
      viewer->getPanel()->setThumbnailsView();
      break;
    }
    viewer->updateContentSize();
  }
  ~ShownViewer() {
    // The model is ours, not the viewer's.
    viewer.reset();
  }
  RkItemViewerPanel *panel() const { return viewer->getPanel(); }
};

}  // namespace

class ItemViewerTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qRegisterMetaType<RkItemViewerPanel::ViewType>();
    qRegisterMetaType<std::set<int>>("std::set<int>");
  }

  void init() {
    browserViewSetting = 1;
    castViewSetting    = 1;
    RkGui::ScriptedAnswers::clear();
  }

  // Items per row, margins and item sizes of the three views.
  void layout_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("singleColumn");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("xMargin");
    QTest::addColumn<int>("yMargin");
    QTest::addColumn<QSize>("itemSize");  // (-1, h): panel width, h extra over the font height

    const int thumbs = RkItemViewerPanel::ThumbnailView;
    QTest::newRow("thumbnails 400") << thumbs << 400 << false << 4 << 12 << 5 << QSize(90, 90);
    QTest::newRow("thumbnails 100") << thumbs << 100 << false << 1 << 5 << 5 << QSize(90, 90);
    QTest::newRow("thumbnails 99") << thumbs << 99 << false << 1 << 5 << 5 << QSize(90, 90);
    QTest::newRow("thumbnails 1000") << thumbs << 1000 << false << 10 << 27 << 5 << QSize(90, 90);
    QTest::newRow("single column 400") << thumbs << 400 << true << 1 << 155 << 5 << QSize(90, 90);
    QTest::newRow("table") << int(RkItemViewerPanel::TableView) << 500 << false << 1 << 0 << 0
                           << QSize(-1, 7);
    QTest::newRow("list") << int(RkItemViewerPanel::ListView) << 500 << false << 1 << 5 << 5
                          << QSize(-1, 0);
  }
  void layout() {
    QFETCH(int, view);
    QFETCH(int, width);
    QFETCH(bool, singleColumn);
    QFETCH(int, perRow);
    QFETCH(int, xMargin);
    QFETCH(int, yMargin);
    QFETCH(QSize, itemSize);

    ShownViewer shown(numberedItems(3), RkItemViewerPanel::ViewType(view));
    RkItemViewerPanel *panel = shown.panel();
    panel->enableSingleColumn(singleColumn);
    panel->updateViewParameters(width);
    QCOMPARE(panel->getItemPerRow(), perRow);
    QCOMPARE(panel->getXMargin(), xMargin);
    QCOMPARE(panel->getYMargin(), yMargin);
    const QSize expected =
        itemSize.width() < 0
            ? QSize(width, panel->fontMetrics().height() + itemSize.height())
            : itemSize;
    QCOMPARE(panel->getItemSize(), expected);
    // Rows follow one another without a gap in the table and the list.
    if (view != RkItemViewerPanel::ThumbnailView) {
      QCOMPARE(panel->index2pos(0).top(), yMargin);
      QCOMPARE(panel->index2pos(1).top(), yMargin + expected.height());
    }
  }

  // The item under a point of a 400-pixel thumbnails panel (4 a row, left
  // margin 12, items 90 wide with 5 pixels between them).
  void pointToItem_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << QPoint(12, 5) << 0;
    QTest::newRow("left margin") << QPoint(11, 20) << -1;
    QTest::newRow("gap after the fourth") << QPoint(389, 20) << 3;
    QTest::newRow("past the fourth column") << QPoint(395, 20) << 4;
    QTest::newRow("second row") << QPoint(110, 100) << 5;
    QTest::newRow("caption of the third") << QPoint(220, 80) << 2;
  }
  void pointToItem() {
    QFETCH(QPoint, point);
    QFETCH(int, index);
    ShownViewer shown(numberedItems(8), RkItemViewerPanel::ThumbnailView);
    RkItemViewerPanel *panel = shown.panel();
    panel->updateViewParameters(400);
    QCOMPARE(panel->pos2index(point), index);
  }

  // A press at x = 395 of a real 400-pixel panel selects the next row's first.
  void pressPastTheLastColumn() {
    ShownViewer shown(numberedItems(8), RkItemViewerPanel::ThumbnailView);
    RkItemViewerPanel *panel = shown.panel();
    panel->resize(400, 400);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(395, 20));
    QCOMPARE(selectedList(panel), std::vector<int>({4}));
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(389, 20));
    QCOMPARE(selectedList(panel), std::vector<int>({3}));
  }

  // Left clicks with and without Ctrl and Shift; items 5 and 8 are folders.
  void clickSelection_data() {
    QTest::addColumn<bool>("multi");
    QTest::addColumn<std::vector<int>>("before");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<std::vector<int>>("after");

    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, none = Qt::NoModifier;
    QTest::newRow("shift between 2 and 10")
        << true << std::vector<int>{2, 10} << shift << 7 << std::vector<int>{2, 3, 4, 6, 7, 9, 10};
    QTest::newRow("shift after 2") << true << std::vector<int>{2} << shift << 7
                                   << std::vector<int>{2, 3, 4, 6, 7};
    QTest::newRow("shift before 10") << true << std::vector<int>{10} << shift << 7
                                     << std::vector<int>{7, 9, 10};
    QTest::newRow("shift alone") << true << std::vector<int>{} << shift << 7
                                 << std::vector<int>{7};
    QTest::newRow("shift on a selected one")
        << true << std::vector<int>{2, 7} << shift << 7 << std::vector<int>{2, 7};
    QTest::newRow("ctrl adds") << true << std::vector<int>{2} << ctrl << 7
                               << std::vector<int>{2, 7};
    QTest::newRow("ctrl removes") << true << std::vector<int>{2, 7} << ctrl << 7
                                  << std::vector<int>{2};
    QTest::newRow("plain click") << true << std::vector<int>{2, 10} << none << 7
                                 << std::vector<int>{7};
    QTest::newRow("plain click keeps a group for a drag")
        << true << std::vector<int>{2, 7} << none << 7 << std::vector<int>{2, 7};
    QTest::newRow("empty space clears") << true << std::vector<int>{2, 7} << none << 14
                                        << std::vector<int>{};
    QTest::newRow("single: ctrl selects alone")
        << false << std::vector<int>{2} << ctrl << 7 << std::vector<int>{7};
    QTest::newRow("single: ctrl on the selected one")
        << false << std::vector<int>{7} << ctrl << 7 << std::vector<int>{7};
    QTest::newRow("single: shift selects alone")
        << false << std::vector<int>{2} << shift << 7 << std::vector<int>{7};
  }
  void clickSelection() {
    QFETCH(bool, multi);
    QFETCH(std::vector<int>, before);
    QFETCH(int, modifiers);
    QFETCH(int, clicked);
    QFETCH(std::vector<int>, after);

    std::vector<TableItem> items = numberedItems(12);
    items[5].folder = true;
    items[8].folder = true;
    ShownViewer shown(items, RkItemViewerPanel::TableView, multi);
    RkItemViewerPanel *panel = shown.panel();
    panel->getSelection()->select(before.data(), int(before.size()));

    QSignalSpy clicks(shown.viewer.get(), &RkItemViewer::clickedItem);
    QSignalSpy selections(shown.viewer.get(), &RkItemViewer::selectedItems);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      itemCentre(panel, clicked));
    QCOMPARE(selectedList(panel), after);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), clicked);
    QCOMPARE(selections.count(), 1);
    const std::set<int> reported = selections.at(0).at(0).value<std::set<int>>();
    QCOMPARE(std::vector<int>(reported.begin(), reported.end()), after);
    QCOMPARE(panel->getCurrentIndex(), clicked);
    QVERIFY(panel->getSelection()->isCurrent());
  }

  // A right click leaves a folder or a selected item as it is.
  void rightClick_data() {
    QTest::addColumn<int>("clicked");
    QTest::addColumn<std::vector<int>>("after");
    QTest::newRow("folder") << 5 << std::vector<int>{2, 3};
    QTest::newRow("selected item") << 3 << std::vector<int>{2, 3};
    QTest::newRow("other item") << 6 << std::vector<int>{6};
    QTest::newRow("empty space") << 14 << std::vector<int>{};
  }
  void rightClick() {
    QFETCH(int, clicked);
    QFETCH(std::vector<int>, after);
    std::vector<TableItem> items = numberedItems(10);
    items[5].folder = true;
    ShownViewer shown(items, RkItemViewerPanel::TableView);
    RkItemViewerPanel *panel = shown.panel();
    std::vector<int> before{2, 3};
    panel->getSelection()->select(before.data(), 2);
    QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, itemCentre(panel, clicked));
    QCOMPARE(selectedList(panel), after);
  }

  // With global selection off the panel's selection never becomes current.
  void globalSelectionOff() {
    ShownViewer shown(numberedItems(4), RkItemViewerPanel::TableView);
    RkItemViewerPanel *panel = shown.panel();
    panel->getSelection()->makeNotCurrent();
    panel->enableGlobalSelection(false);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, itemCentre(panel, 1));
    QCOMPARE(selectedList(panel), std::vector<int>({1}));
    QVERIFY(!panel->getSelection()->isCurrent());
  }

  // A drag starts once the mouse moved 20 pixels (Manhattan) from the press
  // on an item, not at 19, and never from empty space.
  void dragThreshold_data() {
    QTest::addColumn<bool>("onItem");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("drags");
    QTest::newRow("19 across") << true << QPoint(19, 0) << 0;
    QTest::newRow("10 and 9") << true << QPoint(10, 9) << 0;
    QTest::newRow("20 across") << true << QPoint(20, 0) << 1;
    QTest::newRow("10 and 10") << true << QPoint(-10, 10) << 1;
    QTest::newRow("from empty space") << false << QPoint(30, 0) << 0;
  }
  void dragThreshold() {
    QFETCH(bool, onItem);
    QFETCH(QPoint, move);
    QFETCH(int, drags);
    ShownViewer shown(numberedItems(8), RkItemViewerPanel::ThumbnailView);
    RkItemViewerPanel *panel = shown.panel();
    panel->updateViewParameters(panel->width());
    const QPoint start = onItem ? panel->index2pos(5).center() : QPoint(100, 390);
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent moveEvent(QEvent::MouseMove, start + move, panel->mapToGlobal(start + move),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &moveEvent);
    QCOMPARE(shown.model.dragCount, drags);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, start + move);
  }

  // Home and End go to the top and the bottom of the content.
  void homeAndEnd() {
    ShownViewer shown(numberedItems(300), RkItemViewerPanel::TableView);
    QScrollBar *bar = shown.viewer->verticalScrollBar();
    bar->setValue(100);
    QTest::keyClick(shown.viewer.get(), Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(shown.viewer.get(), Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
  }

  // The middle button drags the content along with the mouse.
  void middleButtonScrolls() {
    ShownViewer shown(numberedItems(200), RkItemViewerPanel::TableView);
    RkItemViewerPanel *panel = shown.panel();
    QScrollBar *bar          = shown.viewer->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    bar->setValue(50);
    const QPoint at(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::MiddleButton,
                      Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    const QPoint up = at - QPoint(0, 30);
    QMouseEvent move(QEvent::MouseMove, up, panel->mapToGlobal(at) - QPoint(0, 30), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QCOMPARE(bar->value(), 80);
    QCOMPARE(selectedList(panel), std::vector<int>());
  }

  // A double click on a thumbnail's caption opens the rename field (when the
  // model allows it) and reports nothing; on its picture it only reports the
  // double click.
  void renameInPlace() {
    std::vector<TableItem> items = numberedItems(6);
    items[3].folder = true;
    ShownViewer shown(items, RkItemViewerPanel::ThumbnailView);
    shown.model.renamable = true;
    RkItemViewerPanel *panel = shown.panel();
    panel->updateViewParameters(panel->width());
    QSignalSpy doubles(shown.viewer.get(), &RkItemViewer::doubleClickedItem);

    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, panel->index2pos(1).center() -
                                                                  QPoint(0, 20));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(doubles.at(0).at(0).toInt(), 1);
    QVERIFY(panel->getEditField()->isHidden());

    // A folder the model will not rename: no field, the double click as
    // anywhere else.
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier,
                       panel->getCaptionRect(3).center());
    QVERIFY(panel->getEditField()->isHidden());
    QCOMPARE(doubles.count(), 2);
    QCOMPARE(doubles.at(1).at(0).toInt(), 3);

    const QRect caption = panel->getCaptionRect(2);
    QCOMPARE(caption.height(), 29);
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, caption.center());
    RkGui::LineEdit *field = panel->getEditField();
    QVERIFY(!field->isHidden());
    QCOMPARE(field->text(), QString("item2"));
    QCOMPARE(field->selectedText(), QString("item2"));
    QCOMPARE(field->geometry(), caption);
    QCOMPARE(doubles.count(), 2);

    QTest::keyClicks(field, "renamed");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(field->isHidden());
    // Return and the loss of focus that follows rename once.
    QCOMPARE(int(shown.model.renames.size()), 1);
    QCOMPARE(shown.model.renames[0].first, 2);
    QCOMPARE(shown.model.renames[0].second, QString("renamed"));
  }

  // No rename field in the table: its rows are lower than a thumbnail.
  void noRenameInTheTable() {
    ShownViewer shown(numberedItems(4), RkItemViewerPanel::TableView);
    shown.model.renamable = true;
    RkItemViewerPanel *panel = shown.panel();
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, itemCentre(panel, 1));
    QVERIFY(panel->getEditField()->isHidden());
    QVERIFY(panel->getCaptionRect(1).isEmpty());
  }

  // The context menu is the model's, for the index under the point (also
  // past the items), and none with the no-context-menu option.
  void contextMenu() {
    ShownViewer shown(numberedItems(4), RkItemViewerPanel::TableView);
    RkItemViewerPanel *panel = shown.panel();
    const QPoint on = itemCentre(panel, 2);
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, on, panel->mapToGlobal(on));
    QApplication::sendEvent(panel, &onItem);
    const QPoint below = itemCentre(panel, 9);
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, below, panel->mapToGlobal(below));
    QApplication::sendEvent(panel, &onEmpty);
    QCOMPARE(shown.model.menuIndices, std::vector<int>({2, 9}));

    ItemTableModel quiet(numberedItems(4));
    RkItemViewer viewer(nullptr, true, true, RkItemViewer::Browser);
    viewer.setModel(&quiet);
    viewer.resize(640, 300);
    viewer.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, on, viewer.getPanel()->mapToGlobal(on));
    QApplication::sendEvent(viewer.getPanel(), &event);
    QVERIFY(quiet.menuIndices.empty());
  }

  // Drops go to the model; refused ones stay unaccepted.
  void drops() {
    ShownViewer shown(numberedItems(2), RkItemViewerPanel::TableView);
    // Qt hands a drag to the innermost widget under it that accepts drops.
    QWidget *target = shown.panel();
    while (target && !target->acceptDrops()) target = target->parentWidget();
    QVERIFY(target);
    QMimeData data;
    data.setText("something");
    const QPoint at(50, 20);
    QDragEnterEvent refused(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(target, &refused);
    QVERIFY(!refused.isAccepted());

    shown.model.acceptsDrops = true;
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(shown.model.dropCount, 1);
  }

  // Tool tips: the status word over the status square, else the item's tip.
  void toolTips() {
    std::vector<TableItem> items = numberedItems(4);
    items[1].toolTip = "the tip";
    items[1].status  = RkItemListModel::VC_Edited;
    ShownViewer shown(items, RkItemViewerPanel::ThumbnailView);
    RkItemViewerPanel *panel = shown.panel();
    panel->updateViewParameters(panel->width());
    const QRect rect = panel->index2pos(1);

    const QPoint onTip = rect.center();
    QHelpEvent tip(QEvent::ToolTip, onTip, panel->mapToGlobal(onTip));
    QApplication::sendEvent(panel, &tip);
    QTRY_COMPARE(QToolTip::text(), QString("the tip"));

    const QPoint onStatus = rect.topLeft() + QPoint(3, 3);
    QHelpEvent status(QEvent::ToolTip, onStatus, panel->mapToGlobal(onStatus));
    QApplication::sendEvent(panel, &status);
    QTRY_COMPARE(QToolTip::text(), QString("Edited"));

    const QPoint past = panel->index2pos(30).center();
    QHelpEvent none(QEvent::ToolTip, past, panel->mapToGlobal(past));
    QApplication::sendEvent(panel, &none);
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  // Painting reads only the items of the exposed rows, whatever the count.
  void paintsOnlyExposedItems_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("table") << int(RkItemViewerPanel::TableView);
    QTest::newRow("thumbnails") << int(RkItemViewerPanel::ThumbnailView);
    QTest::newRow("list") << int(RkItemViewerPanel::ListView);
  }
  void paintsOnlyExposedItems() {
    QFETCH(int, view);
    ShownViewer shown(numberedItems(10000), RkItemViewerPanel::ViewType(view), true,
                      QSize(640, 300));
    RkItemViewerPanel *panel = shown.panel();
    QScrollBar *bar          = shown.viewer->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QVERIFY(QTest::qWaitForWindowExposed(shown.viewer.get()));
    shown.model.askedNames.clear();
    panel->repaint();
    const std::set<int> &asked = shown.model.askedNames;
    QVERIFY(!asked.empty());
    QVERIFY2(asked.size() < 200, qPrintable(QString::number(asked.size())));
    // What was read is what shows.
    const QRect visible(QPoint(0, bar->value()), shown.viewer->viewport()->size());
    panel->updateViewParameters(panel->width());
    for (int index : asked) QVERIFY(panel->index2pos(index).intersects(visible));
  }

  // Thumbnails and the list fit the viewer's width: no horizontal scroll bar
  // (the frame of the scroll area is not part of the content).
  void contentFitsTheWidth_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("thumbnails") << int(RkItemViewerPanel::ThumbnailView);
    QTest::newRow("list") << int(RkItemViewerPanel::ListView);
  }
  void contentFitsTheWidth() {
    QFETCH(int, view);
    ShownViewer shown(numberedItems(300), RkItemViewerPanel::ViewType(view), true, QSize(640, 300));
    shown.viewer->updateContentSize();
    QCOMPARE(shown.panel()->width(), shown.viewer->viewport()->width());
    QVERIFY(!shown.viewer->horizontalScrollBar()->isVisible());
  }

  // Whatever the width, the last thumbnail lies inside the content.
  void lastRowReachable() {
    ShownViewer shown(numberedItems(50), RkItemViewerPanel::ThumbnailView, true, QSize(400, 200));
    RkItemViewerPanel *panel = shown.panel();
    for (int width = 300; width <= 700; ++width) {
      shown.viewer->resize(width, 200);
      shown.viewer->updateContentSize();
      panel->updateViewParameters(panel->width());
      QVERIFY2(panel->index2pos(49).bottom() < panel->height(), qPrintable(QString::number(width)));
    }
  }

  // The content is as high as the last item, plus 20, and never lower than
  // the viewer; it is as wide as the view needs.
  void contentSize() {
    ShownViewer shown(numberedItems(100), RkItemViewerPanel::TableView, true, QSize(300, 200));
    RkItemViewerPanel *panel = shown.panel();
    // Once more, with the scroll bars as the first sizing left them.
    shown.viewer->updateContentSize();
    QCOMPARE(panel->width(), 600 - (shown.viewer->verticalScrollBar()->isVisible()
                                        ? shown.viewer->verticalScrollBar()->width()
                                        : 0));
    const int rowHeight = panel->fontMetrics().height() + 7;
    const int expected  = 100 * rowHeight - 1 + 20 -
                         (shown.viewer->horizontalScrollBar()->isVisible()
                              ? shown.viewer->horizontalScrollBar()->height()
                              : 0);
    QCOMPARE(panel->height(), expected);

    shown.model.items.resize(1);
    shown.viewer->updateContentSize();
    QVERIFY(panel->height() >= 200 - shown.viewer->horizontalScrollBar()->height());
    QCOMPARE(panel->getContentHeight(600), rowHeight - 1);
  }

  // The view type is saved per kind of window and read by later viewers;
  // values above 2 mean thumbnails.
  void savedViewType_data() {
    QTest::addColumn<int>("windowType");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("view");
    const int browser = RkItemViewer::Browser, cast = RkItemViewer::Cast;
    QTest::newRow("browser list") << browser << 0 << int(RkItemViewerPanel::ListView);
    QTest::newRow("browser table") << browser << 1 << int(RkItemViewerPanel::TableView);
    QTest::newRow("browser 7") << browser << 7 << int(RkItemViewerPanel::ThumbnailView);
    QTest::newRow("browser -1") << browser << -1 << int(RkItemViewerPanel::ThumbnailView);
    QTest::newRow("cast thumbnails") << cast << 2 << int(RkItemViewerPanel::ThumbnailView);
  }
  void savedViewType() {
    QFETCH(int, windowType);
    QFETCH(int, stored);
    QFETCH(int, view);
    TEnv::IntVar &own   = windowType == RkItemViewer::Cast ? castViewSetting : browserViewSetting;
    TEnv::IntVar &other = windowType == RkItemViewer::Cast ? browserViewSetting : castViewSetting;
    own   = stored;
    other = 1;
    RkItemViewer viewer(nullptr, false, true, RkItemViewer::WindowType(windowType));
    QCOMPARE(int(viewer.getPanel()->getViewType()), view);

    QSignalSpy changes(viewer.getPanel(), &RkItemViewerPanel::viewTypeChange);
    viewer.getPanel()->setThumbnailsView();
    QCOMPARE(int(own), 2);
    QCOMPARE(int(other), 1);
    viewer.getPanel()->setTableView();
    QCOMPARE(int(own), 1);
    QCOMPARE(changes.count(), 2);
    RkItemViewer later(nullptr, false, true, RkItemViewer::WindowType(windowType));
    QCOMPARE(later.getPanel()->getViewType(), RkItemViewerPanel::TableView);
  }

  // Column flags are shared by every later viewer; Name and Path have none.
  void savedColumns() {
    {
      RkItemViewer first(nullptr, false, true, RkItemViewer::Browser);
      RkItemViewerPanel *panel = first.getPanel();
      panel->addColumn(RkItemListModel::FileSize, 50);
      panel->addColumn(RkItemListModel::FrameCount, 50);
      panel->addColumn(RkItemListModel::FullPath, 300);
      QVERIFY(panel->getVisibility(RkItemListModel::FileSize));
      QVERIFY(!panel->getVisibility(RkItemListModel::ModifiedDate));
      panel->setVisibility(RkItemListModel::FileSize, false);
      panel->setVisibility(RkItemListModel::FullPath, false);
      QVERIFY(!panel->getVisibility(RkItemListModel::FileSize));
      panel->setColumnWidth(RkItemListModel::FrameCount, 70);
      std::vector<RkItemViewerPanel::Column> columns;
      panel->getColumns(columns);
      QCOMPARE(int(columns.size()), 4);
      QCOMPARE(columns[0].first, RkItemListModel::Name);
      QCOMPARE(columns[0].second, std::make_pair(200, true));
      QCOMPARE(columns[2].second, std::make_pair(70, true));
    }
    RkItemViewer later(nullptr, false, true, RkItemViewer::Cast);
    later.getPanel()->addColumn(RkItemListModel::FileSize, 50);
    later.getPanel()->addColumn(RkItemListModel::FullPath, 300);
    QVERIFY(!later.getPanel()->getVisibility(RkItemListModel::FileSize));
    QVERIFY(later.getPanel()->getVisibility(RkItemListModel::FullPath));
    later.getPanel()->setVisibility(RkItemListModel::FileSize, true);
    RkItemViewer third(nullptr, false, true, RkItemViewer::Browser);
    third.getPanel()->addColumn(RkItemListModel::FileSize, 50);
    QVERIFY(third.getPanel()->getVisibility(RkItemListModel::FileSize));
  }

  // A model given to the viewer is deleted when replaced, never when current.
  void modelOwnership() {
    struct Counted : ItemTableModel {
      int *deaths;
      explicit Counted(int *d) : deaths(d) {}
      ~Counted() override { ++*deaths; }
    };
    int deaths = 0;
    Counted *first  = new Counted(&deaths);
    Counted second(&deaths);
    {
      RkItemViewer viewer(nullptr, false, true, RkItemViewer::Browser);
      viewer.setModel(first);
      QCOMPARE(viewer.getPanel()->getSelection()->getModel(), first);
      viewer.setModel(first);
      QCOMPARE(deaths, 0);
      viewer.setModel(&second);
      QCOMPARE(deaths, 1);
      QCOMPARE(viewer.getPanel()->getSelection()->getModel(), &second);
      RkItemSelection *replacement = new RkItemSelection();
      viewer.getPanel()->setSelection(replacement);
      QCOMPARE(replacement->getModel(), &second);
    }
    QCOMPARE(deaths, 1);
  }

  // The file list: folders left out, the columns decide each line, fields
  // that could break the line or run as a formula are quoted.
  void exportFileList_data() {
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");

    QTest::newRow("browser plain") << false << "A" << 12 << "P" << "A,12,";
    QTest::newRow("cast plain") << true << "A" << 12 << "P" << "A,12,P";
    QTest::newRow("no count") << true << "bg.png" << 0 << "/x/bg.png" << "bg.png,,/x/bg.png";
    QTest::newRow("comma") << true << "a,b" << 3 << "/x/a,b.png"
                           << "\"a,b\",3,\"/x/a,b.png\"";
    QTest::newRow("quote") << false << "say \"hi\"" << 2 << "" << "\"say \"\"hi\"\"\",2,";
    QTest::newRow("line break") << false << "two\nlines" << 1 << ""
                                << "\"two\nlines\",1,";
    QTest::newRow("formula") << true << "=HYPERLINK(1)" << 1 << "+p"
                             << "\"'=HYPERLINK(1)\",1,\"'+p\"";
    QTest::newRow("minus") << false << "-5" << 4 << "" << "\"'-5\",4,";
    QTest::newRow("at") << false << "@x" << 4 << "" << "\"'@x\",4,";
    QTest::newRow("inner equals") << false << "a=b" << 4 << "" << "a=b,4,";
  }
  void exportFileList() {
    QFETCH(bool, withPath);
    QFETCH(QString, name);
    QFETCH(int, frames);
    QFETCH(QString, path);
    QFETCH(QString, line);

    std::vector<TableItem> items;
    items.push_back(tableItem("sub", 0, true, "/x/sub"));
    items.push_back(tableItem(name, frames, false, path));
    ItemTableModel model(items);
    RkItemViewer viewer(nullptr, false, true, RkItemViewer::Browser);
    viewer.setModel(&model);
    RkItemViewerPanel *panel = viewer.getPanel();
    panel->addColumn(RkItemListModel::FileType, 50);
    panel->addColumn(RkItemListModel::FrameCount, 50);
    if (withPath) panel->addColumn(RkItemListModel::FullPath, 300);

    QTemporaryDir dir;
    const QString file = dir.filePath("list.csv");
    QVERIFY(panel->saveFileList(file));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), "Name,Frames,Path\n" + line + "\n");
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  // A file list that cannot be written is reported with its path.
  void exportFailureIsReported_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "nowhere/list.csv";
    QTest::newRow("a folder") << "taken";
  }
  void exportFailureIsReported() {
    QFETCH(QString, target);
    ItemTableModel model(numberedItems(3));
    RkItemViewer viewer(nullptr, false, true, RkItemViewer::Browser);
    viewer.setModel(&model);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    const QString path = dir.filePath(target);
    QVERIFY(!viewer.getPanel()->saveFileList(path));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().at(0).contains(path));
    QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
  }
};

ITEMVIEWER_TEST_MAIN(ItemViewerTest)
#include "tst_itemviewer.moc"
