// The onion-skin entries of the context menus, the clear-all command and
// the reset of the shift-and-trace ghosts.

#include "cellfixture.h"

#include "commandcatalogue.h"
#include "onionskinmaskgui.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

using OnioniSkinMaskGUI::switcher;

QString onionMarks(const OnionSkinMask &mask) {
  QStringList fos, mos, dos;
  for (int i = 0; i < mask.getFosCount(); ++i) fos << QString::number(mask.getFos(i));
  for (int i = 0; i < mask.getMosCount(); ++i) mos << QString::number(mask.getMos(i));
  for (int i = 0; i < mask.getDosCount(); ++i) dos << QString::number(mask.getDos(i));
  return QString("%1 fos[%2] mos[%3] dos[%4]")
      .arg(mask.isEnabled() ? "on" : "off", fos.join(' '), mos.join(' '), dos.join(' '));
}

QString onionMenuText(const QMenu &menu) {
  QStringList out;
  for (QAction *action : menu.actions()) {
    const char *id = CommandManager::instance()->getIdFromAction(action);
    out << (id ? QString(id) : action->text());
  }
  return out.join('|');
}

}  // namespace

class TestOnionSkinMenu : public QObject {
  Q_OBJECT
  CellFixture f;
  std::unique_ptr<QWidget> m_owner;

  TOnionSkinMaskHandle *handle() const { return f.app()->getCurrentOnionSkin(); }
  OnionSkinMask mask() const { return handle()->getOnionSkinMask(); }
  void setMask(bool enabled, const QList<int> &fos, const QList<int> &mos,
               const QList<int> &dos) {
    OnionSkinMask m;
    m.enable(enabled);
    for (int r : fos) m.setFos(r, true);
    for (int r : mos) m.setMos(r, true);
    for (int r : dos) m.setDos(r, true);
    handle()->setOnionSkinMask(m);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    switcher()->enableCommands();
    switcher()->enableCommands();  // bound once only
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    handle()->setOnionSkinMask(OnionSkinMask());
    f.app()->getCurrentFrame()->setFrame(0);
  }

  void activate_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("fos");
    QTest::addColumn<QList<int>>("mos");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("notices");
    QTest::newRow("empty mask gets the defaults")
        << false << QList<int>() << QList<int>() << "on fos[] mos[-3 -2 -1] dos[-1 1]" << 1;
    QTest::newRow("fixed marks only: just enabled")
        << false << QList<int>{4} << QList<int>() << "on fos[4] mos[] dos[]" << 1;
    QTest::newRow("enabled with marks: untouched")
        << true << QList<int>() << QList<int>{2} << "on fos[] mos[2] dos[]" << 0;
  }
  void activate() {
    QFETCH(bool, enabled);
    QFETCH(QList<int>, fos);
    QFETCH(QList<int>, mos);
    setMask(enabled, fos, mos, {});
    QSignalSpy changed(handle(), &TOnionSkinMaskHandle::onionSkinMaskChanged);
    switcher()->activate();
    QFETCH(QString, after);
    QFETCH(int, notices);
    QCOMPARE(onionMarks(mask()), after);
    QCOMPARE(changed.count(), notices);
  }

  // The command clears every mark, but only on an enabled mask.
  void clearAllCommand() {
    QAction *clearAll = CommandManager::instance()->getAction("MI_ClearAllOnionSkinMarkers");
    QVERIFY(clearAll && clearAll->isEnabled());
    setMask(false, {3, 7}, {-1}, {2});
    clearAll->trigger();
    QCOMPARE(onionMarks(mask()), QString("off fos[3 7] mos[-1] dos[2]"));
    setMask(true, {3, 7}, {-1}, {2});
    clearAll->trigger();
    QCOMPARE(onionMarks(mask()), QString("on fos[] mos[] dos[]"));
  }

  void menuEntries_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("fos");
    QTest::addColumn<QList<int>>("mos");
    QTest::addColumn<QString>("entries");
    QTest::newRow("off") << false << QList<int>{2} << QList<int>()
                         << "Activate Onion Skin|Switch To Relative Drawing Onion Skin";
    QTest::newRow("on, no marks")
        << true << QList<int>() << QList<int>()
        << "Deactivate Onion Skin|Switch To Relative Drawing Onion Skin|"
           "Extend Onion Skin To Scene|Onion Skin On Drawings";
    QTest::newRow("on, fixed marks only")
        << true << QList<int>{2} << QList<int>()
        << "Deactivate Onion Skin|Switch To Relative Drawing Onion Skin|"
           "Extend Onion Skin To Scene|Onion Skin On Drawings|MI_ClearAllOnionSkinMarkers";
    QTest::newRow("on, fixed and relative marks")
        << true << QList<int>{2} << QList<int>{-1}
        << "Deactivate Onion Skin|Switch To Relative Drawing Onion Skin|"
           "Extend Onion Skin To Scene|Onion Skin On Drawings|MI_ClearAllOnionSkinMarkers|"
           "Clear All Fixed Onion Skin Markers|Clear All Relative Onion Skin Markers";
  }
  void menuEntries() {
    QFETCH(bool, enabled);
    QFETCH(QList<int>, fos);
    QFETCH(QList<int>, mos);
    setMask(enabled, fos, mos, {});
    QMenu menu;
    OnioniSkinMaskGUI::addOnionSkinCommand(&menu, false);
    QFETCH(QString, entries);
    QCOMPARE(onionMenuText(menu), entries);
  }

  // The other modes read their own texts, and each entry does what it says.
  void menuModes_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("flags");
    QTest::newRow("frame mode") << "Switch To Relative Frame Onion Skin" << "scene every";
    QTest::newRow("single level") << "Limit Onion Skin To Level" << "draw every";
    QTest::newRow("new exposure") << "Onion Skin On Drawings" << "draw scene";
    QTest::newRow("clear relative") << "Clear All Relative Onion Skin Markers"
                                    << "draw scene every";
  }
  void menuModes() {
    OnionSkinMask m;
    m.enable(true);
    m.setRelativeFrameMode(false);
    m.setIsWholeScene(true);
    m.setIsEveryFrame(true);
    m.setFos(5, true);
    m.setMos(-1, true);
    m.setDos(2, true);
    handle()->setOnionSkinMask(m);
    QMenu menu;
    OnioniSkinMaskGUI::addOnionSkinCommand(&menu, false);
    QCOMPARE(onionMenuText(menu),
             QString("Deactivate Onion Skin|Switch To Relative Frame Onion Skin|"
                     "Limit Onion Skin To Level|Onion Skin On Drawings|"
                     "MI_ClearAllOnionSkinMarkers|Clear All Fixed Onion Skin Markers|"
                     "Clear All Relative Onion Skin Markers"));
    // A menu run by the user: a timer picks the entry once it is up.
    QFETCH(QString, entry);
    QFETCH(QString, flags);
    QTimer::singleShot(0, &menu, [&menu, entry]() {
      for (QAction *action : menu.actions())
        if (action->text() == entry) {
          menu.setActiveAction(action);
          action->trigger();
        }
      menu.close();
    });
    menu.exec(QPoint(10, 10));
    OnionSkinMask after = mask();
    QStringList shown;
    if (!after.isRelativeFrameMode()) shown << "draw";
    if (after.isWholeScene()) shown << "scene";
    if (after.isEveryFrame()) shown << "every";
    QCOMPARE(shown.join(' '), flags);
    if (entry == "Clear All Relative Onion Skin Markers")
      QCOMPARE(onionMarks(after), QString("on fos[5] mos[-1] dos[]"));
  }

  // Ghosts go on the drawings next to the current one, in the sheet and in a
  // level edited alone.
  void resetGhosts_data() {
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("forward");
    QTest::newRow("held drawing") << "A1 A2 A2 A2 A3" << 3 << -3 << 1;
    QTest::newRow("first drawing") << "A1 A1 A2" << 1 << 0 << 1;
    QTest::newRow("last drawing") << "A1 A2 A2 . ." << 2 << -2 << 0;
    QTest::newRow("no column") << "" << 0 << 0 << 0;
  }
  void resetGhosts() {
    QFETCH(QString, cells);
    if (!cells.isEmpty()) f.setColumns({cells});
    f.app()->getCurrentColumn()->setColumnIndex(0);
    QFETCH(int, row);
    QFETCH(int, back);
    QFETCH(int, forward);
    f.app()->getCurrentFrame()->setFrame(row);
    QSignalSpy changed(handle(), &TOnionSkinMaskHandle::onionSkinMaskChanged);
    OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
    QCOMPARE(mask().getShiftTraceGhostFrameOffset(0), back);
    QCOMPARE(mask().getShiftTraceGhostFrameOffset(1), forward);
    QCOMPARE(changed.count(), 0);
  }

  void resetGhostsInLevel_data() {
    QTest::addColumn<int>("fid");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("forward");
    QTest::newRow("first") << 1 << 0 << 1;
    QTest::newRow("middle") << 2 << -1 << 1;
    QTest::newRow("last") << 3 << -1 << 0;
  }
  void resetGhostsInLevel() {
    TXshSimpleLevel *level =
        static_cast<TXshSimpleLevel *>(f.m_text.level('A').getPointer());
    for (int n = 1; n <= 3; ++n) level->setFrame(TFrameId(n), TImageP());
    f.app()->getCurrentLevel()->setLevel(level);
    QFETCH(int, fid);
    QFETCH(int, back);
    QFETCH(int, forward);
    f.app()->getCurrentFrame()->setFid(TFrameId(fid));
    OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
    QCOMPARE(mask().getShiftTraceGhostFrameOffset(0), back);
    QCOMPARE(mask().getShiftTraceGhostFrameOffset(1), forward);
    f.app()->getCurrentLevel()->setLevel(nullptr);
  }
};

QTEST_MAIN(TestOnionSkinMenu)
#include "tst_onionskinmenu.moc"
