// Sound, dialogue and folder columns as a user sees them on a real display:
// a sine written to a WAV file and read back through its sound level, a
// dialogue column, a folder and two memo notes, in both orientations.

#include "cellfixture.h"
#include "soundfixture.h"

#include "cellarea.h"
#include "orientation.h"
#include "stylesheet.h"
#include "txshnoteset.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

int soundShotCount(const QImage &image, const QRect &area, const QColor &colour, int tolerance) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
          qAbs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}

}  // namespace

class TestGlSoundColumns : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void orientations_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("xsheet") << true;
    QTest::newRow("timeline") << false;
  }
  void soundDialogueFolderAndNotes_data() { orientations_data(); }
  void soundDialogueFolderAndNotes() {
    QFETCH(bool, vertical);
    // The sine goes through a real file and the level's own reader.
    const TFilePath wav(m_dir.filePath("sine.wav"));
    soundFixtureLevel("sine", 30)->save(wav);
    TXshSoundLevelP sound(new TXshSoundLevel(L"sine", 24));
    sound->loadSoundTrack(wav);
    QVERIFY(sound->getSoundTrack());
    QCOMPARE(sound->getFrameCount(), 30);

    // Column 0: offsets 3-20 at rows 2-19, both ends trimmed.
    soundFixtureClip(f.xsh(), 0, sound, 2, 3, 18);
    soundFixtureDialogue(f.xsh(), 1, {{"Hello", 6}, {"", 2}, {"Bye", 3}});
    f.m_text.set(f.xsh(), 2, "A1 A1 A2 A2 A3 A3");
    soundFixtureFolder(f.xsh(), 2);
    for (const auto &at : {std::make_pair(1, 1), std::make_pair(8, 3)}) {
      TXshNoteSet::Note note;
      note.m_text = "<p>Check the lip sync</p>";
      note.m_row  = at.first;
      note.m_col  = at.second;
      note.m_colorIndex = at.first == 1 ? 0 : 3;
      f.xsh()->getNotes()->addNote(note);
    }

    QWidget window;
    window.setWindowTitle(vertical ? "Xsheet" : "Timeline");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *viewer = new XsheetViewer(&window);
    layout->addWidget(viewer);
    if (!vertical) viewer->flipOrientation();
    window.resize(vertical ? 700 : 1000, vertical ? 560 : 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QImage shot =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/soundcolumns_" +
                      (vertical ? "xsheet" : "timeline") + ".png"));

    const Orientation *o      = viewer->orientation();
    XsheetGUI::CellArea *area = viewer->getCellArea();
    // The timeline stacks columns upwards: its ranges run from the top column down.
    auto cells = [&](int r0, int c0, int r1, int c1) {
      const CellRange range =
          o->isVerticalTimeline()
              ? CellRange(CellPosition(r0, c0), CellPosition(r1 + 1, c1 + 1))
              : CellRange(CellPosition(r0, c1), CellPosition(r1 + 1, c0 - 1));
      const QRect r = viewer->rangeToXYRect(range);
      return QRect(area->mapTo(&window, r.topLeft()), r.size());
    };
    const QRect soundCells = cells(2, 0, 19, 0);
    // The sound's colours: the cell and its drag bar (the timeline's wave
    // leaves little of the cell showing).
    QVERIFY(soundShotCount(shot, soundCells, viewer->getSoundColumnColor(), 2) +
                soundShotCount(shot, soundCells, viewer->getSoundColumnBorderColor(), 2) >
            100);
    QVERIFY(soundShotCount(shot, soundCells, viewer->getSoundColumnTrackColor(), 2) > 100);
    QVERIFY(soundShotCount(shot, soundCells, QColor(235, 255, 115), 0) > 10);
    QVERIFY(soundShotCount(shot, cells(0, 1, 5, 1), viewer->getSoundTextColumnColor(), 2) > 100);
    QVERIFY(soundShotCount(shot, cells(0, 1, 5, 1), Qt::black, 60) > 10);
    // The folder: tinted, no text.
    QCOMPARE(soundShotCount(shot, cells(0, 2, 5, 2), Qt::black, 60), 0);
    const QRect folder = cells(1, 2, 1, 2);
    const QColor seen  = shot.pixelColor(folder.center() + (o->isVerticalTimeline() ? QPoint(0, 3) : QPoint(6, 0)));
    QVERIFY2(seen != viewer->getNotEmptyColumnColor() && seen.blue() < seen.red(),
             qPrintable(seen.name()));
  }
};

QTEST_MAIN(TestGlSoundColumns)
#include "tst_gl_soundcolumns.moc"
