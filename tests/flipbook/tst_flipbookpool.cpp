// The flipbook pool: closed flipbooks come back, every flipbook keeps an
// index of its own, and the window geometries survive a restart.

#include "flipbookroom.h"

#include "commandmanager.h"
#include "flipbookhistory.h"
#include "flipbookpool.h"
#include "imageviewer.h"
#include "timage.h"
#include "tenv.h"
#include "tfilepath.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A flipbook panel as a room file makes it: its index set through the
// content's property, floating at geometry.
FlipBook *roomFlipbook(Room *room, int index, const QRect &geometry) {
  TPanel *panel = TPanelFactory::createPanel(room, "FlipBook");
  panel->widget()->setProperty("poolIndex", index);
  room->addDockWidget(panel);
  panel->setFloating(true);
  panel->setGeometry(geometry);
  panel->show();
  return qobject_cast<FlipBook *>(panel->widget());
}

QRect savedGeometry(const QString &historyFile, int index) {
  QSettings history(historyFile, QSettings::IniFormat);
  return history.value(QString("flipbooks/%1/geometry").arg(index)).toRect();
}

}  // namespace

class FlipBookPoolTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_history;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    installFlipbookProgram();
  }

  void init() {
    m_history = m_dir.filePath(QString("%1/fliphistory.ini").arg(QTest::currentTestFunction()));
    FlipBookPool::instance()->clear();
    FlipBookPool::instance()->load(TFilePath(m_history));
  }

  // Zooming a floating flipbook zooms its image and fits the panel round it.
  void zoomingAFloatingFlipbookZoomsItsImage_data() {
    QTest::addColumn<bool>("forward");
    QTest::newRow("in") << true;
    QTest::newRow("out") << false;
  }
  void zoomingAFloatingFlipbookZoomsItsImage() {
    QFETCH(bool, forward);
    FlipbookRoom room;
    FlipBook *flipbook = roomFlipbook(room.room(), 0, QRect(100, 120, 420, 310));
    TPanel *panel      = FlipbookRoom::panelOf(flipbook);
    QVERIFY(panel && panel->isFloating());
    ImageViewer *viewer = flipbook->getImageViewer();
    viewer->setImage(TRasterImageP(new TRasterImage(TRaster32P(200, 100))));
    auto scale = [viewer] { return std::sqrt(std::abs(viewer->getViewAff().det())); };
    const double before = scale();
    const QSize extra   = panel->size() - viewer->size();

    panel->zoomContentsAndFitGeometry(forward);
    const double after = scale();
    QVERIFY2(forward ? after > before : after < before,
             qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    // The panel follows the image, not a fixed step of its own.
    const QSize wanted(int(std::ceil(200 * after)), int(std::ceil(100 * after)));
    QCOMPARE(panel->size(), (wanted + extra).expandedTo(panel->minimumSize()));
  }

  // A new flipbook opens over the middle of the main window, clear of its
  // menu and tool bars; the next one steps down and right from it.
  void newFlipbooksOpenOverTheMiddleOfTheWindow() {
    FlipbookRoom room;
    QWidget *window = TApp::instance()->getMainWindow();
    const QRect over(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect first  = FlipbookRoom::panelOf(FlipBookPool::instance()->pop())->geometry();
    const QRect second = FlipbookRoom::panelOf(FlipBookPool::instance()->pop())->geometry();
    // Centred to the pixel: an even size has no middle pixel of its own.
    QVERIFY2((first.center() - over.center()).manhattanLength() <= 2,
             qPrintable(QString("%1,%2 against %3,%4")
                            .arg(first.center().x())
                            .arg(first.center().y())
                            .arg(over.center().x())
                            .arg(over.center().y())));
    QVERIFY(over.contains(first));
    QVERIFY(second.topLeft().x() > first.topLeft().x());
    QVERIFY(second.topLeft().y() > first.topLeft().y());
  }

  void closedFlipbookComesBackWithTheCommand() {
    FlipbookRoom room;
    QVERIFY(CommandManager::instance()->execute("MI_OpenFileViewer"));
    QCOMPARE(room.flipbookPanels().size(), 1);
    TPanel *panel = room.flipbookPanels().first();
    QVERIFY(qobject_cast<FlipBook *>(panel->widget()));
    QVERIFY(panel->isFloating());
    QTRY_VERIFY(panel->isVisible());

    // The close button of its floating title bar.
    TPanelTitleBar *titleBar = panel->getTitleBar();
    QTest::mouseClick(titleBar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(titleBar->width() - 10, 5));
    QVERIFY(panel->isHidden());

    QVERIFY(CommandManager::instance()->execute("MI_OpenFileViewer"));
    QCOMPARE(room.flipbookPanels().size(), 1);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(room.room()));
  }

  void restartRestoresCountAndGeometries() {
    const QRect first(100, 120, 420, 310), second(300, 200, 380, 290);
    {
      FlipbookRoom room;
      FlipBook *a = FlipBookPool::instance()->pop();
      FlipBook *b = FlipBookPool::instance()->pop();
      QVERIFY(a && b && a != b);
      QCOMPARE(a->m_poolIndex, 0);
      QCOMPARE(b->m_poolIndex, 1);
      FlipbookRoom::panelOf(a)->setGeometry(first);
      FlipbookRoom::panelOf(b)->setGeometry(second);

      // What writeSettings does at exit: the floating flipbooks leave the
      // room for the pool, then the history is written.
      FlipbookHistory::instance()->keepFloatingFlipbooksAndSave(room.room());
      QCOMPARE(room.room()->getDockLayout()->count(), 0);
    }
    QVERIFY(QFile::exists(m_history));
    QVERIFY(!QFile::exists(m_history + ".tmp"));

    FlipBookPool::instance()->clear();
    FlipBookPool::instance()->load(TFilePath(m_history));
    QCOMPARE(FlipBookPool::instance()->getOverallFlipCount(), 2);
    FlipbookRoom room;
    FlipBook *a = FlipBookPool::instance()->pop();
    FlipBook *b = FlipBookPool::instance()->pop();
    QCOMPARE(FlipbookRoom::panelOf(a)->geometry(), first);
    QCOMPARE(FlipbookRoom::panelOf(b)->geometry(), second);
    // A third one has no remembered place: cascaded elsewhere.
    FlipBook *c = FlipBookPool::instance()->pop();
    QCOMPARE(c->m_poolIndex, 2);
    QVERIFY(FlipbookRoom::panelOf(c)->geometry() != first);
    QVERIFY(FlipbookRoom::panelOf(c)->geometry() != second);
    QCOMPARE(room.flipbookPanels().size(), 3);
  }

  // Room files without "index" give every flipbook 0: each must still be
  // kept, reused and remembered.
  void flipbooksOfOneIndexAreAllKept() {
    const QRect first(40, 50, 400, 300), second(500, 60, 410, 310);
    FlipBook *a = nullptr, *b = nullptr;
    FlipbookRoom room;
    a = roomFlipbook(room.room(), 0, first);
    b = roomFlipbook(room.room(), 0, second);
    QCOMPARE(a->m_poolIndex, 0);
    QCOMPARE(b->m_poolIndex, 0);

    FlipbookHistory::instance()->keepFloatingFlipbooksAndSave(room.room());
    QVERIFY(a->m_poolIndex != b->m_poolIndex);
    QCOMPARE(savedGeometry(m_history, a->m_poolIndex), first);
    QCOMPARE(savedGeometry(m_history, b->m_poolIndex), second);
    // The room file reads the index the pool gave.
    QCOMPARE(b->property("poolIndex").toInt(), b->m_poolIndex);

    FlipBook *popped1 = FlipBookPool::instance()->pop();
    FlipBook *popped2 = FlipBookPool::instance()->pop();
    QVERIFY((popped1 == a && popped2 == b) || (popped1 == b && popped2 == a));
    QCOMPARE(room.flipbookPanels().size(), 2);
  }

  void roomFileKeepsThePoolIndex() {
    const TFilePath path(m_dir.filePath("rooms/room1.ini"));
    {
      FlipbookRoom room;
      TPanel *panel = TPanelFactory::createPanel(room.room(), "FlipBook");
      panel->setObjectName("FlipBook");
      auto *flipbook = qobject_cast<FlipBook *>(panel->widget());
      QVERIFY(flipbook);
      room.room()->addDockWidget(panel);
      room.room()->getDockLayout()->dockItem(panel, nullptr, 0);
      // A flipbook the pool numbered.
      FlipBookPool::instance()->push(flipbook);
      const int index = flipbook->m_poolIndex;
      QVERIFY(index >= 0);
      room.room()->setPath(path);
      QVERIFY(room.room()->save());
      QSettings file(path.getQString(), QSettings::IniFormat);
      QCOMPARE(file.value("room/pane_0/index").toInt(), index);
    }
    QSettings(path.getQString(), QSettings::IniFormat).setValue("room/pane_0/index", 7);
    FlipbookRoom room;
    QVERIFY(room.room()->load(path));
    QCOMPARE(room.flipbookPanels().size(), 1);
    auto *flipbook = qobject_cast<FlipBook *>(room.flipbookPanels().first()->widget());
    QVERIFY(flipbook);
    QCOMPARE(flipbook->m_poolIndex, 7);
  }
};

QTEST_MAIN(FlipBookPoolTest)
#include "tst_flipbookpool.moc"
