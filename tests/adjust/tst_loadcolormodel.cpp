// "Load Color Model" on a real project folder, asking the real palette
// question: the frames field a chosen file fills, the palettes it refuses,
// the locked palette loaded without a question, the typed frames the colours
// come from, the thumbnails redrawn when the colours changed, and a file that
// gives no model said to the user with why.

#include "popupfixture.h"

#include "colormodelbehaviorpopup.h"
#include "loadcolormodelpopup.h"

#include "filebrowserpopup.h"
#include "icongenerator.h"
#include "lineedit.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tundo.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kRefused = "Cannot load Color Model in current palette.";

// Styles from..end of a palette as "#rrggbb".
QStringList styleColors(const TPalette *palette, int from) {
  QStringList names;
  for (int id = from; id < palette->getStyleCount(); ++id) {
    const TPixel32 c = palette->getStyle(id)->getMainColor();
    names << QColor(c.r, c.g, c.b).name();
  }
  return names;
}

void storeAnswer(int operation, int pickType = 0) {
  TEnv::IntVar("ColorModelBehavior_PaletteOperation")    = operation;
  TEnv::IntVar("ColorModelBehavior_RasterImagePickType") = pickType;
}

}  // namespace

class LoadColorModelTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;
  LoadColorModelPopup *m_popup = nullptr;
  TPaletteP m_palette;  // the current level palette: black, blue

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }
  RkGui::LineEdit *framesEdit() const {
    return m_popup->findChild<RkGui::LineEdit *>("LoadColorModelFramesField");
  }
  static TPaletteHandle *levelPaletteHandle() {
    return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
  }
  void select(const std::set<TFilePath> &paths) {
    emit m_popup->getBrowser()->filePathsSelected(paths,
                                                  std::list<std::vector<TFrameId>>(paths.size()));
  }
  // Chooses the file in the browser, types the frames and presses Load.
  void load(const QString &name, const QString &frames) {
    select({at(name)});
    framesEdit()->setText(frames);
    m_popup->onOkPressed();
  }

  void writeFiles() {
    // A vector level with its palette: red, green.
    TPaletteP palette = new TPalette();
    palette->setStyle(1, new TSolidColorStyle(TPixel32::Red));
    palette->getPage(0)->addStyle(TPixel32::Green);
    TVectorImageP image(new TVectorImage);
    image->addStroke(new TStroke({TThickPoint(0, 0, 2), TThickPoint(20, 20, 2)}));
    image->setPalette(palette.getPointer());
    TLevelWriterP writer(at("model.pli"));
    writer->getFrameWriter(TFrameId(1))->save(image);
    // Sequences of one-colour frames: walk 1-5, run 3-4.
    auto frame = [&](const QString &name, int f) {
      QImage picture(4, 4, QImage::Format_ARGB32);
      picture.fill(QColor(10 * f, 0, 0));
      picture.save(at(QString("%1.%2.png").arg(name).arg(f, 4, 10, QChar('0'))).getQString());
    };
    for (int f = 1; f <= 5; ++f) frame("walk", f);
    for (int f = 3; f <= 4; ++f) frame("run", f);
    QImage photo(4, 4, QImage::Format_ARGB32);
    photo.fill(QColor(0, 128, 255));
    photo.save(at("photo.png").getQString());
    PopupFixture::touch(at("broken.pli").getQString());
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    initImageIo();
    ColorModelBehaviorPopup::install();
    m_folder = TFilePath(m_fixture.sandboxFolder()) + TFilePath("drawings");
    writeFiles();
    m_popup = new LoadColorModelPopup();
    m_popup->setFolder(m_folder);
  }
  void cleanupTestCase() {
    delete m_popup;
    levelPaletteHandle()->setPalette(nullptr);
    m_fixture.tearDown();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    m_palette = new TPalette();
    m_palette->getPage(0)->addStyle(TPixel32::Blue);
    levelPaletteHandle()->setPalette(m_palette.getPointer());
    storeAnswer(1);
  }

  void layout() {
    QCOMPARE(m_popup->windowTitle(), QString("Load Color Model"));
    QCOMPARE(m_popup->findChild<QPushButton *>("FileBrowserPopupOkButton")->text(),
             QString("Load"));
    QVERIFY(!m_popup->findChild<QPushButton *>("FileBrowserPopupApplyButton"));
    bool labelled = false;
    for (QLabel *label : m_popup->findChildren<QLabel *>())
      labelled |= label->text() == "Frames :" &&
                  label->parentWidget() == framesEdit()->parentWidget();
    QVERIFY(labelled);
  }

  void framesField_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a level starting at frame 1") << QStringList{"model.pli"} << "1";
    QTest::newRow("a sequence") << QStringList{"walk..png"} << "1";
    QTest::newRow("a sequence starting at frame 3") << QStringList{"run..png"} << "3";
    QTest::newRow("a single picture has no frame number") << QStringList{"photo.png"} << "";
    QTest::newRow("two files") << QStringList{"model.pli", "walk..png"} << "";
    QTest::newRow("an unreadable level") << QStringList{"broken.pli"} << "";
    QTest::newRow("a missing file") << QStringList{"gone.pli"} << "";
  }

  void framesField() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    std::set<TFilePath> paths;
    for (const QString &file : files) paths.insert(at(file));
    framesEdit()->setText("9");
    select(paths);
    QCOMPARE(framesEdit()->text(), expected);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    // Clearing the selection, as OK does, keeps what is typed.
    framesEdit()->setText("2-4");
    select({});
    QCOMPARE(framesEdit()->text(), QString("2-4"));
  }

  void refusedPalettes_data() {
    QTest::addColumn<bool>("noPalette");
    QTest::newRow("no current palette") << true;
    QTest::newRow("a cleanup palette") << false;
  }

  void refusedPalettes() {
    QFETCH(bool, noPalette);
    if (noPalette)
      levelPaletteHandle()->setPalette(nullptr);
    else
      m_palette->setIsCleanupPalette(true);
    storeAnswer(0);
    load("model.pli", "1");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{kRefused});
    QCOMPARE(styleColors(m_palette.getPointer(), 1), (QStringList{"#000000", "#0000ff"}));
    QVERIFY(m_palette->getRefImgPath().isEmpty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // A locked palette gets the model attached, with no question and its
  // colours kept, whatever answer was stored.
  void lockedPalette() {
    m_palette->setIsLocked(true);
    storeAnswer(0);
    load("model.pli", "1");
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(styleColors(m_palette.getPointer(), 1), (QStringList{"#000000", "#0000ff"}));
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    QCOMPARE(m_palette->getRefImgPath(), scene->codeFilePath(at("model.pli")));
    QVERIFY(m_palette->getRefImgPath() != at("model.pli"));  // coded in the project
    QVERIFY(m_palette->getDirtyFlag());
  }

  void cancelledQuestion() {
    RkGui::ScriptedAnswers::push(2);
    load("model.pli", "1");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(m_palette->getRefImgPath().isEmpty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // The typed frames of a sequence give the added colours.
  void typedFrames_data() {
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("1,3-5") << "1,3-5" << QStringList{"#0a0000", "#1e0000", "#280000", "#320000"};
    QTest::newRow("5-4") << "5-4" << QStringList{"#280000", "#320000"};
    QTest::newRow("malformed: the first frame") << "1,x" << QStringList{"#0a0000"};
    QTest::newRow("empty: the first frame") << "" << QStringList{"#0a0000"};
  }

  void typedFrames() {
    QFETCH(QString, frames);
    QFETCH(QStringList, added);
    storeAnswer(2, 0);
    RkGui::ScriptedAnswers::push(1);
    load("walk..png", frames);
    QCOMPARE(styleColors(m_palette.getPointer(), 3), added);
    QCOMPARE(styleColors(m_palette.getPointer(), 1).mid(0, 2),
             (QStringList{"#000000", "#0000ff"}));
    // One undo takes it all back.
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_palette->getStyleCount(), 3);
    QVERIFY(m_palette->getRefImgPath().isEmpty());
  }

  // A file that gives no colour model says why, and the palette stays as it was.
  void failedLoadSaysWhy_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("why");
    QTest::newRow("frames the sequence lacks")
        << "walk..png" << "7-8" << "The file has none of the frames asked for.";
    QTest::newRow("a damaged level")
        << "broken.pli" << "1" << "the file is too short for a vector level";
  }
  void failedLoadSaysWhy() {
    QFETCH(QString, file);
    QFETCH(QString, frames);
    QFETCH(QString, why);
    RkGui::ScriptedAnswers::push(1);
    load(file, frames);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1], "Couldn't load the color model " + at(file).getQString() + "\n" + why);
    QCOMPARE(styleColors(m_palette.getPointer(), 1), (QStringList{"#000000", "#0000ff"}));
    QVERIFY(m_palette->getRefImgPath().isEmpty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // The current level's thumbnails are made again when its colours changed.
  void thumbnails_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("overwrite") << 0 << true;
    QTest::newRow("keep the destination") << 1 << false;
    QTest::newRow("add") << 2 << true;
  }

  void thumbnails() {
    QFETCH(int, operation);
    QFETCH(bool, redrawn);
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TXshLevel *level  = scene->loadLevel(at("model.pli"));
    QVERIFY(level && level->getSimpleLevel());
    TApp::instance()->getCurrentLevel()->setLevel(level);
    levelPaletteHandle()->setPalette(level->getSimpleLevel()->getPalette());
    IconGenerator *icons = IconGenerator::instance();
    icons->getIcon(level, TFrameId(1));
    QTRY_COMPARE(icons->getPendingCount(), 0);
    QSignalSpy made(icons, &IconGenerator::iconGenerated);

    storeAnswer(operation);
    RkGui::ScriptedAnswers::push(1);
    load("photo.png", "");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(!level->getSimpleLevel()->getPalette()->getRefImgPath().isEmpty());
    // Loading processes events, so a fast icon may be done already.
    if (redrawn)
      QTRY_COMPARE(made.count(), 1);
    else
      QVERIFY(made.isEmpty() && icons->getPendingCount() == 0);  // nothing asked for
    icons->remove(level, TFrameId(1));
  }
};

QTEST_MAIN(LoadColorModelTest)
#include "tst_loadcolormodel.moc"
