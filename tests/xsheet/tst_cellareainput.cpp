// The cell area's mouse, keys, tooltips and drops, and the typing field laid
// over a cell, driven with real events on a viewer shown offscreen.

#include "viewerfixture.h"

#include "cellkeyframeselection.h"
#include "icongenerator.h"
#include "keyframeselection.h"
#include "renamecellfield.h"

#include "timage.h"
#include "txshsoundcolumn.h"
#include "txshsoundtextcolumn.h"

#include <QAction>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolTip>

namespace {

void setPreference(PreferencesItemId id, const QVariant &value) {
  Preferences::instance()->setValue(id, value, false);
}

}  // namespace

class CellAreaInputTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

  XsheetGUI::CellArea *area() const { return f.viewer()->getCellArea(); }
  XsheetGUI::RenameCellField *field() const { return area()->getRenameField(); }
  TCellSelection *cells() const { return f.viewer()->getCellSelection(); }

  // The middle of a cell, in cell-area coordinates.
  QPoint cellCenter(int row, int col) const {
    const Orientation *o = f.viewer()->orientation();
    return f.viewer()->positionToXY(CellPosition(row, col)) +
           QPoint(o->cellWidth() / 2, o->cellHeight() / 2);
  }
  void selectCells(int r0, int c0, int r1, int c1) {
    cells()->makeCurrent();
    cells()->selectCells(r0, c0, r1, c1);
    f.app()->getCurrentSelection()->notifySelectionChanged();
  }
  QList<int> selected() const {
    int r0, c0, r1, c1;
    cells()->getSelectedCells(r0, c0, r1, c1);
    return {r0, c0, r1, c1};
  }
  void sheetChanged() { f.app()->getCurrentXsheet()->notifyXsheetChanged(); }
  void send(QEvent *event) { QCoreApplication::sendEvent(area(), event); }
  void mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
             Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), button, buttons, modifiers);
    send(&event);
  }
  // Hovers a cell and asks for its tooltip, as the mouse resting there does.
  QString tooltipAt(int row, int col) {
    QToolTip::hideText();
    const QPoint pos = cellCenter(row, col);
    mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    QHelpEvent help(QEvent::ToolTip, pos, area()->mapToGlobal(pos));
    send(&help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setPreference(showFrameNumberWithLetters, false);
    setPreference(NumberingSystem, 0);
    setPreference(showImagesInCellTooltip, false);
    setPreference(showDragBars, false);
    setPreference(showXsheetCameraColumn, false);
  }
  void cleanup() {
    QToolTip::hideText();
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Double-click a cell, type, Return: the text is applied to the selection
  // and the field moves on to the next block of rows.
  void typeAndReturn_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("rows");  // the selection's r0, r1 in column 0
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("a frame over the selection") << "A1 A2 A3" << QList<int>{0, 2} << "12"
                                                << "A12 A12 A12";
    QTest::newRow("0 where the level has none clears")
        << "A1 A2 A3" << QList<int>{1, 2} << "0" << "A1";
    QTest::newRow("empty Return under a drawing continues it")
        << "A3" << QList<int>{1, 1} << "" << "A3 A3";
  }
  void typeAndReturn() {
    QFETCH(QString, column);
    QFETCH(QList<int>, rows);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    f.setColumns({column});
    sheetChanged();
    f.showViewer();
    selectCells(rows[0], 0, rows[1], 0);
    const QString before = f.dump();

    QTest::mouseDClick(area(), Qt::LeftButton, Qt::NoModifier, cellCenter(rows[0], 0));
    QVERIFY(field()->isVisible());
    QVERIFY(field()->isLocatedAt(rows[0], 0));
    QVERIFY(field()->hasSelectedText() || field()->text().isEmpty());
    QTest::keyClicks(field(), typed);
    QTest::keyClick(field(), Qt::Key_Return);

    QCOMPARE(f.column(0), after);
    const int count = rows[1] - rows[0] + 1;
    QCOMPARE(selected(), (QList<int>{rows[0] + count, 0, rows[1] + count, 0}));
    QVERIFY(field()->isVisible());
    QVERIFY(field()->isLocatedAt(rows[0] + count, 0));
    QCOMPARE(f.viewer()->getCurrentRow(), rows[0] + count);
    f.checkUndoRedo(before, 0);
  }

  // The keys that move the selection by a block without applying the text.
  void keysMoveTheSelection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("before");  // r0, c0, r1, c1
    QTest::addColumn<QList<int>>("after");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Shift+Tab moves three rows up")
        << int(Qt::Key_Backtab) << shift << QList<int>{3, 0, 5, 0} << QList<int>{0, 0, 2, 0};
    QTest::newRow("Shift+Tab at the top does nothing")
        << int(Qt::Key_Backtab) << shift << QList<int>{0, 0, 2, 0} << QList<int>{0, 0, 2, 0};
    QTest::newRow("Shift+Tab short of a block does nothing")
        << int(Qt::Key_Backtab) << shift << QList<int>{2, 0, 4, 0} << QList<int>{2, 0, 4, 0};
    QTest::newRow("Tab moves down a block of two columns")
        << int(Qt::Key_Tab) << none << QList<int>{1, 0, 2, 1} << QList<int>{3, 0, 4, 1};
    QTest::newRow("Down moves by the block") << int(Qt::Key_Down) << none
                                             << QList<int>{1, 1, 2, 1} << QList<int>{3, 1, 4, 1};
    QTest::newRow("Up stops at the top") << int(Qt::Key_Up) << none << QList<int>{1, 1, 3, 1}
                                         << QList<int>{0, 1, 2, 1};
    QTest::newRow("Right at the end of the text moves a column")
        << int(Qt::Key_Right) << none << QList<int>{1, 0, 1, 0} << QList<int>{1, 1, 1, 1};
    QTest::newRow("Left before the first column stays")
        << int(Qt::Key_Left) << none << QList<int>{1, 0, 1, 0} << QList<int>{1, 0, 1, 0};
    QTest::newRow("Left reaches the camera column when shown")
        << int(Qt::Key_Left) << none << QList<int>{1, 0, 1, 0} << QList<int>{1, -1, 1, -1};
  }
  void keysMoveTheSelection() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    setPreference(showXsheetCameraColumn, QString(QTest::currentDataTag()).contains("camera"));
    setPreference(showKeyframesOnXsheetCellArea, true);
    f.setColumns({"A1 A2 A3 A4 A5 A6", "B1 B2 B3 B4 B5 B6"});
    sheetChanged();
    f.showViewer();
    selectCells(before[0], before[1], before[2], before[3]);
    const QString sheet = f.dump();
    area()->showRenameField(before[0], before[1], before[1] != before[3]);
    field()->setText("7");
    if (key == Qt::Key_Left) field()->setCursorPosition(0);

    QTest::keyClick(field(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(selected(), after);
    QVERIFY(field()->isLocatedAt(after[0], after[1]));
    QCOMPARE(f.dump(), sheet);  // nothing typed is applied
    QCOMPARE(f.historyCount(), 0);
  }

  void arrowsInsideTheTextMoveTheCursor() {
    f.setColumns({"A1 A2"});
    sheetChanged();
    f.showViewer();
    selectCells(0, 0, 0, 0);
    area()->showRenameField(0, 0);
    field()->setText("12");
    field()->setCursorPosition(1);
    QTest::keyClick(field(), Qt::Key_Right);
    QCOMPARE(field()->cursorPosition(), 2);
    QCOMPARE(selected(), (QList<int>{0, 0, 0, 0}));
  }

  // While typing, shortcuts of the cell commands fire instead of the key
  // reaching the text; the text-editing ones stay with the text.
  void shortcutsWhileTyping_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("keptByText");
    QTest::newRow("a cell command") << "MI_Reverse" << int(Qt::Key_R) << 0 << true << false;
    QTest::newRow("preference off") << "MI_Reverse" << int(Qt::Key_R) << 0 << false << true;
    QTest::newRow("copy stays with the text")
        << "MI_Copy" << int(Qt::Key_C) << int(Qt::ControlModifier) << true << true;
    QTest::newRow("not a cell command") << "MI_NotACellCommand" << int(Qt::Key_R) << 0 << true
                                        << true;
  }
  void shortcutsWhileTyping() {
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enabled);
    QFETCH(bool, keptByText);
    setPreference(shortcutCommandsWhileRenamingCellEnabled, enabled);
    static QMap<QString, QAction *> actions;
    QAction *&action = actions[command];
    if (!action) action = new QAction(command, this);
    const QString keys = QKeySequence(key | modifiers).toString(QKeySequence::PortableText);
    const QByteArray id = command.toLatin1();
    CommandManager::instance()->define(id.constData(), MenuCellsCommandType, "", action);
    CommandManager::instance()->setShortcut(action, keys);
    f.setColumns({"A1 A2"});
    sheetChanged();
    f.showViewer();
    selectCells(0, 0, 1, 0);
    area()->showRenameField(0, 0);

    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers),
                       modifiers ? QString() : QKeySequence(key).toString().toLower());
    override.setAccepted(false);
    QCoreApplication::sendEvent(field(), &override);
    QCOMPARE(override.isAccepted(), keptByText);
  }

  void escapeGivesUp() {
    f.setColumns({"A1 A2"});
    sheetChanged();
    f.showViewer();
    f.viewer()->activateWindow();
    selectCells(0, 0, 0, 0);
    QTest::mouseDClick(area(), Qt::LeftButton, Qt::NoModifier, cellCenter(0, 0));
    QTRY_VERIFY(field()->hasFocus());
    QTest::keyClicks(field(), "9");
    QTest::keyClick(field(), Qt::Key_Escape);
    QTRY_VERIFY(!field()->isVisible());
    QCOMPARE(f.column(0), QString("A1 A2"));
  }

  void doubleClickOpensTheField_data() {
    QTest::addColumn<QString>("kind");  // of column 0
    QTest::addColumn<int>("numbering");
    QTest::addColumn<bool>("opens");
    QTest::newRow("empty cell, incremental") << "level" << 0 << true;
    QTest::newRow("empty cell, animation sheet") << "level" << 1 << false;
    QTest::newRow("sound text, animation sheet") << "sound text" << 1 << true;
    QTest::newRow("sound column") << "sound" << 0 << false;
  }
  void doubleClickOpensTheField() {
    QFETCH(QString, kind);
    QFETCH(int, numbering);
    QFETCH(bool, opens);
    setPreference(NumberingSystem, numbering);
    if (kind == "sound text")
      f.xsh()->insertColumn(0, new TXshSoundTextColumn());
    else if (kind == "sound")
      f.xsh()->insertColumn(0, new TXshSoundColumn());
    f.setColumns({"", "B1"});
    f.m_text.set(f.xsh(), 0, ". . . . . .");
    sheetChanged();
    f.showViewer();
    QTest::mouseDClick(area(), Qt::LeftButton, Qt::NoModifier, cellCenter(3, 0));
    QCOMPARE(field()->isVisible(), opens);
    if (opens) {
      QVERIFY(field()->isLocatedAt(3, 0));
      QVERIFY(field()->text().isEmpty());
    }
  }

  // The field shows what the cell holds, in the form it would be typed.
  void fieldText_data() {
    QTest::addColumn<bool>("letters");
    QTest::addColumn<bool>("multiColumn");
    QTest::addColumn<QString>("text");
    QTest::newRow("name and frame") << false << false << "A 12b";
    QTest::newRow("frame alone over columns") << false << true << "12b";
    QTest::newRow("letters") << true << false << "A 12B";
  }
  void fieldText() {
    QFETCH(bool, letters);
    QFETCH(bool, multiColumn);
    QFETCH(QString, text);
    setPreference(showFrameNumberWithLetters, letters);
    f.setColumns({letters ? "A122" : "A12b"});
    sheetChanged();
    f.showViewer();
    selectCells(0, 0, 0, multiColumn ? 1 : 0);
    area()->showRenameField(0, 0, multiColumn);
    QCOMPARE(field()->text(), text);
    QCOMPARE(field()->selectedText(), text);
    const QPoint corner = f.viewer()->positionToXY(CellPosition(0, 0));
    QCOMPARE(field()->geometry().topLeft(), corner - QPoint(0, 1));
    QCOMPARE(field()->height(), f.viewer()->orientation()->cellHeight() + 2);
  }

  // Any change of the sheet while typing shows the cell again; leaving the
  // current cell selection closes the field.
  void followsTheSheet() {
    f.setColumns({"A1 A2"});
    sheetChanged();
    f.showViewer();
    selectCells(1, 0, 1, 0);
    area()->showRenameField(1, 0);
    QVERIFY(field()->isRenamingCell());
    f.xsh()->setCell(1, 0, f.m_text.cell("A5"));
    sheetChanged();
    QCOMPARE(field()->text(), QString("A 5"));
    f.app()->getCurrentSelection()->setSelection(nullptr);
    sheetChanged();
    QVERIFY(!field()->isVisible());
    QVERIFY(!field()->isRenamingCell());
  }

  // Panning with the middle button: the grabbed content follows the mouse
  // until any release.
  void middleButtonPans() {
    f.setColumns({"A1"});
    f.m_text.set(f.xsh(), 1, QString(". ").repeated(400) + "B1");
    sheetChanged();
    f.showViewer();
    const QPoint start = cellCenter(2, 0);
    mouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, start - QPoint(0, 60), Qt::NoButton, Qt::MiddleButton);
    QCOMPARE(f.vBar()->value(), 60);
    mouse(QEvent::MouseButtonRelease, start - QPoint(0, 60), Qt::MiddleButton, Qt::NoButton);
    mouse(QEvent::MouseMove, start - QPoint(0, 200), Qt::NoButton, Qt::NoButton);
    QCOMPARE(f.vBar()->value(), 60);
  }

  // A drag ends with a release, or, when the window loses the focus, as if
  // released at the last mouse position; the viewer then drops the tool.
  void aDragEnds_data() {
    QTest::addColumn<bool>("deactivate");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("release") << false << QStringList{"drag 2,0", "release 1,0", "deleted"};
    QTest::newRow("window deactivated") << true
                                        << QStringList{"drag 2,0", "release 2,0", "deleted"};
  }
  void aDragEnds() {
    QFETCH(bool, deactivate);
    QFETCH(QStringList, log);
    f.setColumns({"A1 A2 A3"});
    sheetChanged();
    f.showViewer();
    QStringList got;
    mouse(QEvent::MouseButtonPress, cellCenter(0, 0), Qt::LeftButton, Qt::LeftButton);
    // The press started the mover; a recording tool takes its place.
    f.viewer()->dragToolLeave(nullptr);
    f.viewer()->setDragTool(new RecordingDragTool(f.viewer(), &got));
    mouse(QEvent::MouseMove, cellCenter(2, 0), Qt::NoButton, Qt::LeftButton);
    QEvent deactivation(QEvent::WindowDeactivate);
    if (deactivate)
      send(&deactivation);
    else
      mouse(QEvent::MouseButtonRelease, cellCenter(1, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(got, log);
    QVERIFY(!f.viewer()->getDragTool());
    QEvent again(QEvent::WindowDeactivate);
    send(&again);  // nothing pressed any more: nothing happens
    QCOMPARE(got, log);
  }

  // A drag onto occupied cells is refused: the block and its selection stay
  // where the cells are, not on the red outline.
  void aRefusedDragKeepsTheSelection() {
    f.setColumns({"A1 A2 . . B1"});
    sheetChanged();
    f.showViewer();
    selectCells(0, 0, 1, 0);
    mouse(QEvent::MouseButtonPress, cellCenter(0, 0), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, cellCenter(3, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(selected(), (QList<int>{0, 0, 1, 0}));
    mouse(QEvent::MouseButtonRelease, cellCenter(3, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.column(0), QString("A1 A2 . . B1"));
    QCOMPARE(selected(), (QList<int>{0, 0, 1, 0}));

    // A drag that lands moves the selection with the block.
    mouse(QEvent::MouseButtonPress, cellCenter(0, 0), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, cellCenter(1, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, cellCenter(1, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.column(0), QString(". A1 A2 . B1"));
    QCOMPARE(selected(), (QList<int>{1, 0, 2, 0}));
  }

  void cellTooltips_data() {
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("name, number, letter") << false << "A12b" << "A 12b";
    QTest::newRow("frame number with letters") << true << "A122" << "A 12B";
    QTest::newRow("empty cell") << false << "." << "";
  }
  void cellTooltips() {
    QFETCH(bool, letters);
    QFETCH(QString, column);
    QFETCH(QString, tooltip);
    setPreference(showFrameNumberWithLetters, letters);
    f.setColumns({column, "B1"});
    sheetChanged();
    f.showViewer();
    QCOMPARE(tooltipAt(0, 0), tooltip);
  }

  // The picture tooltip shows the level name as text and takes the picture
  // only from its encoded PNG.
  void imageTooltipEscapesTheName() {
    setPreference(showImagesInCellTooltip, true);
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"<i>%1</i>");
    sl->setType(PLI_XSHLEVEL);
    sl->setScene(f.m_scene);
    f.m_scene->getLevelSet()->insertLevel(sl);
    TVectorImage *drawing = new TVectorImage();
    sl->setFrame(TFrameId(1), TImageP(drawing));
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    sheetChanged();
    f.showViewer();

    tooltipAt(0, 0);
    QTRY_VERIFY(!IconGenerator::instance()->getIcon(sl, TFrameId(1)).isNull());
    const QString html = tooltipAt(0, 0);
    QVERIFY2(html.contains("imgtooltip"), qPrintable(html));
    QVERIFY2(html.contains("&lt;i&gt;%1&lt;/i&gt; 1"), qPrintable(html));
    QVERIFY(!html.contains("<i>"));
    const QRegularExpressionMatch src =
        QRegularExpression("src='data:image/png;base64, ([^']*)'").match(html);
    QVERIFY(src.hasMatch());
    QVERIFY(QRegularExpression("^[A-Za-z0-9+/=]+$").match(src.captured(1)).hasMatch());
    QVERIFY(QByteArray::fromBase64(src.captured(1).toLatin1()).startsWith("\x89PNG"));
  }

  void unknownFilesAreRefusedAtEnter() {
    f.setColumns({"A1"});
    sheetChanged();
    f.showViewer();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f.m_profile.filePath("notes.txt"))});
    QDragEnterEvent enter(cellCenter(0, 0), Qt::CopyAction | Qt::MoveAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    send(&enter);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!f.viewer()->getDragTool());
  }

  void nonEmptyCells_data() {
    QTest::addColumn<QList<int>>("rect");  // r0, c0, r1, c1; empty for none
    QTest::addColumn<QList<int>>("key");   // row, column of a selected key; empty for none
    QTest::addColumn<bool>("content");
    QTest::newRow("nothing selected") << QList<int>{} << QList<int>{} << false;
    QTest::newRow("a drawing") << QList<int>{0, 0, 1, 0} << QList<int>{} << true;
    QTest::newRow("only empty cells") << QList<int>{3, 0, 4, 1} << QList<int>{} << false;
    QTest::newRow("a hold is not content") << QList<int>{1, 1, 2, 1} << QList<int>{} << false;
    QTest::newRow("the camera column") << QList<int>{0, -1, 2, -1} << QList<int>{} << false;
    QTest::newRow("a key of a column") << QList<int>{5, 0, 5, 0} << QList<int>{5, 0} << true;
    QTest::newRow("a camera key") << QList<int>{5, 0, 5, 0} << QList<int>{5, -1} << false;
  }
  void nonEmptyCells() {
    QFETCH(QList<int>, rect);
    QFETCH(QList<int>, key);
    QFETCH(bool, content);
    f.setColumns({"A1 A2", "B1"});
    sheetChanged();
    f.showViewer();
    TCellKeyframeSelection *both = f.viewer()->getCellKeyframeSelection();
    if (!rect.isEmpty()) cells()->selectCells(rect[0], rect[1], rect[2], rect[3]);
    if (!key.isEmpty()) f.viewer()->getKeyframeSelection()->select(key[0], key[1]);
    QCOMPARE(XsheetGUI::hasNonEmptyCell(key.isEmpty() ? static_cast<TSelection *>(cells())
                                                      : both),
             content);
    QVERIFY(!XsheetGUI::hasNonEmptyCell(nullptr));
  }
};

QTEST_MAIN(CellAreaInputTest)
#include "tst_cellareainput.moc"
