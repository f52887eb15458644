// The file browser's thumbnails play: a numbered sequence listed in the
// browser, selected, plays its frames when its play button is pressed, and
// hiding the browser stops it.

#include "filebrowserfixture.h"

#include "itemviewplaywidget.h"
#include "resources.h"
#include "rkitemselection.h"
#include "rkitemview.h"
#include "tiio.h"

#include <QImage>

class ItemViewPlayBrowserTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initImageIo();
    initQuilboResources();
  }

  void sequencePlaysInTheBrowser() {
    const QString folder = fileBrowserHome()->files("play");
    for (int f = 1; f <= 4; ++f) {
      QImage frame(64, 48, QImage::Format_RGB32);
      frame.fill(QColor(60 * f, 100, 200));
      QVERIFY(frame.save(folder + QString("/jump.%1.png").arg(f, 4, 10, QChar('0'))));
    }

    FileBrowser browser(nullptr, Qt::WindowFlags(), false, false);
    browser.resize(800, 500);
    browser.show();
    browser.setFolder(TFilePath(folder), false, true);
    browser.refreshCurrentFolderItems();
    RkItemViewerPanel *panel = browser.getItemViewer()->getPanel();
    panel->setThumbnailsView();
    browser.getItemViewer()->updateContentSize();

    RKItemViewPlayDelegate *delegate = panel->getItemViewPlayDelegate();
    QVERIFY(delegate);
    QCOMPARE(delegate->parent(), panel);

    int index = -1;
    for (int i = 0; i < browser.getItemCount(); ++i)
      if (browser.getItemData(i, RkItemListModel::Name).toString() == "jump..png") index = i;
    QVERIFY(index >= 0);
    QTRY_VERIFY(browser.getItemData(index, RkItemListModel::PlayAvailable).toBool());
    panel->getSelection()->select(index, true);

    panel->updateViewParameters(panel->width());
    const QRect item = panel->index2pos(index);
    const QSize icon = panel->getIconSize();
    const QRect iconRect(item.left() + (item.width() - icon.width()) / 2, item.top(),
                         icon.width(), icon.height());
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier,
                      RKItemViewPlayDelegate::getPlayButtonRect(iconRect).center());
    ItemViewPlayWidget *player = delegate->getPlayWidget();
    QCOMPARE(player->getCurrentItemIndex(), index);
    QCOMPARE(int(player->getPlayManager()->getFrameIds().size()), 4);
    QTRY_VERIFY(player->getPlayManager()->getCurrentFrameIndex() >= 2);

    browser.hide();
    QCOMPARE(player->getCurrentItemIndex(), -1);
    QVERIFY(player->getPlayManager()->getFrameIds().empty());
  }
};

FILEBROWSER_TEST_MAIN(ItemViewPlayBrowserTest)
#include "tst_itemviewplay_browser.moc"
