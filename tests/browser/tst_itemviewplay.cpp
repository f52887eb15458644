// The thumbnail player, offscreen: a selected playable thumbnail of the item
// viewer plays its frames once when its button is pressed, shows the frame
// under the slider, and stops and forgets its frames when the press lands
// elsewhere or the viewer hides. Frames are the icon generator's icons of a
// real numbered sequence in a temporary folder.

#include "itemviewerfixture.h"

#include "itemviewplaywidget.h"
#include "kravoscene.h"
#include "resources.h"
#include "rkitemselection.h"
#include "rkitemview.h"
#include "tiio.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

const QColor playThumbnailColor(200, 200, 200);

// The colours of the frames 1 to 5 of the sequence; light, so the dark
// button pictures stand out on them.
QColor playFrameColor(int frame) {
  static const QColor colors[] = {QColor(250, 120, 120), QColor(120, 250, 120),
                                  QColor(130, 170, 250), QColor(250, 240, 110),
                                  QColor(240, 140, 250)};
  return colors[(frame - 1) % 5];
}

bool playColorsNear(const QColor &a, const QColor &b, int tolerance = 12) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

// What a colour probed on the thumbnail is: "thumb", "f2" for frame 2, or
// the colour itself.
QString playColorName(const QColor &color) {
  if (playColorsNear(color, playThumbnailColor)) return "thumb";
  for (int f = 1; f <= 5; ++f)
    if (playColorsNear(color, playFrameColor(f))) return QString("f%1").arg(f);
  return color.name();
}

// Writes name.0001.png ... of one colour each.
void writeSequence(const QString &folder, const QString &name, int frames) {
  for (int f = 1; f <= frames; ++f) {
    QImage frame(160, 120, QImage::Format_RGB32);
    frame.fill(playFrameColor(f));
    QVERIFY(frame.save(QString("%1/%2.%3.png").arg(folder, name).arg(f, 4, 10, QChar('0'))));
  }
}

// The table model, with playable items: those of more than one frame, or
// any that the test marks.
class PlayTableModel : public ItemTableModel {
public:
  using ItemTableModel::ItemTableModel;
  bool allPlayable = false;

  QVariant getItemData(int index, DataType type, bool isSelected = false) override {
    if (type == PlayAvailable)
      return index >= 0 && index < getItemCount() &&
             (allPlayable || items[size_t(index)].frames > 1);
    // The same picture selected or not: the player's first frame is then
    // told from the viewer's own thumbnail only by the test's record.
    if (type == Thumbnail) isSelected = false;
    return ItemTableModel::getItemData(index, type, isSelected);
  }
};

TableItem playItem(const QString &name, const QString &path, int frames) {
  TableItem item = tableItem(name, frames, false, path);
  item.color     = playThumbnailColor;
  return item;
}

TEnv::IntVar playBrowserViewSetting("BrowserView", 1);

// A thumbnail viewer shown offscreen with the play delegate, item 0 selected.
struct PlayViewer {
  PlayTableModel model;
  std::unique_ptr<RkItemViewer> viewer;
  RKItemViewPlayDelegate *delegate = nullptr;

  explicit PlayViewer(std::vector<TableItem> items) : model(std::move(items)) {
    viewer.reset(new RkItemViewer(nullptr, true, false, RkItemViewer::Browser));
    viewer->setModel(&model);
    viewer->resize(400, 300);
    viewer->show();
    panel()->setThumbnailsView();
    viewer->updateContentSize();
    delegate = new RKItemViewPlayDelegate(panel());
    panel()->setItemViewPlayDelegate(delegate);
    panel()->getSelection()->select(0, true);
    panel()->updateViewParameters(panel()->width());
  }
  ~PlayViewer() { viewer.reset(); }

  RkItemViewerPanel *panel() const { return viewer->getPanel(); }
  ItemViewPlayWidget *player() const { return delegate->getPlayWidget(); }

  // The picture part of the item's thumbnail, where presses are taken.
  QRect iconRect(int index) const {
    const QRect rect = panel()->index2pos(index);
    const QSize icon = panel()->getIconSize();
    return QRect(rect.left() + (rect.width() - icon.width()) / 2, rect.top(), icon.width(),
                 icon.height());
  }
  void pressButton(int index) {
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier,
                      RKItemViewPlayDelegate::getPlayButtonRect(iconRect(index)).center());
  }
  void pressSlider(int index, int xValue) {
    const QRect slider = RKItemViewPlayDelegate::getPlaySliderRect(iconRect(index));
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider.left() + xValue, slider.center().y()));
  }
  QImage shown() const { return panel()->grab().toImage(); }
  QString shownColor(int index) const {
    return playColorName(shown().pixelColor(iconRect(index).center()));
  }
  // The pause bars' right bar, where the play triangle leaves the picture
  // showing; the button as painted over the thumbnail.
  bool showsPause(int index) const {
    const QRect paintRect(iconRect(index).topLeft() - QPoint(2, 2),
                          iconRect(index).bottomRight() + QPoint(1, 1));
    const QRect b = RKItemViewPlayDelegate::getPlayButtonRect(paintRect);
    return qGray(shown().pixel(b.left() + 7, b.top() + 2)) < 100;
  }

  // The colours shown on the thumbnail, a new entry at each change, from now
  // until the player has stopped and one more tick has passed.
  QStringList recordUntilStopped(int index, int timeoutMs = 20000) {
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    int quietSince = -1;
    while (clock.elapsed() < timeoutMs) {
      const QString color = shownColor(index);
      if (seen.isEmpty() || seen.last() != color) seen.append(color);
      if (player()->isTimerRunning())
        quietSince = -1;
      else if (quietSince < 0)
        quietSince = int(clock.elapsed());
      else if (clock.elapsed() - quietSince > 250)
        break;
      QTest::qWait(10);
    }
    return seen;
  }
};

}  // namespace

class ItemViewPlayTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString sequencePath() const { return m_dir.filePath("walk..png"); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
    initQuilboResources();
    writeSequence(m_dir.path(), "walk", 5);
  }

  // The button plays the level once: the thumbnail, the icons of frames 2
  // to 5, then the ordinary thumbnail again; the pause picture shows only
  // while it plays. The level's path is its level name, which exists only
  // as frame files.
  void fiveFramesPlayOnce() {
    PlayViewer v({playItem("walk", sequencePath(), 5)});
    QCOMPARE(v.shownColor(0), QString("thumb"));
    QVERIFY(!v.showsPause(0));

    v.pressButton(0);
    QCOMPARE(v.player()->getCurrentItemIndex(), 0);
    QVERIFY(v.player()->isPlaying());
    QVERIFY(v.showsPause(0));
    QCOMPARE(int(v.player()->getPlayManager()->getFrameIds().size()), 5);
    // The press was the player's, not a selection click.
    QVERIFY(v.panel()->getSelectedIndices() == std::set<int>({0}));

    const QStringList seen = v.recordUntilStopped(0);
    QCOMPARE(seen, QStringList({"thumb", "f2", "f3", "f4", "f5", "thumb"}));
    QCOMPARE(v.player()->getCurrentItemIndex(), -1);
    QVERIFY(!v.showsPause(0));
  }

  // Pressing the button of the playing item stops it; pressing again plays
  // from the first frame with the frames already read (the frame files are
  // gone by then, so a second reading would find none).
  void secondPressStopsThirdRestarts() {
    QTemporaryDir dir;
    writeSequence(dir.path(), "run", 5);
    PlayViewer v({playItem("run", dir.filePath("run..png"), 5)});
    v.pressButton(0);
    QTRY_VERIFY(v.player()->getPlayManager()->getCurrentFrameIndex() >= 2);
    v.pressButton(0);
    QCOMPARE(v.player()->getCurrentItemIndex(), -1);
    QVERIFY(!v.player()->isTimerRunning());
    QCOMPARE(v.shownColor(0), QString("thumb"));

    for (int f = 1; f <= 5; ++f)
      QVERIFY(QFile::remove(dir.filePath(QString("run.%1.png").arg(f, 4, 10, QChar('0')))));
    v.pressButton(0);
    QVERIFY(v.player()->isPlaying());
    QCOMPARE(v.player()->getPlayManager()->getCurrentFrameIndex(), 0);
    QCOMPARE(int(v.player()->getPlayManager()->getFrameIds().size()), 5);
  }

  // The slider on a 5-frame level, 101 pixels long (a step of 25.25).
  void sliderMapsPositionsToFrames_data() {
    QTest::addColumn<int>("xValue");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("handle");
    QTest::newRow("left end") << 0 << 0 << 0;
    QTest::newRow("below half a step") << 12 << 0 << 0;
    QTest::newRow("past half a step") << 13 << 1 << 25;
    QTest::newRow("middle") << 50 << 2 << 50;
    QTest::newRow("right end") << 100 << 4 << 101;
  }
  void sliderMapsPositionsToFrames() {
    QFETCH(int, xValue);
    QFETCH(int, index);
    QFETCH(int, handle);
    PlayTableModel model({playItem("walk", sequencePath(), 5)});
    ItemViewPlayWidget::PlayManager manager;
    manager.setInfo(&model, 0);
    QCOMPARE(manager.setCurrentFrameIndexFromXValue(xValue, 101), index != 0);
    QCOMPARE(manager.getCurrentFrameIndex(), index);
    // The same position again changes nothing.
    QVERIFY(!manager.setCurrentFrameIndexFromXValue(xValue, 101));

    ItemViewPlayWidget player;
    player.setIsPlayingCurrentFrameIndex(&model, 0, xValue, 101);
    QCOMPARE(player.getCurrentFramePosition(101), handle);
  }

  // One frame: every position is frame 0 and the handle stays at the left.
  void oneFrameSlider() {
    QTemporaryDir dir;
    writeSequence(dir.path(), "still", 1);
    PlayTableModel model({playItem("still", dir.filePath("still..png"), 1)});
    ItemViewPlayWidget player;
    for (int x : {0, 40, 100}) {
      player.setIsPlayingCurrentFrameIndex(&model, 0, x, 101);
      QCOMPARE(player.getPlayManager()->getCurrentFrameIndex(), 0);
      QCOMPARE(player.getCurrentFramePosition(101), 0);
    }
  }

  // Scrubbing shows the frame under the press and stops; the button then
  // plays on from that frame to the end.
  void scrubThenPlayGoesOn() {
    PlayViewer v({playItem("walk", sequencePath(), 5)});
    const int length = RKItemViewPlayDelegate::getPlaySliderRect(v.iconRect(0)).width();
    // The fourth frame's position (index 3).
    v.pressSlider(0, (length * 3) / 4);
    QVERIFY(v.player()->isSliderMode());
    QCOMPARE(v.player()->getPlayManager()->getCurrentFrameIndex(), 3);
    QTRY_COMPARE(v.shownColor(0), QString("f4"));
    QTRY_VERIFY(!v.player()->isTimerRunning());
    QCOMPARE(v.player()->getCurrentItemIndex(), 0);
    QVERIFY(!v.showsPause(0));

    v.pressButton(0);
    QVERIFY(!v.player()->isSliderMode());
    QVERIFY(v.showsPause(0));
    const QStringList seen = v.recordUntilStopped(0);
    QCOMPARE(seen, QStringList({"f4", "f5", "thumb"}));
  }

  // A scene plays the frames 1 to its frame count whatever it holds; a
  // missing file and a sequence without frame files stop at the first tick.
  void sceneAndUnreadableItems() {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.zmr"), seven = dir.filePath("seven.zmr");
    {
      KravoScene scene;
      scene.save(TFilePath(empty));
    }
    QFile file(empty);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    QVERIFY(text.contains("frameCount=\"0\""));
    QFile out(seven);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.replace("frameCount=\"0\"", "frameCount=\"7\""));
    out.close();

    PlayTableModel model({playItem("seven", seven, 7), playItem("gone", dir.filePath("gone.png"), 2),
                          playItem("none", dir.filePath("none..png"), 2)});

    ItemViewPlayWidget::PlayManager manager;
    manager.setInfo(&model, 0);
    std::vector<TFrameId> expected;
    for (int f = 1; f <= 7; ++f) expected.push_back(TFrameId(f));
    QVERIFY(manager.getFrameIds() == expected);

    for (int index : {1, 2}) {
      ItemViewPlayWidget player;
      player.setIsPlaying(&model, index);
      QVERIFY(player.getPlayManager()->getFrameIds().empty());
      QTRY_VERIFY(!player.isTimerRunning());
      QCOMPARE(player.getCurrentItemIndex(), -1);
    }
  }

  // With two items selected, the button or slider of the second while the
  // first plays starts the second with its own frames.
  void anotherItemTakesOver_data() {
    QTest::addColumn<bool>("slider");
    QTest::newRow("button") << false;
    QTest::newRow("slider") << true;
  }
  void anotherItemTakesOver() {
    QFETCH(bool, slider);
    QTemporaryDir dir;
    writeSequence(dir.path(), "hop", 3);
    PlayTableModel model(
        {playItem("walk", sequencePath(), 5), playItem("hop", dir.filePath("hop..png"), 3)});
    ItemViewPlayWidget player;
    player.setIsPlaying(&model, 0);
    QCOMPARE(int(player.getPlayManager()->getFrameIds().size()), 5);
    if (slider)
      player.setIsPlayingCurrentFrameIndex(&model, 1, 100, 100);
    else
      player.setIsPlaying(&model, 1);
    QCOMPARE(player.getCurrentItemIndex(), 1);
    QCOMPARE(player.getPlayManager()->getPath(), TFilePath(dir.filePath("hop..png")));
    QCOMPARE(int(player.getPlayManager()->getFrameIds().size()), 3);
    QCOMPARE(player.getPlayManager()->getCurrentFrameIndex(), slider ? 2 : 0);
  }

  // A press on another item or in empty space, and hiding the viewer, each
  // stop playing and forget the frames.
  void elsewhereOrHiddenStops_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("press on another item") << "other";
    QTest::newRow("press in empty space") << "empty";
    QTest::newRow("viewer hidden") << "hide";
  }
  void elsewhereOrHiddenStops() {
    QFETCH(QString, how);
    PlayViewer v({playItem("walk", sequencePath(), 5), playItem("other", QString(), 0)});
    v.pressButton(0);
    QVERIFY(v.player()->isPlaying());
    if (how == "other")
      QTest::mouseClick(v.panel(), Qt::LeftButton, Qt::NoModifier, v.iconRect(1).center());
    else if (how == "empty")
      QTest::mouseClick(v.panel(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(v.panel()->width() - 3, v.panel()->height() - 3));
    else
      v.viewer->hide();
    QCOMPARE(v.player()->getCurrentItemIndex(), -1);
    QVERIFY(!v.player()->isTimerRunning());
    QVERIFY(v.player()->getPlayManager()->getFrameIds().empty());
    QVERIFY(v.player()->getPlayManager()->getPath().isEmpty());
  }

  // The viewer lists another folder while a frame of the old item's level
  // is shown: the new item at that index shows its own thumbnail, and its
  // button plays its own frames.
  void newListDropsTheOldFrames() {
    QTemporaryDir dir;
    writeSequence(dir.path(), "hop", 3);
    PlayViewer v({playItem("walk", sequencePath(), 5)});
    const int length = RKItemViewPlayDelegate::getPlaySliderRect(v.iconRect(0)).width();
    v.pressSlider(0, (length * 3) / 4);
    QTRY_COMPARE(v.shownColor(0), QString("f4"));
    QTRY_VERIFY(!v.player()->isTimerRunning());

    v.model.items[0] = playItem("hop", dir.filePath("hop..png"), 3);
    QCOMPARE(v.shownColor(0), QString("thumb"));
    v.pressButton(0);
    QCOMPARE(v.player()->getPlayManager()->getPath(), TFilePath(dir.filePath("hop..png")));
    QCOMPARE(int(v.player()->getPlayManager()->getFrameIds().size()), 3);
    QVERIFY(v.player()->isPlaying());
  }
};

ITEMVIEWER_TEST_MAIN(ItemViewPlayTest)
#include "tst_itemviewplay.moc"
