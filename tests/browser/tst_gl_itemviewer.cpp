// The item viewer drawn on a real display, with real fonts: the list, the
// table and the thumbnails of a small folder-like model, with selected
// items, a folder, a scene, a missing item and a status, probed at a few
// pixels and saved for a look.

#include "itemviewerfixture.h"

#include "rkitemselection.h"
#include "rkitemview.h"

#include <QImage>

namespace {

const QColor selectedFill(60, 110, 200);
const QColor alternateFill(235, 235, 235);

std::vector<TableItem> shotItems() {
  std::vector<TableItem> items;
  TableItem up = tableItem("..", 0, true, "/shots");
  items.push_back(up);
  items.push_back(tableItem("backgrounds", 0, true, "/shots/a/backgrounds"));
  const QColor colours[] = {QColor(200, 60, 60), QColor(60, 170, 80), QColor(230, 160, 40),
                            QColor(120, 80, 190), QColor(40, 150, 180), QColor(150, 150, 60)};
  const char *names[] = {"run..png", "bg.png", "a rather long level name that wraps.png",
                         "scene01.zmr", "gone.png", "notes.txt"};
  for (int i = 0; i < 6; ++i) {
    TableItem item = tableItem(names[i], i == 0 ? 5000 : (i == 2 ? 12 : 0), false,
                               QString("/shots/a/") + names[i]);
    item.color = i == 5 ? QColor() : colours[i];
    items.push_back(item);
  }
  items[5].scene  = true;
  items[6].status = RkItemListModel::VC_Missing;
  items[3].status = RkItemListModel::VC_Edited;
  return items;
}

void styleLikeTheApplication(RkItemViewerPanel *panel) {
  panel->setStyleSheet(QString("RkItemViewerPanel { qproperty-AlternateBackground: %1; "
                               "qproperty-TextColor: black; qproperty-SelectedTextColor: white; "
                               "qproperty-FolderTextColor: rgb(30, 60, 160); "
                               "qproperty-SelectedItemBackground: %2; }")
                           .arg(alternateFill.name(), selectedFill.name()));
}

bool near(QRgb a, const QColor &b, int tolerance = 12) {
  return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
         qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c) {
  return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

}  // namespace

class GlItemViewerTest : public QObject {
  Q_OBJECT

  ItemTableModel m_model;
  RkItemViewer *m_viewer = nullptr;

  QImage shot(const QString &name) {
    m_viewer->updateContentSize();
    QApplication::processEvents();
    const QImage image = m_viewer->getPanel()->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("itemviewer_%1.png").arg(name)));
    return image;
  }

private slots:
  void initTestCase() {
    m_model.items = shotItems();
    m_viewer      = new RkItemViewer(nullptr, false, true, RkItemViewer::Browser);
    m_viewer->setModel(&m_model);
    RkItemViewerPanel *panel = m_viewer->getPanel();
    styleLikeTheApplication(panel);
    panel->addColumn(RkItemListModel::FileType, 50);
    panel->addColumn(RkItemListModel::FrameCount, 50);
    panel->addColumn(RkItemListModel::FileSize, 70);
    panel->addColumn(RkItemListModel::FullPath, 260);
    std::vector<int> selected{3, 4};
    panel->getSelection()->select(selected.data(), 2);
    m_viewer->resize(520, 320);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
  }
  void cleanupTestCase() { delete m_viewer; }

  void table() {
    RkItemViewerPanel *panel = m_viewer->getPanel();
    panel->setTableView();
    const QImage image = shot("table");
    panel->updateViewParameters(panel->width());
    // Row 0 carries the alternate fill, row 1 none, the selected rows theirs.
    const QRect row0 = panel->index2pos(0), row4 = panel->index2pos(4);
    const QRgb alt   = image.pixel(row0.left() + 150, row0.center().y());
    const QRgb sel   = image.pixel(row4.left() + 150, row4.top() + 1);
    QVERIFY2(near(alt, alternateFill), qPrintable(describe(alt)));
    QVERIFY2(near(sel, selectedFill), qPrintable(describe(sel)));
    // Some text is drawn in the name cell of a selected row (white on blue).
    bool text = false;
    for (int x = row4.left() + 4; x < row4.left() + 60 && !text; ++x)
      for (int y = row4.top(); y <= row4.bottom() && !text; ++y)
        text = near(image.pixel(x, y), Qt::white, 60);
    QVERIFY(text);
    // The column separators: a darker line at the Name column's right edge.
    const QRgb line = image.pixel(row0.left() + 199, row0.center().y());
    QVERIFY2(qGray(line) < qGray(alt), qPrintable(describe(line)));
  }

  void thumbnails() {
    RkItemViewerPanel *panel = m_viewer->getPanel();
    panel->setThumbnailsView();
    const QImage image = shot("thumbnails");
    panel->updateViewParameters(panel->width());
    QCOMPARE(panel->getItemPerRow(), (panel->width() - 5) / 95);
    // An unselected thumbnail shows its own picture at its centre.
    const QRect item2 = panel->index2pos(2);
    const QRgb picture = image.pixel(item2.center().x(), item2.top() + 30);
    QVERIFY2(near(picture, QColor(200, 60, 60)), qPrintable(describe(picture)));
    // A selected one sits on the selection fill, its picture drawn lighter.
    const QRect item3 = panel->index2pos(3);
    const int x3      = item3.left() + (item3.width() - 80) / 2;
    const QRgb ring   = image.pixel(x3 - 1, item3.top() + 30);
    QVERIFY2(near(ring, selectedFill), qPrintable(describe(ring)));
    const QRgb lighter = image.pixel(x3 + 40, item3.top() + 30);
    QVERIFY2(near(lighter, QColor(60, 170, 80).lighter(130)), qPrintable(describe(lighter)));
    // The scene's film strip: white perforations along the top edge.
    const QRect item5 = panel->index2pos(5);
    const int x5      = item5.left() + (item5.width() - 80) / 2;
    const QRgb strip  = image.pixel(x5 + 2, item5.top() + 1);
    QVERIFY2(near(strip, Qt::white, 30), qPrintable(describe(strip)));
  }

  void list() {
    RkItemViewerPanel *panel = m_viewer->getPanel();
    panel->setListView();
    const QImage image = shot("list");
    panel->updateViewParameters(panel->width());
    const QRect row3 = panel->index2pos(3);
    const QRgb sel   = image.pixel(row3.right() - 5, row3.center().y());
    QVERIFY2(near(sel, QColor(171, 206, 255)), qPrintable(describe(sel)));
    const QRgb icon = image.pixel(row3.left() + 8, row3.top() + 8);
    QVERIFY2(near(icon, QColor(90, 140, 220)), qPrintable(describe(icon)));
    panel->setTableView();
  }
};

ITEMVIEWER_TEST_MAIN(GlItemViewerTest)
#include "tst_gl_itemviewer.moc"
