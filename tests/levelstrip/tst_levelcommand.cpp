// The scene cast's level commands: removing unused and chosen levels,
// adding the levels pasted cells bring (names made unique), reading the used
// raster levels into the cache with a progress window.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "castitems.h"
#include "castselection.h"
#include "commandmanager.h"
#include "levelcommand.h"
#include "tlevelset.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshzeraryfxlevel.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

// The cast panel as the selection sees it.
class LevelCommandCastView final : public CastView {
public:
  CastItems m_castItems;
  CastItems *getCastItems() const override { return const_cast<CastItems *>(&m_castItems); }
  void expose() override {}
  void edit() override {}
  void showFolderContents() override {}
};

QProgressDialog *openProgressDialog() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
      if (!dialog->isHidden()) return dialog;
  return nullptr;
}

}  // namespace

class LevelCommandTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QStringList m_signals;

  TLevelSet *cast() const { return f.m_scene->getLevelSet(); }
  TXshLevel *castLevel(const std::wstring &name, int type = PLI_XSHLEVEL) {
    TXshLevel *level = f.m_scene->createNewLevel(type, name);
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      for (const TFrameId &fid : sl->getFids()) sl->eraseFrame(fid);
    return level;
  }
  // The cast in order, with each level's folder when it is not the default.
  QString castText() const {
    QStringList names;
    for (int i = 0; i < cast()->getLevelCount(); ++i) {
      TXshLevel *level = cast()->getLevel(i);
      QString name     = QString::fromStdWString(level->getName());
      if (cast()->getFolder(level) != cast()->getDefaultFolder())
        name += "@" + cast()->getFolder(level).getQString();
      names << name;
    }
    return names.join(' ');
  }
  void expose(TXshLevel *level, int col, int frames = 1) {
    for (int r = 0; r < frames; ++r) f.xsh()->setCell(r, col, TXshCell(level, TFrameId(r + 1)));
  }
  bool undo() { return TUndoManager::manager()->undo(); }
  bool redo() { return TUndoManager::manager()->redo(); }

private slots:
  void initTestCase() {
    f.initProgram();
    connect(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
            [this]() { m_signals << "xsheet"; });
    connect(f.app()->getCurrentScene(), &TSceneHandle::castChanged, this,
            [this]() { m_signals << "cast"; });
  }
  void init() {
    f.newScene();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
    Preferences::instance()->setValue(autoExposeEnabled, false, false);
    Preferences::instance()->setValue(autoRemoveUnusedLevels, false, false);
    m_signals.clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Every level used: a message, nothing recorded; messages off: silence.
  void noUnusedLevels() {
    expose(castLevel(L"A"), 0);
    QVERIFY(CommandManager::instance()->execute("MI_RemoveUnused"));
    QCOMPARE(f.messages(), QStringList{"No unused levels"});
    QVERIFY(!LevelCmd::removeUnusedLevelsFromCast(false));
    QCOMPARE(f.messages().size(), 1);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(castText(), QString("A"));
  }

  // The unused levels go in one step; its undo gives back the exact cast:
  // order and folders.
  void unusedLevelsGoInOneStep() {
    TXshLevel *u = castLevel(L"U");
    expose(castLevel(L"A"), 0);
    castLevel(L"V");
    expose(castLevel(L"B"), 1);
    castLevel(L"W");
    const TFilePath folder = cast()->createFolder(TFilePath(), L"Extra");
    cast()->moveLevelToFolder(folder, u);
    const QString before = castText();
    QCOMPARE(before, "U@" + folder.getQString() + " A V B W");

    QVERIFY(LevelCmd::removeUnusedLevelsFromCast(true));
    QCOMPARE(castText(), QString("A B"));
    QCOMPARE(m_signals, QStringList({"xsheet", "cast"}));
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(f.messages().isEmpty());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    QVERIFY(undo());
    QCOMPARE(castText(), before);
    QVERIFY(redo());
    QCOMPARE(castText(), QString("A B"));
    QVERIFY(undo());
    QCOMPARE(castText(), before);
  }

  // A used level stays, with a message only when asked for; a level the
  // cast does not hold is no removal.
  void removeOneLevel() {
    TXshLevel *a = castLevel(L"A");
    expose(a, 0);
    QVERIFY(!LevelCmd::removeLevelFromCast(a, nullptr, false));
    QVERIFY(f.messages().isEmpty());
    QVERIFY(!LevelCmd::removeLevelFromCast(a, nullptr, true));
    QCOMPARE(f.messages(), QStringList{"It is not possible to delete the used level A."});

    TXshLevelP stray(new TXshSimpleLevel(L"Stray"));
    QVERIFY(!LevelCmd::removeLevelFromCast(stray.getPointer(), nullptr, true));

    TXshLevel *u = castLevel(L"U");
    castLevel(L"V");
    QVERIFY(LevelCmd::removeLevelFromCast(u, f.m_scene, true));
    QCOMPARE(castText(), QString("A V"));
    QCOMPARE(f.lastHistoryText(), QString("Delete Level  : U"));
    // The callers announce the change.
    QVERIFY(m_signals.isEmpty());
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(undo());
    QCOMPARE(castText(), QString("A U V"));
  }

  // A removed level lives on in its record: undo after the scene dropped
  // every other reference brings back the same object.
  void theRecordKeepsTheLevel() {
    TXshLevelP u(castLevel(L"U"));
    TXshLevel *raw = u.getPointer();
    QVERIFY(LevelCmd::removeLevelFromCast(raw, nullptr, false));
    u = TXshLevelP();
    QVERIFY(undo());
    QCOMPARE(cast()->getLevel(L"U"), raw);
    QCOMPARE(raw->getName(), std::wstring(L"U"));
  }

  // "Remove Level" on the cast panel's selection: one message per used
  // level, one undo step per removed level, the sheet then the cast
  // announced once.
  void removeSelectedLevels_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("castAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("steps");
    QTest::newRow("one used, one unused")
        << QStringList{"A", "U"} << "A V W" << QStringList{"It is not possible to delete the used level A."}
        << 1;
    QTest::newRow("three unused") << QStringList{"U", "V", "W"} << "A" << QStringList() << 3;
    QTest::newRow("nothing selected")
        << QStringList() << "A U V W" << QStringList{"No level selected"} << 0;
    QTest::newRow("only a used one")
        << QStringList{"A"} << "A U V W" << QStringList{"It is not possible to delete the used level A."}
        << 0;
  }
  void removeSelectedLevels() {
    QFETCH(QStringList, selected);
    QFETCH(QString, castAfter);
    QFETCH(QStringList, messages);
    QFETCH(int, steps);
    expose(castLevel(L"A"), 0);
    for (const wchar_t *name : {L"U", L"V", L"W"}) castLevel(name);
    LevelCommandCastView view;
    for (int i = 0; i < cast()->getLevelCount(); ++i)
      view.m_castItems.addItem(new LevelCastItem(cast()->getLevel(i), QSize(80, 60)));
    CastSelection selection;
    selection.setBrowser(&view);
    for (const QString &name : selected) {
      const TXshLevel *level = cast()->getLevel(name.toStdWString());
      for (int i = 0; i < cast()->getLevelCount(); ++i)
        if (cast()->getLevel(i) == level) selection.select(i, true);
    }
    selection.makeCurrent();
    const QString before = castText();

    QVERIFY(CommandManager::instance()->execute("MI_RemoveLevel"));
    selection.makeNotCurrent();

    QCOMPARE(castText(), castAfter);
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.historyCount(), steps);
    QCOMPARE(m_signals, steps ? QStringList({"xsheet", "cast"}) : QStringList());
    for (int i = 0; i < steps; ++i) QVERIFY(undo());
    QCOMPARE(castText(), before);
  }

  // Without the cast panel's selection current the command does nothing.
  void removeLevelNeedsTheCastSelection() {
    castLevel(L"U");
    QVERIFY(CommandManager::instance()->execute("MI_RemoveLevel"));
    QCOMPARE(castText(), QString("U"));
    QVERIFY(f.messages().isEmpty());
  }

  // Levels the cast lacks join it in one step; a taken name gives way to
  // the modifier's first candidate; undo takes them out and gives back the
  // names.
  void missingLevelsJoin() {
    TXshLevel *castA = castLevel(L"A");
    TXshLevelP otherA(new TXshSimpleLevel(L"A"));
    TXshLevelP b(new TXshSimpleLevel(L"B"));
    std::set<TXshLevel *> levels{castA, otherA.getPointer(), b.getPointer()};

    LevelCmd::addMissingLevelsToCast(levels);

    QCOMPARE(levels.size(), size_t(3));
    QCOMPARE(otherA->getName(), std::wstring(L"A_2"));
    QVERIFY(cast()->getLevel(L"A_2") == otherA.getPointer());
    QVERIFY(cast()->getLevel(L"B") == b.getPointer());
    QCOMPARE(cast()->getLevelCount(), 3);
    QCOMPARE(otherA->getScene(), f.m_scene);
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(m_signals.count("cast"), m_signals.size());
    QVERIFY(!m_signals.isEmpty());

    QVERIFY(undo());
    QCOMPARE(castText(), QString("A"));
    QCOMPARE(otherA->getName(), std::wstring(L"A"));
    QVERIFY(redo());
    QCOMPARE(otherA->getName(), std::wstring(L"A_2"));
    QCOMPARE(cast()->getLevelCount(), 3);
  }

  // With auto-expose and auto-remove on, an unused level holding the
  // candidate name leaves the cast (in the same step) and the added level
  // takes the name; one undo gives back both.
  void unusedHolderOfTheCandidateGoes() {
    Preferences::instance()->setValue(autoExposeEnabled, true, false);
    Preferences::instance()->setValue(autoRemoveUnusedLevels, true, false);
    expose(castLevel(L"A"), 0);
    TXshLevel *holder = castLevel(L"A_2");
    TXshLevelP added(new TXshSimpleLevel(L"A"));
    std::set<TXshLevel *> levels{added.getPointer()};

    LevelCmd::addMissingLevelsToCast(levels);

    QCOMPARE(f.messages(), QStringList{"Removed unused level A_2 from the scene cast. (This "
                                       "behavior can be disabled in Preferences.)"});
    QCOMPARE(cast()->getLevel(L"A_2"), added.getPointer());
    QVERIFY(!cast()->hasLevel(holder));
    QCOMPARE(f.historyCount(), 1);

    QVERIFY(undo());
    QCOMPARE(castText(), QString("A A_2"));
    QCOMPARE(cast()->getLevel(L"A_2"), holder);
    QCOMPARE(added->getName(), std::wstring(L"A"));
  }

  // Nothing to add: zerary-fx levels leave the caller's set; a level the
  // cast holds already is no record; no block, no signal.
  void nothingToAdd() {
    TXshLevelP fx1(new TXshZeraryFxLevel()), fx2(new TXshZeraryFxLevel());
    std::set<TXshLevel *> fxOnly{fx1.getPointer(), fx2.getPointer()};
    LevelCmd::addMissingLevelsToCast(fxOnly);
    QVERIFY(fxOnly.empty());

    std::set<TXshLevel *> inCast{castLevel(L"A")};
    m_signals.clear();
    LevelCmd::addMissingLevelsToCast(inCast);
    QCOMPARE(inCast.size(), size_t(1));
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(m_signals.isEmpty());
  }

  // From columns: each level once, those inside a shown sub-xsheet too.
  void missingLevelsOfColumns() {
    XsheetText text;
    text.set(f.xsh(), 0, "A1 . A2 . A3 B1");
    TXshLevel *child = castLevel(L"Sub", CHILD_XSHLEVEL);
    text.set(child->getChildLevel()->getXsheet(), 0, "C1 C2");
    f.xsh()->setCell(0, 1, TXshCell(child, TFrameId(1)));
    cast()->removeLevel(child, true);
    QList<TXshColumnP> columns{TXshColumnP(f.xsh()->getColumn(0)),
                               TXshColumnP(f.xsh()->getColumn(1))};

    LevelCmd::addMissingLevelsToCast(columns);

    QStringList names = castText().split(' ');
    std::sort(names.begin(), names.end());
    QCOMPARE(names.join(' '), QString("A B C Sub"));
    QCOMPARE(f.historyCount(), 1);
  }

  // Past 10 raster frames in all a progress window counts the frames level
  // by level; up to 10 there is none; vector levels are not counted.
  void loadRasterLevelsIntoTheCache_data() {
    QTest::addColumn<int>("framesA");
    QTest::addColumn<int>("framesB");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("10 frames") << 4 << 6 << false;
    QTest::newRow("11 frames") << 5 << 6 << true;
  }
  void loadRasterLevelsIntoTheCache() {
    QFETCH(int, framesA);
    QFETCH(int, framesB);
    QFETCH(bool, dialog);
    TXshSimpleLevel *a = castLevel(L"A", OVL_XSHLEVEL)->getSimpleLevel();
    TXshSimpleLevel *b = castLevel(L"B", KVX_XSHLEVEL)->getSimpleLevel();
    TXshSimpleLevel *v = castLevel(L"V")->getSimpleLevel();
    // Small pictures: what is counted is frames, not pixels.
    for (TXshSimpleLevel *sl : {a, b}) sl->getProperties()->setImageRes(TDimension(64, 48));
    for (TXshSimpleLevel *sl : {a, b, v})
      for (int k = 1; k <= (sl == a ? framesA : sl == b ? framesB : 30); ++k)
        sl->setFrame(TFrameId(k), sl->createEmptyFrame());
    expose(a, 0, framesA);
    expose(b, 1, framesB);
    expose(v, 2, 30);

    struct Seen {
      int minimum = -1, maximum = -1, value = -1;
      int cached = 0;
      QString label;
      bool cursor = false;
    } seen;
    QTimer::singleShot(0, [&]() {
      if (QProgressDialog *progress = openProgressDialog()) {
        seen.minimum = progress->minimum();
        seen.maximum = progress->maximum();
        seen.value   = progress->value();
        seen.label   = progress->labelText();
        seen.cached  = a->iconsCached() ? framesA : framesB;
        seen.cursor  = QApplication::overrideCursor() != nullptr;
      }
    });

    LevelCmd::loadAllUsedRasterLevelsAndPutInCache(false);

    QVERIFY(a->iconsCached() && b->iconsCached());
    QVERIFY(!v->iconsCached());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!openProgressDialog());
    if (dialog) {
      QCOMPARE(seen.minimum, 0);
      QCOMPARE(seen.maximum, framesA + framesB);
      QCOMPARE(seen.value, seen.cached);
      QCOMPARE(seen.label, QString("Loading Raster Images To Cache..."));
      QVERIFY(seen.cursor);
    } else {
      QCoreApplication::processEvents();
      QCOMPARE(seen.maximum, -1);
    }
  }

  // Cancelling stops before the next level; the window closes, the cursor
  // comes back.
  void cancelLoading() {
    TXshSimpleLevel *a = castLevel(L"A", OVL_XSHLEVEL)->getSimpleLevel();
    TXshSimpleLevel *b = castLevel(L"B", OVL_XSHLEVEL)->getSimpleLevel();
    for (TXshSimpleLevel *sl : {a, b})
      for (int k = 1; k <= 6; ++k) sl->setFrame(TFrameId(k), sl->createEmptyFrame());
    expose(a, 0, 6);
    expose(b, 1, 6);
    QPointer<QProgressDialog> progress;
    QTimer::singleShot(0, [&]() {
      progress = openProgressDialog();
      if (progress) progress->cancel();
    });

    LevelCmd::loadAllUsedRasterLevelsAndPutInCache(true);

    QVERIFY(progress);
    QCOMPARE(int(a->iconsCached()) + int(b->iconsCached()), 1);
    QVERIFY(!QApplication::overrideCursor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!progress);
  }
};

QTEST_MAIN(LevelCommandTest)
#include "tst_levelcommand.moc"
