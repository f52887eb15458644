// The flipbook plays files, scene levels and fx previews: which frames it
// shows for a range, step, shrink and append, what it does with files it
// cannot read, load boxes, snapshots, saving the played frames and drops.

#include "dialogs.h"
#include "flipbook.h"
#include "flipconsole.h"
#include "imageviewer.h"
#include "statusbar.h"
#include "tapp.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tsoundtrack.h"
#include "tsoundtrackformat.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The shown raster; empty when the image is not a full-colour one.
TRaster32P rasterOf(const TImageP &image) {
  auto ri = dynamic_cast<TRasterImage *>(image.getPointer());
  return ri ? TRaster32P(ri->getRaster()) : TRaster32P();
}

// Frames are told apart by their red value: 40 * frame number.
int frameOfRed(const TRaster32P &ras) { return ras ? ras->pixels(0)[0].r / 40 : -1; }

TRasterImageP filledImage(int lx, int ly, const TPixel32 &color) {
  TRaster32P ras(new TRaster32(lx, ly));
  ras->fill(color);
  return TRasterImageP(new TRasterImage(ras));
}

// A widget with the panel's close signal.
class ClosingParent : public QWidget {
  Q_OBJECT
signals:
  void closeButtonPressed();
};

}  // namespace

class FlipBookTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }
  TFilePath fp(const QString &name) const { return TFilePath(path(name)); }

  // count frames "name.0001.png"..., each lx x ly, red = 40 * frame.
  void writeSequence(const QString &name, int count, int lx, int ly) {
    for (int f = 1; f <= count; ++f) {
      QImage image(lx, ly, QImage::Format_ARGB32);
      image.fill(QColor(40 * f, 10, 200));
      QVERIFY(image.save(path(QString("%1.%2.png").arg(name).arg(f, 4, 10, QChar('0')))));
    }
  }

  std::vector<int> shownFrames(FlipBook &book) {
    std::vector<int> frames;
    for (int f = 1; f <= book.m_framesCount; ++f) frames.push_back(frameOfRed(rasterOf(book.getCurrentImage(f))));
    return frames;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
    writeSequence("shot", 6, 64, 32);
    QImage single(10, 8, QImage::Format_ARGB32);
    single.fill(QColor(200, 0, 0));
    QVERIFY(single.save(path("single.png")));
    QFile bad(path("bad.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
  }

  void init() { RkGui::ScriptedAnswers::clear(); }

  // The range, the step and the shrink pick the frames and their size; the
  // console plays exactly those and the title counts them.
  void playsSequence_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("shrink");
    QTest::addColumn<std::vector<int>>("frames");
    QTest::addColumn<QSize>("size");
    QTest::newRow("whole level") << -1 << -1 << 1 << 1 << std::vector<int>{1, 2, 3, 4, 5, 6}
                                 << QSize(64, 32);
    QTest::newRow("step 2, shrink 2") << -1 << -1 << 2 << 2 << std::vector<int>{1, 3, 5}
                                      << QSize(32, 16);
    QTest::newRow("2 to 5 by 3, shrink 3") << 2 << 5 << 3 << 3 << std::vector<int>{2, 5}
                                           << QSize(22, 11);
    QTest::newRow("from 4 to the end") << 4 << -1 << 1 << 1 << std::vector<int>{4, 5, 6}
                                       << QSize(64, 32);
  }
  void playsSequence() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, step);
    QFETCH(int, shrink);
    QFETCH(std::vector<int>, frames);
    QFETCH(QSize, size);

    FlipBook book;
    QStringList loaded;
    connect(&book, &FlipBook::imageLoaded, this, [&loaded](QString &name) { loaded << name; });
    book.setLevel(fp("shot..png"), nullptr, from, to, step, shrink);
    QCOMPARE(loaded, QStringList{path("shot..png")});
    QCOMPARE(book.m_framesCount, int(frames.size()));
    QCOMPARE(shownFrames(book), frames);
    int cFrom, cTo, cStep;
    book.getFlipConsole()->getFrameRange(cFrom, cTo, cStep);
    QCOMPARE(cFrom, 1);
    QCOMPARE(cTo, int(frames.size()));
    QVERIFY2(book.getTitle().contains("shot") &&
                 book.getTitle().contains(QString::number(frames.size())),
             qPrintable(book.getTitle()));

    // The first frame is on show at once.
    TRaster32P shown = rasterOf(book.getImageViewer()->getImage());
    QVERIFY(shown);
    QCOMPARE(QSize(shown->getLx(), shown->getLy()), size);
    QCOMPARE(frameOfRed(shown), frames.front());
  }

  // Appending adds after what is shown and keeps it; without append the new
  // file replaces it.
  void appendKeepsWhatIsShown() {
    FlipBook book;
    book.setLevel(fp("shot..png"), nullptr, 1, 2, 1, 1);
    book.setLevel(fp("single.png"), nullptr, -1, -1, 1, 1, nullptr, true);
    QCOMPARE(book.m_framesCount, 3);
    QCOMPARE(shownFrames(book), (std::vector<int>{1, 2, 5}));
    QCOMPARE(rasterOf(book.getCurrentImage(3))->getLx(), 10);

    book.setLevel(fp("single.png"));
    QCOMPARE(book.m_framesCount, 1);
    QCOMPARE(rasterOf(book.getCurrentImage(1))->getLx(), 10);
  }

  // A file that cannot be shown says so and adds nothing: replacing, the
  // flipbook is left empty; appending, what it showed stays as it was.
  void unreadableFileReportsAndShowsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("append");
    QTest::newRow("missing picture") << "nothing.png" << false;
    QTest::newRow("damaged picture") << "bad.png" << false;
    QTest::newRow("damaged picture, appended") << "bad.png" << true;
    QTest::newRow("unknown type") << "x.qqq" << false;
    QTest::newRow("sequence without frames, appended") << "none..png" << true;
  }
  void unreadableFileReportsAndShowsNothing() {
    QFETCH(QString, name);
    QFETCH(bool, append);
    FlipBook book;
    book.setLevel(fp("shot..png"));
    int loaded = 0;
    connect(&book, &FlipBook::imageLoaded, this, [&loaded](QString &) { ++loaded; });
    book.setLevel(fp(name), nullptr, -1, -1, 1, 1, nullptr, append);
    QCOMPARE(loaded, 0);
    QCOMPARE(book.m_framesCount, append ? 6 : 0);
    QCOMPARE(int(book.m_levels.size()), append ? 1 : 0);
    QCOMPARE(bool(book.getImageViewer()->getImage()), append);
    QCOMPARE(bool(book.getCurrentImage(1)), append);
    QVERIFY(!book.getCurrentImage(7));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(name), qPrintable(asked.first()));
  }

  // With no flip items there is no image for any frame, and showing one
  // clears the view.
  void noItemsNoImage() {
    FlipBook book;
    QVERIFY(!book.getCurrentImage(0));
    QVERIFY(!book.getCurrentImage(1));
    book.showFrame(1);
    QVERIFY(!book.getImageViewer()->getImage());
    book.setLevel(fp("shot..png"));
    book.reset();
    QVERIFY(!book.getCurrentImage(1));
    QVERIFY(!book.getImageViewer()->getImage());
    QVERIFY(book.getTitle().isEmpty());
  }

  // A scene level plays from memory: an edit of its frame shows on the next
  // draw, with no stale cached copy, and the title names the level.
  void sceneLevelFromMemory() {
    TXshSimpleLevelP level(new TXshSimpleLevel(L"Walk"));
    level->setFrame(TFrameId(1), filledImage(8, 4, TPixel32(40, 0, 0)));
    level->setFrame(TFrameId(2), filledImage(8, 4, TPixel32(80, 0, 0)));
    FlipBook book;
    book.setLevel(level.getPointer());
    QCOMPARE(book.m_framesCount, 2);
    QVERIFY2(book.getTitle().contains("Walk"), qPrintable(book.getTitle()));
    QCOMPARE(shownFrames(book), (std::vector<int>{1, 2}));
    level->setFrame(TFrameId(2), filledImage(8, 4, TPixel32(120, 0, 0)));
    QCOMPARE(frameOfRed(rasterOf(book.getCurrentImage(2))), 3);
    // The flipbook never hands out the level's own raster.
    rasterOf(book.getCurrentImage(1))->fill(TPixel32::Black);
    QCOMPARE(frameOfRed(rasterOf(book.getCurrentImage(1))), 1);
  }

  // Colour-mapped frames show in the colours of the level's palette.
  void kravoFramesThroughPalette() {
    TPalette *palette = new TPalette;
    const int green   = palette->addStyle(TPixel32(0, 255, 0));
    TRasterCM32P cm(new TRasterCM32(4, 2));
    cm->fill(TPixelCM32(green, green, 0));
    TXshSimpleLevelP level(new TXshSimpleLevel(L"Ink"));
    level->setPalette(palette);
    level->setFrame(TFrameId(1), TKravoImageP(new TKravoImage(cm, cm->getBounds())));
    FlipBook book;
    book.setLevel(level.getPointer());
    TRaster32P shown = rasterOf(book.getImageViewer()->getImage());
    QVERIFY(shown);
    QCOMPARE(QSize(shown->getLx(), shown->getLy()), QSize(4, 2));
    QCOMPARE(shown->pixels(1)[3], TPixel32(0, 255, 0));
  }

  // Released after each read with the flag, kept open without it.
  void readerKeptOrReleased_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("keptOpen");
    QTest::newRow("kept") << 0 << true;
    QTest::newRow("released") << int(FlipBook::eDontKeepFilesOpened) << false;
  }
  void readerKeptOrReleased() {
    QFETCH(int, flags);
    QFETCH(bool, keptOpen);
    FlipBook book(nullptr, QString(), {}, (unsigned char)flags);
    book.setLevel(fp("shot..png"));
    book.showFrame(3);
    QCOMPARE(frameOfRed(rasterOf(book.getImageViewer()->getImage())), 3);
    QCOMPARE(bool(book.m_lr), keptOpen);
  }

  // The load box is kept per level name and, while the console uses load
  // boxes, only that part of the frame is shown.
  void loadBoxPerLevel() {
    FlipBook book;
    book.setLevel(fp("shot..png"));
    book.setLevel(fp("single.png"), nullptr, -1, -1, 1, 1, nullptr, true);
    book.setLoadbox(TRect(0, 0, 15, 7));
    QCOMPARE(int(book.m_loadboxes.size()), 1);
    QVERIFY(book.m_loadboxes.count("shot"));

    book.getFlipConsole()->pressButton(FlipConsole::eUseLoadBox);
    book.showFrame(2);
    TRaster32P shown = rasterOf(book.getImageViewer()->getImage());
    QCOMPARE(QSize(shown->getLx(), shown->getLy()), QSize(16, 8));
    QCOMPARE(frameOfRed(shown), 2);
    // The other level has no box: shown whole.
    book.showFrame(7);
    shown = rasterOf(book.getImageViewer()->getImage());
    QCOMPARE(shown->getLx(), 10);

    book.getFlipConsole()->pressButton(FlipConsole::eUseLoadBox);
    book.showFrame(2);
    QCOMPARE(rasterOf(book.getImageViewer()->getImage())->getLx(), 64);
  }

  // The snapshot is a copy of the frame shown when taken: it stays while
  // playback moves on.
  void snapshotStaysForCompare() {
    FlipBook book;
    book.setLevel(fp("shot..png"));
    book.showFrame(2);
    book.getFlipConsole()->pressButton(FlipConsole::eSaveImg);
    book.getFlipConsole()->pressButton(FlipConsole::eCompare);
    book.showFrame(5);
    QCOMPARE(frameOfRed(rasterOf(book.getSnapshot())), 2);
    QCOMPARE(frameOfRed(rasterOf(book.getImageViewer()->getImage())), 5);
    QVERIFY(book.getFlipConsole()->getVisualSettings().m_doCompare);
  }

  // Preview frames arrive one by one: missing ones show nothing and later
  // ones show once set; detached, the flipbook keeps them although the
  // preview let go of its level.
  void previewFramesAndDetach() {
    TLevel *level = new TLevel;
    TSmartPointerT<TLevel> holder(level);
    level->setFrame(TFrameId(3), filledImage(6, 6, TPixel32(40, 0, 0)));
    std::vector<unsigned char> status(3, 0);
    FlipBook book;
    book.setLevel(nullptr, nullptr, level, nullptr, 3, 5, 1, 4, nullptr);
    book.setProgressBarStatus(&status);
    QCOMPARE(book.m_framesCount, 3);
    QCOMPARE(book.getCurrentFrame(), 2);
    QVERIFY(!book.getImageViewer()->getImage());
    level->setFrame(TFrameId(4), filledImage(6, 6, TPixel32(80, 0, 0)));
    book.showFrame(2);
    QCOMPARE(frameOfRed(rasterOf(book.getImageViewer()->getImage())), 2);

    book.detachPreview();
    QVERIFY(!book.getProgressBarStatus());
    QVERIFY(!book.getFlipConsole()->getProgressBarStatus());
    holder = TSmartPointerT<TLevel>();
    status.clear();
    QCOMPARE(frameOfRed(rasterOf(book.getCurrentImage(1))), 1);
    QCOMPARE(frameOfRed(rasterOf(book.getCurrentImage(2))), 2);
    QVERIFY(!book.getCurrentImage(3));
  }

  // The played frames are written as shown (step and shrink); a cancelled
  // save leaves all or nothing, never a part, and no staging folder.
  void savesPlayedFrames() {
    QTemporaryDir out;
    FlipBook book;
    book.setLevel(fp("shot..png"), nullptr, -1, -1, 2, 2);
    QSignalSpy saved(&book, &FlipBook::imagesSaved);
    QVERIFY(book.saveImages(TFilePath(out.filePath("take.png"))));
    QVERIFY(!book.saveImages(TFilePath(out.filePath("again.png"))));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("Already saving!"));
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toBool(), true);
    const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(files, (QStringList{"take.0001.png", "take.0002.png", "take.0003.png"}));
    QImage second(out.filePath("take.0002.png"));
    QCOMPARE(second.size(), QSize(32, 16));
    QCOMPARE(qRed(second.pixel(0, 0)), 120);

    QTemporaryDir cancelled;
    QVERIFY(book.saveImages(TFilePath(cancelled.filePath("c..png"))));
    book.cancelSave();
    QTRY_COMPARE(saved.count(), 2);
    const QStringList left = QDir(cancelled.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty() || left.size() == 3, qPrintable(left.join(",")));
  }

  // A frame file that cannot be replaced (a folder in its place) fails the
  // save with the file and the system's reason; the frames replaced before it
  // come back as they were.
  void aFailedReplaceKeepsTheOldFrames() {
    QTemporaryDir out;
    QFile old(out.filePath("take.0001.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old frame");
    old.close();
    QVERIFY(QDir(out.path()).mkdir("take.0002.png"));
    FlipBook book;
    book.setLevel(fp("shot..png"), nullptr, -1, -1, 2, 2);
    QSignalSpy saved(&book, &FlipBook::imagesSaved);
    QVERIFY(book.saveImages(TFilePath(out.filePath("take.png"))));
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toBool(), false);
    const QString message = saved.first().at(1).toString();
    QVERIFY2(message.contains(out.filePath("take.0002.png")) &&
                 message.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
             qPrintable(message));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old frame"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"take.0001.png", "take.0002.png"}));
  }

  // The save button asks for the path through the file dialog and writes
  // the played frames there.
  void saveButtonAsksForPath() {
    QTemporaryDir out;
    FlipBook book;
    book.setLevel(fp("shot..png"), nullptr, 1, 2);
    QSignalSpy saved(&book, &FlipBook::imagesSaved);
    RkGui::ScriptedAnswers::pushText(out.filePath("asked.png"));
    book.getFlipConsole()->pressButton(FlipConsole::eSave);
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{"asked.0001.png", "asked.0002.png"}));
  }

  void saveWithNothingShown() {
    QTemporaryDir out;
    FlipBook book;
    QVERIFY(!book.saveImages(TFilePath(out.filePath("none.png"))));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("No frame to save!"));
    QVERIFY(QDir(out.path()).isEmpty());
  }

  // The panel's close button empties the flipbook.
  void closeButtonResets() {
    ClosingParent parent;
    auto *book = new FlipBook(&parent);
    book->setLevel(fp("shot..png"));
    emit parent.closeButtonPressed();
    QCOMPARE(book->m_framesCount, 0);
    QVERIFY(!book->getImageViewer()->getImage());
  }

  // Minimized, only the title strip is left: the view and every part of the
  // console hide, and come back on restore.
  void minimizeHidesViewAndConsole() {
    FlipBook book;
    book.minimize(true);
    QVERIFY(book.getImageViewer()->isHidden());
    QVERIFY(!book.getFlipConsole()->isPlaybarShown());
    QVERIFY(!book.getFlipConsole()->isFrameSliderShown());
    book.minimize(false);
    QVERIFY(!book.getImageViewer()->isHidden());
    QVERIFY(book.getFlipConsole()->isPlaybarShown());
    QVERIFY(book.getFlipConsole()->isFrameSliderShown());
  }

  // A sound track plays with the frames; without an output device the
  // frames still play, silently, the status bar says so once, and stopping
  // is safe.
  void soundWithoutDeviceStaysSilent() {
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1, true), 8000);
    StatusBar statusBar;
    TApp::instance()->setStatusBar(&statusBar);
    auto unset = qScopeGuard([] { TApp::instance()->setStatusBar(nullptr); });
    QSignalSpy said(&statusBar, &QStatusBar::messageChanged);
    FlipBook book;
    book.setLevel(fp("shot..png"), nullptr, -1, -1, 1, 1, track.getPointer());
    book.getFlipConsole()->pressButton(FlipConsole::ePlay);
    QVERIFY(book.getFlipConsole()->isPlaying());
    QTRY_VERIFY(book.getCurrentFrame() > 1);
    QCOMPARE(statusBar.currentMessage(),
             QString("No audio playback is available on this system."));
    QCOMPARE(said.count(), 1);
    book.getFlipConsole()->pressButton(FlipConsole::ePause);
    QVERIFY(!book.getFlipConsole()->isPlaying());
    book.reset();
  }

  // Dropped files are shown one after the other.
  void dropShowsFiles() {
    FlipBook book;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("shot..png")), QUrl::fromLocalFile(path("single.png"))});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&book, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&book, &drop);
    QCOMPARE(book.m_framesCount, 7);
    QCOMPARE(book.m_levelNames, (std::vector<std::string>{"shot", "single"}));
  }
};

QTEST_MAIN(FlipBookTest)
#include "tst_flipbook.moc"
