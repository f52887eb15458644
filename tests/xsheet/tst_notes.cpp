// Memo notes: the shared editor posts, discards and recolours notes, the
// memo buttons step through them, the cell area paints their icons, and a
// note's stored text never makes the program read a file it names.

#include "viewerfixture.h"

#include "cellareaimage.h"
#include "notearea.h"
#include "notepopup.h"

#include "colorfield.h"
#include "layerfooterpanel.h"
#include "rktextedit.h"
#include "tsceneproperties.h"
#include "txshnoteset.h"

#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

const TPixel32 noteRed(220, 30, 30, 255);
const TPixel32 noteBlue(30, 60, 220, 255);

QToolButton *toolButton(QWidget *area, const QString &tip) {
  for (QToolButton *b : area->findChildren<QToolButton *>())
    if (b->toolTip() == tip) return b;
  return nullptr;
}

QPushButton *pushButton(QWidget *dialog, const QString &text) {
  for (QPushButton *b : dialog->findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

// A solid red picture, as PNG bytes.
QByteArray redPng() {
  QImage image(20, 10, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class NotesCallHandler final : public CommandHandlerInterface {
public:
  explicit NotesCallHandler(std::function<void()> f) : m_f(std::move(f)) {}
  void execute() override { m_f(); }

private:
  std::function<void()> m_f;
};

}  // namespace

class NotesTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

  TXshNoteSet *notes() const { return f.xsh()->getNotes(); }
  TSceneProperties *properties() const { return f.m_scene->getProperties(); }
  static bool dirty() { return TApp::instance()->getCurrentScene()->getDirtyFlag(); }

  int addNote(int row, int col, int colour, const QString &text) {
    TXshNoteSet::Note note;
    note.m_row        = row;
    note.m_col        = col;
    note.m_colorIndex = colour;
    note.m_text       = text;
    return notes()->addNote(note);
  }

  // The editor opened on the note through its icon, as a double-click does.
  XsheetGUI::NotePopup *openOn(int index) {
    f.viewer()->getCellArea()->repaint();  // makes the note widgets
    if (index >= f.viewer()->getNotesWidget().size()) return nullptr;
    f.viewer()->getNotesWidget()[index]->openNotePopup();
    return XsheetGUI::NotePopup::shared();
  }

  // A point inside the note's icon, right of its text.
  QPoint iconPoint(int index) const {
    const QPoint cell = f.viewer()->positionToXY(
        CellPosition(notes()->getNoteRow(index), notes()->getNoteCol(index)));
    const QRect icon = f.viewer()->orientation()->rect(PredefinedRect::NOTE_ICON);
    const TPointD pos = notes()->getNotePos(index);
    return cell + QPoint(int(pos.x), int(pos.y)) + QPoint(icon.right() - 3, icon.center().y());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    properties()->setNoteColor(noteBlue, 1);
    properties()->setNoteColor(noteBlue, 3);
    f.showViewer();
  }
  void cleanup() {
    if (XsheetGUI::NotePopup *popup = XsheetGUI::NotePopup::shared()) popup->hide();
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // At its usual place a note's icon lies within its own cell of the
  // timeline, covering none of the narrow cells around it.
  void aTimelineIconKeepsToItsCell() {
    f.setColumns({"A1 A1 A1", "A1 A1 A1", "A1 A1 A1"});
    f.closeViewer();
    f.showViewer(true);
    addNote(1, 1, 1, "memo");
    const QImage image = cellAreaImage(f.viewer(), "notes_icon");
    const QColor blue(noteBlue.r, noteBlue.g, noteBlue.b);
    auto cell = [&](int row, int col) {
      return f.viewer()->orientation()->rect(PredefinedRect::CELL).translated(
          f.viewer()->positionToXY(CellPosition(row, col)));
    };
    QVERIFY(cellAreaExactCount(image, cell(1, 1), blue) > 20);
    for (auto [row, col] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 0}, std::pair{1, 2}})
      QCOMPARE(cellAreaExactCount(image, cell(row, col), blue), 0);
  }

  // Post on a new memo: one note at the current cell, offset (5, 5), with the
  // colour chosen and the text typed, even when Post is pressed twice before
  // the editor closes. Notes have no undo, so the scene turns dirty.
  void postAddsOneNoteAtTheCurrentCell() {
    f.viewer()->setCurrentColumn(1);
    f.viewer()->setCurrentRow(3);
    const int history = f.historyCount();
    toolButton(f.viewer()->getNoteArea(), "Add New Memo")->click();
    XsheetGUI::NotePopup *popup = XsheetGUI::NotePopup::shared();
    QVERIFY(popup && popup->isVisible());
    RkTextEdit *editor = popup->findChild<RkTextEdit *>("noteTextEdit");
    QVERIFY(editor->toPlainText().isEmpty());
    QTest::keyClicks(editor, "retake");
    QList<RkGui::ColorField *> fields = popup->findChildren<RkGui::ColorField *>();
    QCOMPARE(fields.size(), 7);
    fields[2]->setIsEditing(true);

    QPushButton *post = pushButton(popup, "Post");
    emit post->pressed();
    emit post->pressed();

    QCOMPARE(notes()->getCount(), 1);
    QVERIFY2(f.dump().contains(QRegularExpression("note 0: colour 2 at 3,1 \\+5,5 .*retake")),
             qPrintable(f.dump()));
    QVERIFY(!popup->isVisible());
    QCOMPARE(f.viewer()->getCurrentNoteIndex(), 0);
    QVERIFY(dirty());
    QCOMPARE(f.historyCount(), history);
  }

  void discardOnANewMemoAddsNothing() {
    toolButton(f.viewer()->getNoteArea(), "Add New Memo")->click();
    XsheetGUI::NotePopup *popup = XsheetGUI::NotePopup::shared();
    emit pushButton(popup, "Discard")->pressed();
    QCOMPARE(notes()->getCount(), 0);
    QVERIFY(!popup->isVisible());
    QVERIFY(!dirty());
  }

  // Discard removes the edited note and its icon, even when another note is
  // the viewer's current one, and leaves no note current: the old index
  // would now name a different note.
  void discardRemovesTheNoteAndItsIcon() {
    addNote(0, 0, 1, "first");
    addNote(4, 1, 1, "second");
    addNote(8, 2, 1, "third");
    XsheetGUI::NotePopup *popup = openOn(1);
    QVERIFY(popup);
    f.viewer()->setCurrentNoteIndex(2);
    const QPoint gone = iconPoint(1), kept = iconPoint(2);
    QImage before = cellAreaImage(f.viewer(), "notes_before_discard");
    QCOMPARE(before.pixelColor(gone).rgb(), QColor(noteBlue.r, noteBlue.g, noteBlue.b).rgb());

    emit pushButton(popup, "Discard")->pressed();

    QCOMPARE(notes()->getCount(), 2);
    QCOMPARE(notes()->getNoteHtmlText(0), QString("first"));
    QCOMPARE(notes()->getNoteHtmlText(1), QString("third"));
    QCOMPARE(f.viewer()->getNotesWidget().size(), 2);
    QCOMPARE(f.viewer()->getNotesWidget()[1]->getNoteIndex(), 1);
    QCOMPARE(f.viewer()->getCurrentNoteIndex(), -1);
    QVERIFY(dirty());
    QImage after = cellAreaImage(f.viewer(), "notes_after_discard");
    QVERIFY(after.pixelColor(gone).rgb() != QColor(noteBlue.r, noteBlue.g, noteBlue.b).rgb());
    QCOMPARE(after.pixelColor(kept), before.pixelColor(kept));
  }

  // Editing colour 3 changes the scene's colour 3: every note of that
  // colour is repainted with it, the others keep theirs.
  void editingAColourRecoloursEveryNoteOfIt() {
    addNote(0, 0, 3, "a");
    addNote(2, 1, 1, "b");
    addNote(6, 2, 3, "c");
    XsheetGUI::NotePopup *popup = openOn(0);
    QVERIFY(popup);
    QList<RkGui::ColorField *> fields = popup->findChildren<RkGui::ColorField *>();
    QVERIFY(fields[3]->isEditing());
    fields[3]->notifyColorChanged(noteRed, false);

    QCOMPARE(properties()->getNoteColor(3), noteRed);
    QCOMPARE(properties()->getNoteColor(1), noteBlue);
    QVERIFY(dirty());
    const QImage image = cellAreaImage(f.viewer(), "notes_recoloured");
    const QRgb red = QColor(noteRed.r, noteRed.g, noteRed.b).rgb();
    QCOMPARE(image.pixelColor(iconPoint(0)).rgb(), red);
    QCOMPARE(image.pixelColor(iconPoint(2)).rgb(), red);
    QCOMPARE(image.pixelColor(iconPoint(1)).rgb(), QColor(noteBlue.r, noteBlue.g, noteBlue.b).rgb());
  }

  void previousAndNext_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("prec");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("afterNext");
    QTest::newRow("no notes") << 0 << -1 << false << false << -1;
    QTest::newRow("one note, none current") << 1 << -1 << false << true << 0;
    QTest::newRow("one note, current") << 1 << 0 << false << true << 0;
    QTest::newRow("three, none current") << 3 << -1 << false << true << 0;
    QTest::newRow("three, first") << 3 << 0 << false << true << 1;
    QTest::newRow("three, middle") << 3 << 1 << true << true << 2;
    QTest::newRow("three, last") << 3 << 2 << true << false << 2;
  }
  // Both memo areas, in the corner and in the timeline's footer, agree.
  void previousAndNext() {
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(bool, prec);
    QFETCH(bool, next);
    QFETCH(int, afterNext);
    for (int i = 0; i < count; ++i) addNote(i, 0, 0, QString::number(i));
    f.viewer()->setCurrentNoteIndex(current);
    QWidget *areas[] = {f.viewer()->getNoteArea(),
                        f.viewer()->getLayerFooterPanel()->getFooterNoteArea()};
    for (QWidget *area : areas) {
      QCOMPARE(toolButton(area, "Previous Memo")->isEnabled(), prec);
      QCOMPARE(toolButton(area, "Next Memo")->isEnabled(), next);
    }
    toolButton(areas[0], "Next Memo")->click();
    QCOMPARE(f.viewer()->getCurrentNoteIndex(), afterNext);
  }

  // The new-memo button while the editor is open on a note turns it to a
  // new, empty note.
  void newMemoRetargetsTheOpenEditor() {
    addNote(0, 0, 3, "kept");
    XsheetGUI::NotePopup *popup = openOn(0);
    RkTextEdit *editor          = popup->findChild<RkTextEdit *>("noteTextEdit");
    QCOMPARE(editor->toPlainText(), QString("kept"));
    toolButton(f.viewer()->getNoteArea(), "Add New Memo")->click();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->getCurrentNoteIndex(), -1);
    QVERIFY(editor->toPlainText().isEmpty());
    emit pushButton(popup, "Post")->pressed();
    QCOMPARE(notes()->getCount(), 2);
    QCOMPARE(notes()->getNoteHtmlText(0), QString("kept"));
  }

  // Another xsheet made current while the editor is open on a note shows
  // that xsheet's note of the same index.
  void switchingXsheetReloadsTheNote() {
    addNote(0, 0, 1, "here");
    XsheetGUI::NotePopup *popup = openOn(0);
    TXsheet *other              = new TXsheet();
    other->setScene(f.m_scene);
    TXshNoteSet::Note note;
    note.m_text       = "there";
    note.m_colorIndex = 3;
    other->getNotes()->addNote(note);
    TXsheetP keep(other);
    f.app()->getCurrentXsheet()->setXsheet(other);
    QCOMPARE(popup->findChild<RkTextEdit *>("noteTextEdit")->toPlainText(), QString("there"));
    QVERIFY(popup->findChildren<RkGui::ColorField *>()[3]->isEditing());
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getXsheet());
  }

  // The new-level button runs the command, whatever handles it.
  void newLevelButtonRunsTheCommand() {
    int runs = 0;
    CommandManager::instance()->setHandler("MI_NewLevel", new NotesCallHandler([&runs] { ++runs; }));
    toolButton(f.viewer()->getNoteArea(), "Add New Level")->click();
    CommandManager::instance()->setHandler("MI_NewLevel", nullptr);
    QCOMPARE(runs, 1);
  }

  void advancedOptionsShowTheFlipAndStyleControls_data() {
    QTest::addColumn<bool>("advanced");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
  }
  void advancedOptionsShowTheFlipAndStyleControls() {
    QFETCH(bool, advanced);
    Preferences::instance()->setValue(showAdvancedOptions, advanced, false);
    f.closeViewer();
    f.showViewer();
    XsheetGUI::NoteArea *area = f.viewer()->getNoteArea();
    QCOMPARE(area->findChild<QPushButton *>("flipOrientationButton")->isVisibleTo(area), advanced);
    QCOMPARE(area->findChild<QComboBox *>()->isVisibleTo(area), advanced);
  }

  // The timeline's corner leaves the memo buttons to the footer.
  void timelineShowsTheMemoButtonsInTheFooter() {
    f.closeViewer();
    f.showViewer(true);
    QWidget *footer = f.viewer()->getLayerFooterPanel()->getFooterNoteArea();
    QVERIFY(!toolButton(f.viewer()->getNoteArea(), "Add New Memo")->isVisibleTo(f.viewer()));
    QVERIFY(toolButton(footer, "Add New Memo")->isVisibleTo(f.viewer()));
  }

  // A note's HTML comes from the scene file: a picture it names by a file
  // or network address is neither painted nor loaded into the editor; an
  // inline one is.
  void noteTextsLoadOnlyInlinePictures_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("local file") << "file" << false;
    QTest::newRow("absolute path") << "path" << false;
    QTest::newRow("relative file") << "relative" << false;
    QTest::newRow("network") << "http://127.0.0.1:9/red.png" << false;
    QTest::newRow("inline") << "data" << true;
  }
  void noteTextsLoadOnlyInlinePictures() {
    QFETCH(QString, source);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QByteArray png = redPng();
    QFile file(dir.filePath("red.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QString url = source;
    if (source == "file") url = QUrl::fromLocalFile(file.fileName()).toString();
    if (source == "path") url = file.fileName();
    if (source == "relative") {
      QDir::setCurrent(dir.path());
      url = "red.png";
    }
    if (source == "data") url = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    addNote(1, 0, 1, QString("<img src=\"%1\" width=\"20\" height=\"10\">").arg(url));

    const QImage image = cellAreaImage(f.viewer(), "notes_picture");
    const QRect icon =
        f.viewer()->orientation()->rect(PredefinedRect::NOTE_ICON).translated(
            f.viewer()->positionToXY(CellPosition(1, 0)) + QPoint(5, 5));
    QCOMPARE(cellAreaExactCount(image, icon, QColor(255, 0, 0)) > 0, loaded);

    XsheetGUI::NotePopup *popup = openOn(0);
    QVERIFY(popup);
    RkTextEdit *editor = popup->findChild<RkTextEdit *>("noteTextEdit");
    editor->resize(300, 100);
    editor->viewport()->repaint();
    const QVariant resource = editor->document()->resource(QTextDocument::ImageResource, QUrl(url));
    const QImage picture    = resource.type() == QVariant::Image
                                  ? resource.value<QImage>()
                                  : QImage::fromData(resource.toByteArray());
    QCOMPARE(!picture.isNull() && picture.pixelColor(0, 0) == QColor(255, 0, 0), loaded);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
  }
};

QTEST_MAIN(NotesTest)
#include "tst_notes.moc"
