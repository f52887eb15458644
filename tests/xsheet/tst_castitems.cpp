// The scene cast's items, their drag record and the cast selection.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "castitems.h"
#include "castselection.h"

#include "icongenerator.h"
#include "tlevelset.h"
#include "txshpalettelevel.h"
#include "txshsoundlevel.h"

#include <QFile>

namespace {

// Counts the items alive, to show who deletes them.
class CountedItem final : public CastItem {
public:
  static int s_alive;
  TXshLevel *m_level;
  explicit CountedItem(TXshLevel *level) : m_level(level) { ++s_alive; }
  ~CountedItem() override { --s_alive; }
  QString getName() const override { return QString::fromStdWString(m_level->getName()); }
  QString getToolTip() const override { return QString(); }
  int getFrameCount() const override { return 0; }
  QPixmap getPixmap(bool) const override { return QPixmap(); }
  TXshSimpleLevel *getSimpleLevel() const override { return m_level->getSimpleLevel(); }
  TXshSoundLevel *getSoundLevel() const override { return m_level->getSoundLevel(); }
  TXshPaletteLevel *getPaletteLevel() const override { return m_level->getPaletteLevel(); }
  CastItem *clone() const override { return new CountedItem(m_level); }
  bool exists() const override { return false; }
};
int CountedItem::s_alive = 0;

// The cast panel as the selection sees it.
class Browser final : public CastView {
public:
  CastItems m_castItems;
  QStringList m_calls;
  CastItems *getCastItems() const override { return const_cast<CastItems *>(&m_castItems); }
  void expose() override { m_calls << "expose"; }
  void edit() override { m_calls << "edit"; }
  void showFolderContents() override { m_calls << "folder"; }
};

}  // namespace

class CastItemsTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_files;
  TXshLevelP m_drawing, m_palette, m_sound;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
    sl->setFrame(TFrameId(1), flatDrawing(0));
    m_drawing = sl;
    m_palette = new TXshPaletteLevel(L"P");
    m_sound   = new TXshSoundLevel(L"S");
    Preferences::instance()->setValue(columnIconLoadingPolicy, int(Preferences::LoadAtOnce),
                                      false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void theDragRecordIsRecognisedByItsFormat() {
    CastItems items;
    QCOMPARE(items.formats(), QStringList{"application/vnd.kravo.levels"});
    QVERIFY(items.hasFormat("application/vnd.kravo.levels"));
    QVERIFY(!items.hasFormat("application/vnd.Kravo.levels"));
    QVERIFY(!items.hasFormat("text/plain"));
  }

  void selectedItemsAreClonesInIndexOrder() {
    CastItems items;
    items.addItem(new CountedItem(m_drawing.getPointer()));
    items.addItem(new CountedItem(m_palette.getPointer()));
    items.addItem(new CountedItem(m_sound.getPointer()));
    std::unique_ptr<CastItems> selected(items.getSelectedItems({5, -1, 0}));
    QCOMPARE(selected->getItemCount(), 1);
    QVERIFY(selected->getItem(0) != items.getItem(0));
    QCOMPARE(selected->getItem(0)->getName(), QString("A"));
    QCOMPARE(CountedItem::s_alive, 4);
    items.clear();
    selected.reset();
    QCOMPARE(CountedItem::s_alive, 0);
    QVERIFY(f.m_scene->getLevelSet()->hasLevel(m_drawing.getPointer()));
    QCOMPARE(m_drawing->getName(), std::wstring(L"A"));
  }

  void selectedLevelsAreAppendedInItemOrder() {
    Browser browser;
    browser.m_castItems.addItem(new LevelCastItem(m_drawing.getPointer(), QSize(80, 60)));
    browser.m_castItems.addItem(new PaletteCastItem(m_palette->getPaletteLevel(), QSize(80, 60)));
    browser.m_castItems.addItem(new SoundCastItem(m_sound->getSoundLevel(), QSize(80, 60)));
    CastSelection selection;
    selection.setBrowser(&browser);
    selection.select(2, true);
    selection.select(0, true);
    std::vector<TXshLevel *> levels = {m_palette.getPointer()};

    selection.getSelectedLevels(levels);
    QCOMPARE(levels, std::vector<TXshLevel *>({m_palette.getPointer(), m_drawing.getPointer(),
                                               m_sound.getPointer()}));
  }

  void bindsThePanelsCommandsWhileCurrent() {
    Browser browser;
    CastSelection selection;
    selection.makeCurrent();
    QVERIFY(!TSelectionHandle::getCurrent()->isCommandEnabled("MI_EditLevel"));
    selection.makeNotCurrent();

    selection.setBrowser(&browser);
    selection.makeCurrent();
    for (const char *id : {"MI_ExposeResource", "MI_EditLevel", "MI_ShowFolderContents"})
      QVERIFY(TSelection::executeCommand(id));
    QCOMPARE(browser.m_calls, QStringList({"expose", "edit", "folder"}));
    selection.makeNotCurrent();
  }

  void itemsAnswerForTheirLevels() {
    m_drawing->getSimpleLevel()->setPath(TFilePath("+drawings/A.pli"));
    const LevelCastItem item(m_drawing.getPointer(), QSize(80, 60));
    QCOMPARE(item.getName(), QString("A"));
    QCOMPARE(item.getToolTip(), QString("A.pli"));
    QCOMPARE(item.getFrameCount(), 1);
    QCOMPARE(item.getSimpleLevel(), m_drawing->getSimpleLevel());
    QVERIFY(!item.getPaletteLevel() && !item.getSoundLevel());
    std::unique_ptr<CastItem> copy(item.clone());
    QCOMPARE(copy->getSimpleLevel(), m_drawing->getSimpleLevel());
  }

  // One picture per kind, made at the size of the item that asked first.
  void palettesAndSoundsShareTheirPicture() {
    const PaletteCastItem small(m_palette->getPaletteLevel(), QSize(40, 30)),
        large(m_palette->getPaletteLevel(), QSize(160, 120));
    QVERIFY(!small.getPixmap(false).isNull());
    QCOMPARE(large.getPixmap(true).size(), QSize(40, 30));
    const SoundCastItem first(m_sound->getSoundLevel(), QSize(100, 50)),
        second(m_sound->getSoundLevel(), QSize(20, 20));
    QVERIFY(!first.getPixmap(false).isNull());
    QCOMPARE(second.getPixmap(false).size(), QSize(100, 50));
  }

  void thumbnailsFollowTheLoadingPolicy() {
    Preferences::instance()->setValue(columnIconLoadingPolicy, int(Preferences::LoadOnDemand),
                                      false);
    const LevelCastItem item(m_drawing.getPointer(), QSize(80, 60));
    QVERIFY(item.getPixmap(false).isNull());
    QCOMPARE(IconGenerator::instance()->getPendingCount(), 0);
    item.getPixmap(true);
    QTRY_VERIFY(!item.getPixmap(true).isNull());
    QCOMPARE(item.getPixmap(false).size(), QSize(80, 60));
  }

  void existence() {
    // A drawing level not saved yet exists once it has a thumbnail.
    m_drawing->getSimpleLevel()->setPath(TFilePath(m_files.filePath("A.pli").toStdWString()));
    const LevelCastItem drawing(m_drawing.getPointer(), QSize(80, 60));
    QTRY_VERIFY(drawing.exists());
    TXshSimpleLevel *empty = f.m_scene->createNewLevel(PLI_XSHLEVEL, L"E")->getSimpleLevel();
    QVERIFY(!LevelCastItem(empty, QSize(80, 60)).exists());

    m_palette->getPaletteLevel()->setPath(TFilePath(m_files.filePath("p.qsd").toStdWString()));
    const PaletteCastItem palette(m_palette->getPaletteLevel(), QSize(80, 60));
    QVERIFY(!palette.exists());
    QFile file(m_files.filePath("p.qsd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(palette.exists());
  }
};

QTEST_MAIN(CastItemsTest)
#include "tst_castitems.moc"
