// The Load Scene dialog as a user sees it on a real display, on a small
// project: grabbed from the screen into loadscenepopup.png beside the test
// program, with the scenes listed, the other files left out, and every
// label and button wide enough for its text.

#include "popupfixture.h"

#include "scenepopups.h"

#include "lineedit.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

class LoadScenePopupScreenTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

private slots:
  void initTestCase() {
    m_fixture.setUp();
    const QString scenes = m_fixture.projectFolder(TProject::Scenes).getQString();
    for (const char *name : {"shot01.zmr", "shot02.zmr", "pencil test.zmr", "take.xdts",
                             "readme.txt", "backdrop.png"})
      PopupFixture::touch(scenes + "/" + name);
    QVERIFY(QDir().mkpath(scenes + "/seq01"));
  }
  void cleanupTestCase() { m_fixture.tearDown(); }

  void dialogOnScreen() {
    m_fixture.m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.m_window));
    LoadScenePopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.raise();
    popup.activateWindow();

    auto *browser = static_cast<FileBrowser *>(popup.getBrowser());
    QCOMPARE(browser->getFolder(), m_fixture.projectFolder(TProject::Scenes));
    QStringList listed;
    for (int i = 0; i < browser->getItemCount(); ++i)
      listed << browser->getItemData(i, RkItemListModel::Name).toString();
    QCOMPARE(listed, (QStringList{"..", "seq01", "pencil test.zmr", "shot01.zmr", "shot02.zmr",
                                  "take.xdts"}));
    browser->selectItems({m_fixture.projectFolder(TProject::Scenes) + TFilePath("shot02.zmr")});
    QCOMPARE(popup.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->text(),
             QString("shot02.zmr"));
    // The tree shows the scenes folder as its current node, in view.
    const QModelIndex node = browser->getFolderTree()->currentIndex();
    QCOMPARE(node.data().toString(), QString("scenes"));
    QVERIFY(browser->getFolderTree()->viewport()->rect().intersects(
        browser->getFolderTree()->visualRect(node)));

    for (QLabel *label : popup.findChildren<QLabel *>())
      if (label->isVisible())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (QAbstractButton *button : popup.findChildren<QPushButton *>())
      if (button->isVisible() && !button->text().isEmpty())
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                 qPrintable(button->text()));
    // Every row's name fits its column.
    RkItemViewerPanel *panel = browser->getItemViewer()->getPanel();
    std::vector<RkItemViewerPanel::Column> columns;
    panel->getColumns(columns);
    QCOMPARE(columns.front().first, RkItemListModel::Name);
    const int nameWidth = columns.front().second.first;
    for (const QString &name : listed)
      QVERIFY2(panel->fontMetrics().horizontalAdvance(name) + 40 < nameWidth, qPrintable(name));

    QTest::qWait(200);
    const QImage shot =
        popup.screen()->grabWindow(popup.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/loadscenepopup.png"));
    QCOMPARE(shot.size(), popup.size() * popup.devicePixelRatioF());

    // Something is drawn: the selected row stands out from the list's rows.
    const int selected = browser->findIndexWithPath(m_fixture.projectFolder(TProject::Scenes) +
                                                    TFilePath("shot02.zmr"));
    QCOMPARE(selected, 4);
    panel->updateViewParameters(panel->width());
    const QRect selectedRow = panel->index2pos(selected);
    const QPoint inRow      = panel->mapTo(&popup, selectedRow.center());
    const QPoint belowRows  = browser->getItemViewer()->viewport()->mapTo(
        &popup, QPoint(selectedRow.center().x(), browser->getItemViewer()->viewport()->height() - 5));
    QVERIFY(shot.pixelColor(inRow) != shot.pixelColor(belowRows));
    popup.hide();
    m_fixture.m_window->hide();
  }
};

QTEST_MAIN(LoadScenePopupScreenTest)
#include "tst_gl_loadscenepopup.moc"
