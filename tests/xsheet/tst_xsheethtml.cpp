// The xsheet printed as an HTML page beside the scene: the shorthand of the
// cells, the page template, escaping of the scene's texts, replacing an old
// page only when asked and whole, and the page checked by the real tidy.

#include "../desktopopencatcher.h"
#include "cellfixture.h"
#include "filesizelimit.h"

#include "kravofolder.h"
#include "tlevelset.h"
#include "tstageobject.h"
#include "tunit.h"
#include "txshchildlevel.h"
#include "xsheetcmd_html.h"
#include "xsheetcommands.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

class XsheetHtmlTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_dir;
  // Takes the pages the command hands to the desktop.
  DesktopOpenCatcher m_opener;

  QString scenePath() const { return m_dir.filePath("scene1.tnz"); }
  QString pagePath() const { return m_dir.filePath("scene1.html"); }

  // The user's own template, in the fixture's temporary profile: it takes
  // the place of the shipped one, which stays untouched.
  void writeTemplate(const QByteArray &text) {
    const TFilePath mine = KravoFolder::getMyModuleDir() + "xsheet_html.xml";
    QFile file(mine.getQString());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();
    QCOMPARE(KravoFolder::getModuleFile(QStringLiteral("xsheet_html.xml")).getQString(),
             mine.getQString());
  }
  // Level name -> a drawing level of the scene's cast, with a path.
  TXshLevel *castLevel(QChar name) {
    TXshLevel *level = f.m_text.level(name).getPointer();
    level->getSimpleLevel()->setPath(TFilePath(QString("+drawings/%1.pli").arg(name)));
    f.m_scene->getLevelSet()->insertLevel(level);
    return level;
  }
  static void print() { QVERIFY(CommandManager::instance()->execute("MI_PrintXsheet")); }
  QString page() const {
    QFile file(pagePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The texts of the level cells, in page order.
  static QStringList levelCells(const QString &page) {
    QStringList cells;
    QRegularExpression cell("<td class='(?:levelcell|subxsheetcell)'>([^<]*)</td>");
    for (auto it = cell.globalMatch(page); it.hasNext();) cells << it.next().captured(1);
    return cells;
  }
  // tidy finds no error; its only warning may be the accessibility hint on
  // tables without a summary, which the page does not give.
  static void checkWithTidy(const QString &path) {
    QProcess tidy;
    tidy.start("tidy", {"-q", "-e", path});
    QVERIFY2(tidy.waitForFinished(60000), "tidy did not finish");
    const QByteArray report = tidy.readAllStandardError() + tidy.readAllStandardOutput();
    QVERIFY2(tidy.exitStatus() == QProcess::NormalExit && tidy.exitCode() <= 1, report.constData());
    for (const QByteArray &line : report.split('\n'))
      QVERIFY2(line.isEmpty() || line.endsWith("<table> lacks \"summary\" attribute"),
               line.constData());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // The style sheet and template shipped with the program.
    const QString stuff = QFINDTESTDATA("../../stuff/profiles/layouts/settings");
    QVERIFY(!stuff.isEmpty());
    TEnv::setFallbackStuffDir(QDir::cleanPath(stuff + "/../../.."));
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.m_scene->setScenePath(TFilePath(scenePath()));
    // The page sizes stay from one print to the next: start each test afresh.
    writeTemplate("<xsheet_html><page rows='10000' columns='10000'/></xsheet_html>");
    XsheetWriter::readTemplate();
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files)) QDir(m_dir.path()).remove(name);
    m_opener.clear();
  }
  void cleanupTestCase() {
    TEnv::resetFallbackStuffDir();
    f.cleanupProgram();
  }

  void shorthandPageOpened() {
    castLevel('A');
    f.setColumns({"A1 A1 A1 A2 A2"});
    print();
    const QString text = page();
    QCOMPARE(levelCells(text), QStringList({"A 1", "|", "|", "2", "|"}));
    QVERIFY(text.contains("<meta name=\"Generator\" content=\"" +
                          QString::fromStdString(TEnv::getApplicationFullName()) + "\">"));
    QVERIFY(text.contains("<tr><th>Frames:</th><td>5</td></tr>"));
    QVERIFY(text.contains("<dt>A</dt>"));
    QVERIFY(f.messages().contains(QString("The %1 file has been generated").arg(pagePath())));
    QCOMPARE(m_opener.urls(), QList<QUrl>({QUrl::fromLocalFile(pagePath())}));
    QFile css(m_dir.filePath("xsheet.css"));
    QFile shipped(KravoFolder::getModuleFile(QString("xsheet.css")).getQString());
    QVERIFY(css.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    QCOMPARE(css.readAll(), shipped.readAll());
    QVERIFY(!QFile::exists(pagePath() + ".tmp"));
    checkWithTidy(pagePath());
  }

  void shorthandAcrossLevels() {
    castLevel('A');
    castLevel('B');
    f.setColumns({"A1 A1a A1a B1 B1 . A3"});
    print();
    QCOMPARE(levelCells(page()), QStringList({"A 1", "1", "|", "B 1", "|", "A 3"}));
    // An empty cell ends with no line end.
    QVERIFY(page().contains("<td class='emptycell'>&nbsp;</td></tr>"));
  }

  void scenesTextsAreEscaped() {
    TXshLevel *level = castLevel('A');
    level->setName(L"<b>x</b>");
    f.setColumns({"A1"});
    f.m_scene->setScenePath(TFilePath(m_dir.filePath("a&b'c.tnz")));
    writeTemplate("<xsheet_html><info name='Studio' value='&lt;Acme &amp; Co&gt;'/></xsheet_html>");
    print();
    QFile file(m_dir.filePath("a&b'c.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(!text.contains("<b>"));
    QCOMPARE(levelCells(text), QStringList({"&lt;b&gt;x&lt;/b&gt; 1"}));
    QVERIFY(text.contains("<dt>&lt;b&gt;x&lt;/b&gt;</dt>"));
    QVERIFY(text.contains("<title>a&amp;b'c</title>"));
    QVERIFY(text.contains("<tr><th>Studio:</th><td>&lt;Acme &amp; Co&gt;</td></tr>"));
    checkWithTidy(file.fileName());
  }

  void existingPageIsReplacedOnlyWhenAsked() {
    castLevel('A');
    f.setColumns({"A1"});
    {
      QFile old(pagePath());
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old page");
    }
    RkGui::ScriptedAnswers::push(2);
    print();
    QCOMPARE(page(), QString("old page"));
    QVERIFY(m_opener.urls().isEmpty());
    QCOMPARE(f.messages(), QStringList({QString("File %1 already exists.\nDo you want to overwrite it?")
                                            .arg(pagePath())}));
    RkGui::ScriptedAnswers::push(1);
    print();
    QCOMPARE(levelCells(page()), QStringList({"A 1"}));
    QCOMPARE(m_opener.urls().size(), 1);
  }

  // A page that cannot be written is reported; the old page stays and
  // nothing is opened.
  void failedWriteIsReported() {
    castLevel('A');
    f.setColumns({"A1"});
    {
      QFile old(pagePath());
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old page");
    }
    RkGui::ScriptedAnswers::push(1);
    {
      // Not a byte fits (a full disk; here a file size limit).
      FileSizeLimit limit(0);
      print();
    }
    QCOMPARE(page(), QString("old page"));
    QVERIFY(m_opener.urls().isEmpty());
    // The message names the page and the system's reason.
    const QString refusal = QString("The %1 file could not be written.").arg(pagePath());
    const QStringList said = f.messages().filter(refusal);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(FileSizeLimit::reason()), qPrintable(said.first()));
    QVERIFY(!f.messages().contains(QString("The %1 file has been generated").arg(pagePath())));
  }

  void unsavedSceneIsReported() {
    f.m_scene->setScenePath(TFilePath());
    print();
    QVERIFY(m_opener.urls().isEmpty());
    QCOMPARE(f.messages(), QStringList({"Save the scene before printing its xsheet."}));
  }

  void existingStyleSheetIsKept() {
    {
      QFile css(m_dir.filePath("xsheet.css"));
      QVERIFY(css.open(QIODevice::WriteOnly));
      css.write("body {}");
    }
    print();
    QFile css(m_dir.filePath("xsheet.css"));
    QVERIFY(css.open(QIODevice::ReadOnly));
    QCOMPARE(css.readAll(), QByteArray("body {}"));
  }

  // Page sizes from the template; values below 1 or not whole are ignored.
  void templatePages_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("corners");
    QTest::addColumn<QStringList>("cells");
    const QStringList whole = {"A 1", "B 1", "|", "|", "|", "|", "|", "|", "2", "|", "|", "|"};
    // Row 3 starts a table: the level is named again though the drawing goes on.
    const QStringList threeRows = {"A 1", "B 1", "|", "|", "|", "|",
                                   "A 1", "B 1", "2", "|", "|", "|"};
    QTest::newRow("rows 3") << QByteArray("<page rows='3'/>") << 2 << 2 << threeRows;
    QTest::newRow("rows 0 and columns -2 ignored")
        << QByteArray("<page rows='0' columns='-2'/>") << 1 << 1 << whole;
    QTest::newRow("not a number") << QByteArray("<page rows='3x' columns=''/>") << 1 << 1 << whole;
    QTest::newRow("one column a page")
        << QByteArray("<page columns='1'/>") << 2 << 1
        << QStringList({"A 1", "|", "|", "|", "2", "|", "B 1", "|", "|", "|", "|", "|"});
    QTest::newRow("damaged after the page")
        << QByteArray("<page rows='3'/><info name='a'") << 2 << 2 << threeRows;
  }
  void templatePages() {
    QFETCH(QByteArray, page);
    QFETCH(int, tables);
    QFETCH(int, corners);
    QFETCH(QStringList, cells);
    castLevel('A');
    castLevel('B');
    f.setColumns({"A1 A1 A1 A1 A2 A2", "B1 B1 B1 B1 B1 B1"});
    writeTemplate("<xsheet_html>" + page + "</xsheet_html>");
    print();
    const QString text = this->page();
    QCOMPARE(text.count("<table>"), tables);
    // Only the first column page has the corner cell.
    QCOMPARE(text.count("<th>&nbsp;</th>"), corners);
    QCOMPARE(levelCells(text), cells);
  }

  void curvesAndSubXsheets() {
    castLevel('A');
    TXshChildLevelP child(new TXshChildLevel());
    f.m_scene->getLevelSet()->insertLevel(child.getPointer());
    f.m_text.set(child->getXsheet(), 0, "A2 A2");
    QVERIFY(f.xsh()->setCell(0, 1, TXshCell(child.getPointer(), TFrameId(1))));
    QVERIFY(f.xsh()->setCell(1, 1, TXshCell(child.getPointer(), TFrameId(2))));
    TStageObject *camera =
        f.xsh()->getStageObject(TStageObjectId::CameraId(f.xsh()->getCameraColumnIndex()));
    camera->getParam(TStageObject::T_Angle)->setValue(0, 5);
    camera->getParam(TStageObject::T_Angle)->setValue(1, 7);
    print();
    const QString text = page();
    QCOMPARE(levelCells(text), QStringList({"Sub1 1", "2", "A 2", "|"}));
    QVERIFY(text.contains("<h2>Sub Xsheet 1</h2>"));
    QVERIFY(text.contains(QString("<th class='first_numeric'>%1<br>")
                              .arg(QString::fromStdString(camera->getName()))));
    QVERIFY(text.contains("<td class='first_numeric'>5</td>\n</tr>"));
    QVERIFY(text.contains("<td class='first_numeric'>7</td>\n</tr>"));
    QVERIFY(!text.contains("<dt>Sub"));
    checkWithTidy(pagePath());
  }

  // Curves are printed in the unit the user chose for their measure.
  void curvesInTheCurrentUnit() {
    castLevel('A');
    f.setColumns({"A1 A1"});
    TMeasure *length = TMeasureManager::instance()->get("length.x");
    QVERIFY(length);
    const TUnit *before = length->getCurrentUnit();
    QVERIFY(length->setCurrentUnit(L"mm"));
    TStageObject *camera =
        f.xsh()->getStageObject(TStageObjectId::CameraId(f.xsh()->getCameraColumnIndex()));
    camera->getParam(TStageObject::T_X)->setValue(0, 2);
    camera->getParam(TStageObject::T_X)->setValue(1, 3);
    print();
    length->setCurrentUnit(before);
    const QString text = page();
    QVERIFY(text.contains("<td class='first_numeric'>50.8</td>\n</tr>"));
    QVERIFY(text.contains("<td class='first_numeric'>76.2</td>\n</tr>"));
  }
};

QTEST_MAIN(XsheetHtmlTest)
#include "tst_xsheethtml.moc"
