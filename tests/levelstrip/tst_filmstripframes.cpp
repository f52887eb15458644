// The level strip's frames view: cell geometry and the cell <-> frame mapping,
// frame labels, every way select() changes the selection, following the
// current frame and level, and the inbetween band painted over vector icons.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "filmstrip.h"
#include "filmstripselection.h"

#include "icongenerator.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

std::vector<int> selectedNumbers(const TFilmstripSelection *selection) {
  std::vector<int> numbers;
  for (const TFrameId &fid : selection->getSelectedFids()) numbers.push_back(fid.getNumber());
  return numbers;
}

QString numbersText(const std::vector<int> &numbers) {
  QStringList parts;
  for (int n : numbers) parts << QString::number(n);
  return parts.join(' ');
}

}  // namespace

class FilmstripFramesTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshSimpleLevelP m_level;
  std::unique_ptr<QScrollArea> m_area;
  FilmstripFrames *m_frames = nullptr;

  int pitch() const { return m_frames->getIconSize().height() + 26; }

  // A vector level with the frames 1..count, made current.
  void useLevel(int count, int type = PLI_XSHLEVEL) {
    m_level = new TXshSimpleLevel(L"A");
    m_level->setType(type);
    for (int k = 1; k <= count; ++k) m_level->setFrame(TFrameId(k), flatDrawing(k));
    TApp::instance()->getCurrentLevel()->setLevel(m_level.getPointer());
  }

  // The strip inside a scroll area that shows `cells` cells.
  void makeStrip(int cells) {
    m_area.reset(new QScrollArea());
    m_frames = new FilmstripFrames(m_area.get());
    m_area->setWidget(m_frames);
    m_area->resize(m_frames->getIconSize().width() + 40, cells * pitch());
    m_frames->setOrientation(true);
  }

  void showStrip() {
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
  }

  // The part of the strip the scroll area shows, in strip coordinates.
  QRect visiblePart() const {
    return QRect(QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()),
                 m_area->viewport()->size());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }
  void cleanup() {
    m_area.reset();
    m_frames = nullptr;
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    m_level = TXshSimpleLevelP();
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Positions along the strip follow the fixed pitch; the cell after the last
  // frame addresses the frame that would come next.
  void cellGeometry() {
    useLevel(5);
    makeStrip(3);
    const QSize icon = IconGenerator::instance()->getIconSize().lx > 0
                           ? QSize(IconGenerator::instance()->getIconSize().lx,
                                   IconGenerator::instance()->getIconSize().ly)
                           : QSize();
    QCOMPARE(m_frames->getIconSize(), icon);
    const int h = icon.height() + 26, w = icon.width() + 16;
    QCOMPARE(m_frames->objectName(), QString("filmStripFrames"));
    QCOMPARE(m_frames->width(), icon.width() + 15);

    QCOMPARE(m_frames->y2index(0), 0);
    QCOMPARE(m_frames->y2index(h - 1), 0);
    QCOMPARE(m_frames->y2index(h), 1);
    QCOMPARE(m_frames->x2index(3 * w + 1), 3);
    QCOMPARE(m_frames->index2y(4), 4 * h);
    QCOMPARE(m_frames->index2x(2), 2 * w);
    QCOMPARE(m_frames->getFramesHeight(), 6 * h);
    QCOMPARE(m_frames->getFramesWidth(), 6 * w);

    QCOMPARE(m_frames->index2fid(0), TFrameId(1));
    QCOMPARE(m_frames->index2fid(5), TFrameId(6));
    QCOMPARE(m_frames->index2fid(-1), TFrameId());
    QCOMPARE(m_frames->fid2index(TFrameId(3)), 2);

    // Without a level: two placeholder cells, no frames.
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    QVERIFY(!m_frames->getLevel());
    QCOMPARE(m_frames->getFramesHeight(), 2 * h);
    QCOMPARE(m_frames->index2fid(0), TFrameId());
    QCOMPARE(m_frames->fid2index(TFrameId(1)), -1);
  }

  void frameLabels_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("withLetters");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << "" << false << "0001";
    QTest::newRow("10") << 10 << "" << false << "0010";
    QTest::newRow("12a") << 12 << "a" << false << "0012a";
    QTest::newRow("123") << 123 << "" << false << "0123";
    QTest::newRow("12345 in full") << 12345 << "" << false << "12345";
    QTest::newRow("single image") << int(TFrameId::NO_FRAME) << "" << false << "Single Frame";
    QTest::newRow("empty id") << int(TFrameId::EMPTY_FRAME) << "" << true << "Single Frame";
    QTest::newRow("letters 1") << 1 << "" << true << "000A";
    QTest::newRow("letters 10") << 10 << "" << true << "001 ";
    QTest::newRow("letters 123") << 123 << "" << true << "012C";
    QTest::newRow("letters drop suffix") << 12 << "a" << true << "001B";
  }
  void frameLabels() {
    QFETCH(int, number);
    QFETCH(QString, letter);
    QFETCH(bool, withLetters);
    QFETCH(QString, label);
    Preferences::instance()->setValue(showFrameNumberWithLetters, withLetters, false);
    const TFrameId fid = letter.isEmpty() ? TFrameId(number) : TFrameId(number, letter[0].toLatin1());
    QCOMPARE(FilmstripFrames::getFrameLabel(fid), label);
  }

  // Level 1..10; the selection before, a mode and a cell; the selection after.
  void selectModes_data() {
    QTest::addColumn<std::vector<int>>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<std::vector<int>>("after");
    using F = FilmstripFrames;
    QTest::newRow("shift fills between 2 and 8")
        << std::vector<int>{2, 8} << int(F::SHIFT_SELECT) << 4 << std::vector<int>{2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("shift past the last selected")
        << std::vector<int>{2, 8} << int(F::SHIFT_SELECT) << 8 << std::vector<int>{2, 8, 9};
    QTest::newRow("shift after 2 alone")
        << std::vector<int>{2} << int(F::SHIFT_SELECT) << 4 << std::vector<int>{2, 3, 4, 5};
    QTest::newRow("shift before 8 alone")
        << std::vector<int>{8} << int(F::SHIFT_SELECT) << 4 << std::vector<int>{5, 6, 7, 8};
    QTest::newRow("shift on a selected frame")
        << std::vector<int>{2, 8} << int(F::SHIFT_SELECT) << 7 << std::vector<int>{2, 8};
    QTest::newRow("shift on nothing selected")
        << std::vector<int>{} << int(F::SHIFT_SELECT) << 4 << std::vector<int>{5};
    QTest::newRow("shift beyond the level")
        << std::vector<int>{2} << int(F::SHIFT_SELECT) << 10 << std::vector<int>{2};
    QTest::newRow("ctrl adds") << std::vector<int>{2} << int(F::CTRL_SELECT) << 3
                               << std::vector<int>{2, 4};
    QTest::newRow("ctrl removes") << std::vector<int>{2, 4} << int(F::CTRL_SELECT) << 1
                                  << std::vector<int>{4};
    QTest::newRow("simple on a selected frame")
        << std::vector<int>{2, 8} << int(F::SIMPLE_SELECT) << 1 << std::vector<int>{2, 8};
    QTest::newRow("simple on another frame")
        << std::vector<int>{2, 8} << int(F::SIMPLE_SELECT) << 4 << std::vector<int>{5};
    QTest::newRow("simple beyond the level clears")
        << std::vector<int>{2, 8} << int(F::SIMPLE_SELECT) << 12 << std::vector<int>{};
    QTest::newRow("only select") << std::vector<int>{2, 8} << int(F::ONLY_SELECT) << 5
                                 << std::vector<int>{6};
    // The empty cell after the last frame selects the id that would follow.
    QTest::newRow("empty cell after the last frame")
        << std::vector<int>{3} << int(F::SELECT_EMPTY_SPACE) << 10 << std::vector<int>{11};
    QTest::newRow("only select on the empty cell")
        << std::vector<int>{} << int(F::ONLY_SELECT) << 10 << std::vector<int>{11};
    QTest::newRow("start drag") << std::vector<int>{2, 8} << int(F::START_DRAG_SELECT) << 6
                                << std::vector<int>{7};
    QTest::newRow("start drag beyond the level")
        << std::vector<int>{2, 8} << int(F::START_DRAG_SELECT) << 11 << std::vector<int>{};
  }
  void selectModes() {
    QFETCH(std::vector<int>, before);
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(std::vector<int>, after);
    useLevel(10);
    makeStrip(3);
    TFilmstripSelection *selection = m_frames->getSelection();
    for (int n : before) selection->select(TFrameId(n), true);
    QCOMPARE(numbersText(selectedNumbers(selection)), numbersText(before));
    m_frames->select(index, FilmstripFrames::SelectionMode(mode));
    QCOMPARE(numbersText(selectedNumbers(selection)), numbersText(after));
  }

  // A select that changes something makes the strip's selection current,
  // which keeps it (another current selection would empty it).
  void selectMakesCurrent() {
    useLevel(5);
    makeStrip(3);
    QVERIFY(!m_frames->getSelection()->isCurrent());
    m_frames->select(1, FilmstripFrames::CTRL_SELECT);
    QVERIFY(m_frames->getSelection()->isCurrent());
    QCOMPARE(numbersText(selectedNumbers(m_frames->getSelection())), QString("2"));
    // Out of range, ctrl changes nothing and does not announce anything.
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    m_frames->select(9, FilmstripFrames::CTRL_SELECT);
    QVERIFY(!m_frames->getSelection()->isCurrent());
  }

  // A drag selects exactly the run from its start; the same cell twice
  // changes nothing, moving back shrinks the run.
  void dragSelection() {
    useLevel(10);
    makeStrip(3);
    TFilmstripSelection *selection = m_frames->getSelection();
    m_frames->select(2, FilmstripFrames::START_DRAG_SELECT);
    m_frames->select(5, FilmstripFrames::DRAG_SELECT);
    QCOMPARE(numbersText(selectedNumbers(selection)), QString("3 4 5 6"));
    selection->select(TFrameId(9), true);
    m_frames->select(5, FilmstripFrames::DRAG_SELECT);
    QCOMPARE(numbersText(selectedNumbers(selection)), QString("3 4 5 6 9"));
    m_frames->select(3, FilmstripFrames::DRAG_SELECT);
    QCOMPARE(numbersText(selectedNumbers(selection)), QString("3 4"));
    m_frames->select(0, FilmstripFrames::DRAG_SELECT);
    QCOMPARE(numbersText(selectedNumbers(selection)), QString("1 2 3"));
    // Beyond the level the run stays.
    m_frames->select(12, FilmstripFrames::DRAG_SELECT);
    QCOMPARE(numbersText(selectedNumbers(selection)), QString("1 2 3"));
  }

  // A shown strip scrolls to the current frame, and while its selection is
  // current it selects that frame alone.
  void followsTheCurrentFrame() {
    useLevel(20);
    makeStrip(3);
    showStrip();
    TFrameHandle *frames = TApp::instance()->getCurrentFrame();
    m_frames->select(0, FilmstripFrames::ONLY_SELECT);

    frames->setFid(TFrameId(15));
    QCOMPARE(m_frames->getCurrentFrameId(), TFrameId(15));
    QCOMPARE(numbersText(selectedNumbers(m_frames->getSelection())), QString("15"));
    const QRect cell15(0, m_frames->index2y(14), m_frames->width(), pitch());
    QVERIFY2(visiblePart().contains(cell15.center()),
             qPrintable(QString("scrolled to %1").arg(m_area->verticalScrollBar()->value())));

    // Back to the first frame: scrolled back up.
    frames->setFid(TFrameId(1));
    QCOMPARE(m_area->verticalScrollBar()->value(), 0);

    // The empty cell after the last frame can be shown too.
    m_frames->showFrame(20);
    QVERIFY(visiblePart().contains(QPoint(10, m_frames->index2y(20) + pitch() / 2)));

    // Scrolling stops at the length of the cells.
    m_frames->scroll(100000);
    QVERIFY(m_area->verticalScrollBar()->value() <= m_frames->getFramesHeight());

    // With another selection current the strip only scrolls.
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    m_frames->getSelection()->select(TFrameId(2), true);
    frames->setFid(TFrameId(10));
    QCOMPARE(numbersText(selectedNumbers(m_frames->getSelection())), QString("2"));

    // A hidden strip follows nothing.
    m_frames->select(1, FilmstripFrames::ONLY_SELECT);
    m_area->hide();
    frames->setFid(TFrameId(18));
    QCOMPARE(numbersText(selectedNumbers(m_frames->getSelection())), QString("2"));
    m_area->show();
    frames->setFid(TFrameId(17));
    QCOMPARE(numbersText(selectedNumbers(m_frames->getSelection())), QString("17"));
  }

  // On scene frames the current frame is the current cell's; a switched level
  // resizes the strip to its cells.
  void followsTheSceneCellAndTheLevel() {
    useLevel(8);
    makeStrip(3);
    showStrip();
    QCOMPARE(m_frames->height(), std::max(m_area->viewport()->height(), 9 * pitch()));
    TXsheet *xsh = f.xsh();
    xsh->setCell(4, 1, TXshCell(m_level.getPointer(), TFrameId(6)));
    TApp::instance()->getCurrentColumn()->setColumnIndex(1);
    TApp::instance()->getCurrentFrame()->setFrame(4);
    QVERIFY(TApp::instance()->getCurrentFrame()->isEditingScene());
    QCOMPARE(m_frames->getCurrentFrameId(), TFrameId(6));
    TApp::instance()->getCurrentFrame()->setFrame(3);
    QCOMPARE(m_frames->getCurrentFrameId(), TFrameId());
    TApp::instance()->getCurrentColumn()->setColumnIndex(-1);
    TApp::instance()->getCurrentFrame()->setFrame(4);
    QCOMPARE(m_frames->getCurrentFrameId(), TFrameId());

    // A switched level resizes the strip to its cells.
    TXshSimpleLevelP longer(new TXshSimpleLevel(L"B"));
    longer->setType(PLI_XSHLEVEL);
    for (int k = 1; k <= 30; ++k) longer->setFrame(TFrameId(k), flatDrawing(k));
    TApp::instance()->getCurrentLevel()->setLevel(longer.getPointer());
    QCOMPARE(m_frames->height(), 31 * pitch());
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  // Horizontal strips lay the cells out side by side.
  void horizontalStrip() {
    useLevel(12);
    makeStrip(3);
    m_area->resize(4 * (m_frames->getIconSize().width() + 16), pitch() + 30);
    showStrip();
    m_frames->setOrientation(false);
    QCOMPARE(m_frames->height(), m_frames->getIconSize().height() + 26);
    QVERIFY(m_frames->width() >= m_frames->getFramesWidth());
    TApp::instance()->getCurrentFrame()->setFid(TFrameId(11));
    const int x = m_frames->index2x(10) + (m_frames->getIconSize().width() + 16) / 2;
    QVERIFY(visiblePart().contains(QPoint(x, 5)));
  }

  // Selecting 2, 3 and 4 of vector frames 1..6 puts the band over 3 alone;
  // a raster level never shows it.
  void inbetweenBand_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("vector vertical") << int(PLI_XSHLEVEL) << true;
    QTest::newRow("vector horizontal") << int(PLI_XSHLEVEL) << false;
    QTest::newRow("raster vertical") << int(OVL_XSHLEVEL) << true;
    QTest::newRow("colour-mapped horizontal") << int(KVX_XSHLEVEL) << false;
  }
  void inbetweenBand() {
    QFETCH(int, type);
    QFETCH(bool, vertical);
    useLevel(6, type);
    makeStrip(7);
    if (!vertical) m_area->resize(8 * (m_frames->getIconSize().width() + 16), pitch() + 30);
    showStrip();
    m_frames->setOrientation(vertical);
    for (int n : {2, 3, 4}) m_frames->getSelection()->select(TFrameId(n), true);

    const QSize icon = m_frames->getIconSize();
    // A point inside the band of cell i, near the icon's corner that the
    // band covers in that orientation.
    // (The text is centred along the band: the band's first pixels are free.)
    auto bandPoint = [&](int i) {
      return vertical ? QPoint(7 + icon.width() - 2, m_frames->index2y(i) + 8)
                      : QPoint(m_frames->index2x(i) + 7, 8 + icon.height() - 2);
    };
    const QColor band(180, 180, 180), noIcon(255, 200, 200);
    // Once every icon is there, only a vector level's cell 2 has the band.
    auto iconsShown = [&](const QImage &image) {
      for (int i = 0; i < 6; ++i)
        if (image.pixelColor(bandPoint(i)) == noIcon) return false;
      return true;
    };
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT((image = m_frames->grab().toImage(), iconsShown(image)), 10000);
    for (int i = 0; i < 6; ++i) {
      const bool inBand = type == PLI_XSHLEVEL && i == 2;
      QVERIFY2((image.pixelColor(bandPoint(i)) == band) == inBand,
               qPrintable(QString("cell %1").arg(i)));
    }
  }
};

QTEST_MAIN(FilmstripFramesTest)
#include "tst_filmstripframes.moc"
