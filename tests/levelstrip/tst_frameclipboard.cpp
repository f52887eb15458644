// Copying, cutting, pasting, merging, clearing and deleting whole frames of
// a level: what each does, its history entry, and that undo gives back the
// level (ids and drawings), the sheet and the clipboard as they were.

#include "cellfixture.h"
#include "parkedimages.h"
#include "drawingdata.h"
#include "drawingfixture.h"
#include "filmstripcommand.h"

#include "hookset.h"
#include "preferences.h"
#include "tframehandle.h"
#include "timagecache.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "txshleveltypes.h"

#include <QClipboard>
#include <QGuiApplication>

#include <set>

namespace {

// "1:10 2:20": each frame id with the height of its drawing ("nan" for none).
QString framesText(const TXshSimpleLevel *sl) {
  QStringList parts;
  for (const TFrameId &fid : sl->getFids())
    parts << QString("%1%2:%3").arg(fid.getNumber()).arg(fid.getLetter()).arg(
                 heightOf(sl->getFrame(fid, false)));
  return parts.join(' ');
}

std::set<TFrameId> frameSet(const std::vector<int> &numbers) {
  std::set<TFrameId> fids;
  for (int n : numbers) fids.insert(TFrameId(n));
  return fids;
}

const DrawingData *clipboardData() {
  return dynamic_cast<const DrawingData *>(QGuiApplication::clipboard()->mimeData());
}

std::set<TFrameId> clipboardFrames() {
  std::set<TFrameId> fids;
  if (const DrawingData *data = clipboardData()) data->getFrames(fids);
  return fids;
}

void putTextOnClipboard() {
  QMimeData *text = new QMimeData;
  text->setText("other");
  QGuiApplication::clipboard()->setMimeData(text);
}

}  // namespace

class FrameClipboardTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshSimpleLevel *m_a = nullptr;  // frames 1-5, drawing k at height 10 k
  TXshSimpleLevel *m_b = nullptr;  // frame 1 at height 999

  TXshSimpleLevel *castLevel(const std::wstring &name) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(name);
    sl->setType(PLI_XSHLEVEL);
    sl->setPalette(new TPalette);
    f.m_scene->getLevelSet()->insertLevel(sl);
    return sl;
  }

  void checkUndoRedo(TXshSimpleLevel *sl, const QString &before, const QString &after) {
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(framesText(sl), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(framesText(sl), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(framesText(sl), before);
  }

  QString lastHistory() const {
    TUndoManager *manager = TUndoManager::manager();
    TUndo *undo = manager->getUndoItem(manager->getCurrentHistoryIndex());
    if (!undo) return QString();
    return QString::number(undo->getHistoryType()) + " " + undo->getHistoryString();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    QGuiApplication::clipboard()->clear();
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, false, false);
    m_a = castLevel(L"A");
    addDrawings(m_a, {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
    m_b = castLevel(L"B");
    addDrawings(m_b, {{1, 999}});
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void copyPutsTheFramesOnTheClipboard() {
    std::set<TFrameId> none;
    putTextOnClipboard();
    FilmstripCmd::copy(m_a, none);
    QVERIFY(!clipboardData());
    std::set<TFrameId> frames = frameSet({2, 4});
    FilmstripCmd::copy(m_a, frames);
    QCOMPARE(clipboardFrames(), frameSet({2, 4}));
    QCOMPARE(clipboardData()->getLevel(), m_a);
    QCOMPARE(f.historyCount(), 0);
  }

  void cutMovesFramesToTheClipboard() {
    f.app()->getCurrentFrame()->setFrameIds(m_a->getFids());
    f.app()->getCurrentFrame()->setFrameIndex(3);
    std::set<TFrameId> frames = frameSet({2, 4});
    FilmstripCmd::cut(m_a, frames);

    QCOMPARE(framesText(m_a), QString("1:10 3:30 5:50"));
    QCOMPARE(f.app()->getCurrentFrame()->getFrameIndex(), 3);
    QCOMPARE(clipboardFrames(), frameSet({2, 4}));
    QCOMPARE(lastHistory(), QString("14 Cut Frames  : Level A : Frame 2, 4"));
    checkUndoRedo(m_a, "1:10 2:20 3:30 4:40 5:50", "1:10 3:30 5:50");
  }

  // Each cut keeps its own images: the second cut of frame 2 does not
  // replace what the first one's undo gives back.
  void cutPasteCutThenUndoAll() {
    std::set<TFrameId> two = frameSet({2});
    FilmstripCmd::cut(m_a, two);
    std::set<TFrameId> fromB = frameSet({1});
    FilmstripCmd::copy(m_b, fromB);
    RkGui::ScriptedAnswers::push(2);  // keep A's palette
    std::set<TFrameId> at = frameSet({2});
    FilmstripCmd::paste(m_a, at);
    QCOMPARE(framesText(m_a), QString("1:10 2:999 3:30 4:40 5:50"));
    std::set<TFrameId> again = frameSet({2});
    FilmstripCmd::cut(m_a, again);
    QCOMPARE(f.historyCount(), 3);

    for (int i = 0; i < 3; ++i) QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(framesText(m_a), QString("1:10 2:20 3:30 4:40 5:50"));
  }

  // The record keeps the level alive: undo after the level left the cast
  // (and nothing else held it) still finds it.
  void cutUndoAfterTheLevelLeftTheCast() {
    std::set<TFrameId> frames = frameSet({2, 3});
    FilmstripCmd::cut(m_a, frames);
    putTextOnClipboard();
    QVERIFY(f.m_scene->getLevelSet()->removeLevel(m_a, true));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(framesText(m_a), QString("1:10 2:20 3:30 4:40 5:50"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(framesText(m_a), QString("1:10 4:40 5:50"));
  }

  void redoOfACutKeepsTheClipboard() {
    std::set<TFrameId> two = frameSet({2});
    FilmstripCmd::cut(m_a, two);
    std::set<TFrameId> four = frameSet({4});
    FilmstripCmd::copy(m_a, four);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(framesText(m_a), QString("1:10 3:30 4:40 5:50"));
    QCOMPARE(clipboardFrames(), frameSet({4}));
  }

  void deleteLeavesTheClipboard() {
    std::set<TFrameId> one = frameSet({1});
    FilmstripCmd::copy(m_a, one);
    const QMimeData *before = QGuiApplication::clipboard()->mimeData();
    std::set<TFrameId> frames = frameSet({2, 3});
    FilmstripCmd::deleteFrames(m_a, frames);

    QCOMPARE(framesText(m_a), QString("1:10 4:40 5:50"));
    QCOMPARE(QGuiApplication::clipboard()->mimeData(), before);
    QCOMPARE(clipboardFrames(), frameSet({1}));
    QCOMPARE(lastHistory(), QString("14 Delete Frames  : Level A : Frame 2, 3"));
    checkUndoRedo(m_a, "1:10 2:20 3:30 4:40 5:50", "1:10 4:40 5:50");
  }

  void clearKeepsTheIds() {
    Hook *hook = m_a->getHookSet()->addHook();
    hook->setAPos(TFrameId(2), TPointD(3, 4));
    std::set<TFrameId> frames = frameSet({2, 3});
    FilmstripCmd::clear(m_a, frames);

    QVERIFY(frames.empty());
    QCOMPARE(framesText(m_a), QString("1:10 2:nan 3:nan 4:40 5:50"));
    QCOMPARE(TVectorImageP(m_a->getFrame(TFrameId(2)))->getStrokeCount(), 0);
    QCOMPARE(lastHistory(), QString("14 Clear Frames  : Level A : Frame 2, 3"));
    checkUndoRedo(m_a, "1:10 2:20 3:30 4:40 5:50", "1:10 2:nan 3:nan 4:40 5:50");
    QCOMPARE(m_a->getHookSet()->getHook(0)->getAPos(TFrameId(2)), TPointD(3, 4));
  }

  void clearOfAReadOnlyLevel_data() {
    QTest::addColumn<std::vector<int>>("editable");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("all frames editable") << std::vector<int>{1, 2, 3} << true;
    QTest::newRow("one frame outside") << std::vector<int>{1, 2} << false;
    QTest::newRow("nothing editable") << std::vector<int>{} << false;
  }
  void clearOfAReadOnlyLevel() {
    QFETCH(std::vector<int>, editable);
    QFETCH(bool, cleared);
    m_a->setIsReadOnly(true);
    if (!editable.empty()) m_a->setEditableRange(editable.front() - 1, editable.back() - 1, L"me");
    std::set<TFrameId> frames = frameSet({2, 3});
    FilmstripCmd::clear(m_a, frames);
    QCOMPARE(f.historyCount(), cleared ? 1 : 0);
    QCOMPARE(std::isnan(heightOf(m_a, 3)), cleared);
  }

  // Frames copied from the same level: no palette question, and undo puts
  // the shifted frames and the sheet's cells back.
  void pasteInsertsWithUndo() {
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
    f.xsh()->setCell(0, 0, TXshCell(m_a, TFrameId(1)));
    f.xsh()->setCell(1, 0, TXshCell(m_a, TFrameId(2)));
    f.xsh()->setCell(2, 0, TXshCell(m_a, TFrameId(3)));
    std::set<TFrameId> one = frameSet({1});
    FilmstripCmd::copy(m_a, one);
    std::set<TFrameId> at = frameSet({2});
    FilmstripCmd::paste(m_a, at);

    QVERIFY(f.messages().isEmpty());
    QCOMPARE(at, frameSet({2}));
    QCOMPARE(framesText(m_a), QString("1:10 2:10 3:20 4:30 5:40 6:50"));
    QCOMPARE(f.column(0), QString("A1 A3 A4"));
    QCOMPARE(lastHistory(), QString("14 Paste  : Level A : Frame 2"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(framesText(m_a), QString("1:10 2:20 3:30 4:40 5:50"));
    QCOMPARE(f.column(0), QString("A1 A2 A3"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(framesText(m_a), QString("1:10 2:10 3:20 4:30 5:40 6:50"));
    QCOMPARE(f.column(0), QString("A1 A3 A4"));
  }

  // Pasted before a first frame with a free number below it: redo inserts
  // at the same ids the paste did.
  void redoOfAnInsertBeforeTheFirstFrame() {
    TXshSimpleLevel *c = castLevel(L"C");
    addDrawings(c, {{3, 30}, {4, 40}});
    std::set<TFrameId> one = frameSet({3});
    FilmstripCmd::copy(c, one);
    std::set<TFrameId> at = frameSet({3});
    FilmstripCmd::paste(c, at);
    QCOMPARE(framesText(c), QString("2:30 3:30 4:40"));
    checkUndoRedo(c, "3:30 4:40", "2:30 3:30 4:40");
  }

  void pasteOver_data() {
    QTest::addColumn<bool>("merge");
    QTest::addColumn<std::vector<int>>("copied");
    QTest::addColumn<std::vector<int>>("targets");
    QTest::addColumn<QString>("after");
    QTest::addColumn<std::vector<int>>("written");
    QTest::newRow("paste into the selection") << false << std::vector<int>{1, 2}
                                              << std::vector<int>{4, 5, 3}
                                              << "1:10 2:20 3:10 4:20 5:50"
                                              << std::vector<int>{3, 4};
    QTest::newRow("merge over the same ids") << true << std::vector<int>{2, 5}
                                             << std::vector<int>{1} << "1:10 2:20 3:30 4:40 5:500"
                                             << std::vector<int>{2, 5};
  }
  void pasteOver() {
    QFETCH(bool, merge);
    QFETCH(std::vector<int>, copied);
    QFETCH(std::vector<int>, targets);
    QFETCH(QString, after);
    QFETCH(std::vector<int>, written);
    TXshSimpleLevel *c = castLevel(L"C");
    addDrawings(c, {{1, 10}, {2, 20}, {5, 500}});
    std::set<TFrameId> source = frameSet(copied);
    FilmstripCmd::copy(merge ? c : m_a, source);
    if (merge) RkGui::ScriptedAnswers::push(2);  // C's drawings into A: keep A's palette
    std::set<TFrameId> frames = frameSet(targets);
    if (merge)
      FilmstripCmd::merge(m_a, frames);
    else
      FilmstripCmd::pasteInto(m_a, frames);

    QCOMPARE(frames, frameSet(written));
    QCOMPARE(framesText(m_a), after);
    QCOMPARE(f.historyCount(), 1);
    checkUndoRedo(m_a, "1:10 2:20 3:30 4:40 5:50", after);
  }

  void aCancelledPaletteQuestionChangesNothing() {
    std::set<TFrameId> fromB = frameSet({1});
    FilmstripCmd::copy(m_b, fromB);
    RkGui::ScriptedAnswers::push(3);
    std::set<TFrameId> at = frameSet({2});
    FilmstripCmd::paste(m_a, at);
    QCOMPARE(f.messages(), QStringList{"Replace palette ?"});
    QCOMPARE(framesText(m_a), QString("1:10 2:20 3:30 4:40 5:50"));
    QCOMPARE(f.historyCount(), 0);
  }

  void refusals() {
    std::set<TFrameId> one = frameSet({1});
    FilmstripCmd::copy(m_a, one);
    m_a->setIsSubsequence(true);
    std::set<TFrameId> frames = frameSet({2});
    FilmstripCmd::cut(m_a, frames);
    FilmstripCmd::deleteFrames(m_a, frames);
    FilmstripCmd::paste(m_a, frames);
    FilmstripCmd::pasteInto(m_a, frames);
    m_a->setIsSubsequence(false);
    m_a->setIsReadOnly(true);
    FilmstripCmd::merge(m_a, frames);
    FilmstripCmd::cut(m_a, frames);
    std::set<TFrameId> none;
    m_a->setIsReadOnly(false);
    FilmstripCmd::cut(m_a, none);
    FilmstripCmd::paste(m_a, none);
    FilmstripCmd::cut(nullptr, frames);
    QCOMPARE(framesText(m_a), QString("1:10 2:20 3:30 4:40 5:50"));
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(clipboardFrames(), frameSet({1}));
  }

  // The images the records park leave the cache once the history and the
  // clipboard let go of them.
  void parkedImagesLeaveWithTheirRecords() {
    const int entries  = parkedImageCount();
    std::set<TFrameId> two = frameSet({2}), three = frameSet({3}), four = frameSet({4});
    FilmstripCmd::cut(m_a, two);
    FilmstripCmd::deleteFrames(m_a, three);
    FilmstripCmd::clear(m_a, four);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(parkedImageCount() > entries);

    TUndoManager::manager()->reset();
    QGuiApplication::clipboard()->clear();
    QCOMPARE(parkedImageCount(), entries);
  }
};

QTEST_MAIN(FrameClipboardTest)
#include "tst_frameclipboard.moc"
