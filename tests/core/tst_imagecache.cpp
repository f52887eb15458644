#include "timagecache.h"

#include "tmessagerepository.h"
#include "traster.h"

#include "../filesizelimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TImageP)

class ImageCacheTest : public QObject {
  Q_OBJECT

  TImageCache *cache() { return TImageCache::instance(); }

  QTemporaryDir m_root;
  const qint64 m_defaultBudget = TImageCache::defaultBudget();

  // A 100 x 100 picture whose every pixel differs from its neighbours.
  static TImageP picture(int seed) {
    TRaster32P raster(100, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        raster->pixels(y)[x] = TPixel32(x + seed, y, (x * y + seed) & 255, 255);
    return TImageP(new TRasterImage(raster));
  }
  static QByteArray pixelsOf(const TImageP &image) {
    TRasterP raster;
    if (TRasterImageP ri = image) raster = ri->getRaster();
    if (TKravoImageP ki = image) raster = ki->getCMapped();
    if (!raster) return QByteArray();
    QByteArray bytes;
    for (int y = 0; y < raster->getLy(); ++y)
      bytes.append(reinterpret_cast<const char *>(raster->getRawData(0, y)),
                   raster->getLx() * raster->getPixelSize());
    return bytes;
  }
  static const qint64 pictureBytes = 100 * 100 * 4 + 256;

  static int modeOf(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
  }
  static QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The messages for the user that name what.
  static int toldAbout(const QString &what) {
    int count = 0;
    for (const auto &message : TMessageRepository::instance()->getMessages())
      if (message.second.contains(what)) ++count;
    return count;
  }
  // A pid that no process has now: a child that is gone.
  static qint64 deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return qint64(child);
  }
  // The frames of a cache that spills at once, each a picture of its own.
  static void keepPictures(TImageCache &cache, int count, std::vector<QByteArray> &pixels) {
    cache.setBudget(0);
    for (int i = 0; i < count; ++i) {
      const TImageP image = picture(40 + i);
      pixels.push_back(pixelsOf(image));
      cache.add(QString("edit%1").arg(i), image->cloneImage(), true);
    }
    cache.setBudget(0);  // the last one added too
  }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    QVERIFY(m_defaultBudget >= (qint64(256) << 20));
  }
  void init() {
    cache()->clear(false);
    cache()->setRootDir(TFilePath(m_root.path()));
    cache()->setBudget(m_defaultBudget);
  }
  void cleanupTestCase() {
    cache()->clear(true);
    cache()->setBudget(m_defaultBudget);
  }

  void keepsTheImageItself() {
    TImageP image(new TRasterImage);
    cache()->add("DrawingData1-1", image, true);
    QVERIFY(cache()->isCached("DrawingData1-1"));
    QCOMPARE(cache()->get("DrawingData1-1", false).getPointer(), image.getPointer());
    QCOMPARE(cache()->get("DrawingData1-1", true).getPointer(), image.getPointer());
    // the entry holds its own reference until it is removed
    QCOMPARE(image->getRefCount(), 2);
    cache()->remove("DrawingData1-1");
    QVERIFY(!cache()->isCached("DrawingData1-1"));
    QVERIFY(!cache()->get("DrawingData1-1", false));
    QCOMPARE(image->getRefCount(), 1);
    cache()->remove("DrawingData1-1");
  }

  void overwrite_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("overwrite replaces") << true << true;
    QTest::newRow("no overwrite keeps the first") << false << false;
  }
  void overwrite() {
    QFETCH(bool, overwrite);
    QFETCH(bool, replaced);
    TImageP first(new TRasterImage), second(new TVectorImage);
    cache()->add("cutFrames7-1a", first, true);
    cache()->add("cutFrames7-1a", second, overwrite);
    const TImageP kept = cache()->get("cutFrames7-1a", false);
    QCOMPARE(kept.getPointer(), (replaced ? second : first).getPointer());
    QCOMPARE(cache()->getEntryCount(), 1);
    // the image that lost its place is no longer held
    QCOMPARE((replaced ? first : second)->getRefCount(), 1);
  }

  void nullImagesAndUnknownIds() {
    cache()->add("empty", TImageP(), true);
    QVERIFY(!cache()->isCached("empty"));
    QVERIFY(!cache()->get("never added", false));
    cache()->remove("never added");
    QCOMPARE(cache()->getEntryCount(), 0);
  }

  void idsAreExact() {
    TImageP a(new TRasterImage), b(new TRasterImage);
    cache()->add("UndoInsertEmptyFrames1", a, true);
    cache()->add("UndoInsertEmptyFrames12", b, true);
    QCOMPARE(cache()->get("UndoInsertEmptyFrames1", false).getPointer(), a.getPointer());
    QVERIFY(!cache()->isCached("undoinsertemptyframes1"));
    QVERIFY(!cache()->isCached("UndoInsertEmptyFrames1 "));
  }

  void clearAndRootDir() {
    const TFilePath root(m_root.path() + "/quilbo cache");
    cache()->setRootDir(root);
    QCOMPARE(cache()->getRootDir().getQString(), root.getQString());
    TImageP image(new TRasterImage);
    cache()->add("a", image, true);
    cache()->add("b", picture(1), true);
    cache()->setBudget(0);  // b goes to the folder
    QCOMPARE(cache()->getSpilledCount(), 1);
    const QString folder = cache()->getSpillDir().getQString();
    QCOMPARE(QFileInfo(folder).path(), root.getQString());
    QVERIFY2(QRegularExpression(QString("^.+-%1-[0-9a-f]{16}$")
                                    .arg(QCoreApplication::applicationPid()))
                 .match(QFileInfo(folder).fileName())
                 .hasMatch(),
             qPrintable(folder));
    QCOMPARE(modeOf(folder), 0700);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(modeOf(QDir(folder).filePath(files.front())), 0600);
    cache()->clear(true);
    QCOMPARE(cache()->getEntryCount(), 0);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QCOMPARE(image->getRefCount(), 1);
    QVERIFY(!QDir(folder).exists());
    QVERIFY(QDir(root.getQString()).exists());
  }

  // Whatever stands at the folder's name is someone else's: it is left as it
  // is, never written through, never read back.
  void somethingPlantedAtTheName_data() {
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("everyName");
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("every name taken") << "folder" << true;
  }
  void somethingPlantedAtTheName() {
    QFETCH(QString, planted);
    QFETCH(bool, everyName);
    QTemporaryDir dir;
    const QString root = dir.filePath("root"), theirs = dir.filePath("theirs");
    QVERIFY(QDir().mkpath(root) && QDir().mkpath(theirs));
    const QString at = QDir(root).filePath("taken");
    // Their file, named as this cache names its first one.
    const QString theirFile = (planted == "link" ? theirs : at) + "/image1.spill";
    if (planted == "link") QVERIFY(QFile::link(theirs, at));
    if (planted == "folder") QVERIFY(QDir().mkpath(at));
    QFile file(planted == "file" ? at : theirFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("their picture");
    file.close();
    const QByteArray theirBytes = contentOf(file.fileName());

    TMessageRepository::instance()->clear();
    std::vector<QByteArray> pixels;
    {
      TImageCache cache;
      int asked = 0;
      cache.setSpillNames(
          [&asked, everyName] { return asked++ == 0 || everyName ? QString("taken") : "fresh"; });
      cache.setRootDir(TFilePath(root));
      if (everyName) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write"));
      keepPictures(cache, 3, pixels);
      if (everyName) {
        QCOMPARE(cache.getSpilledCount(), 0);
        QVERIFY(cache.getMemoryUsage() > cache.getBudget());
        QVERIFY(!cache.getSpillError().isEmpty());
        QCOMPARE(toldAbout("over its budget"), 1);
      } else {
        QCOMPARE(cache.getSpilledCount(), 3);
        QCOMPARE(cache.getSpillDir().getQString(), QDir(root).filePath("fresh"));
        QCOMPARE(modeOf(QDir(root).filePath("fresh")), 0700);
        for (const QString &name : QDir(root + "/fresh").entryList(QDir::Files))
          QCOMPARE(modeOf(root + "/fresh/" + name), 0600);
        QCOMPARE(toldAbout("over its budget"), 0);
      }
      for (int i = 0; i < 3; ++i)
        QCOMPARE(pixelsOf(cache.get(QString("edit%1").arg(i), false)), pixels[size_t(i)]);
    }
    QCOMPARE(contentOf(file.fileName()), theirBytes);
    QCOMPARE(QFileInfo(at).isSymLink(), planted == "link");
    QCOMPARE(QDir(theirs).entryList(QDir::Files).size(), planted == "link" ? 1 : 0);
    if (planted == "folder") QCOMPARE(QDir(at).entryList(QDir::Files).size(), 1);
  }

  // Full or closed: the frames stay in memory, the user is told once with
  // the system's reason, and the folder is not asked again.
  void folderThatTakesNoFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("full") << "full";
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("a file in the way") << "file";
  }
  void folderThatTakesNoFiles() {
    QFETCH(QString, kind);
    if (kind == "read-only" && ::geteuid() == 0)
      QSKIP("the administrator writes in a read-only folder");
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    QString reason;
    if (kind == "file") {
      QFile file(root);
      QVERIFY(file.open(QIODevice::WriteOnly));
      reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    } else {
      QVERIFY(QDir().mkpath(root));
    }
    if (kind == "read-only") {
      QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
      reason = QString::fromLocal8Bit(std::strerror(EACCES));
    }
    TMessageRepository::instance()->clear();
    std::vector<QByteArray> pixels;
    TImageCache cache;
    cache.setRootDir(TFilePath(root));
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (kind == "full") {
        limit.reset(new FileSizeLimit(4096));
        reason = FileSizeLimit::reason();
      }
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write"));
      keepPictures(cache, 10, pixels);
    }
    QCOMPARE(cache.getSpilledCount(), 0);
    QCOMPARE(cache.getMemoryUsage(), 10 * pictureBytes);
    QCOMPARE(cache.getSpillError(), reason);
    QCOMPARE(toldAbout("over its budget"), 1);
    QCOMPARE(toldAbout(reason), 1);
    if (kind == "full") QVERIFY(QDir(cache.getSpillDir().getQString()).isEmpty());
    // Room again: not tried on every call, only once the root is set again.
    if (kind == "read-only")
      QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    cache.add("more", picture(3), true);
    QCOMPARE(cache.getSpilledCount(), 0);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(pixelsOf(cache.get(QString("edit%1").arg(i), false)), pixels[size_t(i)]);
    QCOMPARE(toldAbout("over its budget"), 1);
    if (kind != "file") {
      cache.setRootDir(TFilePath(root));
      cache.setBudget(0);
      QCOMPARE(cache.getSpilledCount(), 11);
      QVERIFY(cache.getSpillError().isEmpty());
      for (int i = 0; i < 10; ++i)
        QCOMPARE(pixelsOf(cache.get(QString("edit%1").arg(i), false)), pixels[size_t(i)]);
    }
  }

  // Two instances with one pid (two containers, two machines on one shared
  // folder) keep apart: each its own folder, its own frames, its own exit.
  void twoCachesOfOnePid() {
    QTemporaryDir dir;
    const TFilePath root(dir.filePath("shared"));
    TImageCache first, second;
    first.setRootDir(root);
    second.setRootDir(root);
    std::vector<QByteArray> firstPixels, secondPixels;
    keepPictures(first, 4, firstPixels);
    second.add("edit0", picture(90), true);
    second.setBudget(0);
    secondPixels.push_back(pixelsOf(picture(90)));
    QCOMPARE(first.getSpilledCount(), 4);
    QCOMPARE(second.getSpilledCount(), 1);
    QVERIFY(first.getSpillDir() != second.getSpillDir());
    QCOMPARE(pixelsOf(second.get("edit0", false)), secondPixels[0]);
    second.setBudget(0);
    first.clear(true);
    second.setRootDir(root);
    QVERIFY(QDir(second.getSpillDir().getQString()).exists());
    QCOMPARE(second.getSpilledCount(), 1);
    QCOMPARE(pixelsOf(second.get("edit0", false)), secondPixels[0]);
  }

  // Behind the cache's back: never a picture other than the one written,
  // and the loss is said, naming the entry.
  void spillFileChangedBehind_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a byte changed") << "byte";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("removed") << "remove";
    QTest::newRow("a link to its own copy") << "link";
  }
  void spillFileChangedBehind() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    TImageCache cache;
    cache.setRootDir(TFilePath(dir.path()));
    cache.add("UndoBrush42", picture(5), true);
    cache.setBudget(0);
    QCOMPARE(cache.getSpilledCount(), 1);
    const QDir folder(cache.getSpillDir().getQString());
    const QString path = folder.filePath(folder.entryList(QDir::Files).front());
    const QByteArray bytes = contentOf(path);
    QFile file(path);
    if (change == "byte") {
      QVERIFY(file.open(QIODevice::ReadWrite));
      file.seek(bytes.size() / 2);
      file.write(QByteArray(1, char(bytes[bytes.size() / 2] ^ 0x10)));
      file.close();
    } else if (change == "truncate") {
      QVERIFY(file.resize(bytes.size() - 1));
    } else {
      QVERIFY(file.remove());
      if (change == "link") {
        QFile copy(dir.filePath("copy"));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        copy.close();
        QVERIFY(QFile::link(copy.fileName(), path));
      }
    }
    TMessageRepository::instance()->clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not read back"));
    QVERIFY(!cache.get("UndoBrush42", false));
    QCOMPARE(toldAbout("UndoBrush42"), 1);
    QVERIFY(cache.takeLoss("UndoBrush42"));
    QVERIFY(!cache.takeLoss("UndoBrush42"));
  }

  // A link planted inside the folder, at the name of the next file: never
  // written through; the frame stays in memory and the user is told.
  void linkPlantedInsideTheFolder() {
    QTemporaryDir dir;
    TImageCache cache;
    cache.setRootDir(TFilePath(dir.filePath("root")));
    std::vector<QByteArray> pixels;
    keepPictures(cache, 1, pixels);
    QCOMPARE(cache.getSpilledCount(), 1);
    const QString target = dir.filePath("their file");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("theirs") == 6);
    file.close();
    const QDir folder(cache.getSpillDir().getQString());
    QVERIFY(QFile::link(target, folder.filePath("image2.spill")));
    TMessageRepository::instance()->clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write"));
    const TImageP second = picture(61);
    cache.add("edit1", second->cloneImage(), true);
    cache.setBudget(0);
    QCOMPARE(cache.getSpilledCount(), 1);
    QCOMPARE(contentOf(target), QByteArray("theirs"));
    QCOMPARE(toldAbout("over its budget"), 1);
    QCOMPARE(pixelsOf(cache.get("edit0", false)), pixels[0]);
    QCOMPARE(pixelsOf(cache.get("edit1", false)), pixelsOf(second));
  }

  // Start-up clears what this user's dead instances on this host left, and
  // nothing else.
  void deadInstancesAreSwept() {
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    QString host;
    {
      TImageCache probe;
      probe.setRootDir(TFilePath(root));
      probe.add("a", picture(1), true);
      probe.setBudget(0);
      const QString name = QFileInfo(probe.getSpillDir().getQString()).fileName();
      host = name.left(name.lastIndexOf('-', name.lastIndexOf('-') - 1));
    }
    QVERIFY(!host.isEmpty());
    const QString random = "0123456789abcdef";
    const qint64 dead = deadPid();
    struct Planted {
      QString name;
      bool stays;
    };
    std::vector<Planted> planted = {
        {QString("%1-%2-%3").arg(host).arg(dead).arg(random), false},
        {QString("other%1-%2-%3").arg(host).arg(dead).arg(random), true},
        {QString("%1-%2-%3").arg(host).arg(QCoreApplication::applicationPid()).arg(random), true},
        {QString("%1-%2-%3").arg(host).arg(dead).arg("fedcba9876543210"), true},
    };
    for (const Planted &item : planted) {
      const QString at = QDir(root).filePath(item.name);
      if (&item == &planted.back()) {
        // A link to someone's folder: the link is not followed.
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), at));
      } else {
        QVERIFY(QDir().mkpath(at));
      }
      QFile file(at + "/image1.spill");
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (::geteuid() == 0) {
      // Another user's, when this test may give it one.
      const QString theirs =
          QDir(root).filePath(QString("%1-%2-00000000000000aa").arg(host).arg(dead));
      QVERIFY(QDir().mkpath(theirs));
      QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
      planted.push_back({QFileInfo(theirs).fileName(), true});
    }
    TImageCache cache;
    cache.setRootDir(TFilePath(root));
    for (const Planted &item : planted)
      QVERIFY2(QFileInfo::exists(QDir(root).filePath(item.name)) == item.stays,
               qPrintable(item.name));
    QVERIFY(QFileInfo::exists(dir.filePath("elsewhere/image1.spill")));
  }
  void readablePicturesGoOldestFirst() {
    cache()->setBudget(3 * pictureBytes);
    for (int i = 0; i < 5; ++i) cache()->addReadable(QString("frame%1").arg(i), picture(i));
    QCOMPARE(cache()->getMemoryUsage(), 3 * pictureBytes);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QVERIFY(!cache()->isCached("frame0"));
    QVERIFY(!cache()->isCached("frame1"));
    // a use makes frame2 the most recent: frame3 goes next
    QVERIFY(cache()->get("frame2", false));
    cache()->addReadable("frame5", picture(5));
    QVERIFY(cache()->isCached("frame2"));
    QVERIFY(!cache()->isCached("frame3"));
    QVERIFY(cache()->getMemoryUsage() <= cache()->getBudget());
  }

  void heldPicturesStay() {
    cache()->setBudget(2 * pictureBytes);
    const TImageP shown = picture(0);
    cache()->addReadable("shown", shown);
    cache()->add("kept", shown->cloneImage(), true);
    for (int i = 1; i < 4; ++i) cache()->addReadable(QString("frame%1").arg(i), picture(i));
    // the image on screen is not let go, the one only the cache held is
    QCOMPARE(cache()->get("shown", false).getPointer(), shown.getPointer());
    QCOMPARE(pixelsOf(cache()->get("kept", false)), pixelsOf(shown));
  }

  void keptImagesComeBackExactly_data() {
    QTest::addColumn<TImageP>("image");
    QTest::newRow("full colour") << picture(7);
    TRaster64P deep(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) deep->pixels(y)[x] = TPixel64(x * 1000, y * 997, x ^ y, 65535);
    TRasterImage *ri = new TRasterImage(deep);
    ri->setDpi(120, 90);
    ri->setSavebox(TRect(3, 4, 40, 30));
    ri->setSubsampling(2);
    QTest::newRow("16 bits with a save box") << TImageP(ri);
    TRasterCM32P mapped(80, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) mapped->pixels(y)[x] = TPixelCM32(x % 7, y % 5, (x + y) & 255);
    TKravoImage *ki = new TKravoImage(mapped, TRect(10, 10, 50, 40));
    ki->setDpi(72, 72);
    QTest::newRow("colour-mapped") << TImageP(ki);
  }
  void keptImagesComeBackExactly() {
    QFETCH(TImageP, image);
    const QByteArray pixels = pixelsOf(image);
    const TRectD box        = image->getBBox();
    // the table keeps the fetched image: the cache gets one of its own
    TImageP copy(image->cloneImage());
    const TImage *address = copy.getPointer();
    cache()->add("undo copy", copy, true);
    copy = TImageP();
    cache()->setBudget(0);
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(cache()->getMemoryUsage(), 0);
    QVERIFY(cache()->getSpilledBytes() > 0);
    const TImageP back = cache()->get("undo copy", true);
    QCOMPARE(back.getPointer(), address);
    QCOMPARE(pixelsOf(back), pixels);
    QCOMPARE(back->getBBox(), box);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QVERIFY(QDir(cache()->getSpillDir().getQString()).isEmpty());
  }

  void pictureChangedInPlaceIsNotLost() {
    cache()->setBudget(pictureBytes);
    cache()->addReadable("frame", picture(1));
    TRasterImageP changed = cache()->get("frame", false);
    changed->getRaster()->getRawData()[5] ^= 0x55;
    const QByteArray pixels = pixelsOf(changed);
    changed = TRasterImageP();
    cache()->addReadable("other", picture(2));
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(pixelsOf(cache()->get("frame", false)), pixels);
  }

  // A picture only a render has read goes over the budget unlooked-at; once
  // handed out it may be changed in place, and then it stays.
  void unseenPictures_data() {
    QTest::addColumn<bool>("handOut");
    QTest::addColumn<bool>("change");
    QTest::newRow("never handed out") << false << false;
    QTest::newRow("handed out unchanged") << true << false;
    QTest::newRow("handed out and changed in place") << true << true;
  }
  void unseenPictures() {
    QFETCH(bool, handOut);
    QFETCH(bool, change);
    cache()->setBudget(pictureBytes);
    cache()->addReadableUnseen("frame", picture(1));
    QByteArray pixels;
    if (handOut) {
      TRasterImageP shown = cache()->get("frame", false);
      QVERIFY(shown);
      if (change) shown->getRaster()->getRawData()[5] ^= 0x55;
      pixels = pixelsOf(shown);
    }
    cache()->addReadableUnseen("other", picture(2));
    QCOMPARE(cache()->isCached("frame"), change);
    QCOMPARE(cache()->getSpilledCount(), change ? 1 : 0);
    if (change) QCOMPARE(pixelsOf(cache()->get("frame", false)), pixels);
  }

  void unseenPictureReplacesNothing_data() {
    QTest::addColumn<bool>("readable");
    QTest::newRow("kept") << false;
    QTest::newRow("readable") << true;
  }
  void unseenPictureReplacesNothing() {
    QFETCH(bool, readable);
    const TImageP first = picture(1);
    if (readable)
      cache()->addReadable("frame", first);
    else
      cache()->add("frame", first, true);
    cache()->addReadableUnseen("frame", picture(2));
    QCOMPARE(cache()->get("frame", false).getPointer(), first.getPointer());
    QCOMPARE(cache()->getEntryCount(), 1);
  }

  // The reader that kept a picture unseen lets it go when done with it,
  // unless someone took it, changed it or put another in its place.
  void unseenPictureLetGoByItsReader_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("taken") << "get" << false;
    QTest::newRow("taken to be changed") << "edit" << false;
    QTest::newRow("read again") << "addReadable" << false;
    QTest::newRow("kept as it is") << "add" << false;
  }
  void unseenPictureLetGoByItsReader() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, letGo);
    const TImageP read = picture(1);
    cache()->addReadableUnseen("frame", read);
    if (meanwhile == "get") QVERIFY(cache()->get("frame", false));
    if (meanwhile == "edit") QVERIFY(cache()->get("frame", true));
    if (meanwhile == "addReadable") cache()->addReadable("frame", picture(2));
    if (meanwhile == "add") cache()->add("frame", read, true);
    const TImageP before = meanwhile.isEmpty() ? TImageP() : cache()->get("frame", false);
    QCOMPARE(cache()->removeUnseen("frame", read.getPointer()), letGo);
    QCOMPARE(cache()->isCached("frame"), !letGo);
    if (!letGo) QCOMPARE(cache()->get("frame", false).getPointer(), before.getPointer());
  }

  void unreadableSpillFileIsReported() {
    cache()->add("kept", picture(3), true);
    cache()->setBudget(0);
    const QDir folder(cache()->getSpillDir().getQString());
    for (const QString &name : folder.entryList(QDir::Files)) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("damaged");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not read back"));
    QVERIFY(!cache()->get("kept", false));
    QVERIFY(!cache()->isCached("kept"));
  }

  void renameCarriesSpilledEntries() {
    const TImageP image = picture(4);
    const QByteArray pixels = pixelsOf(image);
    cache()->add("from", image->cloneImage(), true);
    cache()->add("to", picture(5), true);
    cache()->setBudget(0);
    cache()->rename("from", "to");
    QVERIFY(!cache()->isCached("from"));
    QCOMPARE(cache()->getEntryCount(), 1);
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(pixelsOf(cache()->get("to", false)), pixels);
  }

  void concurrentUse() {
    const int threadCount = 8, rounds = 2000;
    std::atomic<int> mismatches{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
      threads.emplace_back(QThread::create([t, &mismatches, this] {
        const QString own = QString("thread%1-").arg(t);
        for (int i = 0; i < rounds; ++i) {
          TImageP image(new TRasterImage);
          const QString id = own + QString::number(i % 16);
          cache()->add(id, image, true);
          if (cache()->get(id, false).getPointer() != image.getPointer()) ++mismatches;
          // a shared id that every thread fights over
          cache()->add("shared", image, i % 2 == 0);
          if (!cache()->get("shared", false)) ++mismatches;
          if (i % 3 == 0) {
            cache()->remove(id);
            if (cache()->isCached(id)) ++mismatches;
          }
        }
      }));
      threads.back()->start();
    }
    for (auto &thread : threads) QVERIFY(thread->wait());
    QCOMPARE(mismatches.load(), 0);
    // each thread keeps the id of each of its last 16 rounds that did not remove it
    int perThread = 0;
    for (int i = rounds - 16; i < rounds; ++i)
      if (i % 3 != 0) ++perThread;
    QCOMPARE(cache()->getEntryCount(), 1 + perThread * threadCount);
  }
};

QTEST_GUILESS_MAIN(ImageCacheTest)
#include "tst_imagecache.moc"
