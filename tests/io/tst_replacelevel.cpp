// Replace Level and Replace Parent Directory on a real project: the cells
// rewritten in cells and columns mode and their undo, Apply following the
// latest cell or column selection, the missing file, the commands'
// selection checks, and levels re-pointed at another folder with undo.

#include "scenesavefixture.h"
#include "menucommands.h"
#include "xsheettext.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "replacelevelpopup.h"

#include "columnselection.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "lineedit.h"

#include "tframehandle.h"
#include "txshlevelhandle.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <memory>

namespace {

RkGui::LineEdit *nameField(QWidget *popup) {
  return popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
}
QPushButton *button(QWidget *popup, const char *name) {
  return popup->findChild<QPushButton *>(name);
}

// A selection of neither cells nor columns (as the level strip's).
class OtherSelection final : public TSelection {
public:
  bool isEmpty() const override { return false; }
  void selectNone() override {}
};

TCellSelection::Range cellRange(int r0, int c0, int r1, int c1) {
  return TCellSelection::Range(r0, c0, r1, c1);
}

}  // namespace

class ReplaceLevelTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;
  TXshLevelP m_a, m_c;

  TFilePath files() const { return f.root() + "files"; }
  TFilePath drawings() const { return f.projectFolder() + "drawings"; }
  TLevelSet *cast() const { return f.m_scene->getLevelSet(); }
  QString column(int col) const { return XsheetText::get(f.xsh(), col); }
  QString dump() const { return XsheetText::dump(f.xsh()); }
  static int historyCount() { return TUndoManager::manager()->getHistoryCount(); }
  static TSelectionHandle *selectionHandle() { return TApp::instance()->getCurrentSelection(); }

  // Cells of the cast's levels from row 0: "A2" frame 2 of A, "." empty.
  void put(int col, const QString &text) {
    const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
    for (int r = 0; r < tokens.size(); ++r) {
      if (tokens[r] == ".") continue;
      TXshLevel *level = cast()->getLevel(QString(tokens[r][0]).toStdWString());
      QVERIFY2(level, qPrintable(tokens[r]));
      QVERIFY(f.xsh()->setCell(r, col, TXshCell(level, TFrameId(tokens[r].mid(1).toInt()))));
    }
  }
  void putColumns(const QStringList &columns) {
    for (int c = 0; c < columns.size(); ++c) put(c, columns[c]);
  }

  // Types the text into the shown dialog and presses the button; true when
  // the dialog closed.
  static bool press(FileBrowserPopup *popup, const QString &typed, const char *buttonName) {
    nameField(popup)->setText(typed);
    button(popup, buttonName)->click();
    return !popup->isVisible();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    IoCmd::installLoadResources();
    Preferences::instance()->setValue(importPolicy, int(IoCmd::LoadResourceArguments::LOAD),
                                      false);
    // The file that replaces: a one-frame vector level R outside the project.
    f.newScene("scenes/shot.zmr");
    TXshSimpleLevel *r = f.vectorLevel(L"R", files() + "R.pli", 1);
    QVERIFY(r);
    QVERIFY(QDir().mkpath(files().getQString()));
    QVERIFY(IoCmd::saveLevel(files() + "R.pli", r, true));
  }
  void cleanupTestCase() {
    m_a = m_c = TXshLevelP();
    selectionHandle()->setSelection(nullptr);
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    f.cleanupProgram();
  }
  void init() {
    f.newScene("scenes/shot.zmr");
    f.app()->getCurrentFrame()->setFrame(0);
    m_a = f.vectorLevel(L"A", f.root() + "old/A.pli", 3);
    m_c = f.vectorLevel(L"C", f.root() + "old/C.pli", 2);
    QVERIFY(m_a && m_c);
    TUndoManager::manager()->reset();
  }

  // Every non-empty cell of the rectangle, or of the listed columns down to
  // the last row, shows the new level at its own frame (R has only frame 1);
  // empty cells stay empty. One Undo gives the cells back and takes R out of
  // the cast; Redo does it again.
  void replace_data() {
    QTest::addColumn<bool>("cells");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("cells") << true << QStringList{"R1 . R2 A3", "R1 R2", "A1 A2 A3 . A1"};
    QTest::newRow("columns") << false << QStringList{"R1 . R2 R3", "C1 C2", "R1 R2 R3 . R1"};
  }
  void replace() {
    QFETCH(bool, cells);
    QFETCH(QStringList, after);
    putColumns({"A1 . A2 A3", "C1 C2", "A1 A2 A3 . A1"});
    const QString dumpBefore = dump();
    ReplaceLevelPopup popup;
    if (cells)
      popup.setRange(cellRange(0, 0, 2, 1), {}, true);
    else
      popup.setRange(TCellSelection::Range(), {0, 2}, false);
    popup.show();
    popup.setFolder(files());

    QVERIFY(press(&popup, "R.pli", "FileBrowserPopupOkButton"));
    QVERIFY(f.messages().isEmpty());
    for (int c = 0; c < after.size(); ++c) QCOMPARE(column(c), after[c]);
    const TXshLevelP r = cast()->getLevel(L"R");
    QVERIFY(r);
    QVERIFY(cast()->hasLevel(m_a.getPointer()));  // the old level stays in the cast
    QCOMPARE(historyCount(), 1);
    const QString dumpAfter = dump();

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), dumpBefore);
    QVERIFY(!cast()->hasLevel(r.getPointer()));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), dumpAfter);
    QVERIFY(cast()->hasLevel(r.getPointer()));
  }

  // The open dialog follows the latest cell or column selection between
  // Apply presses; another kind of selection leaves the last one in force.
  // Redo of a columns-mode replacement touches no cell of an earlier
  // rectangle.
  void applyFollowsTheSelection() {
    putColumns({"A1 A2", "C1 C2", "A3 . A1"});
    ReplaceLevelPopup popup;
    popup.setRange(cellRange(0, 0, 0, 0), {}, true);
    popup.show();
    popup.setFolder(files());

    TCellSelection cells;
    cells.selectCells(0, 1, 1, 1);
    selectionHandle()->setSelection(&cells);
    selectionHandle()->notifySelectionChanged();
    QVERIFY(!press(&popup, "R.pli", "FileBrowserPopupApplyButton"));
    QCOMPARE(column(0), QString("A1 A2"));
    QCOMPARE(column(1), QString("R1 R2"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(column(1), QString("C1 C2"));

    TColumnSelection columns;
    columns.selectColumn(2);
    selectionHandle()->setSelection(&columns);
    selectionHandle()->notifySelectionChanged();
    OtherSelection other;
    selectionHandle()->setSelection(&other);
    selectionHandle()->notifySelectionChanged();
    QVERIFY(!popup.isReplacingCells());
    QCOMPARE(popup.getColumnRange(), std::set<int>{2});

    QVERIFY(!press(&popup, "R.pli", "FileBrowserPopupApplyButton"));
    QVERIFY(f.messages().isEmpty());
    const QString dumpAfter = dump();
    QCOMPARE(column(1), QString("C1 C2"));
    QCOMPARE(column(2), QString("R3 . R1"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(column(2), QString("A3 . A1"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), dumpAfter);
    popup.hide();
    selectionHandle()->setSelection(nullptr);
  }

  // A missing numbered sequence is named by its frames' name.
  void missingFileKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");  // after the folder
    QTest::newRow("level") << "missing.pli" << "missing.pli";
    QTest::newRow("sequence") << "missing..png" << "missing.png (image sequence)";
  }
  void missingFileKeepsTheDialogOpen() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    putColumns({"A1 A2"});
    const QString dumpBefore = dump();
    ReplaceLevelPopup popup;
    popup.setRange(cellRange(0, 0, 1, 0), {}, true);
    popup.show();
    popup.setFolder(files());
    QVERIFY(!press(&popup, name, "FileBrowserPopupOkButton"));
    QCOMPARE(f.messages(), QStringList{"File not found\n" + files().getQString() + "/" + shown});
    QCOMPARE(dump(), dumpBefore);
    QCOMPARE(historyCount(), 0);
    popup.hide();
  }

  // The commands take the selection before their dialog opens: none,
  // another kind or an empty one is refused, cells and columns
  // open the dialog (in the project's folder) with them. A second command
  // leaves the dialog shown and only gives it the new selection.
  void commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("selection");  // none, other, empty, cells, columns
    QTest::addColumn<QStringList>("asked");
    const QStringList nothing{"Nothing to replace: no cells or columns selected."};
    for (const char *id : {"MI_ReplaceLevel", "MI_ReplaceParentDirectory"}) {
      const QString command = id;
      const QString title =
          command == "MI_ReplaceLevel" ? "Replace Level" : "Replace Parent Directory";
      const QByteArray tag = command.toLatin1();
      QTest::newRow(tag + ", none") << command << title << "none" << nothing;
      QTest::newRow(tag + ", other") << command << title << "other" << nothing;
      QTest::newRow(tag + ", empty") << command << title << "empty" << nothing;
      QTest::newRow(tag + ", cells") << command << title << "cells" << QStringList();
      QTest::newRow(tag + ", columns") << command << title << "columns" << QStringList();
    }
  }
  void commands() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, selection);
    QFETCH(QStringList, asked);
    const QByteArray id = command.toLatin1();
    enableMenuCommand(id.constData());
    TCellSelection cells, emptyCells;
    TColumnSelection columns;
    OtherSelection other;
    cells.selectCells(1, 2, 3, 4);
    columns.selectColumns({1, 3});
    TSelection *current = selection == "other"   ? static_cast<TSelection *>(&other)
                          : selection == "empty" ? &emptyCells
                          : selection == "cells" ? &cells
                          : selection == "columns" ? static_cast<TSelection *>(&columns)
                                                   : nullptr;
    selectionHandle()->setSelection(current);
    auto shown = [&title]() -> FileBrowserPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title)
          return qobject_cast<FileBrowserPopup *>(widget);
      return nullptr;
    };

    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(f.messages(), asked);
    FileBrowserPopup *popup = shown();
    const bool opens = selection == "cells" || selection == "columns";
    QCOMPARE(popup != nullptr, opens);
    if (opens) {
      QCOMPARE(popup->getBrowser()->getFolder(), f.projectFolder());
      const bool replaceCells = selection == "cells";
      if (auto *replace = qobject_cast<ReplaceLevelPopup *>(popup)) {
        QCOMPARE(replace->isReplacingCells(), replaceCells);
        if (replaceCells) QCOMPARE(replace->getRange().m_c1, 4);
        else QCOMPARE(replace->getColumnRange(), (std::set<int>{1, 3}));
      } else {
        auto *parent = qobject_cast<ReplaceParentDirectoryPopup *>(popup);
        QVERIFY(parent);
        QCOMPARE(parent->isReplacingCells(), replaceCells);
        if (replaceCells) QCOMPARE(parent->getRange().m_c1, 4);
        else QCOMPARE(parent->getColumnRange(), (std::set<int>{1, 3}));
      }
      // The dialog put the selection aside; a new one comes with the command.
      TCellSelection later;
      later.selectCells(5, 0, 6, 0);
      selectionHandle()->setSelection(&later);
      QVERIFY(CommandManager::instance()->execute(id.constData()));
      QCOMPARE(shown(), popup);
      if (auto *replace = qobject_cast<ReplaceLevelPopup *>(popup))
        QCOMPARE(replace->getRange().m_r0, 5);
      else
        QCOMPARE(qobject_cast<ReplaceParentDirectoryPopup *>(popup)->getRange().m_r0, 5);
      popup->hide();
    }
    selectionHandle()->setSelection(nullptr);
  }

  // The drawing levels of the selection whose file is also in the chosen
  // folder are re-pointed there, in the scene's coded form; the others keep
  // their paths. Choosing the folder they use, or one without their files,
  // changes nothing and keeps the dialog open. One Undo gives the paths back.
  void replaceParentDirectory_data() {
    QTest::addColumn<bool>("cells");
    QTest::addColumn<QString>("folder");  // drawings, old, empty
    QTest::addColumn<bool>("changed");
    QTest::newRow("cells") << true << "drawings" << true;
    QTest::newRow("columns") << false << "drawings" << true;
    QTest::newRow("the same folder") << true << "old" << false;
    QTest::newRow("a folder without the files") << false << "empty" << false;
  }
  void replaceParentDirectory() {
    QFETCH(bool, cells);
    QFETCH(QString, folder);
    QFETCH(bool, changed);
    for (const char *name : {"old/A.pli", "old/C.pli", "proj/drawings/A.pli"})
      SceneSaveFixture::writeFile(f.root() + name, "x");
    QVERIFY(QDir().mkpath((f.root() + "empty").getQString()));
    putColumns({"A1 A2 C1", "A3"});
    const TFilePath chosen = folder == "drawings" ? drawings() : f.root() + folder.toStdString();
    const TFilePath oldA = m_a->getPath(), oldC = m_c->getPath();

    ReplaceParentDirectoryPopup popup;
    if (cells)
      popup.setRange(cellRange(0, 0, 2, 0), {}, true);
    else
      popup.setRange(TCellSelection::Range(), {0, 1}, false);
    popup.show();
    popup.setFolder(f.projectFolder());
    QCOMPARE(press(&popup, chosen.getQString(), "FileBrowserPopupOkButton"), changed);
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(m_c->getPath(), oldC);
    if (!changed) {
      QCOMPARE(m_a->getPath(), oldA);
      QCOMPARE(historyCount(), 0);
      popup.hide();
      return;
    }
    QCOMPARE(m_a->getPath(), TFilePath("+drawings/A.pli"));
    QCOMPARE(column(0), QString("A1 A2 C1"));
    QCOMPARE(historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_a->getPath(), oldA);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_a->getPath(), TFilePath("+drawings/A.pli"));
  }
};

QTEST_MAIN(ReplaceLevelTest)
#include "tst_replacelevel.moc"
