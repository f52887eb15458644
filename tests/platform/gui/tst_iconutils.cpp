// The picture helpers of icons and badges: opacity, black-to-colour
// recolouring, the pictures of effect types, PNG icons by name and which
// dragged URLs are loadable; the PNG reader of the start-up.

#include "fxiconmanager.h"
#include "iconutils.h"
#include "namediconengine.h"
#include "resourcedrop.h"
#include "startuppngreader.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 20x10 SVG picture of the shapes given.
void writeSvg(const QString &path, const QByteArray &shapes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>" + shapes + "</svg>");
}

void writeIconSvg(const QString &path, const char *colour) {
  writeSvg(path, QByteArray("<rect width='20' height='10' fill='") + colour + "'/>");
}

void writeShapeSvg(const QString &path, const char *colour) {
  writeSvg(path, QByteArray("<rect x='1' y='1' width='17' height='7' fill='") + colour +
                     "'/><circle cx='6' cy='5' r='3.3' fill='#ffcc00'/>");
}

// An icon built at once from its pictures, the way icons were made before
// they were drawn on demand.
QImage referencePicture(const QString &path, QSize size) {
  QSvgRenderer renderer(path);
  if (!size.isValid()) size = renderer.defaultSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}
QIcon referenceIcon(const QDir &dir, const QString &name, bool fullOpacity, QSize size) {
  const QImage plain = referencePicture(dir.filePath(name + ".svg"), size);
  auto variant       = [&](const char *suffix) {
    const QString path = dir.filePath(name + suffix + ".svg");
    return QFile::exists(path) ? referencePicture(path, plain.size()) : plain;
  };
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(fullOpacity ? plain : adjustImageOpacity(plain, 0.8)));
  icon.addPixmap(QPixmap::fromImage(variant("_on")), QIcon::Normal, QIcon::On);
  icon.addPixmap(QPixmap::fromImage(variant("_over")), QIcon::Active, QIcon::Off);
  icon.addPixmap(QPixmap::fromImage(variant("_on")), QIcon::Active, QIcon::On);
  if (QFile::exists(dir.filePath(name + "_disabled.svg"))) {
    icon.addPixmap(QPixmap::fromImage(variant("_disabled")), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(variant("_disabled")), QIcon::Disabled, QIcon::On);
  }
  return icon;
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
    writeShapeSvg(m_icons.filePath("lazyshape.svg"), "#3060c0");
    writeShapeSvg(m_icons.filePath("lazyshape_on.svg"), "#c03030");
    writeShapeSvg(m_icons.filePath("lazyshape_over.svg"), "#30c060");
    writeShapeSvg(m_icons.filePath("lazydimmed.svg"), "#808080");
    writeShapeSvg(m_icons.filePath("lazydimmed_disabled.svg"), "#202020");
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

  // A named icon draws nothing until a picture or a size is asked of it,
  // then gives exactly the pictures of the icon built at once from the plain
  // picture and its variants, in every mode and state, at its own size and
  // smaller and larger ones; a picture a caller adds (a larger size) counts
  // as on the icon built at once, and a streamed copy keeps the pictures.
  void namedIconsDrawOnDemand_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullOpacity");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("addLarger");
    QTest::newRow("faded, own size") << QString("lazyshape") << false << false << QSize() << false;
    QTest::newRow("menu, full opacity") << QString("lazyshape") << true << true << QSize() << false;
    QTest::newRow("given size, larger added") << QString("lazyshape") << false << false << QSize(30, 12) << true;
    QTest::newRow("own disabled picture") << QString("lazydimmed") << false << false << QSize() << false;
  }
  void namedIconsDrawOnDemand() {
    QFETCH(QString, name);
    QFETCH(bool, fullOpacity);
    QFETCH(bool, menu);
    QFETCH(QSize, size);
    QFETCH(bool, addLarger);
    ThemeManager::getInstance()->buildIconPathsMap(m_icons.path());
    const int rendered = NamedIconEngine::renderedIcons();
    QIcon icon         = createQIcon(name.toUtf8().constData(), fullOpacity, menu, size);
    QIcon expected =
        referenceIcon(QDir(m_icons.path()), name, fullOpacity, menu ? QSize(16, 16) : size);
    QVERIFY(!icon.isNull());
    const QIcon shared = icon;  // the added picture makes the copy its own
    if (addLarger) {
      QPixmap larger(48, 24);
      larger.fill(Qt::darkMagenta);
      icon.addPixmap(larger, QIcon::Active, QIcon::Off);
      expected.addPixmap(larger, QIcon::Active, QIcon::Off);
    }
    QCOMPARE(NamedIconEngine::renderedIcons(), rendered);

    const QSize own = expected.availableSizes().value(0);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        QCOMPARE(icon.availableSizes(mode, state), expected.availableSizes(mode, state));
        for (QSize asked : {own, QSize(16, 16), QSize(8, 8), QSize(64, 64)}) {
          const QByteArray where = QString("mode %1 state %2 at %3x%4")
                                       .arg(mode).arg(state).arg(asked.width())
                                       .arg(asked.height()).toUtf8();
          QVERIFY2(icon.actualSize(asked, mode, state) == expected.actualSize(asked, mode, state),
                   where);
          QVERIFY2(icon.pixmap(asked, mode, state).toImage() ==
                       expected.pixmap(asked, mode, state).toImage(),
                   where);
        }
      }
    QCOMPARE(shared.availableSizes(QIcon::Active, QIcon::Off), QList<QSize>{own});

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << icon;
    QIcon streamed;
    QDataStream in(bytes);
    in >> streamed;
    QCOMPARE(streamed.pixmap(own, QIcon::Active, QIcon::On).toImage(),
             expected.pixmap(own, QIcon::Active, QIcon::On).toImage());
    QCOMPARE(streamed.availableSizes(QIcon::Active, QIcon::Off),
             expected.availableSizes(QIcon::Active, QIcon::Off));
  }

  // Names without a picture give a null icon at once, without drawing.
  void namedIconsThatDoNotExist_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("unknown") << QByteArray("no_such_icon_anywhere") << QSize();
    QTest::newRow("empty") << QByteArray("") << QSize();
    QTest::newRow("no name") << QByteArray() << QSize();
    QTest::newRow("empty size") << QByteArray("lazyshape") << QSize(0, 16);
  }
  void namedIconsThatDoNotExist() {
    QFETCH(QByteArray, name);
    QFETCH(QSize, size);
    const int rendered = NamedIconEngine::renderedIcons();
    QVERIFY(createQIcon(name.isNull() ? nullptr : name.constData(), false, false, size).isNull());
    QCOMPARE(NamedIconEngine::renderedIcons(), rendered);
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

  // While the program starts, PNG files (the style's icons among them) are
  // read by Qt's own reader through the start-up plug-in: the same picture,
  // size, text and pixel format as Qt gives, also through QIcon; other data and
  // other formats are left to the other readers. Once finished, the plug-in
  // takes nothing.
  void startupPngReader() {
    QImage picture(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) picture.setPixelColor(x, y, QColor(40 * x, 80 * y, 200, 100 + 30 * x));
    const QString png = m_icons.filePath("startup.png");
    picture.setText(QStringLiteral("Title"), QStringLiteral("start-up"));
    QVERIFY(picture.save(png));
    const QString notPng = m_icons.filePath("notreally.png");
    {
      QFile file(notPng);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("GIF89a not a PNG at all");
    }
    const QImage expected = QImage(png);
    QVERIFY(!expected.isNull());

    StartupPngReaderPlugin plugin;
    QFile file(png);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(int(plugin.capabilities(&file, "png")), int(QImageIOPlugin::CanRead));
    QCOMPARE(int(plugin.capabilities(&file, "jpg")), 0);
    std::unique_ptr<QImageIOHandler> handler(plugin.create(&file, "png"));
    QVERIFY(handler->canRead());
    QCOMPARE(handler->option(QImageIOHandler::Size).toSize(), QSize(5, 3));
    QImage read;
    QVERIFY(handler->read(&read));
    QCOMPARE(read, expected);
    QFile other(notPng);
    QVERIFY(other.open(QIODevice::ReadOnly));
    std::unique_ptr<QImageIOHandler> refusing(plugin.create(&other, "png"));
    QVERIFY(!refusing->canRead());

    // As the program has it: the plug-in answers for "png" in every reader.
    Q_IMPORT_PLUGIN(StartupPngReaderPlugin)
    QImageReader reader(png);
    QCOMPARE(reader.size(), QSize(5, 3));
    QCOMPARE(reader.text(QStringLiteral("Title")), QStringLiteral("start-up"));
    QCOMPARE(reader.read(), expected);
    QIcon icon;
    icon.addFile(png);
    QCOMPARE(icon.pixmap(QSize(5, 3)).toImage(),
             QIcon(QPixmap::fromImage(expected)).pixmap(QSize(5, 3)).toImage());
    QVERIFY(QImage(notPng).isNull());

    StartupPngReaderPlugin::finish();
    QVERIFY(!StartupPngReaderPlugin::isActive());
    QVERIFY(file.seek(0));
    QCOMPARE(int(plugin.capabilities(&file, "png")), 0);
    QCOMPARE(QImage(png), expected);
  }
};

QTEST_MAIN(IconUtilsTest)
#include "tst_iconutils.moc"
