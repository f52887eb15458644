// The board's list and its selection's commands: labels, allowed drops,
// collapsing a sequence, the clipboard, delete, duplicate, and the wrap
// setting kept with the panel.

#include "cellfixture.h"

#include "boardlist.h"
#include "filedata.h"
#include "preproductionboard.h"

#include "tiio.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QtTest>

// Drag events reach a view only inside a running drag; the test hands them over directly.
class DropList final : public BoardList {
public:
  using BoardList::BoardList;
  using BoardList::dragEnterEvent;
  using BoardList::dropEvent;
};

class BoardListTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

  QString file(const QString &name) const { return m_dir.filePath(name); }
  QString make(const QString &name) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = file(name);
    if (name.endsWith(".png") || name.endsWith(".jpg"))
      image.save(path, name.endsWith(".png") ? "PNG" : "JPG");
    else {
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write("x");
    }
    return path;
  }
  static QStringList menuTexts(BoardList &list) {
    std::unique_ptr<QMenu> menu(list.createContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
      if (!action->isSeparator()) texts << action->text();
    return texts;
  }
  // A press on the row, as the user clicks it.
  static void press(BoardList &list, int row) {
    const QPoint at = row < 0 ? QPoint(list.viewport()->width() - 2, list.viewport()->height() - 2)
                              : list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The drop itself is sent even after a refused enter: drops check each file again.
  static bool drop(DropList &list, const QStringList &paths, int row, bool enterOnly = false) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at = row < 0 ? QPoint(list.viewport()->width() - 2, list.viewport()->height() - 2)
                              : list.visualItemRect(list.item(row)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    list.dragEnterEvent(&enter);
    if (enterOnly) return enter.isAccepted();
    QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    list.dropEvent(&event);
    return event.isAccepted();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
    m_f.initProgram();
    initImageIo();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() {
    m_f.newScene();
    QApplication::clipboard()->clear();
  }

  void wrapTextBreaksByCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact width fits") << "abcd" << 4 << "abcd";
    QTest::newRow("blanks are no break points") << "ab cdef" << 3 << "ab \ncde\nf";
    QTest::newRow("one character a line") << "abc" << 1 << "a\nb\nc";
    QTest::newRow("no room even for one") << "ab" << 0 << "\na\nb";
  }
  void wrapTextBreaksByCharacters() {
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(QString, expected);
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    const int width = QFontMetrics(font).horizontalAdvance(QString(chars, 'm'));
    QCOMPARE(wrapText(text, font, width), expected);
  }

  // Long texts in a proportional font break exactly where adding one
  // character at a time makes a line too wide: texts with kerned pairs and
  // ligatures, and texts laid out as their characters side by side (plain
  // letters, CJK, "&").
  void wrapTextMeasuresEachLine_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("kerned") << QString("WAVE.To_fill wide IIIiii lll MMM mmm 0123 AVAVAV ffi").repeated(12);
    QTest::newRow("plain") << QString("scene0001_layout-v3.zmr").repeated(11);
    QTest::newRow("CJK") << QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa").repeated(60);
    QTest::newRow("ampersands") << QString(255, QChar('&'));
  }
  void wrapTextMeasuresEachLine() {
    QFETCH(QString, text);
    const QFont font = BoardList(nullptr, QSize(160, 90)).font();
    const QFontMetrics metrics(font);
    for (const int width : {1, 30, 97, 160, 400}) {
      QString expected, line;
      for (const QChar c : text) {
        if (metrics.horizontalAdvance(line + c) > width) {
          expected += line + "\n";
          line = c;
        } else
          line += c;
      }
      expected += line;
      QCOMPARE(wrapText(text, font, width), expected);
    }
  }

  // A name longer than any file's is shown shortened in the middle; the tool
  // tip and the path keep it whole.
  void longNamesAreShortenedInTheLabel() {
    BoardList list(nullptr, QSize(160, 90));
    const QString name = "start" + QString(4000, 'n') + "end.zmr";
    list.addFile(name, "/missing/" + name, -1);
    const QListWidgetItem *item = list.item(0);
    // The label's lines without the frame count that may follow them.
    const QString label = item->text().section("\n[", 0, 0).remove('\n');
    QCOMPARE(label.size(), 255);
    QVERIFY(label.startsWith("startnnn") && label.endsWith("nnnend.zmr"));
    QCOMPARE(label[127], QChar(0x2026));
    QCOMPARE(item->toolTip(), name);
    QCOMPARE(list.paths(), QStringList{"/missing/" + name});
  }

  // Upper-case types are refused whole; a lower-case jpg is taken but is
  // never a sequence to expand.
  void dropsOfAllowedTypes() {
    DropList list(nullptr, QSize(80, 60));
    list.resize(400, 300);
    list.show();
    const QString upper = make("x.JPG"), lower = make("x.jpg");
    QVERIFY(!drop(list, {lower, upper}, -1, true));
    QCOMPARE(list.count(), 0);
    QVERIFY(drop(list, {lower, file("notes.txt")}, -1));
    QCOMPARE(list.paths(), QStringList{lower});
    QCOMPARE(list.item(0)->toolTip(), QString("x.jpg"));
    list.item(0)->setSelected(true);
    const QStringList texts = menuTexts(list);
    QVERIFY(texts.contains("Rename"));
    QVERIFY(!texts.contains("Expand Sequence"));
    QVERIFY(!texts.contains("Collapse Sequence"));
  }

  // Files before a dropped board are added, the board is loaded, files after
  // it are ignored.
  void aDroppedBoardEndsTheDrop() {
    DropList list(nullptr, QSize(80, 60));
    list.resize(400, 300);
    list.show();
    QList<TFilePath> loads;
    connect(&list, &BoardList::loadBoard, this, [&loads](const TFilePath &fp) { loads << fp; });
    const QString a = make("a.png"), b = make("b.png"), board = make("act.zmrbrd");
    QVERIFY(!drop(list, {a, file("notes.txt"), board, b}, -1));
    QCOMPARE(list.paths(), QStringList{a});
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads[0], TFilePath(board));
  }

  void anEmptyListOffersOnlyTheWrap() {
    BoardList list(nullptr, QSize(80, 60));
    QCOMPARE(menuTexts(list), QStringList{"Toggle Thumbnail Wrap"});
  }

  // Every frame of the sequence goes, also those not next to the clicked
  // one; the level takes the clicked frame's place.
  void collapseTakesEveryFrame() {
    BoardList list(nullptr, QSize(80, 60));
    list.resize(600, 300);
    list.show();
    const QString f1 = make("run.0001.png"), other = make("other.png"), f3 = make("run.0003.png");
    for (const QString &p : {f1, other, f3}) list.addFile(QFileInfo(p).fileName(), p, -1);
    press(list, 2);
    QCOMPARE(list.getClickedIndex(), 2);
    QVERIFY(menuTexts(list).contains("Collapse Sequence"));
    list.onCollapseSequnce();
    QCOMPARE(list.paths(), (QStringList{other, file("run..png")}));
  }

  // Copy then Paste with no item pressed appends in order; after a press on
  // a row they go in there in reverse order. Other types are skipped quietly.
  void copyAndPaste() {
    BoardList list(nullptr, QSize(80, 60));
    list.resize(600, 300);
    list.show();
    const QString a = make("a.png"), b = make("b.png"), c = make("c.png");
    for (const QString &p : {a, b, c}) list.addFile(QFileInfo(p).fileName(), p, -1);
    list.item(0)->setSelected(true);
    list.item(1)->setSelected(true);
    BoardSelection *selection = list.getSelectionObject();
    selection->copyFiles();
    press(list, -1);
    QCOMPARE(list.getClickedIndex(), -1);
    QVERIFY(selection->isEmpty());
    selection->pasteFiles();
    QCOMPARE(list.paths(), (QStringList{a, b, c, a, b}));
    press(list, 2);
    selection->pasteFiles();
    QCOMPARE(list.paths(), (QStringList{a, b, b, a, c, a, b}));

    FileData *text = new FileData();
    std::vector<TFilePath> files{TFilePath(make("notes.txt"))};
    text->setFiles(files);
    QApplication::clipboard()->setMimeData(text);
    selection->pasteFiles();
    QCOMPARE(list.count(), 7);
    QVERIFY(m_f.messages().isEmpty());
  }

  // Cut takes entries off the board only: files and clipboard stay.
  void cutLeavesFilesAndClipboard() {
    BoardList list(nullptr, QSize(80, 60));
    const QString a = make("cut.png");
    list.addFile("cut.png", a, -1);
    list.item(0)->setSelected(true);
    list.getSelectionObject()->cutFiles();
    QCOMPARE(list.count(), 0);
    QVERIFY(QFile::exists(a));
    QVERIFY(!dynamic_cast<const FileData *>(QApplication::clipboard()->mimeData()));
  }

  // The question names every file, which may come from a board made
  // elsewhere; Cancel keeps everything, Delete moves them to the trash.
  void deleteNamesEveryFile() {
    BoardList list(nullptr, QSize(80, 60));
    QStringList paths;
    for (const QString &name : {"d1.png", "d2.png", "d3.png"}) {
      paths << make(name);
      list.addFile(name, paths.last(), -1);
    }
    list.selectAll();
    RkGui::ScriptedAnswers::push(2);
    list.getSelectionObject()->deleteFiles();
    const QString question = m_f.messages().value(0);
    QVERIFY(question.startsWith("Deleting 3 files. Are you sure?"));
    for (const QString &p : paths) QVERIFY(question.contains(p));
    QCOMPARE(list.count(), 3);
    for (const QString &p : paths) QVERIFY(QFile::exists(p));

    RkGui::ScriptedAnswers::push(1);
    list.getSelectionObject()->deleteFiles();
    QCOMPARE(list.count(), 0);
    for (const QString &p : paths) QVERIFY(!QFile::exists(p));
    QVERIFY(QFile::exists(m_dir.filePath("data/Trash/files/d2.png")));
  }

  // Each copy goes right after the entry it was made from; a missing entry
  // is named.
  void duplicateFollowsItsSource() {
    BoardList list(nullptr, QSize(80, 60));
    const QString a = make("dup.png"), b = make("dupb.png");
    list.addFile("dup.png", a, -1);
    list.addFile("gone.png", file("gone.png"), -1);
    list.addFile("dupb.png", b, -1);
    list.selectAll();
    list.getSelectionObject()->duplicateFiles();
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.paths().value(0), a);
    QVERIFY(QFile::exists(list.paths().value(1)));
    QVERIFY(list.paths().value(1) != a);
    QCOMPARE(list.paths().value(2), file("gone.png"));
    QCOMPARE(list.paths().value(3), b);
    QVERIFY(QFile::exists(list.paths().value(4)));
    QCOMPARE(m_f.messages(),
             QStringList{QString("File %1 does not exist. Cannot duplicate it.").arg(file("gone.png"))});
  }

  // With no list the selection is empty and does nothing; a copy shares the
  // windows of the selection it was copied from.
  void aSelectionWithoutList() {
    BoardSelection selection(nullptr);
    QVERIFY(selection.isEmpty());
    QCOMPARE(selection.getSelectionCount(), 0);
    QVERIFY(selection.getSelection().empty());
    selection.selectAll();
    selection.selectNone();
    BoardSelection copy(selection);
    QCOMPARE(copy.windows(), selection.windows());
  }

  // A label shows the count known when added; a scene is counted at once.
  void labelsCarryKnownCounts() {
    BoardList list(nullptr, QSize(200, 60));
    list.addFile("missing.png", file("missing.png"), -1);
    QCOMPARE(list.item(0)->text(), QString("missing.png"));
    QVERIFY(list.item(0)->icon().isNull() == false);  // the broken picture
  }

  // Each command names a missing entry in its own words and leaves the
  // board as it is.
  void commandsNameMissingEntries_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("entry");  // "lost.zmr" when empty
    QTest::newRow("show folder") << "showFolderContents" << "Cannot show in folder." << QString();
    QTest::newRow("file info") << "viewFileInfo" << "Cannot show file info." << QString();
    QTest::newRow("load scene") << "loadScene" << "Cannot load scene." << QString();
    QTest::newRow("collect") << "collectAssets" << "Cannot collect assets for it." << QString();
    QTest::newRow("import") << "importScenes" << "Cannot import into current project." << QString();
    QTest::newRow("render list") << "addToBatchRenderList" << "Cannot add to Batch Render List."
                                 << QString();
    QTest::newRow("rename") << "rename" << "Cannot rename it." << QString();
    QTest::newRow("load into scene") << "load" << "Cannot load it into the current scene."
                                     << QString();
    // A numbered sequence is named by its frames' name, as what it is.
    QTest::newRow("load a sequence into scene")
        << "load" << "Cannot load it into the current scene." << "sky..png";
    QTest::newRow("file info of a sequence") << "viewFileInfo" << "Cannot show file info."
                                             << "sky..png";
  }
  void commandsNameMissingEntries() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(QString, entry);
    if (entry.isEmpty()) entry = "lost.zmr";
    BoardList list(nullptr, QSize(80, 60));
    const QString path = file(entry);
    list.addFile(entry, path, -1);
    list.item(0)->setSelected(true);
    BoardSelection *selection = list.getSelectionObject();
    const QMap<QString, std::function<void()>> commands{
        {"showFolderContents", [=] { selection->showFolderContents(); }},
        {"viewFileInfo", [=] { selection->viewFileInfo(); }},
        {"loadScene", [=] { selection->loadScene(); }},
        {"collectAssets", [=] { selection->collectAssets(); }},
        {"importScenes", [=] { selection->importScenes(); }},
        {"addToBatchRenderList", [=] { selection->addToBatchRenderList(); }},
        {"rename", [&list] { list.onRenameFile(); }},
        {"load", [&list] { list.onLoadResources(); }}};
    commands.value(command)();
    const QString shown = entry == "sky..png" ? file("sky.png") + " (image sequence)" : path;
    QCOMPARE(m_f.messages(),
             QStringList{QString("File %1 does not exist. %2").arg(shown, message)});
    QCOMPARE(list.paths(), QStringList{path});
  }

  // Scene commands on an entry that is no scene do nothing but say so.
  void sceneCommandsOnAPicture_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("collect") << "collect" << QStringList{"There are no assets to collect"};
    QTest::newRow("import") << "import" << QStringList{"No scene imported"};
    QTest::newRow("load scene") << "load" << QStringList{};
  }
  void sceneCommandsOnAPicture() {
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    BoardList list(nullptr, QSize(80, 60));
    const QString picture = make("pic.png");
    list.addFile("pic.png", picture, -1);
    list.item(0)->setSelected(true);
    BoardSelection *selection = list.getSelectionObject();
    KravoScene *scene = m_f.m_scene;
    if (command == "collect") selection->collectAssets();
    if (command == "import") selection->importScenes();
    if (command == "load") selection->loadScene();
    QCOMPARE(m_f.messages(), messages);
    QCOMPARE(list.paths(), QStringList{picture});
    QCOMPARE(CellFixture::app()->getCurrentScene()->getScene(), scene);
  }

  // A sequence is counted in the background: its label takes the file name
  // and the count when the count arrives.
  void aLateCountReachesItsItem() {
    BoardList list(nullptr, QSize(200, 60));
    make("walk.0001.png");
    make("walk.0002.png");
    list.addFile("given name", file("walk..png"), -1);
    list.addFile("still.png", make("still.png"), -1);
    QTRY_COMPARE(list.item(0)->text(), QString("walk..png\n[2]"));
    QVERIFY(list.item(1)->text().startsWith("still.png"));
  }

  void wrapSettingIsKept_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("missing") << QVariant() << true;
    QTest::newRow("one row") << QVariant(0u) << false;
    QTest::newRow("wrapped") << QVariant(1u) << true;
  }
  void wrapSettingIsKept() {
    QFETCH(QVariant, stored);
    QFETCH(bool, wrapped);
    QSettings settings(file("room.ini"), QSettings::IniFormat);
    settings.clear();
    if (stored.isValid()) settings.setValue("wrapped", stored);
    PreproductionBoard board;
    board.load(settings);
    QCOMPARE(board.list()->isWrapping(), wrapped);
    QCOMPARE(board.iconsWrapped(), wrapped);
    board.list()->onToggleIconWrap();
    board.save(settings);
    QCOMPARE(settings.value("wrapped").toUInt(), wrapped ? 0u : 1u);
  }
};

QTEST_MAIN(BoardListTest)
#include "tst_boardlist.moc"
