// viewFile: a sequence opens in a floating flipbook with the preferred step
// and shrink and goes first in the recent images; what cannot be viewed opens
// nothing.

#include "flipbookroom.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "flipbook.h"
#include "flipbookpool.h"
#include "preferences.h"
#include "recentfiles.h"
#include "rkaction.h"
#include "tenv.h"
#include "tfilepath.h"
#include "timage.h"
#include "traster.h"
#include "viewfile.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QColor frameColor(int frame) { return QColor(frame * 40, 255 - frame * 30, 60); }

// The entry of "Load Recent Image Files" at a list index (numbered from 1).
QAction *recentImageEntry(int index) {
  QAction *submenu   = CommandManager::instance()->getAction("MI_LoadRecentImage");
  RkMenuAction *menu = submenu ? qobject_cast<RkMenuAction *>(submenu->menu()) : nullptr;
  if (!menu) return nullptr;
  const QString prefix = QString::number(index + 1) + ". ";
  for (QAction *action : menu->actions())
    if (action->text().startsWith(prefix)) return action;
  return nullptr;
}

}  // namespace

class ViewFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    CommandSurfaces::install();
    installFlipbookProgram();
    // The menu actions need an owner that outlives every test.
    static QWidget *menuOwner = new QWidget();
    CommandCatalogue::defineMenuCommands(menuOwner);
    Preferences::instance()->setValue(viewStep, 2, false);
    Preferences::instance()->setValue(viewShrink, 2, false);
  }

  void init() {
    RecentFiles::instance()->clearRecentFilesList(RecentFiles::Flip);
    RkGui::ScriptedAnswers::clear();
    FlipBookPool::instance()->clear();
  }

  void sequencePlaysWithThePreferredStepAndShrink() {
    for (int frame = 1; frame <= 6; ++frame) {
      QImage image(64, 32, QImage::Format_ARGB32);
      image.fill(frameColor(frame));
      QVERIFY(image.save(m_dir.filePath(QString("shot.%1.png").arg(frame, 4, 10, QChar('0')))));
    }
    const TFilePath path(m_dir.filePath("shot..png"));

    FlipbookRoom room;
    FlipBook *flipbook = viewFile(path);
    QVERIFY(flipbook);
    QCOMPARE(room.flipbookPanels().size(), 1);
    TPanel *panel = room.flipbookPanels().first();
    QCOMPARE(panel->widget(), static_cast<QWidget *>(flipbook));
    QVERIFY(panel->isFloating());
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Flip), path.getQString());

    // Frames 1, 3 and 5 at half size.
    QCOMPARE(flipbook->m_framesCount, 3);
    for (int shown = 1; shown <= 3; ++shown) {
      TRasterImageP image = flipbook->getCurrentImage(shown);
      QVERIFY(image);
      TRaster32P raster = image->getRaster();
      QVERIFY(raster);
      QCOMPARE(raster->getLx(), 32);
      QCOMPARE(raster->getLy(), 16);
      const TPixel32 pixel = raster->pixels(8)[16];
      const QColor expected = frameColor(2 * shown - 1);
      QVERIFY2(qAbs(pixel.r - expected.red()) <= 1 && qAbs(pixel.g - expected.green()) <= 1 &&
                   qAbs(pixel.b - expected.blue()) <= 1,
               qPrintable(QString("frame %1").arg(shown)));
    }
  }

  // An empty flipbook loads through its context menu's "Load Images...": the
  // file typed in the browser shows in that flipbook.
  void emptyFlipbookLoadsImages() {
    const QString picture = m_dir.filePath("loaded.png");
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));

    FlipbookRoom room;
    FlipBook *flipbook = FlipBookPool::instance()->pop();
    QVERIFY(flipbook);
    QCOMPARE(flipbook->m_framesCount, 0);
    QAction *load = flipbook->findChild<QAction *>("FlipBookLoadImages");
    QVERIFY(load);
    QVERIFY(flipbook->actions().contains(load));
    QCOMPARE(load->text(), QString("Load Images..."));

    RkGui::ScriptedAnswers::pushText(picture);
    load->trigger();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("Load Images"));
    QCOMPARE(room.flipbookPanels().size(), 1);
    QCOMPARE(flipbook->m_framesCount, 1);
    TRasterImageP shown = flipbook->getCurrentImage(1);
    QVERIFY(shown);
    QCOMPARE(shown->getRaster()->getLx(), 24 / 2);
  }

  void recentImageEntryOpensIt() {
    const QString a = m_dir.filePath("a.png"), b = m_dir.filePath("b.png");
    for (const QString &path : {a, b}) {
      QImage image(16, 16, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QVERIFY(image.save(path));
    }
    RecentFiles::instance()->addFilePath(b, RecentFiles::Flip);
    RecentFiles::instance()->addFilePath(a, RecentFiles::Flip);

    FlipbookRoom room;
    QAction *entry = recentImageEntry(1);
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(room.flipbookPanels().size(), 1);
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Flip), b);
    QCOMPARE(RecentFiles::instance()->getFilePath(1, RecentFiles::Flip), a);

    QVERIFY(CommandManager::instance()->execute("MI_ClearRecentImage"));
    QVERIFY(RecentFiles::instance()->getFilesNameList(RecentFiles::Flip).isEmpty());
  }

  void refusedFilesOpenNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("screen saver") << "x.scr" << QString();
    for (const char *movie : {"take..mov", "take..avi", "take..3gp", "take..mp4"})
      QTest::newRow(movie) << movie
                           << QString("%1  has an invalid extension format.").arg(movie);
  }
  void refusedFilesOpenNothing() {
    QFETCH(QString, name);
    QFETCH(QString, warning);
    FlipbookRoom room;
    QVERIFY(!viewFile(TFilePath(m_dir.filePath(name))));
    QVERIFY(room.flipbookPanels().isEmpty());
    QVERIFY(RecentFiles::instance()->getFilePath(0, RecentFiles::Flip).isEmpty());
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked, warning.isEmpty() ? QStringList() : QStringList{warning});
  }
};

QTEST_MAIN(ViewFileTest)
#include "tst_viewfile.moc"
