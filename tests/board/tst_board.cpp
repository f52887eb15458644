// The preproduction board: its file written and read back, loads that fail
// without touching the board, numbered scene names, Save As over another
// board, and the messages of an empty board.

#include "cellfixture.h"
#include "filesizelimit.h"

#include "preproductionboard.h"

#include "dialogs.h"
#include "flipbook.h"
#include "framecountreader.h"
#include "tiio.h"
#include "txshcell.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QImage>

#include <QtTest>

class BoardTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

  QString file(const QString &name) const { return m_dir.filePath(name); }
  static QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write(const QString &name, const QByteArray &text) {
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() { m_f.newScene(); }

  // Three entries (one naming no file) written and read back in order; the
  // title follows the file and the dirty mark.
  void aBoardRoundTrips() {
    PreproductionBoard board;
    QVERIFY(board.title().endsWith("untitled"));
    const QStringList paths{file("a.zmr"), file("missing.zmr"), file("b.zmr")};
    for (const QString &p : paths) board.list()->addFile(QFileInfo(p).fileName(), p, -1);
    QVERIFY(board.isDirty());
    QVERIFY(board.title().endsWith("untitled*"));
    QVERIFY(board.doSave(TFilePath(file("act1.zmrbrd"))));
    QVERIFY(!board.isDirty());

    PreproductionBoard other;
    QVERIFY(other.doLoad(TFilePath(file("act1.zmrbrd"))));
    QCOMPARE(other.list()->paths(), paths);
    QVERIFY(!other.isDirty());
    QVERIFY(other.title().endsWith(" - act1"));
  }

  // What Save Board writes, Load Board reads: a board at the bounds of the
  // file reopens whole, and one past them is refused by the save, before
  // anything is written. The paths are filled with characters the file
  // holds in several bytes each ('"' is written in the most, 6).
  void boardsAtTheBoundsReopen_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pathLength");
    QTest::addColumn<QString>("fill");
    // Empty when the board is saved; else what the refusal says.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("1,000 items") << 1000 << 20 << "&" << "";
    QTest::newRow("an item of 4,096 characters") << 1 << 4096 << "&" << "";
    const std::pair<const char *, QString> fills[] = {
        {"\"", "\""}, {"&", "&"}, {"<", "<"}, {"CJK", QString(QChar(0x6F22))},
        {"quote, backslash and tab", "'\\\t"}};
    for (const auto &fill : fills)
      QTest::addRow("1,000 items of 4,096 characters of %s", fill.first)
          << 1000 << 4096 << fill.second << "";
    QTest::newRow("1,001 items")
        << 1001 << 20 << "&"
        << "The board cannot be saved: it holds 1001 items, and a board file holds at most 1000.";
    QTest::newRow("an item of 4,097 characters")
        << 2 << 4097 << "\""
        << "The board cannot be saved: the path of item 1 is longer than 4096 characters.";
  }
  void boardsAtTheBoundsReopen() {
    QFETCH(int, items);
    QFETCH(int, pathLength);
    QFETCH(QString, fill);
    QFETCH(QString, refusal);
    QStringList paths;
    for (int i = 0; i < items; ++i) {
      const QString head = file(QString("%1_").arg(i));
      QString path = head;
      while (path.size() < pathLength) path += fill;
      paths << path.left(std::max(pathLength, head.size()));
    }
    PreproductionBoard board;
    for (const QString &p : paths) board.list()->addFile(QFileInfo(p).fileName(), p, -1);
    const TFilePath fp(file("bounds.zmrbrd"));
    QFile::remove(fp.getQString());
    RkGui::ScriptedAnswers::clear();
    if (!refusal.isEmpty()) {
      QVERIFY(!board.doSave(fp));
      QCOMPARE(m_f.messages(), QStringList{refusal});
      QVERIFY(!QFile::exists(fp.getQString()));
      QVERIFY(board.isDirty());
      return;
    }
    QVERIFY(board.doSave(fp));
    PreproductionBoard other;
    QVERIFY(other.doLoad(fp));
    QCOMPARE(m_f.messages(), QStringList());
    QCOMPARE(other.list()->paths(), paths);
  }

  // A save that cannot be written (a write cut short, as on a full disk)
  // says the file and the system's reason, keeps the old file and leaves
  // the board modified.
  void aFailedSaveKeepsTheMark() {
    PreproductionBoard board;
    board.list()->addFile("a.zmr", file("a.zmr"), -1);
    const TFilePath fp(file("full.zmrbrd"));
    QVERIFY(board.doSave(fp));
    const QByteArray before = fileBytes(fp.getQString());
    for (int i = 0; i < 40; ++i) {
      const QString p = file(QString("scene_%1_").arg(i) + QString(60, 'x') + ".zmr");
      board.list()->addFile(QFileInfo(p).fileName(), p, -1);
    }
    RkGui::ScriptedAnswers::clear();
    {
      FileSizeLimit limit(1024);
      QVERIFY(!board.doSave(fp));
    }
    const QStringList messages = m_f.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(fp.getQString()) && messages[0].contains(FileSizeLimit::reason()),
             qPrintable(messages[0]));
    QVERIFY(board.isDirty());
    QCOMPARE(fileBytes(fp.getQString()), before);
  }

  // A file that fails to load leaves the board with its entries and its
  // file, and says why.
  void aFailedLoadKeepsTheBoard_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("clip inside board")
        << QByteArray("<zmrboard version=\"1.0\"><generator>x</generator><board>"
                      "<item>\"/a.zmr\"</item><clip>\"/b.zmr\"</clip></board></zmrboard>")
        << "clip : unexpected board tag";
    QTest::newRow("another root") << QByteArray("<zmrscene version=\"1.0\"></zmrscene>")
                                   << "Bad file format";
    // Every item costs a thumbnail and a place in the list: a small file
    // does not stand for a hundred thousand of them, nor one item for megabytes.
    auto board = [](const QByteArray &items) {
      return "<zmrboard version=\"1.0\"><board>" + items + "</board></zmrboard>";
    };
    QTest::newRow("1,001 items")
        << board(QByteArray("<item>\"/a.zmr\"</item>").repeated(1001))
        << "board : more than 1000 items";
    QTest::newRow("a path of 4,097 characters")
        << board("<item>\"/" + QByteArray(4096, 'a') + "\"</item>")
        << "item : a path longer than 4096 characters";
    // The most a saved board holds, 1,000 items of 4,096 characters each
    // written in up to 6 bytes, and some room; past that nothing is parsed.
    QTest::newRow("a file over 24,705,536 bytes")
        << board("<item>\"/" + QByteArray(24705536, 'a') + "\"</item>")
        << "board : the file is larger than 24705536 bytes";
  }
  void aFailedLoadKeepsTheBoard() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    write("bad.zmrbrd", text);
    PreproductionBoard board;
    board.list()->addFile("keep.zmr", file("keep.zmr"), -1);
    QVERIFY(board.doSave(TFilePath(file("kept.zmrbrd"))));
    QVERIFY(board.doLoad(TFilePath(file("kept.zmrbrd"))));
    QVERIFY(!board.doLoad(TFilePath(file("bad.zmrbrd"))));
    QCOMPARE(m_f.messages(), QStringList{message});
    QCOMPARE(board.list()->paths(), QStringList{file("keep.zmr")});
    QCOMPARE(board.getFilePath(), TFilePath(file("kept.zmrbrd")));
    // Saving now still writes the old file whole.
    board.onSaveBoard();
    PreproductionBoard again;
    QVERIFY(again.doLoad(TFilePath(file("kept.zmrbrd"))));
    QCOMPARE(again.list()->paths(), QStringList{file("keep.zmr")});
  }

  void numberedSceneNames_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no number") << "shot" << QStringList{} << "shot001.zmr";
    QTest::newRow("one more digit") << "take9" << QStringList{} << "take10.zmr";
    QTest::newRow("digits only") << "99" << QStringList{} << "100.zmr";
    QTest::newRow("taken") << "sc010" << QStringList{"sc011.zmr"} << "sc012.zmr";
  }
  void numberedSceneNames() {
    QFETCH(QString, base);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QTemporaryDir scenes;
    for (const QString &name : existing) {
      QFile f(scenes.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PreproductionBoard::nextScenePath(TFilePath(scenes.path()), base),
             TFilePath(scenes.filePath(expected)));
  }

  // Saving under the name of another board asks first; Cancel writes nothing.
  void saveAsOverAnotherBoardAsks() {
    write("other.zmrbrd", "another board");
    PreproductionBoard board;
    board.list()->addFile("a.zmr", file("a.zmr"), -1);
    RkGui::ScriptedAnswers::pushText(file("other"));
    RkGui::ScriptedAnswers::push(2);
    board.onSaveAsBoard();
    QVERIFY(m_f.messages().contains(
        QString("File %1 already exists.\nDo you want to overwrite it?").arg(file("other.zmrbrd"))));
    QFile other(file("other.zmrbrd"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("another board"));
    QVERIFY(board.getFilePath().isEmpty());
  }

  // A typed scene name stays a plain name in the scenes folder.
  void createSceneRefusesPaths_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../escape";
    QTest::newRow("separator") << "a/b";
    QTest::newRow("reserved") << "CON";
  }
  void createSceneRefusesPaths() {
    QFETCH(QString, name);
    PreproductionBoard board;
    RkGui::ScriptedAnswers::pushText(name);
    board.onNewScene();
    QCOMPARE(m_f.messages().size(), 2);  // the name asked, then why it is refused
    QCOMPARE(board.list()->count(), 0);
  }

  // Quick Play plays single pictures and a numbered sequence one after
  // another in one flipbook, without a message.
  void quickPlayPlaysPictures() {
    QVERIFY(QDir().mkpath(file("play")));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file("play/a.png")));
    QVERIFY(picture.save(file("play/b.png")));
    for (int f = 1; f <= 3; ++f)
      QVERIFY(picture.save(file(QString("play/s.%1.png").arg(f, 4, 10, QChar('0')))));
    const QStringList paths{file("play/a.png"), file("play/s..png"), file("play/b.png")};
    // The counts are known, as after the board showed its icons.
    FrameCountReader counts;
    for (const QString &p : paths) QTRY_VERIFY(counts.getFrameCount(TFilePath(p)) > 0);

    PreproductionBoard board;
    for (const QString &p : paths) board.list()->addFile(QFileInfo(p).fileName(), p, -1);
    board.onPlayBoard();
    QCOMPARE(m_f.messages(), QStringList());
    FlipBook *shown = nullptr;
    for (QWidget *w : QApplication::allWidgets())
      if (auto *f = qobject_cast<FlipBook *>(w); f && f->isVisible()) shown = f;
    QVERIFY(shown);
    std::string level;
    TFrameId fid;
    QStringList played;
    for (int frame = 1; shown->getFrameInfo(frame, level, fid); ++frame)
      played << QString::fromStdString(level);
    QCOMPARE(played, (QStringList{"a", "s", "s", "s", "b"}));
  }

  // A scene on the board plays its rows, drawn through its camera.
  void quickPlayPlaysAScene() {
    QVERIFY(QDir().mkpath(file("scenes")));
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file("scenes/red.png")));
    TXshLevel *level = m_f.m_scene->loadLevel(TFilePath(file("scenes/red.png")));
    QVERIFY(level && level->getSimpleLevel());
    for (int row = 0; row < 2; ++row)
      m_f.xsh()->setCell(row, 0, TXshCell(level, level->getSimpleLevel()->getFirstFid()));
    const TFilePath scene(file("scenes/shot.zmr"));
    m_f.m_scene->save(scene);
    FrameCountReader counts;
    QTRY_COMPARE(counts.getFrameCount(scene), 2);

    PreproductionBoard board;
    board.list()->addFile("shot.zmr", scene.getQString(), -1);
    board.onPlayBoard();
    QCOMPARE(m_f.messages(), QStringList());
    // The flipbook the scene went to (an earlier one may still be open).
    FlipBook *shown = nullptr;
    std::string name;
    TFrameId fid;
    for (QWidget *w : QApplication::allWidgets())
      if (auto *f = qobject_cast<FlipBook *>(w); f && f->isVisible())
        if (f->getFrameInfo(1, name, fid) && name == "shot") shown = f;
    QVERIFY(shown);
    QStringList played;
    for (int frame = 1; shown->getFrameInfo(frame, name, fid); ++frame)
      played << QString::fromStdString(name);
    QCOMPARE(played, (QStringList{"shot", "shot"}));
    const TRasterImageP image = shown->getCurrentImage(2);
    QVERIFY(image);
    const TRaster32P ras = image->getRaster();
    QVERIFY(ras);
    const TPixel32 middle = ras->pixels(ras->getLy() / 2)[ras->getLx() / 2];
    QVERIFY2(middle.r > 200 && middle.g < 50 && middle.b < 50 && middle.m > 200,
             qPrintable(QString("%1 %2 %3 %4").arg(middle.r).arg(middle.g).arg(middle.b).arg(middle.m)));
  }

  void anEmptyBoardSaysSo() {
    PreproductionBoard board;
    board.onPlayBoard();
    board.onSaveAsBoard();
    QCOMPARE(m_f.messages(),
             (QStringList{"There is nothing in the board to play.", "The board is empty!"}));
  }
};

QTEST_MAIN(BoardTest)
#include "tst_board.moc"
