// The exposure sheet as PDF and PNG pages: what a real PDF reader finds in
// the document, the pages the PNG export writes, the checks before writing,
// the presets a template is read from, and the zoomable preview.

#include "exchangefixture.h"
#include "exportxsheetpdf.h"
#include "filefield.h"
#include "freshprofile.h"

#include "commandmanager.h"

#include "tenv.h"
#include "tiio.h"
#include "tsoundtrack.h"

#include "tsceneproperties.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QWheelEvent>

#include <memory>

namespace {

const char *const kFont = "DejaVu Sans";

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(120000);
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The three level columns of the sheet the tests print: "walk" changes its
// drawing every 12 frames (1001, 1002...), "run" every 6 (2001...), "jump"
// starts at frame 10 with drawing 3001 held to the end.
void buildSheet(TXsheet *xsh, int frames) {
  auto level = [](const wchar_t *name) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(name);
    sl->setType(PLI_XSHLEVEL);
    return TXshLevelP(sl);
  };
  const TXshLevelP walk = level(L"walk"), run = level(L"run"), jump = level(L"jump");
  for (int r = 0; r < frames; ++r) {
    xsh->setCell(r, 0, TXshCell(walk, TFrameId(1001 + r / 12)));
    xsh->setCell(r, 1, TXshCell(run, TFrameId(2001 + r / 6)));
    if (r >= 10) xsh->setCell(r, 2, TXshCell(jump, TFrameId(3001)));
  }
}

template <class T>
T *child(QWidget *w, const char *name) {
  T *found = w->findChild<T *>(name);
  if (!found) qFatal("no child %s", name);
  return found;
}

}  // namespace

class TestXsheetPdf : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;

  QString outFolder() const { return m_fixture.dir.filePath("out"); }
  QString presetFolder() const { return ExportXsheetPdfPopup::presetFolder().getQString(); }

  // A shown dialog on the current scene, with the pinned fonts, a line type
  // that always continues holds and the name "sheet" in the out folder.
  std::unique_ptr<ExportXsheetPdfPopup> popup(const QString &name = "sheet") {
    std::unique_ptr<ExportXsheetPdfPopup> p(new ExportXsheetPdfPopup());
    child<QFontComboBox>(p.get(), "TemplateFontCombo")->setCurrentFont(QFont(kFont));
    child<QFontComboBox>(p.get(), "ContentsFontCombo")->setCurrentFont(QFont(kFont));
    p->show();
    child<RkGui::FileField>(p.get(), "SaveInField")->setPath(outFolder());
    child<QLineEdit>(p.get(), "FileNameField")->setText(name);
    QComboBox *area = child<QComboBox>(p.get(), "ExportAreaCombo");
    area->setCurrentIndex(area->findData(Area_Cells));
    p->initTemplate();
    return p;
  }

  void writePreset(const QString &file, const QString &body) {
    ExchangeFixture::writeBytes(presetFolder() + "/" + file, body.toUtf8());
  }

  static bool asked(const QString &text) {
    for (const QString &t : RkGui::ScriptedAnswers::askedTexts())
      if (t.contains(text)) return true;
    return false;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    QDir(outFolder()).removeRecursively();
    QDir().mkpath(outFolder());
    KravoScene *scene = ExchangeFixture::freshCurrentScene(false);
    scene->setScenePath(TFilePath(m_fixture.scenesFolder() + "/cut.zmr"));
    TApp::instance()->getCurrentXsheet()->setXsheet(scene->getXsheet());
  }

  // A 300-frame sheet of three columns is three JIS B4 pages that a PDF
  // reader accepts, with the names, numbers and labels as text, a cross on
  // the empty first row, a line through a hold and nothing in unused columns.
  void pdfAsAReaderSeesIt() {
    buildSheet(ExchangeFixture::scene()->getXsheet(), 300);
    auto p = popup();
    QCOMPARE(child<QLabel>(p.get(), "PageInfoLabel")->text(), QString("3 page(s)"));
    QVERIFY(child<QLabel>(p.get(), "PageInfoLabel")->styleSheet().contains("#00ff00"));

    RkGui::ScriptedAnswers::push(1);
    p->onExport();
    const QString pdf = outFolder() + "/sheet.pdf";
    QVERIFY(QFileInfo::exists(pdf));
    QVERIFY(!p->isVisible());
    QVERIFY(asked("The file sheet.pdf has been exported successfully."));

    const QString info = run("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
    // JIS B4, 728.5 x 1031.8 pt, which the writer gives in whole points.
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY(std::abs(size.captured(1).toDouble() - 728.5) < 1.0);
    QVERIFY(std::abs(size.captured(2).toDouble() - 1031.8) < 1.0);
    int code = -1;
    run("qpdf", {"--check", pdf}, &code);
    QCOMPARE(code, 0);

    const QString text = run("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    for (const char *word : {"walk", "run", "jump", "1001", "1002", "2001", "2002", "3001"})
      QVERIFY2(text.contains(word), qPrintable(text));
    // The block labels are letter-spaced.
    const QString joined = QString(text).remove(QRegularExpression("\\s"));
    for (const char *label : {"ACTION", "CELL", "CAMERA"})
      QVERIFY2(joined.contains(label), qPrintable(text));

    QTemporaryDir pngDir;
    run("pdftoppm", {"-r", "50", "-png", "-f", "1", "-l", "1", pdf, pngDir.filePath("page")});
    const QStringList pages = QDir(pngDir.path()).entryList({"page*.png"});
    QCOMPARE(pages.size(), 1);
    const QImage page(pngDir.filePath(pages.first()));
    // For a person to look at, as the dialog shots are kept.
    const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
    if (!keep.isEmpty()) page.save(QDir(keep).filePath("xsheetpdf-page1.png"));
    QVERIFY(std::abs(page.width() - 506) <= 1 && std::abs(page.height() - 717) <= 1);

    // Registered rectangles are in 400 dpi device units inside the margins.
    const QList<QList<QRect>> cells = p->currentTemplate()->cellRects();
    QCOMPARE(cells.size(), 5);
    auto at50 = [&](QPointF pt) {
      return QPoint(int((pt.x() + mm2px(9.5)) * 50 / 400), int((pt.y() + mm2px(6)) * 50 / 400));
    };
    auto darkest = [&](QPoint c) {
      int v = 255;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) v = std::min(v, qGray(page.pixel(c + QPoint(dx, dy))));
      return v;
    };
    auto lightest = [&](QPoint c) {
      int v = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) v = std::max(v, qGray(page.pixel(c + QPoint(dx, dy))));
      return v;
    };
    const QRect crossCell = cells[2][0];
    const QPointF onDiagonal(crossCell.left() + crossCell.width() * 0.25,
                             crossCell.top() + crossCell.height() * 0.25);
    QVERIFY(darkest(at50(onDiagonal)) < 128);
    QVERIFY(darkest(at50(cells[0][5].center())) < 128);  // the hold's line
    QVERIFY(lightest(at50(cells[1][5].center())) > 240 ||
            darkest(at50(cells[1][5].center())) < 128);
    QCOMPARE(lightest(at50(cells[3][5].center())), 255);
    QVERIFY(darkest(at50(cells[3][5].center())) > 240);
    QVERIFY(darkest(at50(cells[4][40].center())) > 240);
  }

  // One PNG per page, named with the page number, each a whole JIS B4 page
  // at 400 pixels per inch. The pages of an earlier, longer export go once
  // the new ones are in place; files of other names stay.
  void pngPages() {
    buildSheet(ExchangeFixture::scene()->getXsheet(), 300);
    const QStringList stale{"p.0004.png", "p.0002b.png"};
    const QStringList others{"p.4.png", "p_0005.png", "p.00005.png", "p.0005.jpg", "q.0005.png",
                             "p.0005.png.bak"};
    for (const QString &name : stale + others) ExchangeFixture::writeBytes(outFolder() + "/" + name, "old");
    RkGui::ScriptedAnswers::push(1);  // overwrite
    auto p = popup("p");
    p->onExportPNG();
    for (const char *name : {"p.0001.png", "p.0002.png", "p.0003.png"})
      QCOMPARE(QImageReader(outFolder() + "/" + name).size(), QSize(4047, 5732));
    for (const QString &name : stale) QVERIFY2(!QFileInfo::exists(outFolder() + "/" + name), qPrintable(name));
    for (const QString &name : others) QVERIFY2(QFileInfo::exists(outFolder() + "/" + name), qPrintable(name));
    QVERIFY(asked("The file p..png has been exported successfully."));
  }

  // Every stop before writing keeps the dialog open and writes nothing; a
  // target that cannot be written says so and claims no success.
  void checksBeforeWriting_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");  // relative to the out folder
    QTest::addColumn<int>("answer");      // to the question asked, 0 none
    QTest::addColumn<bool>("png");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");  // relative to the out folder, or empty
    QTest::newRow("empty name") << "" << "" << 0 << false << "Please specify the file name."
                                << "";
    QTest::newRow("missing folder, cancelled")
        << "sheet" << "new" << 2 << false << "does not exist.\nDo you want to create it?" << "";
    QTest::newRow("missing folder, created")
        << "sheet" << "new" << 1 << false << "has been exported successfully."
        << "new/sheet.pdf";
    QTest::newRow("pdf over a folder") << "busy" << "" << 1 << false << "Couldn't save the file"
                                       << "";
    QTest::newRow("png over a folder") << "busy" << "" << 1 << true << "Couldn't save the file"
                                       << "";
  }
  void checksBeforeWriting() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(int, answer);
    QFETCH(bool, png);
    QFETCH(QString, message);
    QFETCH(QString, written);
    buildSheet(ExchangeFixture::scene()->getXsheet(), 30);
    // Folders standing where the outputs go make every write fail.
    QDir().mkpath(outFolder() + "/busy.pdf");
    QDir().mkpath(outFolder() + "/busy.0001.png");
    auto p = popup(name);
    if (!folder.isEmpty())
      child<RkGui::FileField>(p.get(), "SaveInField")->setPath(outFolder() + "/" + folder);
    if (answer) RkGui::ScriptedAnswers::push(answer);
    RkGui::ScriptedAnswers::push(1);  // "OK" of a success box
    if (png)
      p->onExportPNG();
    else
      p->onExport();
    const QStringList said =
        RkGui::ScriptedAnswers::askedTexts() + RkGui::ScriptedAnswers::popupTexts();
    QVERIFY2(said.join('\n').contains(message), qPrintable(said.join('\n')));
    if (written.isEmpty()) {
      QVERIFY(!said.join('\n').contains("exported successfully"));
      QVERIFY(p->isVisible());
      QCOMPARE(QDir(outFolder()).entryList(QDir::Files).size(), 0);
      QVERIFY(!QFileInfo::exists(outFolder() + "/new"));
    } else {
      QVERIFY(QFileInfo(outFolder() + "/" + written).isFile());
    }
  }

  // A preset gives its page size; a preset the template cannot lay out is
  // refused by name and the built-in template is used instead.
  void presets_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QSize>("pngSize");
    const QString numbers = "[XSheetPDFTemplate]\nLabel=%1\nPageSize=%2\nMargin=10, 10, 10, 10\n"
                            "Number\\BodyAmount=%3\nNumber\\CellsColAmount=%4\n"
                            "Number\\KeyColAmount=%4\nNumber\\FrameLength=%5\n"
                            "Length\\RowHeight=4\nLength\\1SecHeight=100\nLength\\DialogColWidth=%6\n"
                            "Length\\CellsColWidth=10\nLength\\BodyWidth=120\nLength\\BodyHeight=300\n"
                            "Length\\HeaderHeight=8\n";
    QTest::newRow("A3") << numbers.arg("a3").arg("A3").arg(2).arg(5).arg(144).arg(10) << true
                        << int(QPageSize::A3) << QSize(4677, 6614);
    QTest::newRow("B4 is JIS B4") << numbers.arg("b4").arg("B4").arg(2).arg(5).arg(72).arg(10)
                                  << true << int(QPageSize::JisB4) << QSize(4047, 5732);
    QTest::newRow("no template group") << "[Other]\nLabel=x\n" << false << int(QPageSize::JisB4)
                                       << QSize(4047, 5732);
    QTest::newRow("no frames") << numbers.arg("f0").arg("A3").arg(2).arg(5).arg(0).arg(10) << false
                               << int(QPageSize::JisB4) << QSize(4047, 5732);
    QTest::newRow("more frames than bodies")
        << numbers.arg("f").arg("A3").arg(1).arg(5).arg(73).arg(10) << false
        << int(QPageSize::JisB4) << QSize(4047, 5732);
    QTest::newRow("no columns") << numbers.arg("c0").arg("A3").arg(2).arg(0).arg(144).arg(10)
                                << false << int(QPageSize::JisB4) << QSize(4047, 5732);
    QTest::newRow("no dialogue width")
        << numbers.arg("d0").arg("A3").arg(2).arg(5).arg(144).arg(0) << false
        << int(QPageSize::JisB4) << QSize(4047, 5732);
  }
  void presets() {
    QFETCH(QString, body);
    QFETCH(bool, valid);
    QFETCH(int, pageSize);
    QFETCH(QSize, pngSize);
    QDir(presetFolder()).removeRecursively();
    writePreset("preset.ini", body);
    // A file of the folder without the group is not listed.
    writePreset("zother.ini", "[Other]\nLabel=x\n");
    buildSheet(ExchangeFixture::scene()->getXsheet(), 200);
    auto p = popup();
    QComboBox *templates = child<QComboBox>(p.get(), "TemplateCombo");
    const QString path   = QDir(presetFolder()).filePath("preset.ini");
    if (!body.startsWith("[Other]")) {
      QCOMPARE(templates->count(), 1);
      QCOMPARE(templates->itemData(0).toString(), path);
    }
    // The reader itself, as a listed preset reaches it.
    XSheetPDFTemplate_Custom custom(path, {}, 10);
    QCOMPARE(custom.isValid(), !body.startsWith("[Other]"));

    RkGui::ScriptedAnswers::clear();
    templates->clear();
    templates->addItem("preset", path);
    templates->setCurrentIndex(0);
    p->initTemplate();
    const QString refusal = QString("The preset file %1 is not valid.").arg(path);
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts().contains(refusal), !valid);
    QCOMPARE(int(p->currentTemplate()->pageSize()), pageSize);
    QCOMPARE(p->currentTemplate()->initializePreview().size(), pngSize);
    // Whatever the preset, a whole export goes through.
    p->onExport();
    QVERIFY(QFileInfo::exists(outFolder() + "/sheet.pdf"));
    QDir(presetFolder()).removeRecursively();
  }

  // The presets that ship are listed by their names on a first start from
  // the build tree, each a valid template of its page size and length; a
  // label with an unquoted comma keeps it.
  void shippedPresets_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QSize>("pngSize");
    QTest::addColumn<int>("pages");
    const QSize a3(4677, 6614), b4(4047, 5732);
    QTest::newRow("A3 3") << "A3 size, 3 seconds sheet" << int(QPageSize::A3) << a3 << 2;
    QTest::newRow("A3 6") << "A3 size, 6 seconds sheet" << int(QPageSize::A3) << a3 << 1;
    QTest::newRow("B4 3") << "B4 size, 3 seconds sheet" << int(QPageSize::JisB4) << b4 << 2;
    QTest::newRow("B4 6") << "B4 size, 6 seconds sheet" << int(QPageSize::JisB4) << b4 << 1;
  }
  void shippedPresets() {
    QFETCH(QString, label);
    QFETCH(int, pageSize);
    QFETCH(QSize, pngSize);
    QFETCH(int, pages);
    const QString stuff = QFINDTESTDATA("../../stuff");
    QVERIFY(!stuff.isEmpty());
    const QString dataHome = m_fixture.dir.filePath("share");
    FreshBuildTreeProfile fresh(stuff, dataHome);
    QCOMPARE(fresh.problems(), QStringList());
    QVERIFY(presetFolder().startsWith(dataHome + "/"));
    writePreset("z_studio.ini", "[XSheetPDFTemplate]\nLabel=Studio, short\n");
    buildSheet(ExchangeFixture::scene()->getXsheet(), 100);
    auto p = popup("p");
    QComboBox *templates = child<QComboBox>(p.get(), "TemplateCombo");
    QStringList labels;
    for (int i = 0; i < templates->count(); ++i) labels << templates->itemText(i);
    QCOMPARE(labels, QStringList({"A3 size, 3 seconds sheet", "A3 size, 6 seconds sheet",
                                  "B4 size, 3 seconds sheet", "B4 size, 6 seconds sheet",
                                  "Studio, short"}));

    RkGui::ScriptedAnswers::clear();
    templates->setCurrentIndex(templates->findText(label));
    p->initTemplate();
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(), QStringList());
    QCOMPARE(int(p->currentTemplate()->pageSize()), pageSize);
    p->onExportPNG();
    for (int page = 1; page <= pages; ++page)
      QCOMPARE(QImageReader(outFolder() + QString("/p.%1.png").arg(page, 4, 10, QChar('0'))).size(),
               pngSize);
    QVERIFY(!QFileInfo::exists(outFolder() + QString("/p.%1.png").arg(pages + 1, 4, 10, QChar('0'))));
    // For a person to look at.
    const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
    if (!keep.isEmpty())
      QFile::copy(outFolder() + "/p.0001.png",
                  QDir(keep).filePath(QString("preset-%1.png").arg(QTest::currentDataTag())));
  }

  // The dialogue of a sound-text column is written down its rows in the
  // "S" column, a few letters a row, only when asked for.
  void dialogue_data() {
    QTest::addColumn<bool>("print");
    QTest::newRow("printed") << true;
    QTest::newRow("not printed") << false;
  }
  void dialogue() {
    QFETCH(bool, print);
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    buildSheet(xsh, 30);
    TXshSoundTextLevel *words = new TXshSoundTextLevel(L"words");
    words->setType(SND_TXT_XSHLEVEL);
    words->setFrameText(0, "HELLO WORLD");
    const TXshLevelP level(words);
    xsh->insertColumn(3, new TXshSoundTextColumn());
    for (int r = 2; r < 6; ++r) xsh->setCell(r, 3, TXshCell(level, TFrameId(1)));
    auto p = popup();
    QComboBox *columns = child<QComboBox>(p.get(), "DialogueColumnCombo");
    QCOMPARE(columns->count(), 1);
    QCOMPARE(columns->itemText(0), QString("Col4"));
    QCheckBox *check = child<QCheckBox>(p.get(), "DrawDialogueCheck");
    QVERIFY(check->isEnabled());
    check->setChecked(print);
    p->onExport();
    // The first body's dialogue column, in 400 dpi pixels of the page.
    const int left = mm2px(9.5) + 426, top = mm2px(6) + 575 + 102;
    const QString text = run("pdftotext", {"-r", "400", "-x", QString::number(left), "-y",
                                           QString::number(top), "-W", "157", "-H", "4866", "-f",
                                           "1", "-l", "1", outFolder() + "/sheet.pdf", "-"});
    QCOMPARE(QString(text).remove(QRegularExpression("\\s")).contains("HELLOWORLD"), print);
  }

  // A sound column's waveform prints in the dialogue column, on its rows
  // only and only when asked for; the choice is kept across runs.
  void soundtrack_data() {
    QTest::addColumn<bool>("print");
    QTest::newRow("printed") << true;
    QTest::newRow("not printed") << false;
  }
  void soundtrack() {
    QFETCH(bool, print);
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    buildSheet(xsh, 30);
    // A loud square wave of 24 frames at 24 fps, from row 2.
    TXshSoundLevelP level(new TXshSoundLevel(L"beat", 24));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1), 24 * 8000 / 24);
    for (TINT32 s = 0; s < track->getSampleCount(); ++s)
      track->setPressure(s, 0, (s / 20) % 2 ? 0.9 : -0.9);
    level->setSoundTrack(track);
    TXshSoundColumn *sound = xsh->insertColumn(3, TXshColumn::eSoundType)->getSoundColumn();
    for (int r = 0; r < 24; ++r) sound->setCell(2 + r, TXshCell(level.getPointer(), TFrameId(r)));
    xsh->updateFrameCount();

    auto p = popup();
    QCheckBox *check = child<QCheckBox>(p.get(), "DrawSoundCheck");
    QVERIFY(check->isEnabled());
    check->setChecked(print);
    p->updatePreview();
    QCOMPARE(p->currentTemplate()->info().drawSound, print);
    RkGui::ScriptedAnswers::push(1);
    p->onExport();
    const QString pdf = outFolder() + "/sheet.pdf";
    QVERIFY(QFileInfo::exists(pdf));

    QTemporaryDir pngDir;
    run("pdftoppm", {"-r", "100", "-png", "-f", "1", "-l", "1", pdf, pngDir.filePath("page")});
    const QStringList pages = QDir(pngDir.path()).entryList({"page*.png"});
    QCOMPARE(pages.size(), 1);
    const QImage page = QImage(pngDir.filePath(pages.first())).convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
    if (!keep.isEmpty())
      page.save(QDir(keep).filePath(QString("xsheetpdf-soundtrack-%1.png").arg(print)));
    // Without sound nor dialogue the column registers no rows to print into.
    const QList<QRect> rows = p->currentTemplate()->soundCellRects();
    QCOMPARE(rows.size(), print ? 144 : 0);
    auto at100 = [&](QPoint pt) {
      return QPoint(int((pt.x() + mm2px(9.5)) * 100 / 400), int((pt.y() + mm2px(6)) * 100 / 400));
    };
    // The line colour's green stands out of grey and black.
    auto greenIn = [&](const QRect &r) {
      int count        = 0;
      const QPoint c   = at100(r.center());
      const int halfW  = std::max(1, r.width() * 100 / 400 / 2 - 2);
      for (int dx = -halfW; dx <= halfW; ++dx) {
        const QColor px(page.pixel(c + QPoint(dx, 0)));
        if (px.green() - px.red() > 30) ++count;
      }
      return count;
    };
    if (print) {
      for (int row : {2, 10, 25}) QVERIFY(greenIn(rows[row]) > 2);
      for (int row : {0, 1, 26, 40}) QCOMPARE(greenIn(rows[row]), 0);
    }

    p->close();
    QVERIFY(TEnv::saveAllEnvVariables());
    TEnv::loadAllEnvVariables();
    QCOMPARE(int(TEnv::IntVar("XShPdfExportPrintSoundtrack")), print ? 1 : 0);
    ExportXsheetPdfPopup again;
    QCOMPARE(child<QCheckBox>(&again, "DrawSoundCheck")->isChecked(), print);
  }

  // Without a sound column the soundtrack cannot be asked for.
  void soundtrackWithoutSound() {
    buildSheet(ExchangeFixture::scene()->getXsheet(), 30);
    auto p = popup();
    QCheckBox *check = child<QCheckBox>(p.get(), "DrawSoundCheck");
    check->setChecked(true);
    QVERIFY(!check->isEnabled());
    p->updatePreview();
    p->drawPreview();
    QVERIFY(!p->currentTemplate()->info().drawSound);
  }

  // A logo path naming a frame sequence becomes its first frame's path.
  void logoSequence() {
    initImageIo();
    buildSheet(ExchangeFixture::scene()->getXsheet(), 30);
    const QString folder = m_fixture.dir.filePath("logos");
    QDir().mkpath(folder);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (const char *name : {"mark.0003.png", "mark.0004.png"})
      QVERIFY(picture.save(folder + "/" + name));
    auto p = popup();
    child<QRadioButton>(p.get(), "LogoImageRadio")->setChecked(true);
    RkGui::FileField *field = child<RkGui::FileField>(p.get(), "LogoImagePathField");
    field->setPath(folder + "/mark..png");
    emit field->pathChanged();
    QCOMPARE(field->getPath(), folder + "/mark.0003.png");
    // A sequence without frames stays as typed.
    field->setPath(folder + "/none..png");
    emit field->pathChanged();
    QCOMPARE(field->getPath(), folder + "/none..png");
  }

  // A logo picture prints as a silhouette in the line colour, fitted to the
  // logo field: its dark pixels are ink, its white ones paper.
  void logoImage() {
    buildSheet(ExchangeFixture::scene()->getXsheet(), 30);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 50; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    const QString file = m_fixture.dir.filePath("logo.png");
    QVERIFY(picture.save(file));
    auto p = popup();
    child<QRadioButton>(p.get(), "LogoImageRadio")->setChecked(true);
    child<RkGui::FileField>(p.get(), "LogoImagePathField")->setPath(file);
    p->updatePreview();
    p->drawPreview();
    QCOMPARE(p->currentTemplate()->logoPixelSize(), QSize(1323, 205));
    const QImage page =
        dynamic_cast<XsheetPdfPreviewPane *>(child<QScrollArea>(p.get(), "XsheetPdfPreviewArea")->widget())
            ->pixmap()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // The 205-pixel square at the logo field's corner, inside the margins.
    const QPoint origin(mm2px(9.5), mm2px(6));
    QCOMPARE(QColor(page.pixel(origin + QPoint(50, 100))), QColor(128, 196, 128));
    QCOMPARE(QColor(page.pixel(origin + QPoint(160, 100))), QColor(Qt::white));
  }

  // The command opens the dialog, and runs again close it.
  void command() {
    installExportXsheetPdfPopup();
    auto shown = [] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ExportXsheetPdfPopup *>(w) && w->isVisible()) return true;
      return false;
    };
    QVERIFY(CommandManager::instance()->execute("MI_ExportXsheetPDF"));
    QVERIFY(shown());
    QVERIFY(CommandManager::instance()->execute("MI_ExportXsheetPDF"));
    QVERIFY(!shown());
  }

  // The page arithmetic of the built-in template.
  void pageCounts_data() {
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("framePages");
    QTest::addColumn<int>("parallelPages");
    QTest::newRow("empty") << 0 << 0 << int(Area_Cells) << 1 << 1;
    QTest::newRow("one page") << 144 << 5 << int(Area_Cells) << 1 << 1;
    QTest::newRow("one more frame") << 145 << 5 << int(Area_Cells) << 2 << 1;
    QTest::newRow("extra columns") << 10 << 8 << int(Area_Cells) << 1 << 1;
    QTest::newRow("beyond the extra columns") << 10 << 9 << int(Area_Cells) << 1 << 2;
    QTest::newRow("actions") << 10 << 5 << int(Area_Actions) << 1 << 1;
    QTest::newRow("actions, six") << 10 << 6 << int(Area_Actions) << 1 << 2;
  }
  void pageCounts() {
    QFETCH(int, duration);
    QFETCH(int, columns);
    QFETCH(int, area);
    QFETCH(int, framePages);
    QFETCH(int, parallelPages);
    XSheetPDFColumns list;
    for (int i = 0; i < columns; ++i) list.append({nullptr, QString()});
    XSheetPDFTemplate_B4_6sec t(list, duration);
    XSheetPDFFormatInfo info;
    info.lineColor  = Qt::black;
    info.exportArea = ExportArea(area);
    t.setInfo(info);
    QCOMPARE(t.framePageCount(), framePages);
    QCOMPARE(t.parallelPageCount(), parallelPages);
  }

  // A mark chosen for an inbetween symbol that the scene no longer has
  // leaves no current item, and reads as no mark rather than mark 0.
  void vanishedCellMark() {
    KravoScene *scene = ExchangeFixture::scene();
    scene->getProperties()->setCellMarks(
        {{"a", TPixel32::Red}, {"b", TPixel32::Green}});
    buildSheet(scene->getXsheet(), 30);
    auto p = popup();
    QComboBox *tick1 = child<QComboBox>(p.get(), "Tick1IdCombo");
    tick1->setCurrentIndex(tick1->findData(1));
    p->updatePreview();
    p->drawPreview();
    QCOMPARE(p->currentTemplate()->info().tick1MarkId, 1);
    scene->getProperties()->setCellMarks({{"a", TPixel32::Red}});
    p->hide();
    p->show();
    QCOMPARE(tick1->currentIndex(), -1);
    p->updatePreview();
    p->drawPreview();
    QCOMPARE(p->currentTemplate()->info().tick1MarkId, -1);
  }

  // The wheel zooms by steps of 0.1 between 0.1 and 1.0; fitting never
  // enlarges past 1.0.
  void previewZoom() {
    XsheetPdfPreviewArea area;
    auto *pane = new XsheetPdfPreviewPane();
    area.setWidget(pane);
    area.resize(400, 400);
    QPixmap pm(1000, 2000);
    pm.fill(Qt::white);
    pane->setPixmap(pm);
    auto wheel = [&](int steps) {
      for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &e);
      }
    };
    wheel(-20);
    QCOMPARE(pane->scaleFactor(), 0.1);
    QCOMPARE(pane->size(), QSize(100, 200));
    wheel(9);
    QVERIFY(pane->scaleFactor() < 1.0 && pane->scaleFactor() > 0.95);
    wheel(5);
    QCOMPARE(pane->scaleFactor(), 1.0);
    area.fitToWindow();
    QCOMPARE(pane->scaleFactor(), 0.2);
    QPixmap small(50, 50);
    pane->setPixmap(small);
    QCOMPARE(pane->scaleFactor(), 0.2);
    QCOMPARE(pane->size(), QSize(10, 10));
    area.fitToWindow();
    QCOMPARE(pane->scaleFactor(), 1.0);
  }
};

QTEST_MAIN(TestXsheetPdf)
#include "tst_xsheetpdf.moc"
