// The vector inspector: its filter, its title, which drawing it watches and
// for how long, and the row selection kept in step with the selection
// tool's stroke selection.

#include "viewerfixture.h"

#include "multicolumnsortproxymodel.h"
#include "stylesheet.h"
#include "vectorinspector.h"

#include "drawingtool.h"
#include "floatingpanelcommand.h"
#include "pane.h"
#include "strokeselection.h"
#include "tcolumnhandle.h"
#include "tdockwindows.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// A drawing of count strokes of two pieces each (five rows a stroke), stroke
// i along y = i, its points at x = 0, 0.5, 1, 1.5, 2.
TVectorImageP inspectorTestDrawing(int count) {
  TVectorImageP image(new TVectorImage);
  for (int i = 0; i < count; ++i) {
    std::vector<TThickPoint> points;
    for (int k = 0; k < 5; ++k) points.emplace_back(0.5 * k, i, 1);
    image->addStroke(new TStroke(points));
  }
  return image;
}

}  // namespace

class VectorInspectorTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  TXshSimpleLevel *m_vector = nullptr;
  TXshSimpleLevel *m_raster = nullptr;
  std::unique_ptr<QWidget> m_host;
  VectorInspectorPanel *m_panel = nullptr;

  static TApp *app() { return TApp::instance(); }
  TVectorImageP frameImage(int fid) const { return TVectorImageP(m_vector->getFrame(TFrameId(fid))); }

  void goTo(int row, int column) {
    app()->getCurrentColumn()->setColumnIndex(column);
    app()->getCurrentFrame()->setFrame(row);
    m_panel->onLevelSwitched();
  }
  QList<int> selectedProxyRows() const {
    QList<int> rows;
    for (const QModelIndex &index : m_panel->getView()->selectionModel()->selectedRows())
      rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The strokes of the selected rows, one entry per row, in row order.
  QList<int> selectedRowStrokes() const {
    QList<int> strokes;
    for (int row : selectedProxyRows())
      strokes << m_panel->getProxyModel()->index(row, 0).data().toString().toInt();
    return strokes;
  }
  StrokeSelection *strokeSelection() const {
    TTool *tool = app()->getCurrentTool()->getTool();
    return tool ? dynamic_cast<StrokeSelection *>(tool->getSelection()) : nullptr;
  }
  void useTool(const char *name) { app()->getCurrentTool()->setTool(QString(name)); }

private slots:
  void initTestCase() {
    f.initProgram();
    DrawingTools::initialize();
  }
  void cleanupTestCase() {
    m_host.reset();
    useTool("");
    f.cleanupProgram();
  }

  // Column 0: the vector level "A", drawing 1 (4 strokes) at rows 0-1,
  // drawing 2 (3 strokes) at row 2, nothing at row 5 on. Column 1: a raster
  // level "R". The panel sits in a host and is shown.
  void init() {
    f.newScene();
    app()->getCurrentXsheet()->setXsheet(f.m_scene->getXsheet());
    m_vector = f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
    m_raster = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    QVERIFY(m_vector && m_raster);
    m_vector->setFrame(TFrameId(1), inspectorTestDrawing(4));
    m_vector->setFrame(TFrameId(2), inspectorTestDrawing(3));
    m_raster->setFrame(TFrameId(1), m_raster->createEmptyFrame());
    TXsheet *xsh = f.m_scene->getXsheet();
    xsh->setCell(0, 0, TXshCell(m_vector, TFrameId(1)));
    xsh->setCell(1, 0, TXshCell(m_vector, TFrameId(1)));
    xsh->setCell(2, 0, TXshCell(m_vector, TFrameId(2)));
    xsh->setCell(0, 1, TXshCell(m_raster, TFrameId(1)));
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(0);
    app()->getCurrentLevel()->setLevel(m_vector);
    useTool("T_Selection");
    if (StrokeSelection *selection = strokeSelection()) selection->selectNone();

    m_host.reset(new QWidget);
    m_panel = new VectorInspectorPanel(m_host.get());
    m_host->resize(700, 500);
    m_host->show();
    QVERIFY(m_panel->isVisible());
  }
  void cleanup() {
    m_host.reset();
    m_panel = nullptr;
  }

  // Every label and column title shows whole, at the program's style, in a
  // panel made as small as its layout allows and in the usual one: the
  // titles keep room for the sort arrow before and after a drawing fills
  // the rows.
  void labelsAndTitlesShowWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest") << QSize(1, 1);
    QTest::newRow("usual") << QSize(700, 500);
  }
  void labelsAndTitlesShowWhole() {
    QFETCH(QSize, size);
    const QString styleBefore = qApp->styleSheet();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    {
      app()->getCurrentColumn()->setColumnIndex(1);
      QWidget host;
      auto *layout = new QVBoxLayout(&host);
      layout->setContentsMargins(0, 0, 0, 0);
      auto *panel = new VectorInspectorPanel(&host);
      layout->addWidget(panel);
      host.resize(size);
      host.show();
      QVERIFY(QTest::qWaitForWindowExposed(&host));
      for (bool filled : {false, true}) {
        if (filled) {
          goTo(0, 0);
          panel->onLevelSwitched();
        }
        QApplication::processEvents();
        const QList<QLabel *> labels = panel->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 3);
        for (QLabel *label : labels) {
          QVERIFY2(label->width() >= label->sizeHint().width() &&
                       label->height() >= label->sizeHint().height(),
                   qPrintable(label->text()));
          QVERIFY(label->geometry().left() >= 0);
        }
        QHeaderView *header = panel->getView()->header();
        QVERIFY(header->isSortIndicatorShown());
        for (int c = 0; c < header->count(); ++c)
          QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                   qPrintable(header->model()->headerData(c, Qt::Horizontal).toString()));
      }
    }
    qApp->setStyleSheet(styleBefore);
  }

  // Opened floating as the Help menu opens it, and then made as small as it
  // goes, the panel shows every label whole inside its window.
  void floatingPanelShowsEveryLabel() {
    const QString styleBefore = qApp->styleSheet();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    {
      TMainWindow room;
      room.resize(900, 700);
      room.show();
      TPanel *panel = OpenFloatingPanel::getOrOpenFloatingPanel(&room, "VectorInspectorPanel");
      QVERIFY(panel && panel->isFloating());
      QVERIFY(qobject_cast<VectorInspectorPanel *>(panel->widget()));
      QVERIFY(QTest::qWaitForWindowExposed(panel));
      for (bool shrunk : {false, true}) {
        if (shrunk) {
          panel->resize(1, 1);
          QApplication::processEvents();
        }
        const QList<QLabel *> labels = panel->widget()->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 3);
        for (QLabel *label : labels) {
          const QRect inPanel(label->mapTo(panel, QPoint(0, 0)), label->size());
          QVERIFY2(label->width() >= label->sizeHint().width() &&
                       label->height() >= label->sizeHint().height(),
                   qPrintable(label->text()));
          QVERIFY2(panel->rect().contains(inPanel), qPrintable(label->text()));
        }
      }
    }
    qApp->setStyleSheet(styleBefore);
  }

  // A new panel filters the "P" column by the regular expression 2: one row
  // per piece.
  void newPanelShowsTheEndsOfThePieces() {
    QCOMPARE(m_panel->getFilterColumnComboBox()->currentText(), QString("P"));
    QCOMPARE(m_panel->getFilterPatternLineEdit()->text(), QString("2"));
    QCOMPARE(m_panel->getFilterSyntaxComboBox()->currentText(), QString("Regular expression"));
    QCOMPARE(m_panel->getVectorImage(), frameImage(1).getPointer());
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 20);
    QCOMPARE(m_panel->getProxyModel()->rowCount(), 8);
    for (int r = 0; r < 8; ++r)
      QCOMPARE(m_panel->getProxyModel()->index(r, 6).data().toString(), QString("2"));
    QCOMPARE(m_host->windowTitle(), QString("Vector Inspector  ::  Level : A  ::  Frame : 1"));
  }

  void filterSyntaxes_data() {
    QTest::addColumn<int>("syntax");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rows");  // of the 4 strokes' 20
    QTest::newRow("expression") << 0 << "0|1" << 7 << 16;      // 0, 0.5, 1, 1.5
    QTest::newRow("wildcard") << 1 << "1" << 7 << 8;           // 1, 1.5
    QTest::newRow("fixed string") << 2 << "0|1" << 7 << 0;
    QTest::newRow("case ignored") << 0 << "NO" << 4 << 20;     // "No": open strokes
    QTest::newRow("wildcard case ignored") << 1 << "n" << 4 << 20;
  }
  void filterSyntaxes() {
    QFETCH(int, syntax);
    QFETCH(QString, pattern);
    QFETCH(int, column);
    QFETCH(int, rows);
    m_panel->getFilterColumnComboBox()->setCurrentIndex(column);
    m_panel->getFilterSyntaxComboBox()->setCurrentIndex(syntax);
    m_panel->getFilterPatternLineEdit()->setText(pattern);
    QCOMPARE(m_panel->getProxyModel()->rowCount(), rows);
  }

  // An empty cell leaves the table as it was; a raster level empties it.
  void levelSwitches() {
    goTo(5, 0);
    QVERIFY(!m_panel->getVectorImage());
    QCOMPARE(m_panel->getProxyModel()->rowCount(), 8);

    app()->getCurrentLevel()->setLevel(m_raster);
    goTo(0, 1);
    QVERIFY(!m_panel->getVectorImage());
    QCOMPARE(m_panel->getProxyModel()->rowCount(), 0);
    QCOMPARE(m_host->windowTitle(), QString("Vector Inspector  ::  Level : R  ::  Frame : 1"));

    app()->getCurrentLevel()->setLevel(m_vector);
    goTo(2, 0);
    QCOMPARE(m_panel->getVectorImage(), frameImage(2).getPointer());
    QCOMPARE(m_panel->getProxyModel()->rowCount(), 6);
    QCOMPARE(m_host->windowTitle(), QString("Vector Inspector  ::  Level : A  ::  Frame : 3"));
  }

  // The watched drawing stays alive while watched, even when its level lets
  // it go.
  void watchedDrawingOutlivesItsLevelFrame() {
    TVectorImage *watched = m_panel->getVectorImage();
    QVERIFY(watched);
    m_vector->setFrame(TFrameId(1), inspectorTestDrawing(1));
    // The panel refills from the drawing it watches: still readable.
    m_panel->updateStrokeListData();
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 20);
    watched->addStroke(new TStroke({TThickPoint(0, 0, 1)}));
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 21);
  }

  // Moving to another drawing drops the old drawing's connections; hiding
  // drops all.
  void switchingDrawingsDropsTheOldConnections() {
    TVectorImageP first = frameImage(1);
    goTo(2, 0);
    StrokeSelection *selection = strokeSelection();
    QVERIFY(selection);
    selection->select(1, true);
    m_panel->onSelectionChanged();
    QCOMPARE(selectedRowStrokes(), (QList<int>{1, 1}));
    // The old drawing's signals reach the panel no more.
    first->group({0, 1});
    QVERIFY(first->enterGroup(0));
    first->moveStrokes(3, 1, 0);
    QCOMPARE(selectedRowStrokes(), (QList<int>{1, 1}));
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 15);

    // The current one's still do.
    TVectorImageP second = frameImage(2);
    second->addStroke(new TStroke({TThickPoint(0, 0, 1)}));
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 16);

    m_host->hide();
    QVERIFY(!m_panel->getVectorImage());
    second->addStroke(new TStroke({TThickPoint(0, 0, 1)}));
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 16);
    m_host->show();
    QCOMPARE(m_panel->getSourceModel()->rowCount(), 17);
  }

  // Strokes selected with the selection tool highlight every shown row of
  // theirs; with another tool the table shows no selection.
  void toolSelectionHighlightsRows() {
    StrokeSelection *selection = strokeSelection();
    QVERIFY(selection);
    selection->select(1, true);
    selection->select(3, true);
    app()->getCurrentSelection()->setSelection(selection);
    app()->getCurrentSelection()->notifySelectionChanged();
    QCOMPARE(selectedRowStrokes(), (QList<int>{1, 1, 3, 3}));
    QVERIFY(m_panel->isSelected(3) && !m_panel->isSelected(0));
    app()->getCurrentSelection()->setSelection(nullptr);

    useTool("T_Brush");
    QCOMPARE(selectedRowStrokes(), QList<int>());
    useTool("T_Selection");
  }

  // A click on a row selects its stroke for the selection tool and then
  // highlights every shown row of that stroke.
  void clickingARowSelectsItsStroke() {
    m_panel->getFilterPatternLineEdit()->setText(QString());  // all 20 rows
    QTreeView *view = m_panel->getView();
    const QModelIndex index = m_panel->getProxyModel()->index(12, 3);  // stroke 2
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
    StrokeSelection *selection = strokeSelection();
    QVERIFY(selection);
    QCOMPARE(std::vector<int>(selection->getSelection().begin(), selection->getSelection().end()),
             std::vector<int>{2});
    QCOMPARE(selectedRowStrokes(), (QList<int>{2, 2, 2, 2, 2}));
  }

  void strokeOrderChanges_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("moveBefore");
    QTest::addColumn<int>("highlighted");
    QTest::newRow("down by two") << 3 << 3 << 1 << 1;
    QTest::newRow("up by two") << 1 << 1 << 4 << 3;
  }
  // After a reorder, the moved selected stroke stays highlighted.
  void strokeOrderChanges() {
    QFETCH(int, selected);
    QFETCH(int, fromIndex);
    QFETCH(int, moveBefore);
    QFETCH(int, highlighted);
    StrokeSelection *selection = strokeSelection();
    QVERIFY(selection);
    selection->select(selected, true);
    m_panel->onSelectionChanged();
    frameImage(1)->moveStrokes(fromIndex, 1, moveBefore);
    QCOMPARE(m_panel->getSelectedStrokeIndexes(), std::vector<int>{highlighted});
    QCOMPARE(selectedRowStrokes(), (QList<int>{highlighted, highlighted}));
  }

  // Copy writes the selected rows as tab-separated lines.
  void copySelectedRows() {
    QApplication::clipboard()->setText("old");
    m_panel->copySelectedItemsToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QString());

    QTreeView *view = m_panel->getView();
    view->selectionModel()->select(m_panel->getProxyModel()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(m_panel->getProxyModel()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_panel->copySelectedItemsToClipboard();
    const int id0 = frameImage(1)->getStrokeId(0);
    const QString expected = QString("0\t0\t%1\t1\tNo\t0\t2\t1\t0\t1\n"
                                     "0\t0\t%1\t1\tNo\t1\t2\t2\t0\t1\n")
                                 .arg(id0);
    QCOMPARE(QApplication::clipboard()->text(), expected);
  }
};

QTEST_MAIN(VectorInspectorTest)
#include "tst_vectorinspector.moc"
