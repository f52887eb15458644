// Applying match lines: which frames pair up, the inks and palette styles
// the lines take, the dialog's choices and refusals, and one undo giving
// back every drawing, save box and the palette.

#include "matchlinefixture.h"

#include "framelist.h"
#include "matchlinecommand.h"
#include "matchlinesdialog.h"

#include "columnselection.h"
#include "commandmanager.h"
#include "intfield.h"
#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "styleindexlineedit.h"
#include "tenv.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

class MatchlinesTest : public QObject {
  Q_OBJECT

  MatchlineFixture f;
  static void setPolicy(int policy) { TEnv::IntVar("MatchlineInkUsagePolicy") = policy; }

  // Target T shows 1, 1, 2, 2 in column 0; match M shows 5, 6, 7, 8 in column 1,
  // each match frame with its line on another row.
  TXshSimpleLevel *m_target = nullptr, *m_match = nullptr;
  void twoColumns() {
    m_target = f.level(KVX_XSHLEVEL, L"T");
    m_target->setFrame(TFrameId(1), inkLine(1, 1, 2));
    m_target->setFrame(TFrameId(2), inkLine(1, 1, 2));
    f.expose(0, m_target, {1, 1, 2, 2});
    m_match = f.level(KVX_XSHLEVEL, L"M");
    m_match->getPalette()->getStyle(5)->setMainColor(TPixel32::Green);
    m_match->setFrame(TFrameId(5), inkLine(3, 5));
    m_match->setFrame(TFrameId(6), inkLine(3, 6));
    m_match->setFrame(TFrameId(7), inkLine(5, 7));
    m_match->setFrame(TFrameId(8), inkLine(3, 0));
    f.expose(1, m_match, {5, 6, 7, 8});
  }
  static int inkAt(const TXshSimpleLevel *sl, int frame, int x, int y) {
    TKravoImageP image = sl->getFrame(TFrameId(frame), false);
    const TPixelCM32 p = image->getCMapped()->pixels(y)[x];
    return p.getTone() == 255 ? -1 : p.getInk();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    setPolicy(-1);
    TEnv::IntVar("MatchlineStyleIndex")  = -1;
    TEnv::IntVar("MatchlinePrevalence") = 0;
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void frameListText_data() {
    QTest::addColumn<QList<QString>>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QList<QString>{} << "";
    QTest::newRow("one") << QList<QString>{"7"} << "7";
    QTest::newRow("a run and one") << QList<QString>{"1", "2", "3", "5"} << "1-3, 5";
    QTest::newRow("apart") << QList<QString>{"1", "3"} << "1, 3";
    QTest::newRow("pair") << QList<QString>{"4", "5"} << "4-5";
    QTest::newRow("suffix breaks a run") << QList<QString>{"1", "1a", "2"} << "1, 1-2";
  }
  void frameListText() {
    QFETCH(QList<QString>, frames);
    QFETCH(QString, text);
    std::set<TFrameId> fids;
    for (const QString &s : frames) {
      const bool hasLetter = s.back().isLetter();
      fids.insert(TFrameId(s.left(s.size() - hasLetter).toInt(), hasLetter ? s.right(1) : QString()));
    }
    QCOMPARE(indexes2string(fids), text);
  }

  // Each target drawing takes the lines of the match frame of the first row
  // showing it (1 with 5, 2 with 7); the inks follow the ink usage chosen.
  void applyAndUndo_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("inkOfFrame1");
    QTest::addColumn<int>("inkOfFrame2");
    QTest::addColumn<int>("styleCount");
    QTest::newRow("use ink 4") << 1 << "4" << 4 << 4 << 8;
    // Match inks 3 and 5 become new styles 8 and 9 on the "match lines" page.
    QTest::newRow("add inks") << 0 << QString() << 8 << 9 << 10;
    // Ink 3 has the same colour in both palettes and keeps its id; 5 does not.
    QTest::newRow("merge inks") << 2 << QString() << 3 << 8 << 9;
  }
  void applyAndUndo() {
    QFETCH(int, policy);
    QFETCH(QString, typed);
    QFETCH(int, inkOfFrame1);
    QFETCH(int, inkOfFrame2);
    QFETCH(int, styleCount);
    twoColumns();
    const QString before      = levelText(m_target);
    const QString matchBefore = levelText(m_match);
    const int cacheBefore     = TImageCache::instance()->getEntryCount();
    setPolicy(policy);
    f.selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText(typed);
    f.runCommand("MI_ApplyMatchLines");

    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Apply Matchline  : Column1 < Column2"));
    QCOMPARE(inkAt(m_target, 1, 3, 5), inkOfFrame1);
    QCOMPARE(inkAt(m_target, 2, 3, 7), inkOfFrame2);
    QCOMPARE(inkAt(m_target, 1, 3, 6), -1);  // frame 6 is not used
    QCOMPARE(inkAt(m_target, 1, 3, 1), 1);   // the target's own line stays
    QCOMPARE(m_target->getPalette()->getStyleCount(), styleCount);
    if (styleCount > 8) {
      const TPalette::Page *page = m_target->getPalette()->getPage(1);
      QVERIFY(page);
      QCOMPARE(page->getName(), std::wstring(L"match lines"));
      QCOMPARE(m_target->getPalette()->getStyle(styleCount - 1)->getMainColor(), TPixel32::Green);
    }
    QCOMPARE(levelText(m_match), matchBefore);
    // "Delete Lines" starts from the index chosen here.
    if (policy != 0) QCOMPARE(LastMatchlineIndex, policy == 1 ? 4 : -2);
    // Two backups, one per target drawing.
    QCOMPARE(TImageCache::instance()->getEntryCount(), cacheBefore + 2);

    const QString after = levelText(m_target);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(m_target), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(levelText(m_target), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(m_target), before);
    TUndoManager::manager()->reset();
    QCOMPARE(TImageCache::instance()->getEntryCount(), cacheBefore);
  }

  // Frames 12 and 12a keep a backup each, so undo gives both back.
  void suffixedFramesKeepTheirOwnBackups() {
    TXshSimpleLevel *target = f.level(KVX_XSHLEVEL, L"T");
    target->setFrame(TFrameId(12), inkLine(1, 1));
    target->setFrame(TFrameId(12, 'a'), inkLine(2, 2));
    f.expose(0, target, {TFrameId(12), TFrameId(12, 'a')});
    TXshSimpleLevel *match = f.level(KVX_XSHLEVEL, L"M");
    match->setFrame(TFrameId(1), inkLine(3, 4));
    f.expose(1, match, {1, 1});
    const QString before = levelText(target);
    f.selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText("4");
    f.runCommand("MI_ApplyMatchLines");
    QVERIFY(levelText(target) != before);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(target), before);
  }

  // An index the target palette lacks is refused and the dialog asked again;
  // cancelling it then changes nothing and leaves no backup.
  void missingStyleAsksAgain() {
    twoColumns();
    const QString before  = levelText(m_target);
    const int cacheBefore = TImageCache::instance()->getEntryCount();
    f.selectColumns({0, 1});
    RkGui::ScriptedAnswers::pushText("8");
    RkGui::ScriptedAnswers::push(0);
    f.runCommand("MI_ApplyMatchLines");
    QCOMPARE(f.messages(),
             QStringList({"Apply Match Lines",
                          "The style index you specified is not available in the palette of "
                          "the destination level.",
                          "Apply Match Lines"}));
    QCOMPARE(levelText(m_target), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(TImageCache::instance()->getEntryCount(), cacheBefore);
  }

  void refusals_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("vectorMatch");
    QTest::addColumn<QString>("message");
    QTest::newRow("no column") << QList<int>{} << false
                               << "It is not possible to apply the match lines because no column "
                                  "was selected.";
    QTest::newRow("three columns")
        << QList<int>{0, 1, 2} << false
        << "It is not possible to apply the match lines because two columns have to be selected.";
    QTest::newRow("vector match") << QList<int>{0, 2} << true
                                  << "Match lines can be applied to Smart Raster levels only.";
  }
  void refusals() {
    QFETCH(QList<int>, columns);
    QFETCH(bool, vectorMatch);
    QFETCH(QString, message);
    twoColumns();
    TXshSimpleLevel *vector = f.level(PLI_XSHLEVEL, L"V");
    vector->setFrame(TFrameId(1), flatDrawing(3));
    f.expose(2, vector, {1, 1});
    const QString before = levelText(m_target);
    if (columns.isEmpty())
      f.app()->getCurrentSelection()->setSelection(nullptr);
    else
      f.selectColumns(std::set<int>(columns.begin(), columns.end()));
    f.runCommand("MI_ApplyMatchLines");
    QCOMPARE(f.messages(), QStringList({message}));
    QCOMPARE(levelText(m_target), before);
    QCOMPARE(f.historyCount(), 0);
    Q_UNUSED(vectorMatch);
  }

  // The dialog on first use, its presets and the ink index it answers.
  void dialogChoices() {
    MatchlinesDialog dialog;
    TPaletteP palette(greyPalette(8));
    RkGui::ScriptedAnswers::push(0);
    dialog.exec(palette.getPointer());
    auto *useInk     = dialog.findChild<QRadioButton *>("UseInk");
    auto *ink        = dialog.findChild<RkGui::StyleIndexLineEdit *>("InkIndex");
    auto *prevalence = dialog.findChild<RkGui::IntField *>("InkPrevalence");
    QVERIFY(useInk->isChecked());
    QVERIFY(ink->isEnabled());
    QCOMPARE(ink->text(), QString("1"));
    QCOMPARE(prevalence->getValue(), 0);

    const QList<QPushButton *> presets = dialog.findChildren<QPushButton *>("MatchLineButton");
    QCOMPARE(presets.size(), 4);
    QPushButton *checked = nullptr;
    for (QPushButton *b : presets)
      if (b->isChecked()) checked = b;
    QVERIFY(checked);
    prevalence->setValue(55);
    emit prevalence->valueChanged(false);
    int checkedCount = 0;
    for (QPushButton *b : presets) checkedCount += b->isChecked();
    QCOMPARE(checkedCount, 1);
    QVERIFY(!checked->isChecked());

    ink->setText("x");
    QCOMPARE(dialog.getInkIndex(), 0);
    f.app()->getPaletteController()->getCurrentLevelPalette()->setPalette(palette.getPointer(), 3);
    ink->setText("cur");
    QCOMPARE(dialog.getInkIndex(), 3);
    ink->setText("current");
    dialog.accept();
    QCOMPARE(int(TEnv::IntVar("MatchlineStyleIndex")), -1);
    QCOMPARE(int(TEnv::IntVar("MatchlinePrevalence")), 55);
    f.app()->getPaletteController()->getCurrentLevelPalette()->setPalette(nullptr);
  }
};

QTEST_MAIN(MatchlinesTest)
#include "tst_matchlines.moc"
