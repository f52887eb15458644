// A save that fails never harms the previous file; a damaged file gives a
// clear error and never a crash; the frame count is read from the header.

#include "kravoscene.h"
#include "scenefile.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tlevelset.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace {

QByteArray readAll(const TFilePath &path) {
  QFile file(path.getQString());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const TFilePath &path, const QByteArray &bytes) {
  QFile file(path.getQString());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

TFilePath tmpOf(const TFilePath &path) { return TFilePath(path.getQString() + ".tmp"); }

// Removes the test hook whatever happens.
struct HookGuard {
  ~HookGuard() { SceneFile::setWriteHook(SceneFile::WriteHook()); }
};

// A scene file around the given body, in the current version.
QByteArray doc(const QByteArray &body, const QByteArray &version = "71.1") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"" + version +
         "\">\n<header frameCount=\"3\"/>\n" + body + "\n</quilboScene>\n";
}

const QByteArray oneLevel =
    "<cast default=\"Cast\"><folder path=\"Cast\"/>"
    "<level id=\"0\" type=\"10\" name=\"A\" folder=\"Cast\" path=\"+drawings/A.pli\"/></cast>";

}  // namespace

Q_DECLARE_METATYPE(TFilePath)

class SceneFileReliabilityTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  TFilePath folder() const { return TFilePath(m_dir.path()) + "proj/scenes"; }

  // Three columns of 20 rows, a sub-xsheet and a few levels.
  void build(KravoScene &scene, int rows = 20) {
    scene.setProject(m_project);
    for (int c = 0; c < 3; ++c) {
      TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c));
      for (int r = 0; r < rows; ++r)
        scene.getTopXsheet()->setCell(r, c, TXshCell(level, TFrameId(r / 2 + 1)));
    }
  }

private slots:
  void initTestCase();
  void interruptedSaveKeepsThePreviousFile_data();
  void interruptedSaveKeepsThePreviousFile();
  void folderThatIsAPlainFile_data();
  void folderThatIsAPlainFile();
  void sceneFileThatIsAFolder();
  void hostileFiles_data();
  void hostileFiles();
  void declaredSizesFollowTheFile_data();
  void declaredSizesFollowTheFile();
  void truncatedFileKeepsWhatWasRead();
  void frameCountOfAPathOnlyScene();
  void frameCountReadsOnlyTheHeader();
  void frameCountOnManyThreads();
};

void SceneFileReliabilityTest::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_project = std::make_shared<TProject>();
  QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj/proj.zmrproject"));
}

void SceneFileReliabilityTest::interruptedSaveKeepsThePreviousFile_data() {
  QTest::addColumn<QString>("part");
  QTest::addColumn<int>("occurrence");
  QTest::addColumn<bool>("saveAs");
  QTest::newRow("after the header") << "header" << 1 << false;
  QTest::newRow("after the cast") << "cast" << 1 << false;
  QTest::newRow("in the middle of the columns") << "column" << 2 << false;
  QTest::newRow("after the last sheet") << "xsheet" << 1 << false;
  QTest::newRow("save as, in the columns") << "column" << 2 << true;
}

void SceneFileReliabilityTest::interruptedSaveKeepsThePreviousFile() {
  QFETCH(QString, part);
  QFETCH(int, occurrence);
  QFETCH(bool, saveAs);
  HookGuard guard;
  const TFilePath path = folder() + "interrupted.zmr";
  QFile::remove(tmpOf(path).getQString());

  KravoScene scene;
  build(scene);
  scene.save(path);
  const QByteArray previous = readAll(path);
  QVERIFY(!previous.isEmpty());
  QVERIFY(!TFileStatus(tmpOf(path)).doesExist());

  // The scene changes, then its next save dies part-way.
  scene.getTopXsheet()->setCell(40, 1, scene.getTopXsheet()->getCell(0, 1));
  int seen = 0;
  SceneFile::setWriteHook([&](const char *p) {
    if (part == p && ++seen == occurrence) throw TException("injected failure");
  });
  const TFilePath target = saveAs ? folder() + "other.zmr" : path;
  if (saveAs) writeAll(target, previous);
  const TFilePath oldScenePath = scene.getScenePath();
  bool thrown = false;
  try {
    scene.save(target);
  } catch (const TException &e) {
    thrown = QString::fromStdWString(e.getMessage()) == "injected failure";
  }
  QVERIFY(thrown);
  QCOMPARE(readAll(target), previous);
  QVERIFY(TFileStatus(tmpOf(target)).doesExist());
  // A failed save leaves the scene where it was.
  QCOMPARE(scene.getScenePath(), oldScenePath);

  // Loading reads the last good save and leaves the marker alone.
  SceneFile::setWriteHook(SceneFile::WriteHook());
  KravoScene loaded;
  loaded.load(target);
  QCOMPARE(loaded.getFrameCount(), 20);
  QVERIFY(TFileStatus(tmpOf(target)).doesExist());
  QFile::remove(tmpOf(target).getQString());
}

void SceneFileReliabilityTest::folderThatIsAPlainFile_data() {
  QTest::addColumn<QString>("relative");
  QTest::newRow("the folder") << "blocker/shot.zmr";
  QTest::newRow("a folder above") << "blocker/sub/shot.zmr";
}

void SceneFileReliabilityTest::folderThatIsAPlainFile() {
  QFETCH(QString, relative);
  // A plain file where the folder should be defeats root as well.
  const TFilePath blocker = TFilePath(m_dir.path()) + "blocker";
  writeAll(blocker, "not a folder");
  const TFilePath path = TFilePath(m_dir.path()) + TFilePath(relative);

  KravoScene scene;
  build(scene);
  bool thrown = false;
  try {
    scene.save(path);
  } catch (const TSystemException &e) {
    thrown = true;
    QCOMPARE(e.getPath(), path);
    QVERIFY2(QString::fromStdWString(e.getMessage()).contains(path.getQString()),
             qPrintable(QString::fromStdWString(e.getMessage())));
  }
  QVERIFY(thrown);
  QVERIFY(scene.isUntitled());
  QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

void SceneFileReliabilityTest::sceneFileThatIsAFolder() {
  // Everything is written, but nothing can replace a folder.
  const TFilePath path = folder() + "folder.zmr";
  QVERIFY(QDir().mkpath(path.getQString()));
  KravoScene scene;
  build(scene);
  bool thrown = false;
  try {
    scene.save(path);
  } catch (const TSystemException &e) {
    thrown = e.getPath() == path;
  }
  QVERIFY(thrown);
  QVERIFY(QFileInfo(path.getQString()).isDir());
  QVERIFY(!TFileStatus(tmpOf(path)).doesExist());
  QVERIFY(scene.isUntitled());
}

void SceneFileReliabilityTest::hostileFiles_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("mustThrow");

  QTest::newRow("empty") << QByteArray() << true;
  std::mt19937 random(7);
  QByteArray garbage;
  for (int i = 0; i < 4096; ++i) garbage += char(random() & 0xff);
  QTest::newRow("garbage") << garbage << true;
  QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + garbage << true;
  QTest::newRow("another kind of file") << QByteArray("<quilboProject><folders/></quilboProject>")
                                        << true;
  QTest::newRow("text") << QByteArray("just some words\n") << true;
  QTest::newRow("newer version") << doc("", "99.0") << true;
  QTest::newRow("version not a number") << doc("", "seventy") << true;
  QTest::newRow("frame count not a number")
      << QByteArray("<quilboScene version=\"71.1\"><header frameCount=\"many\"/></quilboScene>")
      << true;
  QTest::newRow("mismatched tags")
      << QByteArray("<quilboScene version=\"71.1\"><header frameCount=\"1\"></quilboScene>") << true;
  QTest::newRow("text after the scene") << doc("") + "<more/>" << true;
  QTest::newRow("unknown level type")
      << doc("<cast><level id=\"0\" type=\"9999\" name=\"A\"/></cast>") << true;
  QTest::newRow("two levels with one id")
      << doc("<cast><level id=\"0\" type=\"10\" name=\"A\"/><level id=\"0\" type=\"10\" "
             "name=\"B\"/></cast>")
      << true;
  QTest::newRow("two cast levels with one name")
      << doc("<cast><level id=\"0\" type=\"10\" name=\"A\"/><level id=\"1\" type=\"10\" "
             "name=\"A\"/></cast>")
      << true;
  QTest::newRow("level id out of range")
      << doc("<cast><level id=\"-4\" type=\"10\" name=\"A\"/></cast>") << true;
  QTest::newRow("cells of a missing level")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>3 7 1</cells></column></xsheet>")
      << true;
  QTest::newRow("run beyond the last row")
      << doc(oneLevel +
             "<xsheet><column index=\"0\" type=\"0\"><cells first=\"10\">2000000000 0 1</cells>"
             "</column></xsheet>")
      << true;
  QTest::newRow("too many cells")
      << doc(oneLevel + QByteArray("<xsheet>") +
             [] {
               QByteArray columns;
               for (int c = 0; c < 20; ++c)
                 columns += "<column index=\"" + QByteArray::number(c) +
                            "\" type=\"0\"><cells>999999 0 1</cells></column>";
               return columns;
             }() +
             "</xsheet>")
      << true;
  QTest::newRow("run of no rows")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>0 0 1</cells></column></xsheet>")
      << true;
  QTest::newRow("run cut short")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>3 0</cells></column></xsheet>")
      << true;
  QTest::newRow("bad frame id")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>3 0 1!x</cells></column></xsheet>")
      << true;
  QTest::newRow("cells in a folder column")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"6\"><cells>3 0 1</cells></column></xsheet>")
      << true;
  QTest::newRow("two columns at one index")
      << doc("<xsheet><column index=\"0\" type=\"0\"/><column index=\"0\" type=\"1\"/></xsheet>")
      << true;
  QTest::newRow("column kind out of range")
      << doc("<xsheet><column index=\"0\" type=\"42\"/></xsheet>") << true;
  QTest::newRow("drawing in a sound column")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"1\"><cells>3 0 1</cells></column></xsheet>")
      << true;
  QTest::newRow("sub-xsheet showing itself")
      << doc("<cast><level id=\"0\" type=\"66\" name=\"S\"/></cast><xsheet level=\"0\"><column "
             "index=\"0\" type=\"0\"><cells>2 0 1</cells></column></xsheet>")
      << true;
  QTest::newRow("sub-xsheets showing each other")
      << doc("<cast><level id=\"0\" type=\"66\" name=\"S\"/><level id=\"1\" type=\"66\" "
             "name=\"T\"/></cast>"
             "<xsheet level=\"0\"><column index=\"0\" type=\"0\"><cells>2 1 1</cells></column></xsheet>"
             "<xsheet level=\"1\"><column index=\"0\" type=\"0\"><cells>2 0 1</cells></column></xsheet>")
      << true;
  QTest::newRow("sheet of a drawing level")
      << doc(oneLevel + "<xsheet level=\"0\"/>") << true;
  QTest::newRow("two top sheets") << doc("<xsheet/><xsheet/>") << true;
  QTest::newRow("unknown channel")
      << doc("<xsheet><stage><object id=\"Peg1\"><channel name=\"wobble\"/></object></stage></xsheet>")
      << true;
  QTest::newRow("stage object that cannot be")
      << doc("<xsheet><stage><object id=\"Peg0\"/></stage></xsheet>") << true;
  QTest::newRow("number that is not finite")
      << doc("<properties><fieldGuide aspectRatio=\"nan\"/></properties>") << true;
  QTest::newRow("backwards loop")
      << doc("<xsheet><column index=\"0\" type=\"0\"><loops rows=\"5 2\"/></column></xsheet>") << true;
  QTest::newRow("far away text frame")
      << doc("<cast><level id=\"0\" type=\"512\" name=\"T\"><text frame=\"2000000000\">x</text>"
             "</level></cast>")
      << true;
  QTest::newRow("colour channel out of range")
      << doc("<properties><background color=\"256 0 0 255\"/></properties>") << true;
  QTest::newRow("entity expansion")
      << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                    "<quilboScene version=\"71.1\"><header frameCount=\"1\"/><cast><level id=\"0\" "
                    "type=\"10\" name=\"&d;&d;&d;&d;&d;&d;&d;&d;\"/></cast></quilboScene>")
      << true;

  // A real scene broken off at several places.
  {
    KravoScene scene;
    build(scene);
    const TFilePath path = folder() + "whole.zmr";
    scene.save(path);
    const QByteArray whole = readAll(path);
    for (int percent : {1, 10, 35, 50, 75, 90, 99})
      QTest::newRow(qPrintable(QString("cut at %1%").arg(percent)))
          << whole.left(whole.size() * percent / 100) << true;
  }

  // Inputs that once crashed the reader: any outcome but a crash will do.
  // Kept beside this source as data/*.zmr.
  const QDir data(QString::fromUtf8(QUILBO_TEST_SOURCE_DIR) + "/tests/platform/scenemodel/data");
  if (data.exists()) {
    QDirIterator it(data.path(), {"*.zmr"}, QDir::Files);
    while (it.hasNext()) {
      const QString file = it.next();
      QFile in(file);
      if (!in.open(QIODevice::ReadOnly)) continue;
      QTest::newRow(qPrintable("regression " + QFileInfo(file).fileName())) << in.readAll() << false;
    }
  }
}

void SceneFileReliabilityTest::hostileFiles() {
  QFETCH(QByteArray, content);
  QFETCH(bool, mustThrow);
  const TFilePath path = folder() + "hostile.zmr";
  writeAll(path, content);

  KravoScene scene;
  QString message;
  try {
    scene.load(path);
  } catch (const TException &e) {
    message = QString::fromStdWString(e.getMessage());
  }
  if (mustThrow) QVERIFY(!message.isEmpty());
  if (!message.isEmpty()) QVERIFY2(message.contains(path.getQString()), qPrintable(message));
  // The scene is usable whatever was read.
  scene.getFrameCount();
  scene.getTopXsheet()->getColumnCount();
  QVERIFY(!TFileStatus(tmpOf(path)).doesExist());
}

void SceneFileReliabilityTest::declaredSizesFollowTheFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("outcome");  // an error's words, or what was read

  // The hostile files kept for the fuzz tests: each once took gigabytes.
  const QString kept =
      QString::fromUtf8(QUILBO_TEST_SOURCE_DIR) + "/fuzz/regressions/scene/";
  auto file = [&](const char *name) {
    QFile in(kept + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  };
  QTest::newRow("1,000 columns with cells 999,999 rows apart")
      << file("cells_far_apart.zmr") << "too many cells for its size";
  QTest::newRow("210 sound-text levels with a text at frame 999,999")
      << file("text_frames_far.zmr") << "too many text frames for its size";
  QTest::newRow("2,000 sub-sheets with a column at index 99,999")
      << file("subsheets_far_columns.zmr") << "too many columns for its size";

  // What a small file may still do: one column far down, one long hold, one
  // far text, one far column.
  const QByteArray textLevel =
      "<cast><level id=\"0\" type=\"512\" name=\"T\"><text frame=\"999999\">x</text>"
      "</level></cast>";
  QTest::newRow("one cell at the last row")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells first=\"999999\">1 0 1"
                        "</cells></column></xsheet>")
      << "1000000 frames, 1 columns";
  QTest::newRow("a hold over every row")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>1000000 0 1</cells>"
                        "</column></xsheet>")
      << "1000000 frames, 1 columns";
  QTest::newRow("cells at the first and the last row")
      << doc(oneLevel + "<xsheet><column index=\"0\" type=\"0\"><cells>1 0 1</cells>"
                        "<cells first=\"999999\">1 0 1</cells></column></xsheet>")
      << "1000000 frames, 1 columns";
  QTest::newRow("a text at the last frame") << doc(textLevel) << "0 frames, 0 columns";
  QByteArray textLevels = "<cast>";
  for (int i = 0; i < 16; ++i)
    textLevels += "<level id=\"" + QByteArray::number(i) + "\" type=\"512\" name=\"T" +
                  QByteArray::number(i) + "\"><text frame=\"999999\">x</text></level>";
  QTest::newRow("16 text levels with a text at the last frame")
      << doc(textLevels + "</cast>") << "too many text frames for its size";
  QTest::newRow("a column at the last index")
      << doc("<xsheet><column index=\"99999\" type=\"0\"/></xsheet>") << "3 frames, 100000 columns";
}

void SceneFileReliabilityTest::declaredSizesFollowTheFile() {
  QFETCH(QByteArray, content);
  QFETCH(QString, outcome);
  QVERIFY(!content.isEmpty());
  const TFilePath path = folder() + "declared.zmr";
  writeAll(path, content);
  KravoScene scene;
  QString read;
  try {
    scene.load(path);
    read = QString("%1 frames, %2 columns")
               .arg(scene.getFrameCount())
               .arg(scene.getTopXsheet()->getColumnCount());
  } catch (const TException &e) {
    read = QString::fromStdWString(e.getMessage());
    QVERIFY2(read.contains(path.getQString()), qPrintable(read));
  }
  QVERIFY2(read.endsWith(outcome), qPrintable(read));
}

void SceneFileReliabilityTest::truncatedFileKeepsWhatWasRead() {
  KravoScene scene;
  build(scene, 400);
  const TFilePath path = folder() + "long.zmr";
  scene.save(path);
  // Cut inside the last column's cells.
  const QByteArray whole = readAll(path);
  const int cut          = whole.indexOf("<column index=\"2\"") + 200;
  QVERIFY(cut > 200);
  writeAll(path, whole.left(cut));

  KravoScene loaded;
  QString message;
  try {
    loaded.load(path);
  } catch (const TException &e) {
    message = QString::fromStdWString(e.getMessage());
  }
  QVERIFY(message.contains(path.getQString()));
  QVERIFY2(message.contains("line "), qPrintable(message));
  QCOMPARE(loaded.getLevelSet()->getLevelCount(), 3);
  QCOMPARE(loaded.getScenePath(), path);
  QCOMPARE(loaded.getVersionNumber(), SceneFile::currentVersion());
  TXsheet *xsh = loaded.getTopXsheet();
  // The columns before the cut are whole; the cut one has less than all.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 400; ++r) {
      const TXshCell a = xsh->getCell(r, c, false, false);
      const TXshCell b = scene.getTopXsheet()->getCell(r, c, false, false);
      QVERIFY(!a.isEmpty());
      QCOMPARE(a.getFrameId(), b.getFrameId());
      QCOMPARE(a.m_level->getName(), b.m_level->getName());
    }
  int r0, r1;
  QVERIFY(!xsh->getCellRange(2, r0, r1) || r1 < 399);
  QVERIFY(xsh->getCell(0, 1).getSimpleLevel());
}

void SceneFileReliabilityTest::frameCountOfAPathOnlyScene() {
  KravoScene scene;
  build(scene, 37);
  const TFilePath path = folder() + "count.zmr";
  scene.save(path);

  KravoScene pathOnly;
  pathOnly.setProject(m_project);
  pathOnly.setScenePath(path);
  QCOMPARE(pathOnly.getFrameCount(), 37);
  QCOMPARE(KravoScene::loadFrameCount(path), 37);

  // A file that cannot be read counts no frames; loadFrameCount says why.
  const TFilePath broken = folder() + "broken.zmr";
  writeAll(broken, "garbage");
  KravoScene brokenScene;
  brokenScene.setProject(m_project);
  brokenScene.setScenePath(broken);
  QCOMPARE(brokenScene.getFrameCount(), 0);
  QVERIFY_EXCEPTION_THROWN(KravoScene::loadFrameCount(broken), TException);
  QVERIFY_EXCEPTION_THROWN(KravoScene::loadFrameCount(folder() + "missing.zmr"), TException);
}

void SceneFileReliabilityTest::frameCountReadsOnlyTheHeader() {
  // Everything after the header is nonsense, yet the count is there.
  const TFilePath path = folder() + "headeronly.zmr";
  writeAll(path, "<?xml version=\"1.0\"?>\n<quilboScene version=\"71.1\">\n"
                 "<header frameCount=\"1234\"/>\n<<<<\x01\x02 this is not xml");
  QCOMPARE(KravoScene::loadFrameCount(path), 1234);
  QVERIFY_EXCEPTION_THROWN(KravoScene().load(path), TException);
}

void SceneFileReliabilityTest::frameCountOnManyThreads() {
  std::vector<TFilePath> paths;
  for (int i = 0; i < 8; ++i) {
    KravoScene scene;
    build(scene, 10 + i);
    paths.push_back(folder() + TFilePath(QString("thread%1.zmr").arg(i)));
    scene.save(paths.back());
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        const int i = (t + round) % 8;
        try {
          if (KravoScene::loadFrameCount(paths[size_t(i)]) != 10 + i) ++wrong;
        } catch (...) {
          ++wrong;
        }
      }
    });
  for (std::thread &thread : threads) thread.join();
  QCOMPARE(wrong.load(), 0);
}

QTEST_GUILESS_MAIN(SceneFileReliabilityTest)
#include "tst_scenefile_reliability.moc"
