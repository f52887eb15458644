// Automatic drawing creation in the current cell, and the tool records that
// take it back out and put it in again.

#include "toolsapp.h"

#include "preferences.h"
#include "tlevelset.h"
#include "toolutils.h"
#include "tpalette.h"

#include <QtTest>

#include <functional>

namespace {

using Setup = std::function<void(ToolsApp &)>;

// Undoes and redoes what touchImage made, as the drawing commands' records do.
class CreationUndo final : public ToolUtils::TToolUndo {
public:
  using TToolUndo::TToolUndo;
  void undo() const override {
    removeLevelAndFrameIfNeeded();
    notifyImageChanged();
  }
  void redo() const override {
    insertLevelAndFrameIfNeeded();
    notifyImageChanged();
  }
  int getSize() const override { return sizeof(*this); }
};

void expose(ToolsApp &app, const std::vector<int> &frames, int firstRow = 0) {
  TXshSimpleLevel *sl = app.getScene()->getLevelSet()->getLevel(L"A")
                            ? app.getScene()->getLevelSet()->getLevel(L"A")->getSimpleLevel()
                            : app.addLevel(PLI_XSHLEVEL, {1, 2, 3});
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i] > 0) app.xsh()->setCell(firstRow + int(i), 0, TXshCell(sl, TFrameId(frames[i])));
}

QString fidsOf(TXshSimpleLevel *sl) {
  QStringList out;
  if (sl)
    for (const TFrameId &fid : sl->getFids()) out << QString::number(fid.getNumber());
  return out.join(',');
}

QString opsText() {
  QStringList out;
  for (const TTool::CellOps &ops : TTool::m_cellsData)
    out << QString("%1-%2:%3").arg(ops.r0).arg(ops.r1).arg(int(ops.type));
  return out.join(' ');
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class TouchImageTest : public QObject {
  Q_OBJECT

  void setPreferences() {
    Preferences *p = Preferences::instance();
    p->setValue(EnableAutocreation, true, false);
    p->setValue(EnableCreationInHoldCells, true, false);
    p->setValue(EnableImplicitHold, false, false);
    p->setValue(NumberingSystem, 0, false);
    p->setValue(DefLevelType, int(PLI_XSHLEVEL), false);
  }

private slots:
  void init() { setPreferences(); }
  void cleanupTestCase() { setPreferences(); }

  void touch_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<bool>("drawing");  // an image comes back
    QTest::addColumn<QString>("cells");  // column 0 afterwards
    QTest::addColumn<QString>("ops");    // TTool::m_cellsData
    QTest::addColumn<bool>("levelCreated");

    const Setup none = [](ToolsApp &) {};
    QTest::newRow("empty column: a new level")
        << none << 0 << false << true << "A1 . . . . . . ." << "0-0:2" << true;
    QTest::newRow("below a drawing: its level, after its last frame")
        << Setup([](ToolsApp &a) { expose(a, {1, 2}); }) << 3 << false << true
        << "A1 A2 . A4 . . . ." << "3-3:1" << false;
    QTest::newRow("hold: the rest of the hold takes the new drawing")
        << Setup([](ToolsApp &a) { expose(a, {1, 1, 1, 2}); }) << 1 << false << true
        << "A1 A4 A4 A2 . . . ." << "1-2:0" << false;
    QTest::newRow("hold, creation in holds off: the held drawing")
        << Setup([](ToolsApp &a) {
             expose(a, {1, 1});
             Preferences::instance()->setValue(EnableCreationInHoldCells, false, false);
           })
        << 1 << false << true << "A1 A1 . . . . . ." << "" << false;
    QTest::newRow("first row of a drawing: that drawing")
        << Setup([](ToolsApp &a) { expose(a, {1, 1}); }) << 0 << false << true
        << "A1 A1 . . . . . ." << "" << false;
    QTest::newRow("autocreation off: nothing")
        << Setup([](ToolsApp &a) {
             expose(a, {1});
             Preferences::instance()->setValue(EnableAutocreation, false, false);
           })
        << 2 << false << false << "A1 . . . . . . ." << "" << false;
    QTest::newRow("locked column: nothing")
        << Setup([](ToolsApp &a) {
             expose(a, {1});
             a.xsh()->getColumn(0)->lock(true);
           })
        << 2 << false << false << "A1 . . . . . . ." << "" << false;
    QTest::newRow("animation sheet: the row's number")
        << Setup([](ToolsApp &a) {
             expose(a, {1});
             Preferences::instance()->setValue(NumberingSystem, 1, false);
           })
        << 5 << false << true << "A1 . . . . A6 . ." << "5-5:1" << false;
    QTest::newRow("implicit hold: only this row")
        << Setup([](ToolsApp &a) {
             expose(a, {1});
             Preferences::instance()->setValue(EnableImplicitHold, true, false);
           })
        << 2 << false << true << "A1 . A4 . . . . ." << "2-2:0" << false;
    QTest::newRow("above a stop frame's level")
        << Setup([](ToolsApp &a) {
             expose(a, {2});
             TXshLevel *sl = a.getScene()->getLevelSet()->getLevel(L"A");
             a.xsh()->setCell(1, 0, TXshCell(sl, TFrameId(TFrameId::STOP_FRAME)));
           })
        << 1 << false << true << "A2 A4 . . . . . ." << "1-1:1" << false;
    QTest::newRow("read-only level: nothing")
        << Setup([](ToolsApp &a) {
             expose(a, {1});
             a.getScene()->getLevelSet()->getLevel(L"A")->getSimpleLevel()->setIsReadOnly(true);
           })
        << 1 << false << false << "A1 . . . . . . ." << "" << false;
  }

  // What touchImage writes, what it reports, and that the tool record takes
  // all of it out again (cells, frame, level) and puts it back.
  void touch() {
    QFETCH(Setup, setup);
    QFETCH(int, row);
    QFETCH(bool, duplicate);
    QFETCH(bool, drawing);
    QFETCH(QString, cells);
    QFETCH(QString, ops);
    QFETCH(bool, levelCreated);

    ToolsApp app;
    setup(app);
    app.setCell(row, 0);
    const QString cellsBefore = app.dump(0);
    const int castBefore      = app.getScene()->getLevelSet()->getLevelCount();
    TXshLevel *a              = app.getScene()->getLevelSet()->getLevel(L"A");
    const QString fidsBefore  = fidsOf(a ? a->getSimpleLevel() : nullptr);

    const TImageP image = TTool::touchImage(duplicate);
    QCOMPARE(bool(image), drawing);
    QCOMPARE(app.dump(0), cells);
    QCOMPARE(opsText(), ops);
    QCOMPARE(TTool::m_isFrameCreated, !ops.isEmpty());
    QCOMPARE(TTool::m_isLevelCreated, levelCreated);
    QVERIFY(!TTool::m_isLevelRenumbererd);
    if (!TTool::m_isFrameCreated) return;

    const TXshCell cell = app.xsh()->getCell(row, 0, false, false);
    TXshSimpleLevel *sl = cell.getSimpleLevel();
    QCOMPARE(sl->getFrame(cell.m_frameId), image);
    QCOMPARE(app.level.getLevel(), static_cast<TXshLevel *>(sl));
    const QString fidsAfter = fidsOf(sl);
    CreationUndo undo(sl, cell.m_frameId, true, TTool::m_isLevelCreated, sl->getPalette());
    undo.undo();
    QCOMPARE(app.dump(0), cellsBefore);
    QCOMPARE(app.getScene()->getLevelSet()->getLevelCount(), castBefore);
    QCOMPARE(fidsOf(sl), levelCreated ? QString() : fidsBefore);
    undo.redo();
    QCOMPARE(app.dump(0), cells);
    QCOMPARE(fidsOf(sl), fidsAfter);
    QCOMPARE(sl->getFrame(cell.m_frameId), image);
    QVERIFY(app.getScene()->getLevelSet()->hasLevel(sl));
  }

  // A record of an edit that created nothing leaves the rows alone, whatever
  // an earlier touchImage wrote.
  void recordWithoutCreationLeavesRows() {
    ToolsApp app;
    app.setCell(2, 0);
    TTool::touchImage();  // a new level at row 2
    const QString cells = app.dump(0);
    TXshSimpleLevel *sl = app.xsh()->getCell(2, 0).getSimpleLevel();
    CreationUndo edit(sl, TFrameId(1), false, false, sl->getPalette());
    edit.undo();
    QCOMPARE(app.dump(0), cells);
    QVERIFY(sl->isFid(TFrameId(1)));
  }

  // Callers that create a drawing themselves describe the rows they wrote
  // the same way; the record takes them back.
  void callerFilledRows() {
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(PLI_XSHLEVEL, {1});
    app.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    sl->setFrame(TFrameId(2), sl->createEmptyFrame());
    app.xsh()->setCell(5, 0, TXshCell(sl, TFrameId(2)));
    TTool::m_cellsData.clear();
    TTool::m_cellsData.push_back({5, 5, TTool::CellOps::BlankToNew});
    CreationUndo paste(sl, TFrameId(2), true, false, nullptr);
    paste.undo();
    QCOMPARE(app.dump(0), QString("A1 . . . . . . ."));
    QVERIFY(!sl->isFid(TFrameId(2)));
    paste.redo();
    QCOMPARE(app.dump(0), QString("A1 . . . . A2 . ."));
  }

  // A new level takes the default palette of its kind, copied.
  void newLevelPalette() {
    ToolsApp app;
    TPaletteP defaults(new TPalette);
    defaults->addStyle(TPixel32::Red);
    app.palettes.setDefaultPalette(PLI_XSHLEVEL, defaults.getPointer());
    TTool::touchImage();
    TXshSimpleLevel *sl = app.xsh()->getCell(0, 0).getSimpleLevel();
    QVERIFY(sl->getPalette() && sl->getPalette() != defaults.getPointer());
    QCOMPARE(sl->getPalette()->getStyleCount(), defaults->getStyleCount());
  }

  // With duplicate, a hold's new drawing is a copy of the held one.
  void duplicateCopiesTheHeldDrawing() {
    ToolsApp app;
    expose(app, {1, 1});
    TXshSimpleLevel *sl = app.getScene()->getLevelSet()->getLevel(L"A")->getSimpleLevel();
    TVectorImageP(sl->getFrame(TFrameId(1)))->addStroke(new TStroke({TThickPoint(0, 0, 1)}));
    app.setCell(1, 0);
    TVectorImageP copy = TTool::touchImage(true);
    QVERIFY(copy);
    QCOMPARE(copy->getStrokeCount(), 1);
    QVERIFY(copy != TVectorImageP(sl->getFrame(TFrameId(1))));
  }

  // While a level is edited, its current frame is the drawing (created
  // there when missing); no cell changes.
  void levelEditing() {
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(PLI_XSHLEVEL, {1});
    app.level.setLevel(sl);
    app.frame.setFid(TFrameId(4));
    QVERIFY(app.frame.isEditingLevel());
    QVERIFY(TTool::touchImage());
    QVERIFY(TTool::m_isFrameCreated);
    QVERIFY(TTool::m_cellsData.empty());
    QVERIFY(sl->isFid(TFrameId(4)));
    app.frame.setFid(TFrameId(1));
    QVERIFY(TTool::touchImage());
    QVERIFY(!TTool::m_isFrameCreated);
  }
};

QTEST_MAIN(TouchImageTest)
#include "tst_touchimage.moc"
