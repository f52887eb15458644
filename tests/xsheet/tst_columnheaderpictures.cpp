// The pictures of the column headers: thumbnails with their icon marks and
// load on demand, the camera picture, the sound icon, folder arrows, filter
// colour chips and clipping-mask badges.

#include "columnfixture.h"
#include "soundfixture.h"
#include "viewerfixture.h"

#include "childstack.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "orientation.h"
#include "resources.h"
#include "stylesheet.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshpalettecolumn.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshzeraryfxcolumn.h"
#include "xshcolumnviewer.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

// An effect whose kind has an icon of its own in the test's icon theme.
class PicturesCardFx final : public TFx {
public:
  std::string getFxType() const override { return "colorCardFx"; }
};

QImage picturesHeaderImage(XsheetViewer *viewer) {
  XsheetGUI::ColumnArea *area = viewer->getColumnArea();
  QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  area->render(&image, QPoint(), QRegion(area->rect()));
  return image;
}

// A picture box of a column as the header places it: below the folder bands
// in the xsheet, after the folder indent in the timeline.
QRect picturesBox(XsheetViewer *viewer, PredefinedRect which, int col) {
  const Orientation *o = viewer->orientation();
  QRect box = o->rect(which).translated(viewer->positionToXY(CellPosition(0, col)));
  if (col < 0) return box;
  if (o->isVerticalTimeline()) return box.translated(0, viewer->getXsheetBodyOffset());
  TXshColumn *column = viewer->getXsheet()->getColumn(col);
  int depth          = column ? column->folderDepth() : 0;
  return box.translated(depth * o->rect(PredefinedRect::FOLDER_INDICATOR_AREA).width(), 0);
}

int picturesInk(const QImage &image, const QRect &box, const QColor &colour, int tolerance = 60) {
  int count      = 0;
  const QRect in = box.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
              qAbs(c.blue() - colour.blue()) < tolerance)
        ++count;
    }
  return count;
}

int picturesColourCount(const QImage &image, const QRect &box) {
  std::set<QRgb> colours;
  const QRect in = box.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// Whether the box of the image shows the picture scaled into it, as the
// headers draw it, over the colour of the box's corner.
bool picturesShows(const QImage &image, const QRect &box, const QPixmap &picture) {
  QImage expected(box.size(), image.format());
  expected.fill(image.pixel(box.topLeft()));
  QPainter p(&expected);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawPixmap(expected.rect(), picture);
  p.end();
  return !picture.isNull() && expected == image.copy(box);
}

}  // namespace

class TestColumnHeaderPictures : public QObject {
  Q_OBJECT

  ViewerFixture f;
  QTemporaryDir m_icons;

  // A drawing level whose frame 1 is a plain picture of that colour.
  TXshSimpleLevel *paintedLevel(QChar name, const TPixel32 &colour) {
    TXshSimpleLevel *sl = static_cast<TXshSimpleLevel *>(f.m_text.level(name).getPointer());
    sl->setType(OVL_XSHLEVEL);
    TRaster32P ras(40, 30);
    ras->fill(colour);
    sl->setFrame(TFrameId(1), TRasterImageP(TRasterP(ras)));
    return sl;
  }

  void setLoadPolicy(int policy) {
    Preferences::instance()->setValue(columnIconLoadingPolicy, policy, false);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initQuilboResources();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    Preferences::instance()->setValue(showXsheetCameraColumn, true, false);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
    QVERIFY(m_icons.isValid());
    QFile card(m_icons.filePath("fx_colorCardFx.svg"));
    QVERIFY(card.open(QIODevice::WriteOnly));
    card.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
               "<rect width='40' height='20' fill='#00ff00'/></svg>");
    card.close();
    ThemeManager::getInstance()->buildIconPathsMap(m_icons.path());
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setLoadPolicy(Preferences::LoadAtOnce);
    Preferences::instance()->setValue(xsheetLayoutPreference, "Compact", false);
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Loading at once, every column's first drawing shows once the generator
  // has it, and drawing a thumbnail turns its column's icon mark on.
  void thumbnailsAtOnce() {
    paintedLevel('R', TPixel32::Red);
    paintedLevel('G', TPixel32::Green);
    f.setColumns({"R1 R1", ". G1 G1", ""});
    f.xsh()->getColumn(1)->setIconVisible(false);
    f.showViewer(false, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();
    viewer->setCurrentColumn(0);

    // The icons arrive one by one from the generator: wait for each.
    QTRY_VERIFY(picturesInk(picturesHeaderImage(viewer),
                            picturesBox(viewer, PredefinedRect::THUMBNAIL, 1), Qt::green) > 500);
    QTRY_VERIFY(picturesInk(picturesHeaderImage(viewer),
                            picturesBox(viewer, PredefinedRect::THUMBNAIL, 0), Qt::red) > 500);
    const QImage image = picturesHeaderImage(viewer);
    image.save(QCoreApplication::applicationDirPath() + "/columnpictures_xsheet.png");
    QVERIFY(f.xsh()->getColumn(1)->isIconVisible());

    // An empty column has no picture and only its base fill.
    QVERIFY(viewer->getColumnArea()->getColumnIcon(2).isNull());
    QCOMPARE(picturesColourCount(image, picturesBox(viewer, PredefinedRect::THUMBNAIL, 2)), 1);
  }

  // A sub-xsheet column shows its first frame as rendered through the
  // sub-xsheet's camera; an edit inside it shows once the sheet is back.
  void subXsheetThumbnail() {
    paintedLevel('R', TPixel32::Red);
    paintedLevel('B', TPixel32::Blue);
    ChildStack *stack     = f.m_scene->getChildStack();
    TXshChildLevel *child = stack->createChild(0, 0);
    QVERIFY(child);
    TXsheet *inner = child->getXsheet();
    // The camera frames the drawing exactly.
    TCamera *camera = inner->getStageObjectTree()->getCurrentCamera();
    camera->setRes(TDimension(40, 30));
    camera->setSize(TDimensionD(40 / 120.0, 30 / 120.0), false, false);
    f.m_text.set(inner, 0, "R1");
    f.showViewer(false, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();
    const QRect box      = picturesBox(viewer, PredefinedRect::THUMBNAIL, 0);
    QTRY_VERIFY(picturesInk(picturesHeaderImage(viewer), box, Qt::red) > 500);
    picturesHeaderImage(viewer).save(m_icons.filePath("columnpictures_subxsheet.png"));

    QVERIFY(stack->openChild(0, 0));
    f.app()->getCurrentXsheet()->setXsheet(inner);
    f.m_text.set(inner, 0, "B1");
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    int row = 0, col = 0;
    QVERIFY(stack->closeChild(row, col));
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
    QTRY_VERIFY(picturesInk(picturesHeaderImage(viewer), box, Qt::blue) > 500);
    QCOMPARE(picturesInk(picturesHeaderImage(viewer), box, Qt::red), 0);
  }

  // On demand only the current column's icon is made; another column shows
  // a kept icon while its mark is on, nothing while it is off; the current
  // column with its mark off has no picture at all.
  void thumbnailsOnDemand() {
    paintedLevel('R', TPixel32::Red);
    TXshSimpleLevel *green = paintedLevel('G', TPixel32::Green);
    f.setColumns({"R1", "G1"});
    setLoadPolicy(Preferences::LoadOnDemand);
    f.showViewer(false, QSize(900, 600));
    XsheetViewer *viewer        = f.viewer();
    XsheetGUI::ColumnArea *area = viewer->getColumnArea();
    viewer->setCurrentColumn(0);
    const QRect box1 = picturesBox(viewer, PredefinedRect::THUMBNAIL, 1);

    QTRY_VERIFY(picturesInk(picturesHeaderImage(viewer),
                            picturesBox(viewer, PredefinedRect::THUMBNAIL, 0), Qt::red) > 500);
    QCOMPARE(picturesInk(picturesHeaderImage(viewer), box1, Qt::green), 0);
    QCOMPARE(IconGenerator::instance()->getPendingCount(), 0);

    // The generator made column 1's icon for someone else: it shows, unless
    // the column's mark is off.
    IconGenerator::instance()->getIcon(green, TFrameId(1));
    QTRY_VERIFY(!IconGenerator::instance()->getIcon(green, TFrameId(1), false, true).isNull());
    f.xsh()->getColumn(1)->setIconVisible(false);
    QCOMPARE(picturesInk(picturesHeaderImage(viewer), box1, Qt::green), 0);
    QVERIFY(!f.xsh()->getColumn(1)->isIconVisible());
    f.xsh()->getColumn(1)->setIconVisible(true);
    QVERIFY(picturesInk(picturesHeaderImage(viewer), box1, Qt::green) > 500);

    f.xsh()->getColumn(0)->setIconVisible(false);
    QVERIFY(area->getColumnIcon(0).isNull());
    setLoadPolicy(Preferences::LoadAtOnce);
    QVERIFY(!area->getColumnIcon(0).isNull());
  }

  // The camera column shows its picture in both orientations.
  void cameraPicture_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void cameraPicture() {
    QFETCH(bool, timeline);
    f.setColumns({"A1"});
    f.showViewer(timeline, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();
    QVERIFY(!viewer->getColumnArea()->getColumnIcon(-1).isNull());
    const QImage image = picturesHeaderImage(viewer);
    const QRect box    = picturesBox(viewer, PredefinedRect::CAMERA_ICON, -1);
    QVERIFY(picturesColourCount(image, box) > 3);
    QVERIFY(picturesInk(image, box, QColor(0x4a, 0x4a, 0x4a), 30) > 10);
  }

  // An effect column shows the picture of its effect's kind; dialogue and
  // palette columns their fixed pictures, stretched into the box.
  void effectDialogueAndPalettePictures() {
    TXshZeraryFxColumn *effect = new TXshZeraryFxColumn(2);
    effect->getZeraryColumnFx()->setZeraryFx(new PicturesCardFx());
    f.xsh()->insertColumn(0, effect);
    soundFixtureDialogue(f.xsh(), 1, {{"Hello", 2}});
    TXshLevelP palette(new TXshPaletteLevel(L"P"));
    f.xsh()->insertColumn(2, TXshColumn::ePaletteType)
        ->getPaletteColumn()
        ->setCell(0, TXshCell(palette, TFrameId(1)));
    f.showViewer(false, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();

    const QImage icon = viewer->getColumnArea()->getColumnIcon(0).toImage();
    QCOMPARE(icon.size(), viewer->orientation()->rect(PredefinedRect::THUMBNAIL).size());
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::green));
    const QImage image = picturesHeaderImage(viewer);
    QVERIFY(picturesInk(image, picturesBox(viewer, PredefinedRect::THUMBNAIL, 0), Qt::green) >
            500);
    QVERIFY(picturesShows(
        image, picturesBox(viewer, PredefinedRect::THUMBNAIL, 1),
        generateIconPixmap("notelevel", 1.0, QSize(), Qt::IgnoreAspectRatio, true)));
    QVERIFY(picturesShows(image, picturesBox(viewer, PredefinedRect::THUMBNAIL, 2),
                          svgToPixmap(":Resources/palette_header.svg")));
  }

  // A sound column shows the playing picture while it plays and the plain
  // one on the first paint after it stops.
  void soundIcon_data() { cameraPicture_data(); }
  void soundIcon() {
    QFETCH(bool, timeline);
    soundFixtureClip(f.xsh(), 0, soundFixtureLevel("S", 4), 0, 0, 4);
    f.showViewer(timeline, QSize(900, 600));
    XsheetViewer *viewer   = f.viewer();
    TXshSoundColumn *sound = f.xsh()->getColumn(0)->getSoundColumn();
    const QRect box        = picturesBox(viewer, PredefinedRect::SOUND_ICON, 0);
    const QColor playing(0xf2, 0xb2, 0x33);

    using Pixmaps = XsheetGUI::ColumnArea::Pixmaps;

    QVERIFY(picturesShows(picturesHeaderImage(viewer), box, Pixmaps::sound()));
    sound->setPlaying(true);
    const QImage loud = picturesHeaderImage(viewer);
    QVERIFY(picturesShows(loud, box, Pixmaps::soundPlaying()));
    QVERIFY(picturesInk(loud, box, playing, 30) > 50);
    sound->setPlaying(false);
    QVERIFY(picturesShows(picturesHeaderImage(viewer), box, Pixmaps::sound()));
  }

  // Open and closed folders point their arrows by orientation; a folder
  // shows no clipping-mask badge.
  void folderArrows_data() {
    using Pixmaps = XsheetGUI::ColumnArea::Pixmaps;
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QPixmap>("arrow");
    QTest::newRow("xsheet open") << false << true << Pixmaps::folder_arrow_left();
    QTest::newRow("xsheet closed") << false << false << Pixmaps::folder_arrow_up();
    QTest::newRow("timeline open") << true << true << Pixmaps::folder_arrow_down();
    QTest::newRow("timeline closed") << true << false << Pixmaps::folder_arrow_right();
  }
  void folderArrows() {
    QFETCH(bool, timeline);
    QFETCH(bool, open);
    QFETCH(QPixmap, arrow);
    f.setColumns({"A1 A2"});
    TXshFolderColumn *folder = insertFolderColumn(f.xsh(), 1, 7, open);
    putInFolder(f.xsh(), 0, {7});
    folder->setIsMask(true);
    folder->setExpanded(open);
    f.showViewer(timeline, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();
    picturesHeaderImage(viewer);  // the first paint sets the body offset
    const QImage image = picturesHeaderImage(viewer);
    image.save(QCoreApplication::applicationDirPath() + "/columnfolder_" +
               QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
    QVERIFY(picturesShows(image, picturesBox(viewer, PredefinedRect::FOLDER_TOGGLE_ICON, 1),
                          arrow));
    QCOMPARE(picturesColourCount(image,
                                 picturesBox(viewer, PredefinedRect::CLIPPING_MASK_AREA, 1)),
             1);
  }

  // The filter chip and the clipping-mask badge: masks and alpha-locked
  // columns show their filter colour on the badge, and the chip too only in
  // the "Minimum" xsheet layout; the timeline has no badge.
  void filterAndMask_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("alphaLocked");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("chip");
    QTest::addColumn<int>("badge");  // 0 none, 1 red, 2 grey
    QTest::newRow("filter only") << false << false << false << 1 << "Compact" << true << 0;
    QTest::newRow("red mask") << false << true << false << 1 << "Compact" << false << 1;
    QTest::newRow("red mask, Minimum") << false << true << false << 1 << "Minimum" << true << 1;
    QTest::newRow("alpha lock, no filter") << false << false << true << 0 << "Compact" << false
                                           << 2;
    QTest::newRow("no filter, no mask") << false << false << false << 0 << "Minimum" << false << 0;
    QTest::newRow("timeline red mask") << true << true << false << 1 << "Minimum" << false << 0;
    QTest::newRow("timeline filter") << true << false << false << 1 << "Compact" << true << 0;
  }
  void filterAndMask() {
    QFETCH(bool, timeline);
    QFETCH(bool, mask);
    QFETCH(bool, alphaLocked);
    QFETCH(int, filter);
    QFETCH(QString, layout);
    QFETCH(bool, chip);
    QFETCH(int, badge);
    Preferences::instance()->setValue(xsheetLayoutPreference, layout, false);
    f.m_scene->getProperties()->setColorFilter({"Red", TPixel32(255, 0, 0)}, 1);
    f.setColumns({"A1 A2"});
    TXshColumn *column = f.xsh()->getColumn(0);
    column->setIsMask(mask);
    column->setAlphaLocked(alphaLocked);
    column->setColorFilterId(filter);
    f.showViewer(timeline, QSize(900, 600));
    XsheetViewer *viewer = f.viewer();
    const QImage image   = picturesHeaderImage(viewer);
    image.save(QCoreApplication::applicationDirPath() + "/columnfilter_" +
               QString(QTest::currentDataTag()).replace(' ', '_').remove(',') + ".png");

    const QRect chipBox  = picturesBox(viewer, PredefinedRect::FILTER_COLOR, 0);
    const QRect badgeBox = picturesBox(viewer, PredefinedRect::CLIPPING_MASK_AREA, 0);
    QCOMPARE(picturesInk(image, chipBox, Qt::red, 10) == chipBox.width() * chipBox.height(),
             chip);
    if (!chip) QCOMPARE(picturesInk(image, chipBox, Qt::red), 0);
    QCOMPARE(picturesInk(image, badgeBox, QColor(230, 30, 30), 120) > 20, badge == 1);
    if (badge == 2) QVERIFY(picturesInk(image, badgeBox, QColor(75, 75, 75), 120) > 20);
    if (badge == 0) QCOMPARE(picturesColourCount(image, badgeBox), 1);
  }
};

QTEST_MAIN(TestColumnHeaderPictures)
#include "tst_columnheaderpictures.moc"
