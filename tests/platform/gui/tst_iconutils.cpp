// The picture helpers of icons and badges: opacity, black-to-colour
// recolouring, the pictures of effect types, PNG icons by name and which
// dragged URLs are loadable.

#include "fxiconmanager.h"
#include "iconutils.h"
#include "resourcedrop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeIconSvg(const QString &path, const char *colour) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                        "<rect width='20' height='10' fill='") +
             colour + "'/></svg>");
}

}  // namespace

class IconUtilsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_icons;

private slots:
  void initTestCase() {
    QVERIFY(m_icons.isValid());
    writeIconSvg(m_icons.filePath("fx_colorCardFx.svg"), "#ff0000");
    writeIconSvg(m_icons.filePath("fx_unknown.svg"), "#0000ff");
    ThemeManager::getInstance()->buildIconPathsMap(m_icons.path());
  }

  // Opacity scales every pixel's alpha and keeps size and pixel ratio; the
  // pixmap of an image keeps its pixel ratio too.
  void opacity() {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255, 200));
    image.setDevicePixelRatio(2.0);
    const QImage faded = adjustImageOpacity(image, 0.4);
    QCOMPARE(faded.size(), image.size());
    QCOMPARE(faded.devicePixelRatio(), 2.0);
    QVERIFY(qAbs(faded.pixelColor(3, 3).alpha() - 80) <= 1);
    QVERIFY(qAbs(faded.pixelColor(3, 3).blue() - 255) <= 2);
    QCOMPARE(adjustImageOpacity(image, 0.0).pixelColor(0, 0).alpha(), 0);
    QVERIFY(adjustImageOpacity(QImage(), 0.5).isNull());

    const QPixmap pixmap = convertImageToPixmap(faded);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), faded.size());
    QVERIFY(convertImageToPixmap(QImage()).isNull());
  }

  // Only pure black takes the colour, keeping its own alpha times the
  // colour's; grey, white and transparent pixels stay.
  void recolorBlack() {
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 128));
    image.setPixelColor(2, 0, QColor(10, 10, 10, 255));
    image.setPixelColor(3, 0, QColor(0, 0, 0, 0));
    const QImage out = ThemeManager::getInstance()
                           ->recolorBlackPixels(QPixmap::fromImage(image), QColor(255, 0, 0, 128))
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(out.pixelColor(0, 0).red(), 255);
    QCOMPARE(out.pixelColor(0, 0).alpha(), 128);
    QCOMPARE(out.pixelColor(1, 0).red(), 255);
    QCOMPARE(out.pixelColor(1, 0).alpha(), 64);
    QCOMPARE(out.pixelColor(2, 0), QColor(10, 10, 10, 255));
    QCOMPARE(out.pixelColor(3, 0).alpha(), 0);
    QVERIFY(ThemeManager::getInstance()->recolorBlackPixels(QPixmap(), Qt::red).isNull());
  }

  // An effect type with an icon of its own shows it; other types (and
  // effects without a type) share the generic picture; both are kept.
  void fxIcons() {
    FxIconPixmapManager *manager = FxIconPixmapManager::instance();
    const QPixmap &card          = manager->getFxIconPm("colorCardFx");
    QCOMPARE(card.size(), QSize(20, 10));
    QCOMPARE(card.toImage().pixelColor(10, 5), QColor(Qt::red));
    QCOMPARE(manager->getFxIconPm("blurFx").toImage().pixelColor(10, 5), QColor(Qt::blue));
    QCOMPARE(manager->getFxIconPm("").toImage().pixelColor(10, 5), QColor(Qt::blue));
    QCOMPARE(&manager->getFxIconPm("colorCardFx"), &card);
  }

  // A PNG icon is found by name in the theme; a name without a PNG picture
  // gives a null icon.
  void pngIconByName() {
    QImage arrow(8, 8, QImage::Format_ARGB32);
    arrow.fill(Qt::green);
    QVERIFY(arrow.save(m_icons.filePath("sort_arrow.png")));
    ThemeManager::getInstance()->buildIconPathsMap(m_icons.path());
    const QIcon icon = createQIconPNG("sort_arrow");
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::green));
    QVERIFY(createQIconPNG("no_such_arrow").isNull());
    QVERIFY(createQIconPNG("").isNull());
    QVERIFY(createQIconPNG(nullptr).isNull());
  }

  // Which dragged URLs are loadable: files of known types only, or with
  // acceptResourceOrFolderDrop folders too; anything remote, unknown or an
  // empty list is refused as a whole.
  void loadableDrops_data() {
    QTest::addColumn<QStringList>("entries");  // "~" marks a remote URL
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("filesOrFolders");
    QTest::newRow("picture") << QStringList{"bg.png"} << true << true;
    QTest::newRow("scene and drawing") << QStringList{"shot.zmr", "A.pli"} << true << true;
    QTest::newRow("sequence frame") << QStringList{"run.0001.png"} << true << true;
    QTest::newRow("folder") << QStringList{"sub"} << false << true;
    QTest::newRow("file and folder") << QStringList{"bg.png", "sub"} << false << true;
    QTest::newRow("unknown type") << QStringList{"notes.txt"} << false << false;
    QTest::newRow("one unknown among pictures")
        << QStringList{"bg.png", "notes.txt"} << false << false;
    QTest::newRow("remote") << QStringList{"~bg.png"} << false << false;
    QTest::newRow("nothing") << QStringList{} << false << false;
  }
  void loadableDrops() {
    QFETCH(QStringList, entries);
    QFETCH(bool, files);
    QFETCH(bool, filesOrFolders);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QList<QUrl> urls;
    for (const QString &entry : entries) {
      if (entry.startsWith('~')) {
        urls.append(QUrl("https://example.com/" + entry.mid(1)));
        continue;
      }
      if (entry != "sub") {
        QFile file(dir.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
      }
      urls.append(QUrl::fromLocalFile(dir.filePath(entry)));
    }
    QCOMPARE(acceptResourceDrop(urls), files);
    QCOMPARE(acceptResourceOrFolderDrop(urls), filesOrFolders);
  }
};

QTEST_MAIN(IconUtilsTest)
#include "tst_iconutils.moc"
