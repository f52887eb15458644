// The history panel: rows of the undo history, and clicks that undo or redo
// up to the clicked row.

#include "historypane.h"
#include "tundo.h"

#include <QApplication>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Appends its value to a document on redo, takes it off on undo.
class AppendUndo final : public TUndo {
public:
  AppendUndo(std::vector<int> *doc, int value, QString text, int type)
      : m_doc(doc), m_value(value), m_text(std::move(text)), m_type(type) {}
  int getSize() const override { return sizeof(*this); }
  void undo() const override { m_doc->pop_back(); }
  void redo() const override { m_doc->push_back(m_value); }
  QString getHistoryString() override { return m_text; }
  int getHistoryType() override { return m_type; }

private:
  std::vector<int> *m_doc;
  int m_value;
  QString m_text;
  int m_type;
};

// A record that gives no text or kind of its own.
class PlainUndo final : public TUndo {
public:
  int getSize() const override { return 1; }
  void undo() const override {}
  void redo() const override {}
};

const QColor currentFill(0, 0, 128), doneFill(192, 192, 192), undoneFill(150, 150, 150);

}  // namespace

class HistoryPaneTest : public QObject {
  Q_OBJECT

  std::vector<int> m_doc;
  std::unique_ptr<HistoryPane> m_pane;

  void addSteps(int count) {
    for (int i = 1; i <= count; ++i) {
      m_doc.push_back(i);
      TUndoManager::manager()->add(
          new AppendUndo(&m_doc, i, QString("Step %1").arg(i), HistoryType::Xsheet));
    }
  }
  HistoryField *field() const { return m_pane->getField(); }
  void clickRow(int row) {
    QPoint pos(100, HistoryField::index2y(row) + 7);
    QMouseEvent press(QEvent::MouseButtonPress, pos, field()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field(), &press);
  }
  QColor rowColor(int row) const {
    QImage image = field()->grab().toImage();
    return image.pixelColor(4, HistoryField::index2y(row) + 10);
  }

  // Each kind of step with the picture it shows; kinds the table does not
  // list show the unidentified one.
  static void addKindRows() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("icon");
    QTest::newRow("unidentified") << int(HistoryType::Unidentified) << "history_normal";
    QTest::newRow("brush") << int(HistoryType::BrushTool) << "history_brush";
    QTest::newRow("eraser") << int(HistoryType::EraserTool) << "history_eraser";
    QTest::newRow("fill") << int(HistoryType::FillTool) << "history_fill";
    QTest::newRow("paint brush") << int(HistoryType::PaintBrushTool) << "history_paintbrush";
    QTest::newRow("autoclose") << int(HistoryType::AutocloseTool) << "history_autoclose";
    QTest::newRow("geometric") << int(HistoryType::GeometricTool) << "history_geometric";
    QTest::newRow("control point editor")
        << int(HistoryType::ControlPointEditorTool) << "history_controlpointeditor";
    QTest::newRow("move") << int(HistoryType::EditTool_Move) << "history_move";
    QTest::newRow("finger") << int(HistoryType::FingerTool) << "history_finger";
    QTest::newRow("fx") << int(HistoryType::Fx) << "history_fx";
    QTest::newRow("schematic") << int(HistoryType::Schematic) << "history_schematic";
    QTest::newRow("palette") << int(HistoryType::Palette) << "history_palette";
    QTest::newRow("xsheet") << int(HistoryType::Xsheet) << "history_xsheet";
    QTest::newRow("film strip") << int(HistoryType::FilmStrip) << "history_filmstrip";
    QTest::newRow("perspective grid") << int(HistoryType::PerspectiveGridTool)
                                      << "history_unidentified";
    QTest::newRow("symmetry") << int(HistoryType::SymmetryTool) << "history_unidentified";
    QTest::newRow("unlisted") << 99 << "history_unidentified";
  }

private slots:
  void init() {
    TUndoManager::manager()->reset();
    m_doc.clear();
    m_pane = std::make_unique<HistoryPane>();
    m_pane->resize(700, 300);
    m_pane->show();
  }
  void cleanup() {
    m_pane.reset();
    TUndoManager::manager()->reset();
  }

  void layoutOfThePane() {
    QCOMPARE(m_pane->getScrollArea()->objectName(), QString("filmScrollArea"));
    QCOMPARE(field()->objectName(), QString("filmStripFrames"));
    QCOMPARE(m_pane->getScrollArea()->verticalScrollBar()->objectName(),
             QString("LevelStripScrollBar"));
    QCOMPARE(m_pane->focusProxy(), static_cast<QWidget *>(field()));
  }

  void clickingAnOlderRowUndoesAndALaterOneRedoes() {
    addSteps(5);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 5);
    QCOMPARE(rowColor(5), currentFill);

    clickRow(2);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 2);
    QCOMPARE(m_doc, std::vector<int>({1, 2}));
    QCOMPARE(rowColor(1), doneFill);
    QCOMPARE(rowColor(2), currentFill);
    for (int row = 3; row <= 5; ++row) QCOMPARE(rowColor(row), undoneFill);

    clickRow(5);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 5);
    QCOMPARE(m_doc, std::vector<int>({1, 2, 3, 4, 5}));
    QCOMPARE(rowColor(4), doneFill);

    clickRow(1);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 1);
    QCOMPARE(m_doc, std::vector<int>({1}));
  }

  void clicksThatChangeNothing_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("current row") << 3;
    QTest::newRow("below the last row") << 4;
    QTest::newRow("far below") << 12;
  }
  void clicksThatChangeNothing() {
    QFETCH(int, row);
    addSteps(3);
    QSignalSpy spy(TUndoManager::manager(), &TUndoManager::historyChanged);
    clickRow(row);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 3);
    QCOMPARE(m_doc, std::vector<int>({1, 2, 3}));
  }

  void emptyHistoryShowsNoRows() {
    clickRow(1);
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 0);
    QColor color = rowColor(1);
    QVERIFY(color != currentFill && color != doneFill && color != undoneFill);
  }

  void hiddenPaneDoesNotFollowTheHistory() {
    addSteps(2);
    m_pane->hide();
    QSignalSpy spy(TUndoManager::manager(), &TUndoManager::historyChanged);
    addSteps(40);
    QVERIFY(spy.count() > 0);
    QVERIFY(field()->height() < 42 * HistoryField::RowHeight);
    m_pane->show();  // catches up when shown again
    QCOMPARE(field()->height(), 42 * HistoryField::RowHeight);
  }

  void currentRowIsScrolledIntoView() {
    addSteps(40);
    QScrollArea *area = m_pane->getScrollArea();
    int value         = area->verticalScrollBar()->value();
    int rowMiddle     = HistoryField::index2y(40) + 10;
    QVERIFY(value > 0);
    QVERIFY(rowMiddle >= value && rowMiddle <= value + area->viewport()->height());

    TUndoManager::manager()->undo();
    for (int i = 0; i < 37; ++i) TUndoManager::manager()->undo();
    QCOMPARE(TUndoManager::manager()->getCurrentHistoryIndex(), 2);
    QVERIFY(area->verticalScrollBar()->value() <= HistoryField::index2y(2) + 10);
  }

  void narrowPaneScrollsSideways() {
    m_pane->resize(300, 200);
    QCOMPARE(field()->width(), 600);
    QVERIFY(m_pane->getScrollArea()->horizontalScrollBar()->maximum() > 0);
    m_pane->resize(800, 200);
    QCOMPARE(field()->width(), 800);
  }

  void recordWithoutTextOfItsOwn() {
    TUndoManager::manager()->add(new PlainUndo);
    TUndo *undo = TUndoManager::manager()->getUndoItem(1);
    QCOMPARE(undo->getHistoryString(), QString("Unidentified Action"));
    QCOMPARE(HistoryPixmapManager::iconPath(undo->getHistoryType()),
             QString(":Resources/history_normal.png"));
  }

  void iconOfEachKind_data() { addKindRows(); }
  void iconOfEachKind() {
    QFETCH(int, type);
    QFETCH(QString, icon);
    QCOMPARE(HistoryPixmapManager::iconPath(type), ":Resources/" + icon + ".png");
  }

  // Every kind of step, and kinds the table does not list, shows a picture
  // of the program's own in its row.
  void everyKindShowsItsIcon_data() { addKindRows(); }
  void everyKindShowsItsIcon() {
    QFETCH(int, type);
    QFETCH(QString, icon);
    // Asked first: the pane needs nobody else to have registered the resources.
    const QPixmap pm   = HistoryPixmapManager::instance()->getHistoryPm(type);
    const QString path = ":Resources/" + icon + ".png";
    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(path + " is not among the program's resources"));
    QCOMPARE(picture.size(), QSize(17, 17));  // drawn as it is, not scaled
    QVERIFY(!pm.isNull());
    // Compared as a pixmap holds it: faint pixels keep less of their colour.
    QCOMPARE(pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    m_doc.push_back(1);
    TUndoManager::manager()->add(new AppendUndo(&m_doc, 1, "Step", type));
    const QRect iconRect(7, HistoryField::index2y(1) + 2, 17, 17);
    const QImage shown =
        field()->grab().toImage().copy(iconRect).convertToFormat(QImage::Format_RGB32);
    QImage expected(iconRect.size(), QImage::Format_RGB32);
    expected.fill(currentFill);
    {
      QPainter painter(&expected);
      painter.drawImage(0, 0, picture);
    }
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) {
        const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
        const int difference = std::max({std::abs(a.red() - b.red()),
                                         std::abs(a.green() - b.green()),
                                         std::abs(a.blue() - b.blue())});
        QVERIFY2(difference <= 2, qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
      }
  }

  // Each kind is told apart at a glance: no two pictures are the same.
  void eachKindHasAPictureOfItsOwn() {
    HistoryPixmapManager::instance();  // registers the resources
    QMap<QByteArray, int> seen;
    QSet<QString> paths;
    for (int type = HistoryType::Unidentified; type <= HistoryType::SymmetryTool; ++type) {
      const QString path = HistoryPixmapManager::iconPath(type);
      if (paths.contains(path)) continue;
      paths.insert(path);
      const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(!picture.isNull(), qPrintable(path));
      const QByteArray bits(reinterpret_cast<const char *>(picture.constBits()),
                            int(picture.sizeInBytes()));
      QVERIFY2(!seen.contains(bits),
               qPrintable(path + " looks like " + HistoryPixmapManager::iconPath(seen[bits])));
      seen.insert(bits, type);
    }
    QCOMPARE(paths.size(), 16);
  }

  void blockIsOneRow() {
    {
      TUndoScopedBlock block;
      addSteps(3);
    }
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    clickRow(1);
    QCOMPARE(m_doc, std::vector<int>({1, 2, 3}));
  }
};

QTEST_MAIN(HistoryPaneTest)
#include "tst_p_historypane.moc"
