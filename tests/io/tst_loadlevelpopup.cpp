// The Load Level dialog, offscreen, on level files written into a temporary
// folder outside the project (loaded where they are): the rows a level will
// fill, what OK, Apply and a double click load into the sheet, a typed name
// of a level not on disk yet, what one, two, palette and scene selections
// show, the image options passed with a load, and the start row following
// the sheet.

#include "popupfixture.h"
#include "menucommands.h"

#include "loadlevelpopup.h"

#include "iocommand.h"
#include "xsheettext.h"

#include "filebrowsermodel.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"

#include "cellselection.h"
#include "framenumberlineedit.h"

#include "checkbox.h"
#include "commandcatalogue.h"
#include "commandmanager.h"
#include "doublelineedit.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "texception.h"
#include "tlevelio.h"
#include "tsystem.h"
#include "tundo.h"

#include "tiio.h"
#include "tsoundio.h"
#include "tsoundtrack.h"
#include "tsoundtrackwriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// A level reader for files whose frame table is empty.
class NoFramesReader final : public TLevelReader {
public:
  using TLevelReader::TLevelReader;
};

}  // namespace

class LoadLevelPopupTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  QTemporaryDir m_files;
  KravoScene *m_scene = nullptr;
  std::unique_ptr<LoadLevelPopup> m_popup;

  TFilePath folder() const { return TFilePath(m_files.path()); }
  TFilePath at(const QString &name) const { return folder() + TFilePath(name); }

  // name.0001.png ... one picture per frame number.
  TFilePath sequence(const QString &name, const std::vector<int> &frames) {
    for (int frame : frames) {
      QImage image(4, 4, QImage::Format_ARGB32);
      image.fill(QColor(frame * 10 % 256, 0, 0));
      const QString file = m_files.filePath(QString("%1.%2.png").arg(name).arg(frame, 4, 10,
                                                                               QChar('0')));
      if (!image.save(file)) qWarning() << "cannot write" << file;
    }
    return at(name + "..png");
  }
  TFilePath sequence(const QString &name, int count) {
    std::vector<int> frames;
    for (int i = 1; i <= count; ++i) frames.push_back(i);
    return sequence(name, frames);
  }

  LoadLevelPopup &popup() { return *m_popup; }
  template <class T>
  T *child(const char *name) {
    T *widget = m_popup->findChild<T *>(name);
    if (!widget) qWarning() << "no child" << name;
    return widget;
  }
  FrameNumberLineEdit *frameField(const char *name) { return child<FrameNumberLineEdit>(name); }
  QWidget *subsequenceFrame() { return frameField("LoadLevelFromFrame")->parentWidget(); }
  QWidget *arrangementFrame() { return frameField("LoadLevelXFrom")->parentWidget(); }
  QWidget *propertiesFrame() { return child<QWidget>("LoadLevelName")->parentWidget(); }
  QLabel *notExistLabel() { return child<QLabel>("FileDoesNotExistLabel"); }
  RkGui::LineEdit *nameField() { return child<RkGui::LineEdit>("FileBrowserPopupNameField"); }
  QPushButton *toggle(int index) {
    return m_popup->findChildren<QPushButton *>("menuToggleButton").value(index);
  }
  void openPanels(bool subsequence, bool arrangement) {
    toggle(0)->setChecked(subsequence);
    toggle(1)->setChecked(arrangement);
  }
  QString posTo() { return child<QLineEdit>("LoadLevelPosTo")->text(); }

  void selectInBrowser(const std::vector<TFilePath> &paths) {
    auto *browser = static_cast<FileBrowser *>(m_popup->getBrowser());
    browser->setFolder(folder(), false, true);
    browser->selectItems(paths);
  }
  void typeName(const QString &name) {
    nameField()->setText(name);
    emit nameField()->editingFinished();
  }
  // Sets the field and finishes its editing, as leaving it does.
  static void edit(QLineEdit *field, const QString &text) {
    field->setText(text);
    emit field->editingFinished();
  }
  QString column(int col) const { return XsheetText::get(m_scene->getXsheet(), col); }
  TXshSimpleLevel *castLevel(const QString &name) const {
    TXshLevel *level = m_scene->getLevelSet()->getLevel(name.toStdWString());
    return level ? level->getSimpleLevel() : nullptr;
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    QVERIFY(m_files.isValid());
    Preferences::instance()->setValue(importPolicy, int(IoCmd::LoadResourceArguments::LOAD),
                                      false);
    IoCmd::installLoadResources();
    initImageIo();
    initSoundIo();
    Tiio::defineLevelReader("nofr", [](const TFilePath &path) -> TLevelReader * {
      return new NoFramesReader(path);
    });
  }
  void cleanupTestCase() {
    m_popup.reset();
    Tiio::defineLevelReader("nofr", Tiio::LevelReaderFactory());
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    m_fixture.tearDown();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TApp *app = TApp::instance();
    app->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    m_scene = new KravoScene();
    app->getCurrentScene()->setScene(m_scene);
    app->getCurrentFrame()->setFrame(0);
    app->getCurrentColumn()->setColumnIndex(0);
    for (PreferencesItemId id : {PreferencesItemId::pixelsOnly,
                                 PreferencesItemId::removeSceneNumberFromLoadedLevelName,
                                 PreferencesItemId::showFrameNumberWithLetters})
      Preferences::instance()->setValue(id, false, false);
    clearLoadingLevelRange();
    m_popup.reset(new LoadLevelPopup());
    m_popup->show();
  }
  void cleanup() {
    m_popup.reset();
    TFrameId from, to;
    QVERIFY2(!takeLoadingLevelRange(from, to), "a loading range was left for the next load");
  }

  // From 1, To 10 with an increment: the last row shown, and the cells of
  // the load, the same whether OK, Apply or a double click loads.
  void loadsWithIncrement_data() {
    QTest::addColumn<int>("inc");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expectedPosTo");
    QTest::addColumn<QString>("expectedColumn");
    const QString inc2 = "A1 A1 A3 A3 A5 A5 A7 A7 A9 A9";
    QTest::newRow("inc 2, ok") << 2 << 0 << "ok" << "10" << inc2;
    QTest::newRow("inc 2, apply") << 2 << 0 << "apply" << "10" << inc2;
    QTest::newRow("inc 2, double click") << 2 << 0 << "double" << "10" << inc2;
    QTest::newRow("inc 3") << 3 << 0 << "ok" << "12" << "A1 A1 A1 A4 A4 A4 A7 A7 A7 A10 A10 A10";
    QTest::newRow("inc 2, step 1") << 2 << 1 << "ok" << "5" << "A1 A3 A5 A7 A9";
    QTest::newRow("auto") << 0 << 0 << "ok" << "10" << "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10";
  }
  void loadsWithIncrement() {
    QFETCH(int, inc);
    QFETCH(int, step);
    QFETCH(QString, how);
    QFETCH(QString, expectedPosTo);
    QFETCH(QString, expectedColumn);

    const TFilePath level = sequence("A", 10);
    selectInBrowser({level});
    openPanels(false, true);
    QCOMPARE(frameField("LoadLevelXFrom")->getValue(), TFrameId(1));
    QCOMPARE(frameField("LoadLevelXTo")->getValue(), TFrameId(10));
    child<QComboBox>("LoadLevelInc")->setCurrentIndex(inc);
    child<QComboBox>("LoadLevelStep")->setCurrentIndex(step);
    edit(child<QLineEdit>("LoadLevelPosFrom"), "1");
    QCOMPARE(child<QLineEdit>("LoadLevelPosFrom")->text() + " :: " + posTo(),
             "1 :: " + expectedPosTo);

    if (how == "ok")
      child<QPushButton>("FileBrowserPopupOkButton")->click();
    else if (how == "apply")
      child<QPushButton>("FileBrowserPopupApplyButton")->click();
    else
      emit popup().getBrowser()->filePathDoubleClicked(level);

    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    QCOMPARE(column(0), expectedColumn);
    QCOMPARE(popup().isVisible(), how == "apply");
    // The load is one undo step.
    TUndoManager::manager()->undo();
    QCOMPARE(column(0), QString());
  }

  // The first row comes from the field, the level goes where it says.
  void loadsAtTheFirstRow() {
    sequence("R", 3);
    selectInBrowser({at("R..png")});
    openPanels(false, true);
    edit(child<QLineEdit>("LoadLevelPosFrom"), "4");
    QCOMPARE(posTo(), QString("6"));
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QCOMPARE(column(0), QString(". . . R1 R2 R3"));
  }

  // A typed name of a missing file makes a level of the frames From to To,
  // nothing written to disk; the range goes no further than that load.
  void typedMissingName() {
    typeName("B..png");
    QVERIFY(notExistLabel()->isVisible());
    QCOMPARE(notExistLabel()->text(), QString("(FILE DOES NOT EXIST)"));
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), QString("B"));
    for (const char *name : {"LoadLevelFromFrame", "LoadLevelToFrame", "LoadLevelXFrom",
                             "LoadLevelXTo"})
      QCOMPARE(frameField(name)->getValue(), TFrameId(1));
    QVERIFY(subsequenceFrame()->isEnabled());
    QVERIFY(arrangementFrame()->isEnabled());
    QVERIFY(propertiesFrame()->isEnabled());

    openPanels(true, true);
    edit(frameField("LoadLevelToFrame"), "4");
    QCOMPARE(frameField("LoadLevelXTo")->getValue(), TFrameId(4));
    QCOMPARE(posTo(), QString("4"));
    child<QComboBox>("LoadLevelStep")->setCurrentIndex(2);
    QCOMPARE(posTo(), QString("8"));
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QVERIFY(!popup().isVisible());

    TXshSimpleLevel *b = castLevel("B");
    QVERIFY(b);
    QCOMPARE(b->getFids(), (std::vector<TFrameId>{1, 2, 3, 4}));
    QCOMPARE(column(0), QString("B1 B1 B2 B2 B3 B3 B4 B4"));
    QVERIFY(!TSystem::doesExistFileOrLevel(at("B..png")));

    // A level loaded next reads all of its frames.
    const TFilePath t = sequence("T", 5);
    IoCmd::LoadResourceArguments args(t);
    args.row0 = 0;
    args.col0 = 1;
    QCOMPARE(IoCmd::loadResources(args, false, nullptr), 1);
    QCOMPARE(castLevel("T")->getFrameCount(), 5);
  }

  // A typed folder opens in the browser; a typed full path loads what
  // picking the file in the browser loads: a whole sequence, or the picture.
  void typedPaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("finished");  // the field's editing finished before OK
    QTest::addColumn<QString>("expectedColumn");
    QTest::newRow("folder") << "sub" << true << QString();
    QTest::newRow("folder, straight to OK") << "sub" << false << QString();
    QTest::newRow("frame of a sequence") << "S.0002.png" << true << "S1 S2 S3";
    QTest::newRow("single picture") << "P.png" << true << "P-2";  // its one frame has no number
  }
  void typedPaths() {
    QFETCH(QString, typed);
    QFETCH(bool, finished);
    QFETCH(QString, expectedColumn);
    QVERIFY(QDir().mkpath(m_files.filePath("sub")));
    sequence("S", 3);
    QImage picture(6, 5, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_files.filePath("P.png")));
    popup().getBrowser()->setFolder(folder());

    const QString full = m_files.filePath(typed);
    if (finished)
      typeName(full);
    else
      nameField()->setText(full);
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    QCOMPARE(column(0), expectedColumn);
    if (expectedColumn.isEmpty()) {
      QCOMPARE(popup().getBrowser()->getFolder(), TFilePath(full));
      QVERIFY(nameField()->text().isEmpty());
      QVERIFY(popup().isVisible());
    } else if (typed == "P.png") {
      TXshSimpleLevel *level = castLevel("P");
      QVERIFY(level);
      QCOMPARE(level->getProperties()->getImageRes(), TDimension(6, 5));
    }
  }

  // Letters in the range of a new level: from and to themselves, plain
  // numbers between them.
  void framesOfLetteredRange_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "1" << "3" << "C1 C2 C3";
    QTest::newRow("letters") << "1a" << "3b" << "C1a C2 C3 C3b";
    QTest::newRow("one lettered frame") << "2a" << "2a" << "C2a";
  }
  void framesOfLetteredRange() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    typeName("C..png");
    openPanels(true, false);
    edit(frameField("LoadLevelFromFrame"), from);
    edit(frameField("LoadLevelToFrame"), to);
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QCOMPARE(column(0), expected);
  }

  // The rows a level fills, from its frames, the range, Step and Inc.
  void lastRow_data() {
    QTest::addColumn<QString>("frames");  // of the level on disk
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("inc");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("expectedLastRow");
    const QString ten = "1 2 3 4 5 6 7 8 9 10";
    QTest::newRow("inc 2") << ten << "1" << "10" << 0 << 2 << 1 << 10;
    QTest::newRow("inc 3") << ten << "1" << "10" << 0 << 3 << 1 << 12;
    QTest::newRow("inc 2, step 1") << ten << "1" << "10" << 1 << 2 << 1 << 5;
    QTest::newRow("inc 3, step 2, from row 5") << ten << "1" << "10" << 2 << 3 << 5 << 12;
    QTest::newRow("auto, frames with a gap") << "1 2 3 5" << "1" << "5" << 0 << 0 << 1 << 4;
    QTest::newRow("step 2, frames with a gap") << "1 2 3 5" << "1" << "5" << 2 << 0 << 1 << 8;
    QTest::newRow("step 2, part of the frames") << "1 2 3 5" << "2" << "5" << 2 << 0 << 1 << 6;
    QTest::newRow("a lettered To counts one more") << ten << "1" << "3a" << 0 << 1 << 1 << 4;
    QTest::newRow("To before From, inc") << ten << "5" << "3" << 0 << 2 << 4 << 3;
    QTest::newRow("To before From, auto") << ten << "5" << "3" << 0 << 0 << 4 << 3;
  }
  void lastRow() {
    QFETCH(QString, frames);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, step);
    QFETCH(int, inc);
    QFETCH(int, firstRow);
    QFETCH(int, expectedLastRow);
    std::vector<int> numbers;
    for (const QString &number : frames.split(' ')) numbers.push_back(number.toInt());
    // A level of its own for each row: the folder keeps the earlier files.
    static int row = 0;
    selectInBrowser({sequence(QString("L%1_").arg(++row), numbers)});
    child<QComboBox>("LoadLevelStep")->setCurrentIndex(step);
    child<QComboBox>("LoadLevelInc")->setCurrentIndex(inc);
    edit(child<QLineEdit>("LoadLevelPosFrom"), QString::number(firstRow));
    edit(frameField("LoadLevelXFrom"), from);
    edit(frameField("LoadLevelXTo"), to);
    QCOMPARE(posTo(), QString::number(expectedLastRow));
  }

  // What one selected file shows in the panels.
  void oneSelection() {
    sequence("D", {2, 3, 4, 7});
    PopupFixture::touch(m_files.filePath("pal.qsd"));
    KravoScene sub;
    TXshLevel *level = sub.createNewLevel(PLI_XSHLEVEL, L"S");
    for (int row = 0; row < 6; ++row)
      sub.getXsheet()->setCell(row, 0, TXshCell(level, TFrameId(row + 1)));
    sub.save(at("sub.zmr"));

    edit(child<QLineEdit>("LoadLevelPosFrom"), "3");
    child<QComboBox>("LoadLevelInc")->setCurrentIndex(2);
    child<QComboBox>("LoadLevelStep")->setCurrentIndex(2);

    // A level: its first and last frames in both panels, all enabled.
    selectInBrowser({at("D..png")});
    QCOMPARE(frameField("LoadLevelFromFrame")->getValue(), TFrameId(2));
    QCOMPARE(frameField("LoadLevelToFrame")->getValue(), TFrameId(7));
    QCOMPARE(frameField("LoadLevelXFrom")->getValue(), TFrameId(2));
    QCOMPARE(frameField("LoadLevelXTo")->getValue(), TFrameId(7));
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), QString("D"));
    for (QWidget *panel : {subsequenceFrame(), arrangementFrame(), propertiesFrame()})
      QVERIFY(panel->isEnabled());

    // A palette: 1 to 1, one row, the panels off.
    typeName("pal.qsd");
    QVERIFY(!notExistLabel()->isVisible());
    for (const char *name : {"LoadLevelFromFrame", "LoadLevelToFrame", "LoadLevelXFrom",
                             "LoadLevelXTo"})
      QCOMPARE(frameField(name)->text(), QString("1"));
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), QString("pal"));
    QCOMPARE(posTo(), QString("3"));
    for (QWidget *panel : {subsequenceFrame(), arrangementFrame(), propertiesFrame()})
      QVERIFY(!panel->isEnabled());

    // A scene: 1 to its frame count, Step and Inc back to Auto.
    typeName("sub.zmr");
    QCOMPARE(frameField("LoadLevelFromFrame")->text(), QString("1"));
    QCOMPARE(frameField("LoadLevelToFrame")->text(), QString("6"));
    QCOMPARE(frameField("LoadLevelXTo")->text(), QString("6"));
    QCOMPARE(child<QComboBox>("LoadLevelStep")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("LoadLevelInc")->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), QString("sub"));
    QCOMPARE(posTo(), QString("8"));
    QVERIFY(!subsequenceFrame()->isEnabled());
    QVERIFY(!arrangementFrame()->isEnabled());
    QVERIFY(!propertiesFrame()->isEnabled());

    // Nothing typed: cleared and off.
    typeName("");
    QCOMPARE(frameField("LoadLevelFromFrame")->text(), QString());
    QCOMPARE(posTo(), QString());
    QVERIFY(!propertiesFrame()->isEnabled());
  }

  // Frame numbers shown with letters: a level's Step goes from Auto to 1.
  void lettersSetTheStep() {
    Preferences::instance()->setValue(PreferencesItemId::showFrameNumberWithLetters, true, false);
    sequence("W", {10, 20, 30});
    selectInBrowser({at("W..png")});
    QCOMPARE(child<QComboBox>("LoadLevelStep")->currentIndex(), 1);
    QCOMPARE(frameField("LoadLevelFromFrame")->text(), QString("001"));
    QCOMPARE(frameField("LoadLevelToFrame")->text(), QString("003"));
    QCOMPARE(posTo(), QString("3"));
  }

  // Two levels: no range or name, the level settings for both; each level
  // is exposed with its own frames.
  void twoLevels() {
    sequence("E", 3);
    sequence("F", 5);
    selectInBrowser({at("F..png"), at("E..png")});
    QCOMPARE(frameField("LoadLevelFromFrame")->text(), QString());
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), QString());
    QVERIFY(!subsequenceFrame()->isEnabled());
    QVERIFY(!arrangementFrame()->isEnabled());
    QVERIFY(propertiesFrame()->isEnabled());
    QVERIFY(!child<QLineEdit>("LoadLevelName")->isEnabled());

    openPanels(false, true);
    child<QCheckBox>("LoadLevelPremultiply")->click();
    edit(child<QLineEdit>("LoadLevelSubsampling"), "3");
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QCOMPARE(column(0), QString("E1 E2 E3"));
    QCOMPARE(column(1), QString("F1 F2 F3 F4 F5"));
    for (const char *name : {"E", "F"}) {
      TXshSimpleLevel *level = castLevel(name);
      QVERIFY(level);
      QVERIFY(level->getProperties()->premultiply());
      QCOMPARE(level->getProperties()->getSubsampling(), 3);
    }
  }

  // The options go with a load only while their panel is open.
  void optionsOnlyWithThePanelOpen() {
    sequence("H", 2);
    selectInBrowser({at("H..png")});
    child<QCheckBox>("LoadLevelWhiteTransp")->click();
    child<QPushButton>("FileBrowserPopupApplyButton")->click();
    QVERIFY(castLevel("H"));
    QVERIFY(!castLevel("H")->getProperties()->whiteTransp());
  }

  void premultiplyOrWhiteTransparent() {
    auto *premultiply = child<QCheckBox>("LoadLevelPremultiply");
    auto *whiteTransp = child<QCheckBox>("LoadLevelWhiteTransp");
    QCOMPARE(premultiply->text(), QString("Premultiply"));
    QCOMPARE(whiteTransp->text(), QString("White As Transparent"));
    // The settings are enabled for a selected level.
    sequence("Q", 1);
    selectInBrowser({at("Q..png")});
    whiteTransp->click();
    QVERIFY(whiteTransp->isChecked());
    premultiply->click();
    QVERIFY(premultiply->isChecked());
    QVERIFY(!whiteTransp->isChecked());
    whiteTransp->click();
    QVERIFY(whiteTransp->isChecked());
    QVERIFY(!premultiply->isChecked());
    whiteTransp->click();
    QVERIFY(!whiteTransp->isChecked() && !premultiply->isChecked());
  }

  // Pixel units hide the DPI row and load at the image dpi and the
  // standard dpi; turning them off only shows the row again.
  void pixelsOnly() {
    auto *policy = child<QComboBox>("LoadLevelDpiPolicy");
    auto *dpi    = child<RkGui::DoubleLineEdit>("LoadLevelDpi");
    sequence("P", 1);
    selectInBrowser({at("P..png")});
    QVERIFY(!child<QWidget>("LoadLevelDpiWidget")->isHidden());
    policy->setCurrentIndex(policy->findData(int(LevelOptions::DP_CustomDpi)));
    emit policy->activated(policy->currentIndex());
    QVERIFY(dpi->isEnabled());
    dpi->setValue(300);

    Preferences::instance()->setValue(PreferencesItemId::pixelsOnly, true, false);
    TApp::instance()->getCurrentScene()->notifyPreferenceChanged("pixelsOnly");
    QVERIFY(child<QWidget>("LoadLevelDpiWidget")->isHidden());
    QCOMPARE(policy->currentData().toInt(), int(LevelOptions::DP_ImageDpi));
    QCOMPARE(dpi->getValue(), Stage::standardDpi);
    QVERIFY(!dpi->isEnabled());

    openPanels(false, true);
    child<QPushButton>("FileBrowserPopupApplyButton")->click();
    const LevelOptions &options = castLevel("P")->getProperties()->options();
    QCOMPARE(options.m_dpiPolicy, LevelOptions::DP_ImageDpi);
    QCOMPARE(options.m_dpi, Stage::standardDpi);

    Preferences::instance()->setValue(PreferencesItemId::pixelsOnly, false, false);
    TApp::instance()->getCurrentScene()->notifyPreferenceChanged("pixelsOnly");
    QVERIFY(!child<QWidget>("LoadLevelDpiWidget")->isHidden());
    QCOMPARE(policy->currentData().toInt(), int(LevelOptions::DP_ImageDpi));
  }

  // The first row follows the current frame and the cell selection while
  // the dialog is shown; level editing starts at row 1.
  void firstRowFollowsTheSheet() {
    auto *posFrom = child<QLineEdit>("LoadLevelPosFrom");
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setFrame(6);
    QCOMPARE(posFrom->text(), QString("7"));

    TCellSelection cells(4, 0, 8, 1);
    TSelectionHandle *selection = TApp::instance()->getCurrentSelection();
    selection->setSelection(&cells);
    selection->notifySelectionChanged();
    QCOMPARE(posFrom->text(), QString("5"));
    selection->setSelection(nullptr);

    frame->setFid(TFrameId(3));
    QVERIFY(frame->isEditingLevel());
    QCOMPARE(posFrom->text(), QString("1"));

    // Hidden, it follows nothing.
    popup().hide();
    frame->setFrame(9);
    QCOMPARE(posFrom->text(), QString("1"));
    popup().show();
    QCOMPARE(posFrom->text(), QString("10"));
    frame->setFrame(0);
  }

  // The subsequence panel: a range inside the level loads a part of it
  // (which then stays out of the editing tools); From and To at the level's
  // ends load it whole.
  void subsequence_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expectedColumn");
    QTest::addColumn<bool>("expectedPart");
    QTest::newRow("part") << "2" << "4" << "K2 K3 K4" << true;
    QTest::newRow("the level's ends") << "1" << "6" << "K1 K2 K3 K4 K5 K6" << false;
  }
  void subsequence() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expectedColumn);
    QFETCH(bool, expectedPart);
    sequence("K", 6);
    selectInBrowser({at("K..png")});
    openPanels(true, false);
    edit(frameField("LoadLevelFromFrame"), from);
    edit(frameField("LoadLevelToFrame"), to);
    child<QPushButton>("FileBrowserPopupOkButton")->click();
    QCOMPARE(column(0), expectedColumn);
    QCOMPARE(castLevel("K")->isSubsequence(), expectedPart);
    QCOMPARE(castLevel("K")->getFrameCount(), expectedColumn.split(' ').size());
  }

  // A level file without frames, with the subsequence panel open from the
  // previous level: it loads whole (nothing), without a range.
  void subsequenceOnALevelWithoutFrames() {
    sequence("M", 4);
    PopupFixture::touch(m_files.filePath("empty.nofr"));
    selectInBrowser({at("M..png")});
    openPanels(true, false);
    edit(frameField("LoadLevelFromFrame"), "2");
    typeName("empty.nofr");
    QVERIFY(subsequenceFrame()->isEnabled());
    child<QPushButton>("FileBrowserPopupApplyButton")->click();
    TXshSimpleLevel *level = castLevel("empty");
    QVERIFY(level);
    QCOMPARE(level->getFrameCount(), 0);
    QVERIFY(!level->isSubsequence());
  }

  // With the preference on, a level file named after the scene loses the
  // scene's number; a typed missing name keeps it.
  void sceneNumberInTheName_data() {
    QTest::addColumn<bool>("preference");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("off") << false << "sc012_A" << "sc012_A";
    QTest::newRow("scene number") << true << "sc012_A" << "A";
    QTest::newRow("longer prefix") << true << "sc012x_A" << "A";
    QTest::newRow("no underscore") << true << "sc012A" << "sc012A";
    QTest::newRow("six characters") << true << "sc01_A" << "sc01_A";
    QTest::newRow("number after") << true << "A_sc012" << "A_sc012";
  }
  void sceneNumberInTheName() {
    QFETCH(bool, preference);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Preferences::instance()->setValue(removeSceneNumberFromLoadedLevelName, preference, false);
    m_scene->setScenePath(TFilePath(m_fixture.sandboxFolder() + "/scenes/sc012.zmr"));
    QCOMPARE(popup().getLevelNameWithoutSceneNumber(name.toStdString()), expected);

    sequence(name, 2);
    selectInBrowser({at(name + "..png")});
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), expected);
    typeName(name + "_new..png");
    QCOMPARE(child<QLineEdit>("LoadLevelName")->text(), name + "_new");
  }

  // Each showing starts cleared; the panels' state is kept.
  void showingAgain() {
    sequence("N", 2);
    selectInBrowser({at("N..png")});
    openPanels(true, true);
    child<QComboBox>("LoadLevelInc")->setCurrentIndex(2);
    popup().hide();
    popup().show();
    QCOMPARE(nameField()->text(), QString());
    QCOMPARE(frameField("LoadLevelFromFrame")->text(), QString());
    QVERIFY(popup().getCurrentPathSet().empty());
    QVERIFY(subsequenceFrame()->isVisible());
    QVERIFY(child<QWidget>("LoadLevelXFrom")->isVisible());
    QCOMPARE(child<QComboBox>("LoadLevelInc")->currentIndex(), 2);
    QVERIFY(!notExistLabel()->isVisible());
  }

  void layout() {
    QCOMPARE(popup().windowTitle(), QString("Load Level"));
    QVERIFY(!popup().isModal());
    QCOMPARE(child<QPushButton>("FileBrowserPopupOkButton")->text(), QString("Load"));
    QCOMPARE(child<QPushButton>("FileBrowserPopupApplyButton")->text(), QString("Apply"));
    QCOMPARE(popup().findChildren<QWidget *>("LoadLevelFrame").size(), 3);
    QStringList titles;
    for (QLabel *label : popup().findChildren<QLabel *>("TitleTxtLabel")) titles << label->text();
    titles.sort();
    QCOMPARE(titles, (QStringList{"Level Settings & Arrangement in Scene", "Load Subsequence Level",
                                  "Raster Level Caching Behavior"}));
    // Both panels start closed.
    QVERIFY(!subsequenceFrame()->isVisible());
    QVERIFY(!arrangementFrame()->isVisible());
    QVERIFY(!toggle(0)->isChecked() && !toggle(1)->isChecked());
    auto *steps = child<QComboBox>("LoadLevelStep");
    QCOMPARE(steps->count(), 9);
    QCOMPARE(steps->itemText(0), QString("Auto"));
    QCOMPARE(steps->itemText(8), QString("8"));
    auto *caching = child<QComboBox>("LoadLevelCachingBehavior");
    QCOMPARE(caching->itemText(2), QString("All Icons & Images"));
    QCOMPARE(caching->itemData(2).toInt(), 2);
    // The scene model's default options are shown.
    QCOMPARE(child<QLineEdit>("LoadLevelAntialias")->text(), QString("0"));
    QCOMPARE(child<QLineEdit>("LoadLevelSubsampling")->text(), QString("1"));
  }

  // With the mouse: a folder row clicked, another folder opened in the
  // tree, where the name field is empty again, a name typed that stands for a
  // level to be made in each folder opened, a 0.75 s sound
  // picked there and loaded. The sound keeps nothing of the level to be made
  // and fills 18 rows at 24 frames a second.
  void soundPickedAfterAFolderRow() {
    QVERIFY(QDir().mkpath(m_files.filePath("rows")));
    QVERIFY(QDir().mkpath(m_files.filePath("tones")));
    const TFilePath tone(m_files.filePath("tones/tone.wav"));
    TSoundTrackWriter::save(tone, TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 36000));
    QVERIFY(QTest::qWaitForWindowExposed(m_popup.get()));

    auto *browser = static_cast<FileBrowser *>(popup().getBrowser());
    browser->setFolder(folder(), true, true);
    RkItemViewerPanel *panel = browser->getItemViewer()->getPanel();
    auto rowOf = [&](const TFilePath &path) {
      panel->updateViewParameters(panel->width());
      const int index = browser->findIndexWithPath(path);
      return index < 0 ? QPoint(-1, -1) : panel->index2pos(index).center();
    };
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, rowOf(at("rows")));
    QCOMPARE(nameField()->text(), QString("rows"));

    RkDirTreeView *tree = browser->getFolderTree();
    auto openInTree     = [&](const TFilePath &path) {
      const QModelIndex index = RkDirModel::instance()->getIndexByPath(path);
      QVERIFY(index.isValid());
      tree->scrollTo(index);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                        tree->visualRect(index).topLeft() + QPoint(12, 8));
      QCOMPARE(browser->getFolder(), path);
    };
    openInTree(at("tones"));
    // The picked folder's name is not taken for a level to be made here.
    QCOMPARE(nameField()->text(), QString());
    QVERIFY(!notExistLabel()->isVisible());
    // A typed name is: it names a level to be made in each folder chosen.
    typeName("rows");
    QVERIFY(notExistLabel()->isVisible());
    openInTree(at("rows"));
    QCOMPARE(nameField()->text(), QString("rows"));
    QVERIFY(notExistLabel()->isVisible());
    openInTree(at("tones"));
    QCOMPARE(nameField()->text(), QString("rows"));

    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, rowOf(tone));
    QCOMPARE(nameField()->text(), QString("tone.wav"));
    QTest::mouseClick(child<QPushButton>("FileBrowserPopupOkButton"), Qt::LeftButton);
    QCOMPARE(PopupFixture::askedTexts(), QStringList());
    TXshColumn *column = m_scene->getXsheet()->getColumn(0);
    QVERIFY(column && column->getSoundColumn());
    int r0 = 0, r1 = -1;
    QVERIFY(m_scene->getXsheet()->getCellRange(0, r0, r1));
    QCOMPARE(r0, 0);
    QCOMPARE(r1, 17);
  }

  // The command toggles one kept dialog.
  void command() {
    enableMenuCommand("MI_LoadLevel");
    auto shown = []() -> LoadLevelPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
          if (auto *popup = qobject_cast<LoadLevelPopup *>(widget)) return popup;
      return nullptr;
    };
    popup().hide();
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_LoadLevel"));
    LoadLevelPopup *kept = shown();
    QVERIFY(kept);
    QVERIFY(CommandManager::instance()->execute("MI_LoadLevel"));
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_LoadLevel"));
    QCOMPARE(shown(), kept);
    kept->hide();
  }
};

QTEST_MAIN(LoadLevelPopupTest)
#include "tst_loadlevelpopup.moc"
