// The browser's clipboard record of files: copies of it are independent
// records of the same kind, and pasting it copies each carried file or level
// into a folder under a free name, stopping at the first missing or failed
// one with its message.

#include "filebrowserfixture.h"

#include "dialogs.h"
#include "filedata.h"
#include "rkmimedata.h"
#include "tsystem.h"

#include "actinguser.h"

#include <memory>

namespace {

QString fileDataTestFolder(const QString &name) {
  const QString folder = fileBrowserHome()->files(name);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

void fileDataTestWrite(const QString &path, const QByteArray &data) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(data);
}

QByteArray fileDataTestRead(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString fileDataTestNames(const QString &folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name).join(' ');
}

QStringList fileDataTestTexts(const std::vector<TFilePath> &paths) {
  QStringList texts;
  for (const TFilePath &path : paths) texts << path.getQString();
  return texts;
}

}  // namespace

class TstFileData : public QObject {
  Q_OBJECT

private slots:
  void init() { RkGui::ScriptedAnswers::clear(); }

  // What copy puts aside and the clipboard's undo puts back: a record of
  // the same kind with the same list, which later changes do not reach.
  void clonesAreIndependentFileData() {
    FileData data;
    std::vector<TFilePath> files = {TFilePath("/a/b.png"), TFilePath("/a/walk..png")};
    data.setFiles(files);
    QVERIFY(data.formats().isEmpty());

    std::unique_ptr<QMimeData> copy(cloneData(&data));
    auto *copied = dynamic_cast<FileData *>(copy.get());
    QVERIFY(copied);
    QCOMPARE(fileDataTestTexts(copied->m_files), QStringList({"/a/b.png", "/a/walk..png"}));
    std::vector<TFilePath> other = {TFilePath("/c.png")};
    data.setFiles(other);
    QCOMPARE(fileDataTestTexts(copied->m_files), QStringList({"/a/b.png", "/a/walk..png"}));
  }

  // Copies into another folder keep their names; into the folder they come
  // from (or where the name is taken) they take the builder's next free
  // name. Scene files are never copied and say nothing. A sequence is one
  // level: all its frames, one path in the level form. A level brings its
  // palette, and a name taken by a level's palette alone is not free.
  void pastesUnderFreeNames() {
    const QString src = fileDataTestFolder("paste-src");
    const QString dst = fileDataTestFolder("paste-dst");
    fileDataTestWrite(src + "/bg.png", "bg");
    for (int f = 1; f <= 3; ++f) fileDataTestWrite(src + QString("/walk.%1.png").arg(f, 4, 10, QChar('0')), QByteArray::number(f));
    fileDataTestWrite(src + "/xwalk.0001.png", "not a frame");
    fileDataTestWrite(src + "/ink.wbn", "ink");
    fileDataTestWrite(src + "/ink.qsd", "palette");
    fileDataTestWrite(src + "/shot.zmr", "scene");
    fileDataTestWrite(dst + "/ink.qsd", "someone's palette");

    FileData data;
    std::vector<TFilePath> files = {TFilePath(src + "/bg.png"), TFilePath(src + "/shot.zmr"),
                                    TFilePath(src + "/walk..png"), TFilePath(src + "/ink.wbn")};
    data.setFiles(files);

    std::vector<TFilePath> newFiles = {TFilePath("/kept/first")};
    data.getFiles(TFilePath(dst), newFiles);
    QCOMPARE(fileDataTestTexts(newFiles),
             QStringList({"/kept/first", dst + "/bg.png", dst + "/walk..png", dst + "/ink_2.wbn"}));
    QCOMPARE(fileDataTestNames(dst),
             QString("bg.png ink.qsd ink_2.qsd ink_2.wbn walk.0001.png walk.0002.png walk.0003.png"));
    QCOMPARE(fileDataTestRead(dst + "/walk.0002.png"), QByteArray("2"));
    QCOMPARE(fileDataTestRead(dst + "/ink.qsd"), QByteArray("someone's palette"));
    QCOMPARE(fileDataTestRead(dst + "/ink_2.qsd"), QByteArray("palette"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());

    // Into the folder it came from: a second file, the source untouched.
    newFiles.clear();
    std::vector<TFilePath> one = {TFilePath(src + "/bg.png")};
    data.setFiles(one);
    data.getFiles(TFilePath(src), newFiles);
    QCOMPARE(fileDataTestTexts(newFiles), QStringList({src + "/bg_2.png"}));
    QCOMPARE(fileDataTestRead(src + "/bg.png"), QByteArray("bg"));
    QCOMPARE(fileDataTestRead(src + "/bg_2.png"), QByteArray("bg"));

    // An empty list and a list of scenes copy nothing and say nothing.
    for (std::vector<TFilePath> list : {std::vector<TFilePath>(),
                                        std::vector<TFilePath>({TFilePath(src + "/shot.zmr")})}) {
      const QString before = fileDataTestNames(dst);
      data.setFiles(list);
      newFiles.clear();
      data.getFiles(TFilePath(dst), newFiles);
      QVERIFY(newFiles.empty());
      QCOMPARE(fileDataTestNames(dst), before);
    }
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  }

  // The paste stops at the first missing or failed item with its message;
  // the copies made before stay and are listed, the rest is not copied.
  void stopsAtFirstFailure_data() {
    QTest::addColumn<bool>("missing");  // the second source is missing, else unreadable
    QTest::newRow("second missing") << true;
    QTest::newRow("second unreadable") << false;
  }
  void stopsAtFirstFailure() {
    QFETCH(bool, missing);
    if (!missing && !canActAsNobody()) QSKIP("needs root to act as an unprivileged user");
    const QString src = fileDataTestFolder("stop-src");
    const QString dst = fileDataTestFolder("stop-dst");
    fileDataTestWrite(src + "/a.png", "a");
    fileDataTestWrite(src + "/c.png", "c");
    if (!missing) {
      fileDataTestWrite(src + "/b.png", "b");
      // Nobody may write into dst and read a and c, not b.
      QVERIFY(setMode(src + "/b.png", 0600));
      QVERIFY(giveToNobody(dst));
      QVERIFY(setMode(fileBrowserHome()->path(), 0755));
    }
    const QString second = src + "/b.png";

    FileData data;
    std::vector<TFilePath> files = {TFilePath(src + "/a.png"), TFilePath(second),
                                    TFilePath(src + "/c.png")};
    data.setFiles(files);
    std::vector<TFilePath> newFiles;
    {
      ActingUser user(missing ? ::geteuid() : kNobodyUid);
      data.getFiles(TFilePath(dst), newFiles);
    }
    QCOMPARE(fileDataTestTexts(newFiles), QStringList({dst + "/a.png"}));
    QCOMPARE(fileDataTestNames(dst), QString("a.png"));
    const QString message = missing ? "It is not possible to find the %1 level."
                                    : "There was an error copying %1";
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList({message.arg(second)}));
    if (!missing) QVERIFY(setMode(fileBrowserHome()->path(), 0700));
  }
};

FILEBROWSER_TEST_MAIN(TstFileData)
#include "tst_filedata.moc"
