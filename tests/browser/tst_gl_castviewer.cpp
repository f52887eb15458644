// The scene cast panel drawn on a real display: the folder tree with a level
// drag outlining its target folder, the levels as thumbnails and as a table
// with the unsaved palette in the missing colour, probed at a few pixels and
// saved for a look.

#include "castviewerfixture.h"

#include "tiio.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QImage>

namespace {

bool castShotNear(QRgb a, const QColor &b, int tolerance = 30) {
  return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
         qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Whether any pixel of the rectangle is near the colour.
bool castShotHolds(const QImage &image, const QRect &rect, const QColor &colour,
                   int tolerance = 30) {
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (castShotNear(image.pixel(x, y), colour, tolerance)) return true;
  return false;
}

}  // namespace

class GlCastViewerTest : public QObject, public CastViewerFixture {
  Q_OBJECT

  QImage shot(QWidget *widget, const QString &name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("castviewer_%1.png").arg(name)));
    return image;
  }

  TFilePath picture(const QString &name, const QColor &colour) {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = fileBrowserHome()->files("shots") + "/" + name + ".png";
    image.save(path);
    return TFilePath(path);
  }

private slots:
  void initTestCase() {
    QVERIFY(fileBrowserHome());
    initImageIo();  // the picture levels' frames are read
    newScene();
    m_scene->loadLevel(picture("red", QColor(220, 30, 30)));
    m_scene->loadLevel(picture("green", QColor(30, 200, 60)));
    level(PLI_XSHLEVEL, L"Hero");
    level(PLT_XSHLEVEL, L"Colours");
    sound(L"Music");
    folder("Cast", "Characters");
    folder("Cast/Characters", "Heroes");
    folder("Cast", "Backgrounds");
    cast()->moveLevelToFolder(TFilePath("Cast/Characters"), cast()->getLevel(L"Hero"));
    makeBrowser();
    // The colours the application's style sheet gives the item viewer.
    m_browser->setStyleSheet(
        "RkItemViewerPanel { qproperty-AlternateBackground: rgb(235, 235, 235); "
        "qproperty-TextColor: black; qproperty-SelectedTextColor: white; "
        "qproperty-FolderTextColor: rgb(30, 60, 160); "
        "qproperty-SelectedItemBackground: rgb(60, 110, 200); } "
        "RkItemViewerTitleBar { qproperty-ColColor: rgb(210, 210, 210); "
        "qproperty-ColSortedColor: rgb(190, 200, 220); qproperty-ColTextColor: black; "
        "qproperty-ColBorderColor: rgb(150, 150, 150); qproperty-ColRaisedColor: white; }");
    QVERIFY(QTest::qWaitForWindowExposed(m_browser.get()));
  }
  void cleanupTestCase() { m_browser.reset(); }

  // The tree: the scene's item and the folders; a level drag outlines the
  // folder under it.
  void treeWithDropTarget() {
    QTreeWidgetItem *target = item("Cast/Backgrounds");
    QVERIFY(target);
    CastItems items;
    items.addItem(new LevelCastItem(cast()->getLevel(L"Hero"), QSize(80, 60)));
    const QRect rect = tree()->visualItemRect(target);
    QDragEnterEvent enter(rect.center(), Qt::MoveAction, &items, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(tree()->getDropTargetItem(), target);

    const QImage image = shot(tree()->viewport(), "tree");
    const QColor outline(50, 105, 200);
    QVERIFY(castShotNear(image.pixel(rect.left() + 2, rect.top()), outline, 10));
    QVERIFY(castShotNear(image.pixel(rect.left() + 2, rect.bottom()), outline, 10));
    // Other rows carry no outline.
    const QRect other = tree()->visualItemRect(item("Cast/Characters"));
    QVERIFY(!castShotNear(image.pixel(other.left() + 2, other.top()), outline, 10));

    QDragLeaveEvent leave;
    QApplication::sendEvent(tree()->viewport(), &leave);
    QVERIFY(!tree()->getDropTargetItem());
  }

  // Thumbnails: each picture level shows its own picture.
  void thumbnails() {
    choose("Cast");
    RkItemViewerPanel *panel = m_browser->getItemViewer()->getPanel();
    panel->setThumbnailsView();
    const int red = indexOf("red"), green = indexOf("green");
    QVERIFY(red >= 0 && green >= 0);
    QTRY_VERIFY(!m_browser->getItemData(red, RkItemListModel::Thumbnail).value<QPixmap>().isNull());
    QTRY_VERIFY(
        !m_browser->getItemData(green, RkItemListModel::Thumbnail).value<QPixmap>().isNull());
    m_browser->getItemViewer()->updateContentSize();
    const QImage image = shot(panel, "thumbnails");
    panel->updateViewParameters(panel->width());
    QVERIFY(castShotHolds(image, panel->index2pos(red), QColor(220, 30, 30)));
    QVERIFY(castShotHolds(image, panel->index2pos(green), QColor(30, 200, 60)));
    QVERIFY(!castShotHolds(image, panel->index2pos(red), QColor(30, 200, 60)));
    shot(m_browser.get(), "panel_thumbnails");
  }

  // The table: names and paths; the palette, never saved, in the missing colour.
  void table() {
    choose("");
    RkItemViewerPanel *panel = m_browser->getItemViewer()->getPanel();
    panel->setTableView();
    m_browser->getItemViewer()->updateContentSize();
    const QImage image = shot(panel, "table");
    panel->updateViewParameters(panel->width());
    const QColor missing(200, 0, 0);
    QVERIFY(castShotHolds(image, panel->index2pos(indexOf("Colours")), missing, 40));
    QVERIFY(!castShotHolds(image, panel->index2pos(indexOf("red")), missing, 40));
    shot(m_browser.get(), "panel_table");
  }
};

FILEBROWSER_TEST_MAIN(GlCastViewerTest)
#include "tst_gl_castviewer.moc"
