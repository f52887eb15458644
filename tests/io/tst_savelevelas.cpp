// Save Level As on a real project: the saved level replacing the old one in
// every column, or exposed in a free column, as one undo step; full-colour
// levels and "Don't expose" leave the scene alone; the refusals that keep
// the dialog open; the command's warnings.

#include "scenesavefixture.h"
#include "menucommands.h"
#include "xsheettext.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "savelevelaspopup.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "lineedit.h"

#include "tframehandle.h"
#include "tcolumnhandle.h"
#include "txshchildlevel.h"
#include "txshlevelhandle.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <memory>

namespace {

RkGui::LineEdit *nameField(QWidget *popup) {
  return popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
}
QPushButton *okButton(QWidget *popup) {
  return popup->findChild<QPushButton *>("FileBrowserPopupOkButton");
}

}  // namespace

class SaveLevelAsTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;
  std::unique_ptr<SaveLevelAsPopup> m_popup;
  TXshLevelP m_a, m_c;

  TFilePath drawings() const { return f.projectFolder() + "drawings"; }
  TLevelSet *cast() const { return f.m_scene->getLevelSet(); }
  TXshLevel *currentLevel() const { return f.app()->getCurrentLevel()->getLevel(); }
  QString column(int col) const { return XsheetText::get(f.xsh(), col); }
  QString dump() const { return XsheetText::dump(f.xsh()); }
  static int historyCount() { return TUndoManager::manager()->getHistoryCount(); }
  static Preferences *prefs() { return Preferences::instance(); }

  // Cells of the cast's levels from row 0: "A2" frame 2 of A, "A-" a stop
  // frame, "." an empty row.
  void put(int col, const QString &text) {
    const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
    for (int r = 0; r < tokens.size(); ++r) {
      if (tokens[r] == ".") continue;
      TXshLevel *level = cast()->getLevel(QString(tokens[r][0]).toStdWString());
      QVERIFY2(level, qPrintable(tokens[r]));
      const QString rest = tokens[r].mid(1);
      const TFrameId fid = rest == "-" ? TFrameId(TFrameId::STOP_FRAME) : TFrameId(rest.toInt());
      QVERIFY(f.xsh()->setCell(r, col, TXshCell(level, fid)));
    }
  }

  // Shows the dialog in the folder, types the name and presses OK; true
  // when the dialog closed.
  bool saveAs(const QString &typed, const TFilePath &folder) {
    m_popup->show();
    m_popup->setFolder(folder);
    nameField(m_popup.get())->setText(typed);
    okButton(m_popup.get())->click();
    const bool closed = !m_popup->isVisible();
    m_popup->hide();
    return closed;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    IoCmd::installLoadResources();
    // The saved files lie in the project; other loads use files where they are.
    prefs()->setValue(importPolicy, int(IoCmd::LoadResourceArguments::LOAD), false);
    prefs()->setValue(resetUndoOnSavingLevel, false, false);
    m_popup = std::make_unique<SaveLevelAsPopup>();
  }
  void cleanupTestCase() {
    m_popup.reset();
    m_a = m_c = TXshLevelP();
    f.app()->getCurrentLevel()->setLevel(nullptr);
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    f.cleanupProgram();
  }
  void init() {
    // Each test saves into an empty drawings folder.
    QDir(drawings().getQString()).removeRecursively();
    QVERIFY(QDir().mkpath(drawings().getQString()));
    f.newScene("scenes/shot.zmr");
    prefs()->setValue(replaceAfterSaveLevelAs, true, false);
    prefs()->setValue(EnableImplicitHold, false, false);
    f.app()->getCurrentFrame()->setFrame(0);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    m_a = f.vectorLevel(L"A", drawings() + "A.pli", 2);
    m_c = f.vectorLevel(L"C", drawings() + "C.pli", 1);
    QVERIFY(m_a && m_c);
    f.app()->getCurrentLevel()->setLevel(m_a.getPointer());
    TUndoManager::manager()->reset();
  }

  // Every stored cell of the old level, in every column, shows the new one
  // at the same frame; holds and stop frames keep their form. The old level
  // leaves the cast; one Undo gives back both, Redo does it again.
  void replacementMovesEveryCell_data() {
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("two columns") << false << QStringList{"A1 A2 . A1", "C1 A2"}
                                 << QStringList{"B1 B2 . B1", "C1 B2"};
    QTest::newRow("implicit holds") << true << QStringList{"A1 . . A2 . A-", "C1 . A1"}
                                    << QStringList{"B1 . . B2 . B-", "C1 . B1"};
  }
  void replacementMovesEveryCell() {
    QFETCH(bool, implicitHold);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    prefs()->setValue(EnableImplicitHold, implicitHold, false);
    for (int c = 0; c < before.size(); ++c) put(c, before[c]);
    const QString dumpBefore = dump();

    QVERIFY(saveAs("B", drawings()));
    QVERIFY(f.messages().isEmpty());
    // A typed name without type gets the level's own, also for the reload.
    QVERIFY(QFileInfo::exists((drawings() + "B.pli").getQString()));
    QCOMPARE(m_popup->getCurrentPath(), drawings() + "B.pli");
    for (int c = 0; c < after.size(); ++c) QCOMPARE(column(c), after[c]);
    const TXshLevelP b = cast()->getLevel(L"B");
    QVERIFY(b);
    QCOMPARE(f.m_scene->decodeFilePath(b->getPath()), drawings() + "B.pli");
    QVERIFY(!cast()->hasLevel(m_a.getPointer()));
    QCOMPARE(currentLevel(), b.getPointer());
    QCOMPARE(historyCount(), 1);
    const QString dumpAfter = dump();

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), dumpBefore);
    QVERIFY(cast()->hasLevel(m_a.getPointer()));
    QVERIFY(!cast()->hasLevel(b.getPointer()));
    QCOMPARE(currentLevel(), m_a.getPointer());

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), dumpAfter);
    QVERIFY(!cast()->hasLevel(m_a.getPointer()));
    QVERIFY(cast()->hasLevel(b.getPointer()));
    QCOMPARE(currentLevel(), b.getPointer());
  }

  // Replacing inside a sub-xsheet rewrites only its cells; the old level,
  // still shown by the top sheet, stays in the cast.
  void oldLevelStaysWhileTheTopSheetShowsIt() {
    TXshLevel *child = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub", TDimension(), 0,
                                                 TFilePath());
    QVERIFY(child && child->getChildLevel());
    TXsheet *sub = child->getChildLevel()->getXsheet();
    put(0, "A1 A2");
    QVERIFY(f.xsh()->setCell(0, 1, TXshCell(child, TFrameId(1))));
    QVERIFY(sub->setCell(0, 0, TXshCell(m_a, TFrameId(2))));
    QVERIFY(sub->setCell(1, 0, TXshCell(m_c, TFrameId(1))));
    f.app()->getCurrentXsheet()->setXsheet(sub);

    QVERIFY(saveAs("B", drawings()));
    QCOMPARE(XsheetText::get(sub, 0), QString("B2 C1"));
    QCOMPARE(column(0), QString("A1 A2"));
    QVERIFY(cast()->hasLevel(m_a.getPointer()));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(XsheetText::get(sub, 0), QString("A2 C1"));
    QVERIFY(!cast()->getLevel(L"B"));
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }

  // A full-colour level is only saved; "Don't expose" too. Nothing of the
  // scene changes and the dialog closes.
  void savedOnly_data() {
    QTest::addColumn<bool>("fullColour");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("full colour, replacing") << true << true << "R2..png" << QStringList();
    QTest::newRow("full colour, asking") << true << false << "R2..png" << QStringList();
    QTest::newRow("don't expose")
        << false << false << "R2.pli"
        << QStringList{"Do you want to expose the renamed level ?"};
  }
  void savedOnly() {
    QFETCH(bool, fullColour);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(QStringList, asked);
    prefs()->setValue(replaceAfterSaveLevelAs, replace, false);
    if (fullColour) {
      TXshLevel *level = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"R", TDimension(8, 8), 0,
                                                   TFilePath("+drawings/R..png"));
      TXshSimpleLevel *sl = level->getSimpleLevel();
      sl->setFrame(TFrameId(1), sl->createEmptyFrame());
      put(0, "R1 R1 C1");
      f.app()->getCurrentLevel()->setLevel(sl);
    } else {
      put(0, "A1 A2 C1");
      RkGui::ScriptedAnswers::push(2);
    }
    const QString dumpBefore = dump();
    const int castCount      = cast()->getLevelCount();

    QVERIFY(saveAs("R2", drawings()));
    QCOMPARE(f.messages(), asked);
    QVERIFY(TSystem::doesExistFileOrLevel(drawings() + TFilePath(written)));
    QCOMPARE(dump(), dumpBefore);
    QCOMPARE(cast()->getLevelCount(), castCount);
    QCOMPARE(historyCount(), 0);
  }

  // "Expose" copies the current column's cells of the old level into the
  // first free column (other cells are not copied); from the level strip
  // the new level's frames go there from row 0. The old cells stay.
  void exposure_data() {
    QTest::addColumn<bool>("levelStrip");
    QTest::addColumn<QString>("exposed");
    QTest::newRow("xsheet cell") << false << "B1 . B2 . B1";
    QTest::newRow("level strip") << true << "B1 B2";
  }
  void exposure() {
    QFETCH(bool, levelStrip);
    QFETCH(QString, exposed);
    prefs()->setValue(replaceAfterSaveLevelAs, false, false);
    put(0, "A1 C1 A2 . A1");
    put(1, "A2 A2");
    if (levelStrip) f.app()->getCurrentFrame()->setFid(TFrameId(1));
    const QString dumpBefore = dump();
    RkGui::ScriptedAnswers::push(1);

    QVERIFY(saveAs("B", drawings()));
    QCOMPARE(f.messages(), QStringList{"Do you want to expose the renamed level ?"});
    QCOMPARE(column(0), QString("A1 C1 A2 . A1"));
    QCOMPARE(column(1), QString("A2 A2"));
    QCOMPARE(column(2), exposed);
    QCOMPARE(f.app()->getCurrentFrame()->isEditingLevel(), levelStrip);
    const TXshLevelP b = cast()->getLevel(L"B");
    QVERIFY(b);
    QVERIFY(cast()->hasLevel(m_a.getPointer()));
    QCOMPARE(currentLevel(), b.getPointer());
    const QString dumpAfter = dump();

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), dumpBefore);
    QVERIFY(!cast()->hasLevel(b.getPointer()));
    QCOMPARE(currentLevel(), m_a.getPointer());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), dumpAfter);
    QCOMPARE(currentLevel(), b.getPointer());
  }

  // A blank name, a refused overwrite and a closed question keep the dialog
  // open; only the closed question comes after a written file.
  void staysOpen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("blank name") << "   " << false << true << -1 << QStringList();
    QTest::newRow("overwrite refused")
        << "B" << true << true << 2
        << QStringList{QString("The level %1 already exists.\nDo you want to overwrite it?")
                           .arg((drawings() + "B.pli").getQString())};
    QTest::newRow("question closed") << "B" << false << false << 0
                                     << QStringList{"Do you want to expose the renamed level ?"};
  }
  void staysOpen() {
    QFETCH(QString, typed);
    QFETCH(bool, existing);
    QFETCH(bool, replace);
    QFETCH(int, answer);
    QFETCH(QStringList, asked);
    prefs()->setValue(replaceAfterSaveLevelAs, replace, false);
    const TFilePath target = drawings() + "B.pli";
    if (existing) SceneSaveFixture::writeFile(target, "old");
    put(0, "A1 A2");
    const QString dumpBefore = dump();
    const int castCount      = cast()->getLevelCount();
    if (answer >= 0) RkGui::ScriptedAnswers::push(answer);

    QVERIFY(!saveAs(typed, drawings()));
    QCOMPARE(f.messages(), asked);
    QCOMPARE(dump(), dumpBefore);
    QCOMPARE(cast()->getLevelCount(), castCount);
    if (existing) QCOMPARE(SceneSaveFixture::bytes(target), QByteArray("old"));
    QCOMPARE(QFileInfo::exists(target.getQString()), existing || answer == 0);
    QFile::remove(target.getQString());
  }

  // The command warns without a current drawing level or scene; otherwise
  // it shows its kept dialog in the drawings folder and never hides it.
  void command_data() {
    QTest::addColumn<bool>("hasLevel");
    QTest::addColumn<bool>("hasScene");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("no level") << false << true << QStringList{"No Current Level"};
    QTest::newRow("no scene") << true << false << QStringList{"No Current Scene"};
    QTest::newRow("shown") << true << true << QStringList();
  }
  void command() {
    QFETCH(bool, hasLevel);
    QFETCH(bool, hasScene);
    QFETCH(QStringList, asked);
    enableMenuCommand("MI_SaveLevelAs");
    if (!hasScene) {
      f.app()->getCurrentXsheet()->setXsheet(nullptr);
      f.app()->getCurrentScene()->setScene(nullptr);
    }
    f.app()->getCurrentLevel()->setLevel(hasLevel ? m_a.getPointer() : nullptr);
    auto shown = []() -> FileBrowserPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == "Save Level")
          return qobject_cast<FileBrowserPopup *>(widget);
      return nullptr;
    };
    QVERIFY(CommandManager::instance()->execute("MI_SaveLevelAs"));
    QCOMPARE(f.messages(), asked);
    FileBrowserPopup *popup = shown();
    QCOMPARE(popup != nullptr, asked.isEmpty());
    if (!popup) return;
    QCOMPARE(popup->getBrowser()->getFolder(), drawings());
    QVERIFY(CommandManager::instance()->execute("MI_SaveLevelAs"));
    QCOMPARE(shown(), popup);
    popup->hide();
  }
};

QTEST_MAIN(SaveLevelAsTest)
#include "tst_savelevelas.moc"
