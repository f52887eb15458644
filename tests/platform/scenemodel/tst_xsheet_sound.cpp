// Sound columns: clips as runs of consecutive offsets, their untrimmed
// extent, trimming either edge, the waveform read by pixel, the column
// reported playing while a scrub plays it, and its own playback.

#include "xsheettext.h"

#include "orientation.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tsoundoutputdevice.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// A sound level of `frames` frames at 24 fps, 48 kHz mono, every sample at
// value (or silent).
TXshSoundLevelP makeSound(const QString &name, int frames, double value = 0) {
  TXshSoundLevelP level(new TXshSoundLevel(name.toStdWString(), 24));
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), frames * 2000);
  for (TINT32 s = 0; s < track->getSampleCount(); ++s) track->setPressure(s, 0, value);
  level->setSoundTrack(track);
  return level;
}

// Rows from `row` on hold offsets from `offset` on, one per row.
void putClip(TXshSoundColumn *column, const TXshSoundLevelP &level, int row, int offset,
             int rows) {
  for (int i = 0; i < rows; ++i)
    QVERIFY(column->setCell(row + i, TXshCell(level.getPointer(), TFrameId(offset + i))));
}

// The column as text, from row 0: "." or level name and offset.
QString soundText(TXshSoundColumn *column) {
  QStringList tokens;
  for (int r = 0; r <= column->getMaxFrame(); ++r) tokens << XsheetText::token(column->getSoundCell(r));
  return tokens.join(' ');
}

}  // namespace

class TestXsheetSound : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  // Two clips of one sound side by side are two clips when their offsets
  // do not follow on; the untrimmed extent runs from offset 0 to the end.
  void clipsAndTheirUntrimmedRows() {
    TXshSoundColumnP column(new TXshSoundColumn);
    TXshSoundLevelP s = makeSound("S", 8);
    putClip(column.getPointer(), s, 2, 3, 3);  // rows 2-4: offsets 3-5
    putClip(column.getPointer(), s, 5, 0, 2);  // rows 5-6: offsets 0-1
    int r0, r1;
    QVERIFY(column->getLevelRange(3, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("2-4"));
    QVERIFY(column->getLevelRange(6, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("5-6"));
    QVERIFY(!column->getLevelRange(1, r0, r1));
    QVERIFY(column->getLevelRangeWithoutOffset(4, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("-1-6"));
    QVERIFY(column->getLevelRangeWithoutOffset(5, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("5-12"));
    QVERIFY(!column->getLevelRangeWithoutOffset(7, r0, r1));
    QVERIFY(!column->modifyCellRange(7, 1, false));

    // What was found is not kept past a change of the cells, whatever made it.
    QVERIFY(column->getLevelRange(2, r0, r1));
    column->clearCells(3, 1);
    QVERIFY(column->getLevelRange(2, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("2-2"));
    column->insertEmptyCells(0, 1);
    QVERIFY(column->getLevelRange(5, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("5-5"));
    column->removeCells(0, 2);
    QVERIFY(column->getLevelRange(4, r0, r1));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("4-5"));
  }

  // A sound of 8 frames: clip A at rows 4-6 (offsets 2-4), and in some
  // cases a clip B of another sound ending at row 2 or starting at row 9.
  void trimming_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start up") << 4 << -1 << true << "" << ". . . S1 S2 S3 S4";
    QTest::newRow("start up stops at offset 0")
        << 4 << -4 << true << "" << ". . S0 S1 S2 S3 S4";
    QTest::newRow("start up stops at a clip")
        << 4 << -4 << true << "before" << "B0 B1 B2 S1 S2 S3 S4";
    QTest::newRow("start down") << 4 << 1 << true << "" << ". . . . . S3 S4";
    QTest::newRow("start keeps one row") << 4 << 5 << true << "" << ". . . . . . S4";
    QTest::newRow("end down") << 6 << 2 << false << "" << ". . . . S2 S3 S4 S5 S6";
    QTest::newRow("end down stops at the sound's end")
        << 6 << 9 << false << "" << ". . . . S2 S3 S4 S5 S6 S7";
    QTest::newRow("end down stops at a clip")
        << 6 << 9 << false << "after" << ". . . . S2 S3 S4 S5 S6 B0";
    QTest::newRow("end up") << 6 << -1 << false << "" << ". . . . S2 S3";
    QTest::newRow("end keeps one row") << 6 << -7 << false << "" << ". . . . S2";
  }
  void trimming() {
    QFETCH(int, row);
    QFETCH(int, delta);
    QFETCH(bool, start);
    QFETCH(QString, neighbour);
    QFETCH(QString, expected);
    TXshSoundColumnP column(new TXshSoundColumn);
    TXshSoundLevelP s = makeSound("S", 8), b = makeSound("B", 3);
    putClip(column.getPointer(), s, 4, 2, 3);
    if (neighbour == "before") putClip(column.getPointer(), b, 0, 0, 3);
    if (neighbour == "after") putClip(column.getPointer(), b, 9, 0, 1);
    QVERIFY(column->modifyCellRange(row, delta, start));
    QCOMPARE(soundText(column.getPointer()), expected);
  }

  void updateCellsDropsOffsetsOutsideTheSound() {
    TXshSoundColumnP column(new TXshSoundColumn);
    TXshSoundLevelP s = makeSound("S", 3);
    putClip(column.getPointer(), s, 0, 1, 4);  // offsets 1-4; the sound has 0-2
    column->updateCells(0, 2);
    QCOMPARE(soundText(column.getPointer()), "S1 S2 S3 S4");
    column->updateCells(2, 2);
    QCOMPARE(soundText(column.getPointer()), "S1 S2");
  }

  // At 24 fps and 48 kHz a frame of 2,000 samples covers one cell: the first
  // 1,050 samples at +0.5, the rest at -1. Values are in pixels from the
  // track's axis, full scale being half the track's width.
  void valuesAtPixels_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("xsheet") << true;
    QTest::newRow("timeline") << false;
  }
  void valuesAtPixels() {
    QFETCH(bool, vertical);
    const Orientation *o = vertical ? Orientations::topToBottom() : Orientations::leftToRight();
    TXshSoundLevelP s    = makeSound("S", 2, -1.0);
    TSoundTrackP track   = s->getSoundTrack();
    for (TINT32 i = 0; i < 1050; ++i) track->setPressure(i, 0, 0.5);
    s->setSoundTrack(track);
    const NumberRange bounds = o->layerSide(o->rect(PredefinedRect::SOUND_TRACK));
    const double half        = (bounds.to() - bounds.from()) / 2;
    const int frame          = o->rowToFrameAxis(1);

    std::pair<double, double> v;
    QVERIFY(s->getValueAtPixel(o, 0, v));
    QCOMPARE(v.first, 0.5 * half);
    QCOMPARE(v.second, 0.5 * half);
    QVERIFY(s->getValueAtPixel(o, 1050 * frame / 2000, v));  // the pixel where the two meet
    QVERIFY(v.first < 0 && v.second > 0);
    QVERIFY(s->getValueAtPixel(o, 2 * frame - 1, v));
    QCOMPARE(v, std::make_pair(-half, -half));
    QVERIFY(!s->getValueAtPixel(o, 2 * frame, v));
    QCOMPARE(v, std::make_pair(0.0, 0.0));
    QVERIFY(!s->getValueAtPixel(o, -1, v));

    // A new track is read again, not taken from what was kept.
    s->setSoundTrack(makeSound("T", 2, 0.25)->getSoundTrack());
    QVERIFY(s->getValueAtPixel(o, 0, v));
    QCOMPARE(v.second, 0.25 * half);
  }

  // Stereo: the lowest and highest over both channels.
  void stereoTakesBothChannels() {
    const Orientation *o = Orientations::topToBottom();
    TXshSoundLevelP s(new TXshSoundLevel(L"S", 24));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(48000, 16, 2), 2000);
    for (TINT32 i = 0; i < 2000; ++i) {
      track->setPressure(i, 0, 0.5);
      track->setPressure(i, 1, -0.5);
    }
    s->setSoundTrack(track);
    const NumberRange bounds = o->layerSide(o->rect(PredefinedRect::SOUND_TRACK));
    const double half        = (bounds.to() - bounds.from()) / 2;
    std::pair<double, double> v;
    QVERIFY(s->getValueAtPixel(o, 3, v));
    QCOMPARE(v.first, -0.5 * half);
    QCOMPARE(v.second, 0.5 * half);
  }

  // A sound has no fx to connect: it is in the output while its preview is on.
  void aSoundColumnIsRenderedWhileItsPreviewIsOn() {
    TXsheetP xsh(new TXsheet);
    TXshColumn *column = xsh->insertColumn(0, TXshColumn::eSoundType);
    QVERIFY(column->isRendered());
    column->setPreviewVisible(false);
    QVERIFY(!column->isRendered());
  }

  void aScrubPlaysTheColumnUntilItStops() {
    TFrameHandle frame;
    TXshSoundColumnP column(new TXshSoundColumn);
    QVERIFY(!column->isPlaying());
    frame.scrubColumn(2, 3, column.getPointer(), 100);
    QVERIFY(column->isPlaying());
    QCOMPARE(frame.getScrubColumn(), column.getPointer());
    int r0, r1;
    frame.getScrubRange(r0, r1);
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("2-3"));
    QTRY_VERIFY(!frame.isScrubbing());
    QVERIFY(!column->isPlaying());
    QVERIFY(!frame.getScrubColumn());
    QCOMPARE(frame.getFrame(), 3);
  }

  // The column's sound from a row on: rows play their offsets one after the
  // other, rows without sound are silent.
  void theOverallTrackFollowsTheRows() {
    TXshSoundColumnP column(new TXshSoundColumn);
    putClip(column.getPointer(), makeSound("a", 4, 0.5), 1, 2, 2);
    TSoundTrackP track = column->getOverallSoundTrack(0, 3);
    QVERIFY(track);
    QCOMPARE(int(track->getSampleCount()), 4 * 2000);
    QCOMPARE(track->getPressure(1000, 0), 0.0);
    QVERIFY(std::abs(track->getPressure(3000, 0) - 0.5) < 0.01);
    QVERIFY(std::abs(track->getPressure(5000, 0) - 0.5) < 0.01);
    QCOMPARE(track->getPressure(7000, 0), 0.0);
    QVERIFY(!column->getOverallSoundTrack(4, 9));
  }

  // Clips of two formats in one column: the column's format holds both
  // (the higher rate, stereo) and the other clip is resampled into it, not
  // left silent.
  void clipsOfTwoFormatsSoundInOne() {
    TXshSoundColumnP column(new TXshSoundColumn);
    putClip(column.getPointer(), makeSound("a", 2, 0.5), 0, 0, 2);
    TXshSoundLevelP stereo(new TXshSoundLevel(L"b", 24));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(96000, 16, 2), 2 * 4000);
    for (TINT32 s = 0; s < track->getSampleCount(); ++s) {
      track->setPressure(s, 0, -0.25);
      track->setPressure(s, 1, 0.25);
    }
    stereo->setSoundTrack(track);
    putClip(column.getPointer(), stereo, 2, 0, 2);
    QCOMPARE(column->getSoundFormat(), TSoundTrackFormat(96000, 16, 2));
    const TSoundTrackP mix = column->getOverallSoundTrack(0, 3);
    QVERIFY(mix);
    QCOMPARE(mix->getFormat(), TSoundTrackFormat(96000, 16, 2));
    QCOMPARE(int(mix->getSampleCount()), 4 * 4000);
    // Inside each clip, away from where one ends and the next begins.
    for (int c = 0; c < 2; ++c) {
      QVERIFY(std::abs(mix->getPressure(4000, c) - 0.5) < 0.01);
      QVERIFY(std::abs(mix->getPressure(12000, c) - (c ? 0.25 : -0.25)) < 0.01);
    }
    // An 11-minute stretch is whole: nothing is cut at ten minutes.
    TXshSoundColumnP longColumn(new TXshSoundColumn);
    TXshSoundLevelP quiet(new TXshSoundLevel(L"q", 1));
    quiet->setSoundTrack(TSoundTrack::create(TSoundTrackFormat(100, 8, 1, false), 660 * 100));
    putClip(longColumn.getPointer(), quiet, 0, 0, 660);
    QCOMPARE(int(longColumn->getOverallSoundTrack(0, 659)->getSampleCount()), 660 * 100);
  }

  // Playing works where there is an output device; without one the column
  // stays silent and has no track. Stopping forgets the track.
  void playAndStop() {
    TXshSoundColumnP column(new TXshSoundColumn);
    putClip(column.getPointer(), makeSound("a", 3, 0.2), 0, 0, 3);
    column->play(0);
    if (TSoundOutputDevice::installed()) {
      QVERIFY(column->isPlaying());
      QCOMPARE(column->getCurrentPlaySoundTruck()->getSampleCount(), TINT32(3 * 2000));
    } else {
      QVERIFY(!column->isPlaying());
      QVERIFY(!column->getCurrentPlaySoundTruck());
    }
    column->stop();
    QVERIFY(!column->isPlaying());
    QVERIFY(!column->getCurrentPlaySoundTruck());
    column->play(5);
    QVERIFY(!column->isPlaying());
  }
};

QTEST_MAIN(TestXsheetSound)
#include "tst_xsheet_sound.moc"
