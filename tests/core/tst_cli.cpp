#include "tcli.h"
#include "tfilepath.h"

#include <QtTest>

#include <sstream>

namespace {

// argv as the program receives it: words owned here, a null entry at the end.
class Args {
public:
  explicit Args(const QList<QByteArray> &words) : m_words(words) {
    for (QByteArray &w : m_words) m_argv.push_back(w.data());
    m_argv.push_back(nullptr);
    argc = int(m_words.size());
  }
  char **argv() { return m_argv.data(); }
  QStringList remaining() const {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(m_argv[i]);
    return list;
  }
  bool nullTerminated() const { return m_argv[argc] == nullptr; }

  int argc;

private:
  QList<QByteArray> m_words;
  std::vector<char *> m_argv;
};

// The program's own command line, in miniature.
struct CommandLine {
  TCli::ArgumentT<TFilePath> file{"filePath", "Source scene file"};
  TCli::QualifierT<std::string> layout{"-layout filename", "Custom layout file"};
  TCli::QualifierT<TFilePath> root{"-QUILBOROOT folderpath", "QUILBOROOT path."};
  TCli::Usage usage{"quilbo"};

  CommandLine() {
    TCli::UsageLine qualifiers = TCli::UsageLine() + layout + root;
    usage.add(qualifiers);
    usage.add(qualifiers + file);
  }
};

}  // namespace

class CliTest : public QObject {
  Q_OBJECT

private slots:
  void parses_data() {
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("root");

    QTest::newRow("nothing") << QList<QByteArray>{"quilbo"} << ""
                             << ""
                             << "";
    QTest::newRow("file only") << QList<QByteArray>{"quilbo", "/a/b.zmr"} << "/a/b.zmr"
                               << ""
                               << "";
    QTest::newRow("qualifiers around the file")
        << QList<QByteArray>{"quilbo", "-layout", "mine.txt", "/a/b.zmr", "-QUILBOROOT", "/s"}
        << "/a/b.zmr"
        << "mine.txt"
        << "/s";
    QTest::newRow("qualifier value that looks like a switch")
        << QList<QByteArray>{"quilbo", "-layout", "-QUILBOROOT"} << ""
        << "-QUILBOROOT"
        << "";
  }

  void parses() {
    QFETCH(QList<QByteArray>, words);
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(QString, root);

    CommandLine cl;
    Args args(words);
    std::ostringstream err;
    QVERIFY2(cl.usage.parse(args.argc, args.argv(), err), err.str().c_str());
    QCOMPARE(cl.file.isSelected(), !file.isEmpty());
    QCOMPARE(cl.file.getValue().getQString(), file);
    QCOMPARE(TFilePath(cl.file).getQString(), file);
    QCOMPARE(cl.layout.isSelected(), !layout.isEmpty());
    QCOMPARE(QString::fromStdString(cl.layout.getValue()), layout);
    QCOMPARE(cl.root.getValue().getQString(), root);
    // Everything taken: only the program name is left, still null-terminated.
    QCOMPARE(args.remaining(), QStringList{"quilbo"});
    QVERIFY(args.nullTerminated());
  }

  void rejects_data() {
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::addColumn<QString>("message");

    QTest::newRow("qualifier without its value")
        << QList<QByteArray>{"quilbo", "-layout"} << "missing argument";
    QTest::newRow("unknown qualifier")
        << QList<QByteArray>{"quilbo", "-nope", "x"} << "unknown qualifier: -nope";
    QTest::newRow("two files") << QList<QByteArray>{"quilbo", "a.zmr", "b.zmr"}
                               << "the arguments match no usage";
    QTest::newRow("qualifier twice") << QList<QByteArray>{"quilbo", "-layout", "a", "-layout", "b"}
                                     << "qualifier given twice: -layout";
  }

  void rejects() {
    QFETCH(QList<QByteArray>, words);
    QFETCH(QString, message);

    CommandLine cl;
    Args args(words);
    std::ostringstream err;
    QVERIFY(!cl.usage.parse(args.argc, args.argv(), err));
    const QString text = QString::fromStdString(err.str());
    QVERIFY2(text.contains(message), qPrintable(text));
    // The usage follows the error.
    QVERIFY(text.contains("[-layout filename]"));
    QVERIFY(!cl.layout.isSelected());
    QVERIFY(cl.layout.getValue().empty());
  }

  void qualifierFetchRemovesSwitchAndValue() {
    TCli::QualifierT<std::string> q("-layout filename", "help");
    Args args({"quilbo", "a", "-layout", "v", "b"});
    q.fetch(2, args.argc, args.argv());
    QCOMPARE(q.getValue(), std::string("v"));
    QCOMPARE(args.remaining(), (QStringList{"quilbo", "a", "b"}));
    QVERIFY(args.nullTerminated());

    // As the last word it has no value.
    Args last({"quilbo", "-layout"});
    QVERIFY_EXCEPTION_THROWN(q.fetch(1, last.argc, last.argv()), TCli::UsageError);
    QCOMPARE(last.argc, 2);
  }

  void valuesDecodedFromLocalEncoding() {
    const QString folder = QString::fromUtf8("/tmp/citt\xc3\xa0/caf\xc3\xa9");
    CommandLine cl;
    Args args({"quilbo", "-QUILBOROOT", folder.toLocal8Bit(), "-layout",
               QString::fromUtf8("\xc3\xa9t\xc3\xa9.txt").toLocal8Bit(),
               (folder + "/x.zmr").toLocal8Bit()});
    std::ostringstream err;
    QVERIFY2(cl.usage.parse(args.argc, args.argv(), err), err.str().c_str());
    QCOMPARE(cl.root.getValue().getQString(), folder);
    QCOMPARE(cl.file.getValue().getQString(), folder + "/x.zmr");
    // A text value is UTF-8.
    QCOMPARE(QString::fromUtf8(cl.layout.getValue().c_str()),
             QString::fromUtf8("\xc3\xa9t\xc3\xa9.txt"));
  }

  void hiddenWithoutHelp() {
    TCli::QualifierT<std::string> shown("-a x", "help");
    TCli::QualifierT<std::string> hidden("-b x", "");
    QVERIFY(!shown.isHidden());
    QVERIFY(hidden.isHidden());
    QVERIFY(!hidden.isSwitcher());
    TCli::ArgumentT<TFilePath> arg("file", "");
    QVERIFY(arg.isArgument());
    QVERIFY(!hidden.isArgument());
  }

  void dumpAndReset() {
    CommandLine cl;
    Args args({"quilbo", "-layout", "mine", "f.zmr"});
    std::ostringstream err;
    QVERIFY(cl.usage.parse(args.argc, args.argv(), err));

    std::ostringstream layout, root, file;
    cl.layout.dumpValue(layout);
    cl.root.dumpValue(root);
    cl.file.dumpValue(file);
    QCOMPARE(layout.str(), std::string("-layout filename = on : mine\n"));
    QCOMPARE(root.str(), std::string("-QUILBOROOT folderpath = off : \n"));
    QCOMPARE(file.str(), std::string("filePath = f.zmr\n"));

    cl.layout.resetValue();
    QVERIFY(!cl.layout.isSelected());
    QVERIFY(cl.layout.getValue().empty());
  }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
