// Drops onto the cells: cast levels, level-strip frames and files, with the
// outline shown while the drag is over the cells.

#include "cellareaimage.h"
#include "drawingfixture.h"
#include "viewerfixture.h"

#include "castitems.h"
#include "datadragtool.h"
#include "levelframesselection.h"
#include "iocommandbase.h"

#include "tiio.h"
#include "tlevelset.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

class DataDragToolTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  TXshSimpleLevel *m_a = nullptr;
  TXshSimpleLevel *m_b = nullptr;

  TXshSimpleLevel *drawingLevel(const std::wstring &name, int frames) {
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(PLI_XSHLEVEL, name)->getSimpleLevel();
    for (int i = 1; i <= frames; ++i) sl->setFrame(TFrameId(i), flatDrawing(i));
    return sl;
  }
  // A (2 frames) and B (3 frames) as the cast panel drags them.
  CastItems *castDrag() {
    CastItems *items = new CastItems();
    items->addItem(new LevelCastItem(m_a, QSize(10, 10)));
    items->addItem(new LevelCastItem(m_b, QSize(10, 10)));
    return items;
  }
  QPoint cellPoint(int row, int col) const {
    return f.viewer()->positionToXY(CellPosition(row, col)) + QPoint(4, 4);
  }
  QWidget *area() const { return f.viewer()->getCellArea(); }

  void enter(const QMimeData *data, int row, int col) {
    QDragEnterEvent event(cellPoint(row, col), Qt::CopyAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(area(), &event);
  }
  void move(const QMimeData *data, int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    QDragMoveEvent event(cellPoint(row, col), Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(area(), &event);
  }
  void drop(const QMimeData *data, int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    QDropEvent event(cellPoint(row, col), Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(area(), &event);
  }
  // The bounding box of the pixels of exactly that colour.
  static QRect colourBox(const QImage &image, const QColor &colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).rgb() == colour.rgb()) box |= QRect(x, y, 1, 1);
    return box;
  }
  // The size in pixels of a block of cells, in either orientation.
  QSize blockSize(int rows, int columns) const {
    const QPoint origin = f.viewer()->positionToXY(CellPosition(5, 5));
    const QPoint row    = f.viewer()->positionToXY(CellPosition(6, 5)) - origin;
    const QPoint column = f.viewer()->positionToXY(CellPosition(5, 6)) - origin;
    return QSize(std::abs(row.x()) * rows + std::abs(column.x()) * columns,
                 std::abs(row.y()) * rows + std::abs(column.y()) * columns);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initImageIo();
  }
  void init() {
    f.newScene();
    m_a = drawingLevel(L"A", 2);
    m_b = drawingLevel(L"B", 3);
    f.showViewer();
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void castLevelsOverEmptyColumnsShowABlueBlockTwoColumnsWide_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void castLevelsOverEmptyColumnsShowABlueBlockTwoColumnsWide() {
    QFETCH(bool, timeline);
    // Empty level columns, so that the timeline shows their layers.
    for (int c = 0; c < 8; ++c) f.xsh()->insertColumn(c);
    cellAreaUseOrientation(f.viewer(), !timeline);
    std::unique_ptr<CastItems> items(castDrag());
    const QString before = f.dump();
    const int history    = f.historyCount();
    enter(items.get(), 2, 3);
    move(items.get(), 2, 3);
    auto *tool = dynamic_cast<DataDragTool *>(f.viewer()->getDragTool());
    QVERIFY(tool);
    QVERIFY(tool->isValid());
    QCOMPARE(tool->data().getLevelFrameRect(true), TDimension(2, 3));

    // Two columns by the three rows of the longer level, around the cell aimed at.
    const QImage image =
        cellAreaImage(f.viewer(), timeline ? "datadrag_valid_timeline" : "datadrag_valid");
    const QRect box = colourBox(image, QColor(190, 220, 255));
    // The outline's far lines lie on the first pixels past the block, as the
    // level mover's do.
    QCOMPARE(box.size(), blockSize(3, 2) + QSize(1, 1));
    QVERIFY(box.contains(cellPoint(2, 3)));
    QVERIFY(!box.contains(cellPoint(1, 3)) && !box.contains(cellPoint(2, 2)));

    drop(items.get(), 2, 3);
    QVERIFY(!f.viewer()->getDragTool());
    // Both at the same cell: B finds A there and takes the next column.
    QCOMPARE(f.column(3), QString(". . A1 A2"));
    QCOMPARE(f.column(4), QString(". . B1 B2 B3"));
    f.checkUndoRedo(before, history);
  }

  void occupiedCellsTurnTheOutlineRed() {
    f.xsh()->setCell(3, 4, TXshCell(m_a, TFrameId(1)));
    std::unique_ptr<CastItems> items(castDrag());
    enter(items.get(), 2, 3);
    move(items.get(), 2, 3);
    const QImage image = cellAreaImage(f.viewer(), "datadrag_occupied");
    QCOMPARE(colourBox(image, QColor(255, 0, 0)).size(), blockSize(3, 2) + QSize(1, 1));
    // A plain drop still happens where there is room.
    const int history = f.historyCount();
    drop(items.get(), 2, 3);
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(f.column(3), QString(". . A1 A2"));
  }

  void aModifierHeldEarlierRefusesARedDrop_data() {
    QTest::addColumn<int>("modifier");
    QTest::newRow("shift") << int(Qt::ShiftModifier);
    QTest::newRow("alt") << int(Qt::AltModifier);
  }
  void aModifierHeldEarlierRefusesARedDrop() {
    QFETCH(int, modifier);
    f.xsh()->setCell(2, 3, TXshCell(m_a, TFrameId(2)));
    std::unique_ptr<CastItems> items(castDrag());
    const QString before = f.dump();
    const int history    = f.historyCount();
    enter(items.get(), 0, 5);
    move(items.get(), 0, 5, Qt::KeyboardModifiers(modifier));
    move(items.get(), 2, 3);
    drop(items.get(), 2, 3);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);
  }

  void modifiersInsertOrOverwrite_data() {
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QString>("column");
    QTest::newRow("shift inserts") << int(Qt::ShiftModifier) << "B1 A1 A2 B2";
    QTest::newRow("alt overwrites") << int(Qt::AltModifier) << "B1 A1 A2";
  }
  void modifiersInsertOrOverwrite() {
    QFETCH(int, modifier);
    QFETCH(QString, column);
    f.xsh()->setCell(0, 0, TXshCell(m_b, TFrameId(1)));
    f.xsh()->setCell(1, 0, TXshCell(m_b, TFrameId(2)));
    auto *items = new CastItems();
    items->addItem(new LevelCastItem(m_a, QSize(10, 10)));
    std::unique_ptr<CastItems> owner(items);
    const QString before = f.dump();
    const int history    = f.historyCount();
    enter(items, 1, 0);
    move(items, 1, 0, Qt::KeyboardModifiers(modifier));
    drop(items, 1, 0, Qt::KeyboardModifiers(modifier));
    QCOMPARE(f.column(0), column);
    f.checkUndoRedo(before, history);
  }

  void stripFramesDropOnlyWhileTheStripSelectionIsCurrent() {
    QMimeData data;
    data.setData("application/vnd.kravo.drawings", QByteArray());
    f.app()->getCurrentLevel()->setLevel(m_b);
    LevelFramesSelection strip;
    strip.select(TFrameId(3));
    strip.select(TFrameId(1));

    // Another selection current: nothing to drop.
    TCellSelection cells;
    f.select(cells, 0, 0, 0, 0);
    const QString before = f.dump();
    enter(&data, 0, 1);
    move(&data, 0, 1);
    drop(&data, 0, 1);
    QCOMPARE(f.dump(), before);

    f.app()->getCurrentSelection()->setSelection(&strip);
    enter(&data, 0, 1);
    move(&data, 0, 1);
    drop(&data, 0, 1);
    QCOMPARE(f.column(1), QString("B1 B3"));
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
  }

  void droppedFilesAreLoadedWithUndo() {
    QTemporaryDir files;
    for (int i = 1; i <= 2; ++i) {
      QImage picture(8, 6, QImage::Format_ARGB32);
      picture.fill(i == 1 ? Qt::red : Qt::blue);
      QVERIFY(picture.save(files.filePath(QString("walk.000%1.png").arg(i))));
    }
    QImage still(4, 4, QImage::Format_ARGB32);
    still.fill(Qt::green);
    QVERIFY(still.save(files.filePath("still.png")));
    QFile broken(files.filePath("broken.pli"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("no vector level");
    broken.close();

    f.xsh()->setCell(0, 1, TXshCell(m_a, TFrameId(1)));
    const QString before = f.dump();
    const int history    = f.historyCount();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files.filePath("walk..png")),
                  QUrl::fromLocalFile(files.filePath("broken.pli")),
                  QUrl::fromLocalFile(files.filePath("still.png"))});
    enter(&data, 0, 1);
    move(&data, 0, 1, Qt::ShiftModifier);  // files take no modifier
    drop(&data, 0, 1, Qt::ShiftModifier);

    // Column 1 is taken: the first level goes after it, the next one after that.
    QCOMPARE(f.column(1), QString("A1"));
    QCOMPARE(f.column(2), QString("walk1 walk2"));
    // A single picture is one frame without a number.
    const TXshCell stillCell = f.xsh()->getCell(0, 3);
    QVERIFY(stillCell.m_level && stillCell.m_level->getName() == L"still");
    QVERIFY(stillCell.getFrameId().isNoFrame());
    QVERIFY(f.m_scene->getLevelSet()->getLevel(L"walk"));
    const QStringList messages = f.messages();
    QVERIFY(!messages.isEmpty() && messages.last().contains("broken.pli"));
    f.checkUndoRedo(before, history);
    QVERIFY(!f.m_scene->getLevelSet()->getLevel(L"walk"));
  }

  void onlyLocalFilesAreTaken() {
    QTemporaryDir files;
    QImage still(4, 4, QImage::Format_ARGB32);
    still.fill(Qt::green);
    QVERIFY(still.save(files.filePath("still.png")));
    QMimeData data;
    data.setUrls({QUrl("http://example.invalid/still.png"),
                  QUrl::fromLocalFile(files.filePath("still.png"))});
    // The area refuses the drag; the tool itself keeps only the local file.
    enter(&data, 0, 0);
    QVERIFY(!f.viewer()->getDragTool());
    f.viewer()->setDragTool(XsheetGUI::DragTool::makeDragAndDropDataTool(f.viewer()));
    QDragEnterEvent event(cellPoint(0, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    f.viewer()->dragToolClick(&event);
    auto *tool = dynamic_cast<DataDragTool *>(f.viewer()->getDragTool());
    QVERIFY(tool);
    QCOMPARE(tool->data().m_paths, std::vector<TFilePath>{TFilePath(files.filePath("still.png"))});
    f.viewer()->dragToolLeave(nullptr);
  }

  void aFullerLoaderTakesOver() {
    int calls = 0;
    IoCmd::setLoadResourcesFunction(
        [&calls](IoCmd::LoadResourceArguments &args, bool, IoCmd::LoadResourceArguments::ScopedBlock *) {
          ++calls;
          return int(args.resourceDatas.size());
        });
    IoCmd::LoadResourceArguments args(TFilePath("/nowhere/x.png"));
    QCOMPARE(IoCmd::loadResources(args), 1);
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    QCOMPARE(calls, 1);
    QCOMPARE(IoCmd::loadResources(args), 0);
  }
};

QTEST_MAIN(DataDragToolTest)
#include "tst_datadragtool.moc"
