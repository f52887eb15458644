// Every picture the file browser, its folder tree and its bars ask for by
// name is in the program's resources and draws something.

#include "iconutils.h"
#include "resources.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QtTest>

class BrowserIconsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { initQuilboResources(); }

  // Icons by name, through the calls that ask for them.
  void namedIcons_data() {
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"folder", "folder_on", "folder_project", "folder_project_on", "history", "my_computer",
          "network", "quilbo", "library", "fx_logo", "plugins", "palette", "my_documents",
          "desktop", "downloads", "favorites", "projects_folder", "fb_back", "fb_fwd", "fb_up",
          "folder_new", "viewicon", "viewlist", "export", "folder_browser", "folder_browser_up",
          "folder_browser_link", "missing_icon"})
      QTest::newRow(name) << QString(name);
  }
  void namedIcons() {
    QFETCH(QString, name);
    const QByteArray utf8 = name.toUtf8();
    const QPixmap natural = generateIconPixmap(utf8.constData(), 1.0, QSize(), Qt::IgnoreAspectRatio, true);
    QVERIFY(!natural.isNull());
    QVERIFY(!createQIcon(utf8.constData()).pixmap(16, 16).isNull());
    // Something is drawn: not every pixel is transparent.
    const QImage image = natural.toImage();
    bool drawn         = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixelColor(x, y).alpha() > 0;
    QVERIFY(drawn);
  }

  // The folder thumbnails and the missing-file picture fill the 80 by 60
  // thumbnail; the tree's pictures are 16 pixels high.
  void sizes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("folder thumbnail") << "folder_browser" << QSize(80, 60);
    QTest::newRow("parent thumbnail") << "folder_browser_up" << QSize(80, 60);
    QTest::newRow("missing file") << "missing_icon" << QSize(80, 60);
    QTest::newRow("tree folder") << "folder" << QSize(16, 16);
    QTest::newRow("tree place") << "my_documents" << QSize(16, 16);
  }
  void sizes() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray utf8 = name.toUtf8();
    QCOMPARE(generateIconPixmap(utf8.constData(), 1.0).size(), size);
  }

  // Pictures named by their resource path.
  void resourcePictures_data() {
    QTest::addColumn<QString>("path");
    for (const char *path :
         {":Resources/browser_scene_open.svg", ":Resources/browser_scene_close.svg",
          ":Resources/vcfolder_mis_open.svg", ":Resources/vcfolder_mis_close.svg",
          ":Resources/clapboard.png", ":Resources/gray.png", ":Resources/green.png",
          ":Resources/red.png", ":Resources/orange.png", ":Resources/bronze.png",
          ":Resources/plus.png", ":Resources/halfGreen.png", ":Resources/halfBronze.png",
          ":Resources/halfRed.png"})
      QTest::newRow(path) << QString(path);
  }
  void resourcePictures() {
    QFETCH(QString, path);
    QVERIFY(QFile::exists(path));
    QVERIFY(!svgToPixmap(path).isNull());
  }

  // The header's sort arrows are PNG icons of 8 by 8 pixels.
  void sortArrows() {
    for (const char *name : {"arrow_up", "arrow_down"}) {
      const QIcon icon = createQIconPNG(name);
      QVERIFY2(!icon.isNull(), name);
      QCOMPARE(icon.pixmap(8, 8).size(), QSize(8, 8));
    }
  }
};

QTEST_MAIN(BrowserIconsTest)
#include "tst_browsericons.moc"
