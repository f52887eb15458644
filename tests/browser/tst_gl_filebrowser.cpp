// The file browser panel as a user sees it on a real display: a folder with
// sub-folders, coloured pictures and a numbered sequence, first as a table
// (sizes, frames and types in their columns, the selected row marked), then
// as thumbnails (folder icons, the pictures themselves, captions with frame
// counts). Both grabs are saved beside the test program.

#include "filebrowserfixture.h"

#include "fileselection.h"
#include "icongenerator.h"
#include "rkitemview.h"
#include "rkitemviewbars.h"
#include "stylesheet.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

bool near(const QColor &a, const QColor &b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool savePicture(const QString &path, const QColor &color) {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(color);
  return image.save(path);
}

QString describe(const QColor &color) { return color.name(); }

}  // namespace

class TstGlFileBrowser : public QObject {
  Q_OBJECT

  QString m_folder;

private slots:
  void initTestCase() {
    m_folder = fileBrowserHome()->files("panel");
    QVERIFY(QDir().mkpath(m_folder + "/backgrounds"));
    QVERIFY(QDir().mkpath(m_folder + "/characters"));
    QVERIFY(savePicture(m_folder + "/red.png", QColor(220, 30, 30)));
    QVERIFY(savePicture(m_folder + "/blue.png", QColor(30, 60, 220)));
    for (int i = 1; i <= 12; ++i)
      QVERIFY(savePicture(m_folder + QString("/walk.%1.png").arg(i, 4, 10, QChar('0')),
                          QColor(40, 180, 60)));
  }

  void tableAndThumbnails() {
    const QColor selectedFill(0x3c, 0x6e, 0xc8);
    QWidget window;
    window.resize(1100, 600);
    auto *browser = new FileBrowser(&window, Qt::WindowFlags(), false, true);
    browser->setGeometry(0, 0, 1100, 600);
    RkItemViewerPanel *panel = browser->getItemViewer()->getPanel();
    // The colours come from the program's own style sheet, as in the program.
    browser->setStyleSheet(RkGui::builtInStyleSheet());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    browser->setFolder(TFilePath(m_folder), true, true);
    browser->refreshCurrentFolderItems();
    QStringList names;
    for (int i = 0; i < browser->getItemCount(); ++i)
      names << browser->getItemData(i, RkItemListModel::Name).toString();
    QCOMPARE(names, QStringList({"..", "backgrounds", "characters", "blue.png", "red.png",
                                 "walk..png"}));
    browser->selectItems({TFilePath(m_folder + "/red.png")});

    // The table.
    panel->setTableView();
    browser->getItemViewer()->refresh();
    QTest::qWait(100);
    QImage table = browser->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(table.save(QCoreApplication::applicationDirPath() + "/filebrowser_table.png"));
    QCOMPARE(panel->getSelectedItemBackground(), selectedFill);
    // The header strip shows its titles over its own colour.
    auto *header = browser->findChild<RkItemViewerTitleBar *>();
    QVERIFY(header && header->isVisible());
    QCOMPARE(header->getColColor(), QColor(0xd8, 0xd8, 0xd8));
    int titlePixels = 0;
    for (int x = 0; x < 200; ++x)
      for (int y = 2; y < header->height() - 2; ++y)
        if (qGray(table.pixel(header->mapTo(browser, QPoint(x, y)))) < 100) ++titlePixels;
    QVERIFY2(titlePixels > 10, qPrintable(QString::number(titlePixels)));
    panel->updateViewParameters(panel->width());
    const QRect redRow = panel->index2pos(4);
    // Right of the name in its 200-pixel column: the selection's fill.
    const QPoint inRedRow = panel->mapTo(browser, QPoint(redRow.left() + 150, redRow.center().y()));
    QVERIFY2(near(table.pixelColor(inRedRow), selectedFill),
             qPrintable(describe(table.pixelColor(inRedRow))));
    // An even unselected row shows the alternate background, an odd one not.
    const QRect folderRow = panel->index2pos(2);
    const QPoint inFolderRow =
        panel->mapTo(browser, QPoint(folderRow.left() + 150, folderRow.center().y()));
    QVERIFY2(near(table.pixelColor(inFolderRow), QColor(0xe9, 0xe9, 0xe9), 10),
             qPrintable(describe(table.pixelColor(inFolderRow))));
    // Some dark text is drawn in the walk row's frame column ("12").
    const QRect walkRow = panel->index2pos(5);
    int darkPixels      = 0;
    for (int x = walkRow.left() + 250; x < walkRow.left() + 300; ++x)
      for (int y = walkRow.top(); y <= walkRow.bottom(); ++y)
        if (qGray(table.pixel(panel->mapTo(browser, QPoint(x, y)))) < 100) ++darkPixels;
    QVERIFY2(darkPixels > 5, qPrintable(QString::number(darkPixels)));

    // The thumbnails: the pictures arrive from the icon generator.
    panel->setThumbnailsView();
    browser->getItemViewer()->refresh();
    const QSize iconSize = panel->getIconSize();
    QTRY_VERIFY_WITH_TIMEOUT(
        !IconGenerator::instance()
             ->getIcon(TFilePath(m_folder + "/red.png"), TFrameId(TFrameId::NO_FRAME))
             .isNull(),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !IconGenerator::instance()
             ->getIcon(TFilePath(m_folder + "/walk..png"), TFrameId(TFrameId::NO_FRAME))
             .isNull(),
        10000);
    panel->repaint();
    QTest::qWait(100);
    QImage thumbs = browser->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(thumbs.save(QCoreApplication::applicationDirPath() + "/filebrowser_thumbnails.png"));
    panel->updateViewParameters(panel->width());
    auto pictureCentre = [&](int index) {
      const QRect item = panel->index2pos(index);
      const int x      = item.left() + (item.width() - iconSize.width()) / 2;
      return panel->mapTo(browser, QPoint(x + iconSize.width() / 2, item.top() +
                                                                        iconSize.height() / 2));
    };
    QVERIFY2(near(thumbs.pixelColor(pictureCentre(4)), QColor(220, 30, 30)),
             qPrintable(describe(thumbs.pixelColor(pictureCentre(4)))));
    QVERIFY2(near(thumbs.pixelColor(pictureCentre(3)), QColor(30, 60, 220)),
             qPrintable(describe(thumbs.pixelColor(pictureCentre(3)))));
    QVERIFY2(near(thumbs.pixelColor(pictureCentre(5)), QColor(40, 180, 60)),
             qPrintable(describe(thumbs.pixelColor(pictureCentre(5)))));
    // The folder icons are drawn: not the panel's plain background.
    const QColor background = thumbs.pixelColor(panel->mapTo(browser, QPoint(panel->width() - 3,
                                                                          panel->height() - 3)));
    int folderPixels         = 0;
    const QRect folderItem   = panel->index2pos(1);
    for (int x = folderItem.left(); x < folderItem.left() + folderItem.width(); x += 2)
      for (int y = folderItem.top(); y < folderItem.top() + iconSize.height(); y += 2)
        if (!near(thumbs.pixelColor(panel->mapTo(browser, QPoint(x, y))), background, 8))
          ++folderPixels;
    QVERIFY2(folderPixels > 50, qPrintable(QString::number(folderPixels)));
    // The selected thumbnail has the selection's fill beside its picture.
    const QRect redItem = panel->index2pos(4);
    const int redLeft   = redItem.left() + (redItem.width() - iconSize.width()) / 2;
    const QPoint besideRed = panel->mapTo(browser, QPoint(redLeft - 1, redItem.top() + 10));
    QVERIFY2(near(thumbs.pixelColor(besideRed), selectedFill),
             qPrintable(describe(thumbs.pixelColor(besideRed))));
    panel->setTableView();
  }
};

FILEBROWSER_TEST_MAIN(TstGlFileBrowser)
#include "tst_gl_filebrowser.moc"
