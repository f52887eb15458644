#include "filesizelimit.h"
#include "replacingfile.h"
#include "texception.h"
#include "tstream.h"

#include <QBuffer>
#include <QDir>
#include <QtTest>

#include <climits>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

QString messageOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const TException &e) {
    return QString::fromStdWString(e.getMessage());
  }
  return QString();
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Two persistent kinds for the registry tests.
class Note final : public TPersist {
  PERSIST_DECLARATION(Note)
  std::wstring m_text;
  int m_count = 0;

  void saveData(TOStream &os) override {
    os.child("text") << m_text;
    os.child("count") << m_count;
  }
  void loadData(TIStream &is) override {
    std::string tag;
    while (is.matchTag(tag)) {
      if (tag == "text")
        is >> m_text;
      else if (tag == "count")
        is >> m_count;
      is.closeChild();
    }
  }
};
PERSIST_IDENTIFIER(Note, "note")

class Swatch final : public TPersist {
  PERSIST_DECLARATION(Swatch)
  TPixel32 m_color;

  void saveData(TOStream &os) override { os << m_color; }
  void loadData(TIStream &is) override { is >> m_color; }
};
PERSIST_IDENTIFIER(Swatch, "swatch")

}  // namespace

class StreamTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
  }

  void strings_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "board";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  two  blanks  around ";
    QTest::newRow("quotes") << "say \"hi\" and 'bye'";
    QTest::newRow("separators") << "a;b:c,d=e";
    QTest::newRow("markup") << "<item attr=\"1\">&amp; </item> & <";
    QTest::newRow("line breaks") << "first\nsecond\r\nthird\rfourth\n";
    QTest::newRow("tabs and controls") << QString("\tx") + QChar(1) + QChar(0x1f) + "y";
    QTest::newRow("backslashes") << "C:\\dir\\x41\\\"q\\";
    QTest::newRow("a lone quote") << "\"";
    QTest::newRow("looks like a number") << "12";
    QTest::newRow("non-latin") << QString::fromUtf8("Сцена 場面 🎬 é");
  }
  void strings() {
    QFETCH(QString, text);
    const std::string utf8   = text.toStdString();
    const std::wstring wide  = text.toStdWString();
    QByteArray data;
    {
      QBuffer buffer(&data);
      buffer.open(QIODevice::WriteOnly);
      TOStream os(&buffer);
      os.child("narrow") << utf8;
      os.child("wide") << wide;
      os.child("q") << text;
      // several values in one element keep their boundaries
      os.child("mixed") << text << 7 << utf8 << text;
      os.close();
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TIStream is(&buffer);
    std::string tag, s1, s2;
    std::wstring w;
    QString q, q2;
    int n = 0;
    QVERIFY(is.matchTag(tag) && tag == "narrow");
    is >> s1;
    QVERIFY(is.matchEndTag());
    QVERIFY(is.matchTag(tag) && tag == "wide");
    is >> w;
    QVERIFY(is.matchEndTag());
    QVERIFY(is.matchTag(tag) && tag == "q");
    is >> q;
    QVERIFY(is.matchEndTag());
    QVERIFY(is.matchTag(tag) && tag == "mixed");
    is >> q2 >> n >> s2;
    QCOMPARE(QString::fromStdString(is.getString()), text);
    QVERIFY(is.eos());
    QVERIFY(is.matchEndTag());
    QVERIFY(!is.matchTag(tag));
    QVERIFY(is.eos());

    QCOMPARE(QString::fromStdString(s1), text);
    QCOMPARE(QString::fromStdWString(w), text);
    QCOMPARE(q, text);
    QCOMPARE(q2, text);
    QCOMPARE(n, 7);
    QCOMPARE(QString::fromStdString(s2), text);
  }

  void bytesThatAreNotUtf8() {
    const std::string raw("ok\xff\xfe\xc3(\xed\xa0\x80\xef\xbf\xbe-end", 17);
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    {
      TOStream os(&out);
      os.child("raw") << raw;
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag, back;
    QVERIFY(is.matchTag(tag));
    is >> back;
    QCOMPARE(back, raw);
  }

  void numbersPathsAndColours() {
    const QString file = path("values.xml");
    const TFilePath fp(QString("/a folder/shot;v2/A..png"));
    const std::vector<double> doubles = {0.1,
                                         -1e300,
                                         1.0 / 3.0,
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::infinity(),
                                         123456789.0};
    {
      TOStream os(TFilePath(file), false);
      os.child("ints") << 0 << -1 << INT_MAX << INT_MIN;
      os.openChild("doubles");
      for (double d : doubles) os << d;
      os.closeChild();
      os.child("range") << 1 << 10;
      os.child("path") << fp;
      os.child("colour") << TPixel32(1, 2, 250, 128) << TPixel32::Transparent;
      os.close();
    }
    QVERIFY(!QFile::exists(file + ".tmp"));
    TIStream is{TFilePath(file)};
    QVERIFY(bool(is));
    std::string tag;
    int a, b, c, d;
    QVERIFY(is.matchTag(tag) && tag == "ints");
    is >> a >> b >> c >> d;
    QCOMPARE(a, 0);
    QCOMPARE(b, -1);
    QCOMPARE(c, INT_MAX);
    QCOMPARE(d, INT_MIN);
    is.closeChild();
    QVERIFY(is.matchTag(tag) && tag == "doubles");
    for (double expected : doubles) {
      double v = 0;
      is >> v;
      QCOMPARE(v, expected);
    }
    is.closeChild();
    QVERIFY(is.matchTag(tag) && tag == "range");
    is >> a >> b;
    QCOMPARE(a, 1);
    QCOMPARE(b, 10);
    is.closeChild();
    TFilePath back;
    QVERIFY(is.matchTag(tag) && tag == "path");
    is >> back;
    QCOMPARE(QString::fromStdWString(back.getWideString()),
             QString::fromStdWString(fp.getWideString()));
    is.closeChild();
    TPixel32 p1, p2;
    QVERIFY(is.matchTag(tag) && tag == "colour");
    is >> p1 >> p2;
    QVERIFY(p1 == TPixel32(1, 2, 250, 128));
    QVERIFY(p2 == TPixel32::Transparent);
    QVERIFY(is.matchEndTag());
    QVERIFY(!is.matchTag(tag));
  }

  // Elements read down to a fixed depth; a file nesting deeper stops with a
  // message instead of costing memory for every level.
  void nestingDepthIsBounded_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("reads");
    QTest::newRow("1,000 levels") << 1000 << true;
    QTest::newRow("1,001 levels") << 1001 << false;
    QTest::newRow("a million levels") << 1000000 << false;
  }
  void nestingDepthIsBounded() {
    QFETCH(int, depth);
    QFETCH(bool, reads);
    QByteArray data;
    data.reserve(7 * depth);
    for (int i = 0; i < depth; ++i) data += "<a>";
    for (int i = 0; i < depth; ++i) data += "</a>";
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    int read = 0;
    try {
      while (is.matchTag(tag)) ++read;
      QVERIFY(reads);
      QCOMPARE(read, depth);
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!reads && message.contains("nest deeper than 1000"), qPrintable(message));
    }
  }

  void nestingAndAttributes() {
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    {
      TOStream os(&out);
      os.openChild("zmrboard", {{"version", "1.0"}, {"odd", "a \"b\" <c> & d\ne"}});
      os.child("generator") << "Quilbo 0.1";
      os.openChild("board");
      os.child("item") << "scenes/one file.zmr";
      os.child("item") << "";
      os.closeChild();
      os.openChild("empty");
      os.closeChild();
      os.closeChild();
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    QVERIFY(is.matchTag(tag) && tag == "zmrboard");
    QCOMPARE(is.getTagAttribute("version"), std::string("1.0"));
    QCOMPARE(is.getTagAttribute("odd"), std::string("a \"b\" <c> & d\ne"));
    QCOMPARE(is.getTagAttribute("absent"), std::string());
    QVERIFY(is.matchTag(tag) && tag == "generator");
    QCOMPARE(is.getString(), std::string("Quilbo 0.1"));
    QVERIFY(is.matchEndTag());
    QVERIFY(is.matchTag(tag) && tag == "board");
    QStringList items;
    while (!is.eos()) {
      QVERIFY(is.matchTag(tag) && tag == "item");
      QString s;
      is >> s;
      items << s;
      QVERIFY(is.matchEndTag());
    }
    QCOMPARE(items, QStringList({"scenes/one file.zmr", ""}));
    QVERIFY(is.matchEndTag());
    // an element written empty has an end tag of its own and no children
    QVERIFY(is.matchTag(tag) && tag == "empty");
    QVERIFY(!is.matchTag(tag));
    QVERIFY(is.eos());
    QVERIFY(is.matchEndTag());
    QVERIFY(!is.matchTag(tag));
    QVERIFY(is.matchEndTag());
    QVERIFY(!is.matchEndTag());
    QVERIFY(is.eos());
  }

  void emptyElementsNeedNoEndTag_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("hand written, no document element")
        << QByteArray("<xsheet_html>\n  <page rows=\"50\" columns=\"7\"/>\n"
                      "  <info name=\"a b\" value=\"1\"/><info name=\"c\" value=\"\"/>\n"
                      "</xsheet_html>\n");
    QByteArray written;
    {
      QBuffer out(&written);
      out.open(QIODevice::WriteOnly);
      TOStream os(&out);
      os.openChild("xsheet_html");
      os.openCloseChild("page", {{"rows", "50"}, {"columns", "7"}});
      os.openCloseChild("info", {{"name", "a b"}, {"value", "1"}});
      os.openCloseChild("info", {{"name", "c"}, {"value", ""}});
      os.closeChild();
    }
    QTest::newRow("written by the stream") << written;
  }
  void emptyElementsNeedNoEndTag() {
    QFETCH(QByteArray, text);
    {
      // the reader of the print template never reads their end tags
      QBuffer in(&text);
      in.open(QIODevice::ReadOnly);
      TIStream is(&in);
      std::string tag;
      QVERIFY(is.matchTag(tag) && tag == "xsheet_html");
      QStringList seen;
      while (is.matchTag(tag)) {
        if (tag == "page")
          seen << QString::fromStdString(is.getTagAttribute("rows") + "x" +
                                         is.getTagAttribute("columns"));
        else
          seen << QString::fromStdString(is.getTagAttribute("name") + "=" +
                                         is.getTagAttribute("value"));
      }
      QCOMPARE(seen, QStringList({"50x7", "a b=1", "c="}));
      QVERIFY(is.matchEndTag());
      QVERIFY(!is.matchTag(tag));
    }
    {
      // closing them explicitly works as well
      QBuffer in(&text);
      in.open(QIODevice::ReadOnly);
      TIStream is(&in);
      std::string tag;
      int rows = 0;
      QVERIFY(is.matchTag(tag));
      QVERIFY(is.matchTag(tag) && tag == "page");
      QVERIFY(is.getTagParam("rows", rows));
      QCOMPARE(rows, 50);
      QVERIFY(is.eos());
      QCOMPARE(is.getString(), std::string());
      QVERIFY(is.matchEndTag());
      QVERIFY(is.matchTag(tag) && tag == "info");
      is.closeChild();
      QVERIFY(is.matchTag(tag) && tag == "info");
      QVERIFY(is.matchEndTag());
      QVERIFY(is.matchEndTag());
    }
  }

  void skipCurrentTag() {
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    {
      TOStream os(&out);
      os.openChild("unknown", {{"x", "1"}});
      os << 5 << "text with </unknown> inside";
      os.openChild("deep");
      os.child("deeper") << 1;
      os.openCloseChild("flat", {});
      os.openChild("unknown");
      os.closeChild();
      os.closeChild();
      os << 6;
      os.closeChild();
      os.child("wanted") << 42;
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    int v = 0;
    QVERIFY(is.matchTag(tag) && tag == "unknown");
    is.skipCurrentTag();
    QVERIFY(is.matchTag(tag) && tag == "wanted");
    is >> v;
    QCOMPARE(v, 42);
    // closeChild passes over what is left unread, matchEndTag does not
    QVERIFY(is.matchEndTag());
    QVERIFY(!is.matchTag(tag));
  }

  void leftoverValuesBlockMatching() {
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    {
      TOStream os(&out);
      os.child("pair") << 1 << 2;
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    int v;
    QVERIFY(is.matchTag(tag));
    is >> v;
    QVERIFY(!is.eos());
    QVERIFY(!is.matchTag(tag));
    QVERIFY(!is.matchEndTag());
    is.closeChild();
    QVERIFY(is.eos());
  }

  void persistRegistry() {
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    {
      Note note;
      note.m_text  = L"a; \"note\"\n";
      note.m_count = 3;
      Swatch swatch;
      swatch.m_color = TPixel32(10, 20, 30, 40);
      TOStream os(&out);
      os << &note;
      os.openChild("holder");
      os << swatch;
      os.closeChild();
      os << &note;
    }
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);

    TPersist *p = nullptr;
    is >> p;
    std::unique_ptr<TPersist> owner(p);
    auto note = dynamic_cast<Note *>(p);
    QVERIFY(note);
    QCOMPARE(QString::fromStdWString(note->m_text), QString("a; \"note\"\n"));
    QCOMPARE(note->m_count, 3);
    QCOMPARE(note->getStreamTag(), std::string("note"));

    std::string tag;
    QVERIFY(is.matchTag(tag) && tag == "holder");
    Swatch *swatch = nullptr;
    is >> swatch;
    std::unique_ptr<Swatch> swatchOwner(swatch);
    QVERIFY(swatch && swatch->m_color == TPixel32(10, 20, 30, 40));
    QVERIFY(is.matchEndTag());

    // loading into an existing object, as a reader that knows the tag does
    Note known;
    QVERIFY(is.matchTag(tag) && tag == Note().getStreamTag());
    is >> known;
    QVERIFY(is.matchEndTag());
    QCOMPARE(known.m_count, 3);
    QVERIFY(is.eos());
  }

  void persistErrors() {
    QByteArray data("<quilbostream><stranger/><note/></quilbostream>");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    TPersist *p = nullptr;
    QVERIFY(messageOf([&] { is >> p; }).contains("stranger"));
    QVERIFY(!p);
    Swatch *s = nullptr;
    QVERIFY(!messageOf([&] { is >> s; }).isEmpty());
    QVERIFY(!s);

    // refused writes leave the text well formed
    QByteArray written;
    {
      QBuffer out(&written);
      out.open(QIODevice::WriteOnly);
      TOStream os(&out);
      QVERIFY(!messageOf([&] { os << static_cast<TPersist *>(nullptr); }).isEmpty());
      QVERIFY(messageOf([&] { os.openChild("Bits Per Pixel"); }).contains("Bits Per Pixel"));
      QVERIFY(!messageOf([&] { os.openChild("ok", {{"bad name", "1"}}); }).isEmpty());
      QVERIFY(!messageOf([&] { os.closeChild(); }).isEmpty());
      os.child("fine") << 1;
    }
    QBuffer back(&written);
    back.open(QIODevice::ReadOnly);
    TIStream check(&back);
    std::string tag;
    int v = 0;
    QVERIFY(check.matchTag(tag) && tag == "fine");
    check >> v;
    QCOMPARE(v, 1);
    QVERIFY(check.matchEndTag());
    QVERIFY(!check.matchTag(tag));
  }

  void persistSetKeepsForeignObjects() {
    const TFilePath file(path("vectorize.zmrsettings"));
    {
      TPersistSet set;
      auto *n = new Note;
      n->m_text = L"old";
      set.insert(n);
      auto *s = new Swatch;
      s->m_color = TPixel32::Red;
      set.insert(s);
      TOStream os(file);
      set.saveData(os);
    }
    TPersistSet set;
    {
      TIStream is(file);
      set.loadData(is);
    }
    QCOMPARE(int(set.getObjects().size()), 2);
    auto *fresh   = new Note;
    fresh->m_text = L"new";
    set.insert(fresh);
    QCOMPARE(int(set.getObjects().size()), 2);
    {
      TOStream os(file);
      set.saveData(os);
    }
    // the objects stand at the top level, one element each
    TIStream is(file);
    std::string tag;
    QStringList tags;
    Note read;
    while (is.matchTag(tag)) {
      tags << QString::fromStdString(tag);
      if (tag == "note") is >> read;
      is.closeChild();
    }
    QCOMPARE(tags, QStringList({"swatch", "note"}));
    QCOMPARE(QString::fromStdWString(read.m_text), QString("new"));
  }

  void version() {
    QByteArray data("<a/>");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    QCOMPARE(is.getVersion(), VersionNumber(0, 0));
    is.setVersion(VersionNumber(71, 1));
    QVERIFY(is.getVersion() >= VersionNumber(71, 0));
    QCOMPARE(is.getVersion().second, 1);
  }

  void readErrors_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 16) << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("unclosed element") << QByteArray("<a>\n<b>1</b>\n") << 3;
    QTest::newRow("mismatched end") << QByteArray("<a>\n<b>1</c>\n</a>") << 2;
    QTest::newRow("text after the end") << QByteArray("<a/>\n\n<b/>") << 3;
    QTest::newRow("number expected") << QByteArray("<a>\n<n>\"12\"</n></a>") << 2;
    QTest::newRow("not a number") << QByteArray("<a>\n\n<n>1x</n></a>") << 3;
    QTest::newRow("too large") << QByteArray("<a><n>99999999999</n></a>") << 1;
    QTest::newRow("unterminated string") << QByteArray("<a>\n<n>\"abc</n></a>") << 2;
    QTest::newRow("bad escape") << QByteArray("<a>\n<n>\"a\\qb\"</n></a>") << 2;
    QTest::newRow("colour out of range") << QByteArray("<a><n>1 2 3 256</n></a>") << 1;
  }
  void readErrors() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    const QString file = path("broken.xml");
    QVERIFY(writeFile(file, text));
    TIStream is{TFilePath(file)};
    QVERIFY(bool(is));
    // the reader reads a root and one child holding values, as a loader would
    const QString message = messageOf([&] {
      std::string tag;
      if (!is.matchTag(tag)) throw TException("no root");
      while (is.matchTag(tag)) {
        if (tag == "n") {
          int i;
          TPixel32 c;
          if (text.contains(" 256"))
            is >> c;
          else
            is >> i;
        }
        is.closeChild();
      }
      is.closeChild();
      is.matchTag(tag);
    });
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(QString("line %1").arg(line)), qPrintable(message));
  }

  void missingFile() {
    const QString file = path("nothing here.xml");
    TIStream is{TFilePath(file)};
    QVERIFY(!is);
    std::string tag;
    QVERIFY(messageOf([&] { is.matchTag(tag); }).contains(file));
    TIStream folder{TFilePath(m_dir->path())};
    QVERIFY(!folder);
  }

  void truncatedFileKeepsWhatWasRead() {
    const QString file = path("long.xml");
    {
      TOStream os{TFilePath(file)};
      for (int i = 0; i < 40; ++i) os.child("item") << i << "some text to make it longer";
    }
    QByteArray text = readAll(file);
    QVERIFY(writeFile(file, text.left(text.size() / 2)));
    TIStream is{TFilePath(file)};
    int read = 0;
    const QString message = messageOf([&] {
      std::string tag;
      while (is.matchTag(tag)) {
        int i;
        is >> i;
        if (i != read) throw TException("out of order");
        ++read;
        is.closeChild();
      }
    });
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY(read > 5 && read < 40);
  }

  void replacesTheFileOnlyWhenComplete() {
    const QString file = path("board.zmrbrd");
    QVERIFY(writeFile(file, "previous"));
    const QStringList aside{"board.zmrbrd.*.tmp"};
    {
      TOStream os{TFilePath(file)};
      os.child("item") << "new";
      QCOMPARE(QDir(m_dir->path()).entryList(aside, QDir::Files).size(), 1);
      QCOMPARE(readAll(file), QByteArray("previous"));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(aside, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(file + ".tmp"));
    QVERIFY(readAll(file).contains("new"));
  }

  void exceptionWhileWritingKeepsPreviousFile() {
    const QString file = path("scene.zmr");
    QVERIFY(writeFile(file, "previous"));
    try {
      TOStream os{TFilePath(file)};
      os.openChild("scene");
      os.child("frames") << 12;
      throw TException("interrupted");
    } catch (const TException &) {
    }
    QCOMPARE(readAll(file), QByteArray("previous"));
    // the half-written text stays as the mark of an interrupted save
    QVERIFY(QFile::exists(file + ".tmp"));
  }

  void failedWrites_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<bool>("atOpen");
    QTest::newRow("folder is a plain file") << "plain/out.xml" << "plain" << true;
    QTest::newRow("target is a folder") << "target" << "target/x" << false;
  }
  void failedWrites() {
    QFETCH(QString, target);
    QFETCH(QString, blocker);
    QFETCH(bool, atOpen);
    const QString file = path(target);
    QVERIFY(QDir().mkpath(QFileInfo(path(blocker)).path()));
    QVERIFY(writeFile(path(blocker), "kept"));
    if (!QFileInfo(file).isDir() && QFileInfo(file).dir().exists())
      QVERIFY(writeFile(file, "previous"));
    const QByteArray before = readAll(file);

    QString message;
    bool opened = false;
    message     = messageOf([&] {
      TOStream os{TFilePath(file)};
      opened = true;
      os.child("v") << 1;
      os.close();
    });
    QVERIFY2(message.contains(file), qPrintable(message));
    QCOMPARE(opened, !atOpen);
    QCOMPARE(readAll(file), before);
    QCOMPARE(readAll(path(blocker)), QByteArray("kept"));
    if (!atOpen) QVERIFY(!QFile::exists(file + ".tmp"));
  }

  // A write cut short and then refused (a full disk; here a file size
  // limit) fails with the file's name and the system's reason, and the
  // previous file stays as it was.
  void aShortWriteNamesTheReason_data() {
    QTest::addColumn<bool>("stream");
    QTest::newRow("tagged stream") << true;
    QTest::newRow("replacing file") << false;
  }
  void aShortWriteNamesTheReason() {
    QFETCH(bool, stream);
    const QString file = path("board.zmrbrd");
    QVERIFY(writeFile(file, "previous"));
    const std::string item(1000, 'x');
    QString message;
    {
      FileSizeLimit limit(16 * 1024 + 100);
      message = messageOf([&] {
        if (stream) {
          TOStream os{TFilePath(file)};
          for (int i = 0; i < 40; ++i) os.child("item") << item;
          os.close();
        } else
          ReplacingFile::writeFile(TFilePath(file), QByteArray(40000, 'x'));
      });
    }
    QVERIFY2(message.contains(file) && message.contains(FileSizeLimit::reason()), qPrintable(message));
    QCOMPARE(readAll(file), QByteArray("previous"));
    QVERIFY(!QFile::exists(file + ".tmp"));
  }

  // A set whose third rename fails (its target is a folder) puts back the
  // two files it had replaced and leaves no temporary file; the new file that
  // replaced nothing is gone again.
  void aSetReplacesAllOrNothing() {
    const QStringList names{"a.png", "b.png", "c.png", "d.png"};
    QVERIFY(writeFile(path("a.png"), "old a"));
    QVERIFY(writeFile(path("b.png"), "old b"));
    QVERIFY(QDir().mkpath(path("c.png/inside")));
    std::vector<std::unique_ptr<ReplacingFile>> files;
    std::vector<ReplacingFile *> set;
    for (const QString &name : names) {
      files.emplace_back(new ReplacingFile(TFilePath(path(name))));
      files.back()->write("new " + name.toUtf8());
      set.push_back(files.back().get());
    }
    const QString message = messageOf([&] { ReplacingFile::commitAll(set); });
    QVERIFY2(message.contains(path("c.png")) && message.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
             qPrintable(message));
    QCOMPARE(readAll(path("a.png")), QByteArray("old a"));
    QCOMPARE(readAll(path("b.png")), QByteArray("old b"));
    QVERIFY(!QFile::exists(path("d.png")));
    files.clear();
    QCOMPARE(QDir(m_dir->path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());

    QVERIFY(QDir(path("c.png")).removeRecursively());
    for (const QString &name : names) {
      files.emplace_back(new ReplacingFile(TFilePath(path(name))));
      files.back()->write("new " + name.toUtf8());
    }
    set.clear();
    for (const auto &file : files) set.push_back(file.get());
    ReplacingFile::commitAll(set);
    files.clear();
    for (const QString &name : names) QCOMPARE(readAll(path(name)), "new " + name.toUtf8());
    QCOMPARE(QDir(m_dir->path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // Names another user could plant in a shared folder: the old fixed name
  // of the file aside, the target and the mark of an interrupted save. A
  // link there is never written through: the file it points at keeps its
  // bytes, a link at the target is replaced by the new file, a link at any
  // other name stays as it was.
  void plantedNamesAreNeverFollowed_data() {
    QTest::addColumn<QString>("planted");  // the name beside "out.xml"
    QTest::addColumn<bool>("interrupted");
    QTest::newRow("link at the old name aside") << "out.xml.tmp" << false;
    QTest::newRow("link at the target") << "out.xml" << false;
    QTest::newRow("link at the mark, save interrupted") << "out.xml.tmp" << true;
    QTest::newRow("folder at the old name aside") << "out.xml.tmp/" << false;
  }
  void plantedNamesAreNeverFollowed() {
    QFETCH(QString, planted);
    QFETCH(bool, interrupted);
    const QString file   = path("out.xml");
    const QString victim = path("victim.txt");
    QVERIFY(writeFile(victim, "the victim's own"));
    if (planted != "out.xml") QVERIFY(writeFile(file, "previous"));
    const bool folder = planted.endsWith('/');
    planted = path(planted.remove('/'));
    QVERIFY(folder ? QDir().mkdir(planted) : QFile::link(victim, planted));

    try {
      TOStream os{TFilePath(file)};
      os.child("item") << "new";
      if (interrupted) throw TException("interrupted");
    } catch (const TException &) {
    }

    QCOMPARE(readAll(victim), QByteArray("the victim's own"));
    const QFileInfo target(file);
    QVERIFY(!target.isSymLink() && target.isFile());
    QCOMPARE(readAll(file).contains("new"), !interrupted);
    if (planted != file) {
      QVERIFY(folder ? QFileInfo(planted).isDir() : QFileInfo(planted).isSymLink());
      QVERIFY(folder || QFileInfo(planted).symLinkTarget() == victim);
    }
    // An interrupted save that finds the mark's name taken keeps what it
    // wrote under its own name.
    QCOMPARE(QDir(m_dir->path()).entryList({"out.xml.*.tmp"}, QDir::Files).size(),
             interrupted ? 1 : 0);
  }

  // The mark of an interrupted save: an older one is replaced by the newer
  // partial file, and a save that goes through takes it away.
  void theMarkOfAnInterruptedSave() {
    const QString file = path("scene.zmr");
    const QString mark = file + ".tmp";
    QVERIFY(writeFile(file, "previous"));
    QVERIFY(writeFile(mark, "older mark"));
    QVERIFY(ReplacingFile::hasPartialSave(TFilePath(file)));
    try {
      TOStream os{TFilePath(file)};
      os.child("frames") << 12;
      throw TException("interrupted");
    } catch (const TException &) {
    }
    QVERIFY(readAll(mark).contains("frames"));
    QCOMPARE(QDir(m_dir->path()).entryList({"scene.zmr.*.tmp"}, QDir::Files), QStringList());

    ReplacingFile::writeFile(TFilePath(file), "whole");
    QCOMPARE(readAll(file), QByteArray("whole"));
    QVERIFY(!ReplacingFile::hasPartialSave(TFilePath(file)));
    QVERIFY(!QFileInfo::exists(mark));

    // A link of that name is no mark, and a save leaves it alone.
    QVERIFY(QFile::link(file, mark));
    QVERIFY(!ReplacingFile::hasPartialSave(TFilePath(file)));
    ReplacingFile::writeFile(TFilePath(file), "again");
    QVERIFY(QFileInfo(mark).isSymLink());
  }

  // The old file a set keeps aside goes under a name of its own: a link at
  // the name earlier versions used stays, and its file keeps its bytes.
  void aSetLeavesThePlantedOldNameAlone() {
    const QString victim = path("victim.txt");
    QVERIFY(writeFile(victim, "the victim's own"));
    QVERIFY(writeFile(path("a.png"), "old a"));
    QVERIFY(QFile::link(victim, path("a.png.old.tmp")));
    ReplacingFile file{TFilePath(path("a.png"))};
    file.write("new a");
    ReplacingFile::commitAll({&file});
    QCOMPARE(readAll(path("a.png")), QByteArray("new a"));
    QCOMPARE(readAll(victim), QByteArray("the victim's own"));
    QCOMPARE(QFileInfo(path("a.png.old.tmp")).symLinkTarget(), victim);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"a.png", "a.png.old.tmp", "victim.txt"}));
  }

  void plainTextOutput() {
    const QString file = path("curve.dat");
    QVERIFY(writeFile(file, "old content that is longer"));
    {
      Tofstream os{TFilePath(file)};
      QVERIFY(os.isOpen());
      os << "frame value" << std::endl << 1 << " " << 2.5 << std::endl;
    }
    QCOMPARE(readAll(file), QByteArray("frame value\n1 2.5\n"));
    {
      Tofstream os(TFilePath(file), true);
      os << "more\n";
    }
    QCOMPARE(readAll(file), QByteArray("frame value\n1 2.5\nmore\n"));
    try {
      Tofstream os{TFilePath(file)};
      os << "half";
      throw TException("interrupted");
    } catch (const TException &) {
    }
    QCOMPARE(readAll(file), QByteArray("frame value\n1 2.5\nmore\n"));
    QVERIFY(!QFile::exists(file + ".tmp"));

    QVERIFY(writeFile(path("plain"), "x"));
    Tofstream bad{TFilePath(path("plain/out.dat"))};
    QVERIFY(!bad);
    QVERIFY(!bad.close());
  }
};

QTEST_GUILESS_MAIN(StreamTest)
#include "tst_stream.moc"
