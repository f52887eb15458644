#include "texception.h"
#include "tfilepath.h"
#include "usertext.h"

#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <sstream>

Q_DECLARE_METATYPE(TFrameId)
Q_DECLARE_METATYPE(TFrameId::FrameFormat)

namespace {
QString str(const TFilePath &fp) { return fp.getQString(); }
}  // namespace

class FilePathTest : public QObject {
  Q_OBJECT

  bool m_underscore = true, m_standard = true, m_nonAlpha = false;
  int m_letters     = 1;

private slots:
  void init() {
    m_underscore = TFilePath::isUnderscoreFormatAllowed();
    m_standard   = TFilePath::useStandard();
    m_nonAlpha   = TFilePath::acceptNonAlphabetSuffix();
    m_letters    = TFilePath::letterCountForSuffix();
  }
  void cleanup() {
    TFilePath::setUnderscoreFormatAllowed(m_underscore);
    TFilePath::setFilePathProperties(m_standard, m_nonAlpha, m_letters);
  }

  void frameIdEquality_data() {
    QTest::addColumn<TFrameId>("a");
    QTest::addColumn<TFrameId>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("padding and separator ignored") << TFrameId(12) << TFrameId(12, "", 3, '_')
                                                   << true;
    QTest::newRow("letter counts") << TFrameId(12) << TFrameId(12, 'a') << false;
    QTest::newRow("letter case counts") << TFrameId(12, 'a') << TFrameId(12, 'A') << false;
    QTest::newRow("same letter, other padding") << TFrameId(12, 'a') << TFrameId(12, "a", 0, '_')
                                                << true;
    QTest::newRow("multi-letter suffix") << TFrameId(3, "ab") << TFrameId(3, "ab") << true;
    QTest::newRow("reserved numbers") << TFrameId(TFrameId::EMPTY_FRAME)
                                      << TFrameId(TFrameId::NO_FRAME) << false;
  }
  void frameIdEquality() {
    QFETCH(TFrameId, a);
    QFETCH(TFrameId, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
  }

  void frameIdOrder_data() {
    QTest::addColumn<TFrameId>("smaller");
    QTest::addColumn<TFrameId>("larger");
    QTest::newRow("-3 < -2") << TFrameId(TFrameId::STOP_FRAME) << TFrameId(TFrameId::NO_FRAME);
    QTest::newRow("-2 < -1") << TFrameId(TFrameId::NO_FRAME) << TFrameId(TFrameId::EMPTY_FRAME);
    QTest::newRow("-1 < 0") << TFrameId(TFrameId::EMPTY_FRAME) << TFrameId(0);
    QTest::newRow("12 < 12a") << TFrameId(12) << TFrameId(12, 'a');
    QTest::newRow("12a < 12b") << TFrameId(12, 'a') << TFrameId(12, 'b');
    QTest::newRow("12b < 13") << TFrameId(12, 'b') << TFrameId(13);
    QTest::newRow("padding ignored") << TFrameId(9, "", 0, '_') << TFrameId(10, "", 4, '.');
  }
  void frameIdOrder() {
    QFETCH(TFrameId, smaller);
    QFETCH(TFrameId, larger);
    QVERIFY(smaller < larger);
    QVERIFY(!(larger < smaller));
    QVERIFY(larger > smaller);
    QVERIFY(smaller <= larger);
    QVERIFY(larger >= smaller);
    QVERIFY(!(smaller >= larger));
    QVERIFY(smaller <= smaller);
    QVERIFY(!(smaller < smaller));
  }

  void frameIdExpand_data() {
    QTest::addColumn<TFrameId>("fid");
    QTest::addColumn<TFrameId::FrameFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("four zeros") << TFrameId(12) << TFrameId::FOUR_ZEROS << "0012";
    QTest::newRow("four zeros, letter") << TFrameId(12, 'a') << TFrameId::FOUR_ZEROS << "0012a";
    QTest::newRow("wider than four") << TFrameId(12345) << TFrameId::FOUR_ZEROS << "12345";
    QTest::newRow("no pad") << TFrameId(12) << TFrameId::NO_PAD << "12";
    QTest::newRow("underscore: no separator in the text")
        << TFrameId(12) << TFrameId::UNDERSCORE_FOUR_ZEROS << "0012";
    QTest::newRow("underscore no pad") << TFrameId(7, 'b') << TFrameId::UNDERSCORE_NO_PAD << "7b";
    QTest::newRow("custom pad") << TFrameId(12, "", 3) << TFrameId::CUSTOM_PAD << "012";
    QTest::newRow("current format") << TFrameId(7, "xy", 2, '_') << TFrameId::USE_CURRENT_FORMAT
                                    << "07xy";
    QTest::newRow("empty frame") << TFrameId(TFrameId::EMPTY_FRAME) << TFrameId::FOUR_ZEROS << "";
  }
  void frameIdExpand() {
    QFETCH(TFrameId, fid);
    QFETCH(TFrameId::FrameFormat, format);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(fid.expand(format)), text);
  }

  void frameIdCurrentFormat_data() {
    QTest::addColumn<int>("padding");
    QTest::addColumn<char>("sep");
    QTest::addColumn<TFrameId::FrameFormat>("format");
    QTest::newRow("4 .") << 4 << '.' << TFrameId::FOUR_ZEROS;
    QTest::newRow("0 .") << 0 << '.' << TFrameId::NO_PAD;
    QTest::newRow("3 .") << 3 << '.' << TFrameId::CUSTOM_PAD;
    QTest::newRow("4 _") << 4 << '_' << TFrameId::UNDERSCORE_FOUR_ZEROS;
    QTest::newRow("0 _") << 0 << '_' << TFrameId::UNDERSCORE_NO_PAD;
    QTest::newRow("6 _") << 6 << '_' << TFrameId::UNDERSCORE_CUSTOM_PAD;
  }
  void frameIdCurrentFormat() {
    QFETCH(int, padding);
    QFETCH(char, sep);
    QFETCH(TFrameId::FrameFormat, format);
    QCOMPARE(TFrameId(1, "", padding, sep).getCurrentFormat(), format);
  }

  void frameIdStepAndStream() {
    TFrameId fid(12, "a", 3, '_');
    ++fid;
    QCOMPARE(fid, TFrameId(13));
    QCOMPARE(fid.getLetter(), QString());
    QCOMPARE(fid.getZeroPadding(), 3);
    QCOMPARE(fid.getStartSeqInd(), '_');
    --fid;
    --fid;
    QCOMPARE(fid, TFrameId(11));
    std::ostringstream out;
    out << TFrameId(12, 'b');
    QCOMPARE(QString::fromStdString(out.str()), QString("12b"));
  }

  void pathParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<QString>("dots");
    QTest::addColumn<QString>("type");
    QTest::addColumn<TFrameId>("frame");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QString>("sep");
    const TFrameId none(TFrameId::NO_FRAME), empty(TFrameId::EMPTY_FRAME);
    QTest::newRow("sequence frame") << "a/b/c/x.0001.png" << "a/b/c" << "x" << "x..png" << "."
                                    << "png" << TFrameId(1) << 4 << ".";
    QTest::newRow("underscore frame") << "x_0001.png" << "" << "x" << "x..png" << "." << "png"
                                      << TFrameId(1) << 4 << "_";
    QTest::newRow("letter suffix") << "x.0012a.png" << "" << "x" << "x..png" << "." << "png"
                                   << TFrameId(12, 'a') << 4 << ".";
    QTest::newRow("unpadded") << "x.12.png" << "" << "x" << "x..png" << "." << "png"
                              << TFrameId(12) << 0 << ".";
    QTest::newRow("five digits") << "x.00012.png" << "" << "x" << "x..png" << "." << "png"
                                 << TFrameId(12) << 5 << ".";
    QTest::newRow("dot in name, underscore frame")
        << "a.b_0003.tif" << "" << "a.b" << "a.b..tif" << "." << "tif" << TFrameId(3) << 4 << "_";
    QTest::newRow("level name") << "/s/x..png" << "/s" << "x" << "x..png" << ".." << "png"
                                << empty << 4 << ".";
    QTest::newRow("plain file") << "x.png" << "" << "x" << "x.png" << "" << "png" << none << 4
                                << "";
    QTest::newRow("dotted plain name") << "my.file.png" << "" << "my.file" << "my.file.png" << ""
                                       << "png" << none << 4 << "";
    QTest::newRow("suffix too long") << "x.0001abc.png" << "" << "x.0001abc" << "x.0001abc.png"
                                     << "" << "png" << none << 4 << "";
    QTest::newRow("number as type") << "x.0001" << "" << "x" << "x.0001" << "" << "0001" << none
                                    << 4 << "";
    QTest::newRow("no type") << "x" << "" << "x" << "x" << "" << "" << none << 4 << "";
    QTest::newRow("C") << "C" << "" << "C" << "C" << "" << "" << none << 4 << "";
    QTest::newRow("hidden") << "d/.hidden" << "d" << ".hidden" << ".hidden" << "" << "" << none
                            << 4 << "";
    QTest::newRow("hidden with type") << ".hidden.png" << "" << ".hidden" << ".hidden.png" << ""
                                      << "png" << none << 4 << "";
    QTest::newRow("number with no name") << ".0001.png" << "" << ".0001" << ".0001.png" << ""
                                         << "png" << none << 4 << "";
    QTest::newRow("trailing slash") << "a/b/" << "a" << "b" << "b" << "" << "" << none << 4 << "";
    QTest::newRow("backslashes") << "a\\b\\x.0002.png" << "a/b" << "x" << "x..png" << "."
                                 << "png" << TFrameId(2) << 4 << ".";
    QTest::newRow("non-ASCII") << "dä/über.0003.png" << "dä" << "über" << "über..png" << "."
                               << "png" << TFrameId(3) << 4 << ".";
    QTest::newRow("under root") << "/x.png" << "/" << "x" << "x.png" << "" << "png" << none << 4
                                << "";
    QTest::newRow("drive root") << "C:\\" << "" << "" << "" << "" << "" << none << 4 << "";
    QTest::newRow("under drive root") << "C:\\x.png" << "C:/" << "x" << "x.png" << "" << "png"
                                      << none << 4 << "";
  }
  void pathParts() {
    // Underscore frames read as where a conversion turns the switch on.
    TFilePath::setUnderscoreFormatAllowed(true);
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QFETCH(QString, name);
    QFETCH(QString, levelName);
    QFETCH(QString, dots);
    QFETCH(QString, type);
    QFETCH(TFrameId, frame);
    QFETCH(int, padding);
    QFETCH(QString, sep);
    const TFilePath fp(path);
    QCOMPARE(str(fp.getParentDir()), parent);
    QCOMPARE(QString::fromStdString(fp.getName()), name);
    QCOMPARE(QString::fromStdWString(fp.getWideName()), name);
    QCOMPARE(QString::fromStdString(fp.getLevelName()), levelName);
    QCOMPARE(QString::fromStdWString(fp.getLevelNameW()), levelName);
    QCOMPARE(QString::fromStdString(fp.getDots()), dots);
    QCOMPARE(QString::fromStdString(fp.getType()), type);
    QCOMPARE(QString::fromStdString(fp.getDottedType()), type.isEmpty() ? type : "." + type);
    QCOMPARE(fp.getFrame(), frame);
    QCOMPARE(fp.isLevelName(), dots == "..");
    if (dots == ".") {
      QCOMPARE(fp.getFrame().getZeroPadding(), padding);
      QCOMPARE(fp.getFrame().getStartSeqInd(), sep.at(0).toLatin1());
      // Writing the frame back in its own format gives the same name.
      QCOMPARE(str(fp.withFrame(fp.getFrame())), str(fp));
    }
    QCOMPARE(fp.getSepChar(), sep.isEmpty() ? QChar() : sep.at(0));
  }

  void normalisation_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("root");
    QTest::newRow("empty") << "" << "" << false << false;
    QTest::newRow("one space") << " " << " " << false << false;
    QTest::newRow("backslashes") << "a\\b" << "a/b" << false << false;
    QTest::newRow("doubled and trailing slashes") << "/a//b/" << "/a/b" << true << false;
    QTest::newRow("root") << "/" << "/" << true << true;
    QTest::newRow("doubled root") << "//" << "/" << true << true;
    QTest::newRow("drive root") << "C:\\" << "C:/" << true << true;
    QTest::newRow("drive path") << "C:\\a\\" << "C:/a" << true << false;
    QTest::newRow("plain C") << "C" << "C" << false << false;
    QTest::newRow("nopaint folder") << "nopaint\\" << "nopaint" << false << false;
  }
  void normalisation() {
    QFETCH(QString, path);
    QFETCH(QString, stored);
    QFETCH(bool, absolute);
    QFETCH(bool, root);
    for (const TFilePath &fp : {TFilePath(path), TFilePath(path.toStdString()),
                                TFilePath(path.toStdWString()), TFilePath(path.toUtf8().data())}) {
      QCOMPARE(str(fp), stored);
      QCOMPARE(fp.isAbsolute(), absolute);
      QCOMPARE(fp.isRoot(), root);
      QCOMPARE(fp.isEmpty(), stored.isEmpty());
    }
  }

  void emptyAndDefault() {
    QVERIFY(TFilePath().isEmpty());
    QVERIFY(TFilePath("").isEmpty());
    QVERIFY(!TFilePath(" ").isEmpty());
    QVERIFY(TFilePath("") != TFilePath(" "));
    QVERIFY(TFilePath().getParentDir().isEmpty());
    QVERIFY(TFilePath("/").getParentDir().isEmpty());
    QVERIFY(TFilePath("x.png").getParentDir().isEmpty());
  }

  void withFrame_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<TFrameId>("fid");
    QTest::addColumn<TFrameId::FrameFormat>("format");
    QTest::addColumn<QString>("result");
    const auto current = TFrameId::USE_CURRENT_FORMAT;
    QTest::newRow("other frame") << "a/x.0001.png" << TFrameId(5) << current << "a/x.0005.png";
    QTest::newRow("level to frame") << "a/x..png" << TFrameId(12, 'a') << current
                                    << "a/x.0012a.png";
    QTest::newRow("fid keeps its format") << "a/x.png" << TFrameId(3, "", 2, '_') << current
                                          << "a/x_03.png";
    QTest::newRow("underscore frame to level") << "a/x_0001.png"
                                               << TFrameId(TFrameId::EMPTY_FRAME) << current
                                               << "a/x..png";
    QTest::newRow("no frame") << "a/x_0001.png" << TFrameId(TFrameId::NO_FRAME) << current
                              << "a/x.png";
    QTest::newRow("no pad") << "x.0001.png" << TFrameId(7) << TFrameId::NO_PAD << "x.7.png";
    QTest::newRow("underscore four zeros") << "x.0001.png" << TFrameId(7)
                                           << TFrameId::UNDERSCORE_FOUR_ZEROS << "x_0007.png";
    QTest::newRow("custom pad") << "x.0001.png" << TFrameId(7, "", 3) << TFrameId::CUSTOM_PAD
                                << "x.007.png";
    QTest::newRow("underscore custom pad") << "x.0001.png" << TFrameId(7, "b", 2, '.')
                                           << TFrameId::UNDERSCORE_CUSTOM_PAD << "x_07b.png";
    QTest::newRow("name without type") << "A" << TFrameId(7) << TFrameId::FOUR_ZEROS << "A.0007";
    QTest::newRow("no level name without type") << "A" << TFrameId(TFrameId::EMPTY_FRAME)
                                                << current << "A";
  }
  void withFrame() {
    // Underscore frames read as where a conversion turns the switch on.
    TFilePath::setUnderscoreFormatAllowed(true);
    QFETCH(QString, path);
    QFETCH(TFrameId, fid);
    QFETCH(TFrameId::FrameFormat, format);
    QFETCH(QString, result);
    QCOMPARE(str(TFilePath(path).withFrame(fid, format)), result);
  }

  void derivedPaths() {
    // Underscore frames read as where a conversion turns the switch on.
    TFilePath::setUnderscoreFormatAllowed(true);
    const TFilePath frame("a/b/c/x.0003.png");
    QCOMPARE(str(frame.withFrame(4)), QString("a/b/c/x.0004.png"));
    QCOMPARE(str(frame.withFrame()), QString("a/b/c/x..png"));
    QCOMPARE(str(frame.withNoFrame()), QString("a/b/c/x.png"));
    QCOMPARE(str(frame.withoutParentDir()), QString("x.0003.png"));
    QCOMPARE(str(frame.withParentDir(TFilePath("/d"))), QString("/d/x.0003.png"));
    QCOMPARE(str(frame.withType("tif")), QString("a/b/c/x.0003.tif"));
    QCOMPARE(str(frame.withType(".jpg")), QString("a/b/c/x.0003.jpg"));
    QCOMPARE(str(frame.withName("y")), QString("a/b/c/y.0003.png"));
    QCOMPARE(str(frame.withName(std::wstring(L"z"))), QString("a/b/c/z.0003.png"));

    QCOMPARE(str(TFilePath("a/x_0001.png").withName("y")), QString("a/y_0001.png"));
    QCOMPARE(str(TFilePath("a/x..png").withName("y")), QString("a/y..png"));
    QCOMPARE(str(TFilePath("a/x..png").withType("tif")), QString("a/x..tif"));
    QCOMPARE(str(TFilePath("x.png").withType("")), QString("x"));
    QCOMPARE(str(TFilePath("x").withType("png")), QString("x.png"));
    QCOMPARE(str(TFilePath(".hidden").withType("png")), QString(".hidden.png"));
  }

  void caseSensitiveComparison() {
    const TFilePath lower("a/x.png"), upper("a/X.png");
    QVERIFY(lower != upper);
    QVERIFY(!(lower == upper));
    QVERIFY(lower == TFilePath(L"a\\x.png"));
    std::map<TFilePath, int> map;
    map[lower] = 1;
    map[upper] = 2;
    map[TFilePath("a/x.png")] = 3;
    QCOMPARE(map.size(), size_t(2));
    QCOMPARE(map[lower], 3);
    QVERIFY((lower < upper) != (upper < lower));
  }

  void plusForms() {
    const TFilePath dir("a");
    QCOMPARE(str(dir + "b"), QString("a/b"));
    QCOMPARE(str(dir + std::string("b")), QString("a/b"));
    QCOMPARE(str(dir + QString("b")), QString("a/b"));
    QCOMPARE(str(dir + TFilePath("b/c")), QString("a/b/c"));
    QCOMPARE(str(dir + std::wstring(L"_np")), QString("a_np"));
    QCOMPARE(str(dir + L"_np"), QString("a_np"));
    QCOMPARE(str(TFilePath() + "b"), QString("b"));
    QCOMPARE(str(dir + ""), QString("a"));
    QCOMPARE(str(TFilePath("/") + "b"), QString("/b"));
    QCOMPARE(str(TFilePath("C:\\") + "b"), QString("C:/b"));
    // An absolute child does not escape the folder.
    QCOMPARE(str(dir + TFilePath("/etc/x")), QString("a/etc/x"));
    QCOMPARE(str(TFilePath("/s/lev.png").getParentDir() + TFilePath("nopaint\\") +
                 TFilePath("lev_np.png")),
             QString("/s/nopaint/lev_np.png"));

    TFilePath fp("a");
    fp += "b";
    QCOMPARE(str(fp), QString("a/b"));
    fp += std::string("c");
    QCOMPARE(str(fp), QString("a/b/c"));
    fp += L".png";
    QCOMPARE(str(fp), QString("a/b/c.png"));
    fp += TFilePath("d");
    QCOMPARE(str(fp), QString("a/b/c.png/d"));
  }

  void relativePaths_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ancestor");
    QTest::addColumn<QString>("relative");
    QTest::newRow("inside") << "/a/b" << "/a/b/c/d.png" << true << "c/d.png";
    QTest::newRow("name prefix only") << "/a/b" << "/a/bc" << false << "";
    QTest::newRow("same path") << "/a/b" << "/a/b" << false << "";
    QTest::newRow("outside") << "/a/b" << "/x/y" << false << "";
    QTest::newRow("root") << "/" << "/x" << true << "x";
    QTest::newRow("empty folder") << "" << "x/y" << false << "x/y";
  }
  void relativePaths() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, ancestor);
    QFETCH(QString, relative);
    QCOMPARE(TFilePath(folder).isAncestorOf(TFilePath(path)), ancestor);
    QCOMPARE(str(TFilePath(path) - TFilePath(folder)), relative);
  }

  void match_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star type") << "a/x.0001.png" << "*.png" << true;
    QTest::newRow("question marks") << "a/x.0001.png" << "x.????.png" << true;
    QTest::newRow("too few marks") << "a/x.0001.png" << "x.???.png" << false;
    QTest::newRow("other type") << "a/x.0001.png" << "*.jpg" << false;
    QTest::newRow("case") << "a/x.png" << "X.png" << false;
    QTest::newRow("folder pattern") << "a/x.png" << "a/*" << true;
    QTest::newRow("other folder") << "a/x.png" << "b/*" << false;
    QTest::newRow("star in middle") << "shot_12_final.tif" << "shot*final.tif" << true;
  }
  void match() {
    QFETCH(QString, path);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(TFilePath(path).match(TFilePath(pattern)), matches);
  }

  void split() {
    std::wstring head;
    TFilePath tail;
    TFilePath("a/b/c").split(head, tail);
    QCOMPARE(QString::fromStdWString(head), QString("a"));
    QCOMPARE(str(tail), QString("b/c"));
    TFilePath("x").split(head, tail);
    QCOMPARE(QString::fromStdWString(head), QString("x"));
    QVERIFY(tail.isEmpty());
  }

  void typeKinds_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("uneditable");
    QTest::addColumn<bool>("ffmpeg");
    QTest::newRow("psd") << "x.psd" << true << false;
    QTest::newRow("mp4 upper case") << "x.MP4" << true << true;
    QTest::newRow("gif") << "x.gif" << true << true;
    QTest::newRow("apng") << "x.apng" << true << true;
    QTest::newRow("png") << "x.png" << false << false;
    QTest::newRow("png frame") << "x.0001.png" << false << false;
    QTest::newRow("no type") << "mov" << false << false;
  }
  void typeKinds() {
    QFETCH(QString, path);
    QFETCH(bool, uneditable);
    QFETCH(bool, ffmpeg);
    QCOMPARE(TFilePath(path).isUneditable(), uneditable);
    QCOMPARE(TFilePath(path).isFfmpegType(), ffmpeg);
  }

  // On unless something turns it off: "walk_0001.png" is frame 1 of walk, as
  // other programs number their pictures. Scenes, palettes, levels of one
  // file and unknown types keep their whole name.
  void underscoreFormatOnByDefault_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<int>("frame");  // NO_FRAME (-2) for a plain file
    QTest::newRow("picture") << "/f/walk_0001.png" << "walk..png" << 1;
    QTest::newRow("picture, upper-case type") << "/f/IMG_0012.JPG" << "IMG..JPG" << 12;
    QTest::newRow("copy of a picture") << "/f/bg_2.png" << "bg..png" << 2;
    QTest::newRow("scene") << "/f/sc_01.zmr" << "sc_01.zmr" << -2;
    QTest::newRow("palette") << "/f/ink_2.qsd" << "ink_2.qsd" << -2;
    QTest::newRow("vector level") << "/f/a_2.pli" << "a_2.pli" << -2;
    QTest::newRow("movie") << "/f/take_3.mp4" << "take_3.mp4" << -2;
    QTest::newRow("unknown type") << "/f/notes_1.txt" << "notes_1.txt" << -2;
    QTest::newRow("dotted scene stays as it was") << "/f/s.0001.zmr" << "s..zmr" << 1;
  }
  void underscoreFormatOnByDefault() {
    QFETCH(QString, path);
    QFETCH(QString, levelName);
    QFETCH(int, frame);
    QVERIFY(m_underscore);
    const TFilePath fp(path);
    QCOMPARE(QString::fromStdWString(fp.getLevelNameW()), levelName);
    QCOMPARE(fp.getFrame().getNumber(), frame);
    QCOMPARE(QString::fromStdString(fp.getDots()), QString(frame == -2 ? "" : "."));
  }

  void underscoreFormatSwitch() {
    TFilePath::setUnderscoreFormatAllowed(false);
    const TFilePath fp("x_0001.png");
    QCOMPARE(fp.getFrame(), TFrameId(TFrameId::NO_FRAME));
    QCOMPARE(QString::fromStdString(fp.getName()), QString("x_0001"));
    QCOMPARE(str(fp.withFrame()), QString("x_0001..png"));
    TFilePath::setUnderscoreFormatAllowed(true);
    QCOMPARE(fp.getFrame(), TFrameId(1));
    QCOMPARE(str(fp.withFrame()), QString("x..png"));
  }

  void filePathProperties() {
    TFilePath::setFilePathProperties(true, false, 1);
    QVERIFY(!TFilePath::setFilePathProperties(true, false, 1));

    QVERIFY(TFilePath::setFilePathProperties(false, false, 3));
    QVERIFY(!TFilePath::setFilePathProperties(false, false, 3));
    QVERIFY(!TFilePath::useStandard());
    QCOMPARE(TFilePath::letterCountForSuffix(), 3);
    QCOMPARE(TFilePath("x.0001abc.png").getFrame(), TFrameId(1, "abc"));
    QCOMPARE(TFilePath("x.0001abcd.png").getFrame(), TFrameId(TFrameId::NO_FRAME));
    QCOMPARE(TFilePath("x.0001-b.png").getFrame(), TFrameId(TFrameId::NO_FRAME));

    QVERIFY(TFilePath::setFilePathProperties(false, true, 0));
    QCOMPARE(TFilePath("x.0001-b.png").getFrame(), TFrameId(1, "-b"));
    QCOMPARE(TFilePath("x.0001 long take.png").getFrame(), TFrameId(1, " long take"));

    QVERIFY(TFilePath::setFilePathProperties(true, false, 1));
    QCOMPARE(TFilePath("x.0001abc.png").getFrame(), TFrameId(TFrameId::NO_FRAME));
    QCOMPARE(TFilePath("x.0001b.png").getFrame(), TFrameId(1, "b"));
  }

  void fidRegExp_data() {
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("nonAlpha");
    QTest::addColumn<int>("letters");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("standard plain") << true << false << 1 << "12" << true << "12" << "";
    QTest::newRow("standard letter") << true << false << 1 << "0012a" << true << "0012" << "a";
    QTest::newRow("standard two letters") << true << false << 1 << "12ab" << false << "" << "";
    QTest::newRow("custom two letters") << false << false << 2 << "12ab" << true << "12" << "ab";
    QTest::newRow("custom non-alphabet refused") << false << false << 0 << "12-b" << false << ""
                                                 << "";
    QTest::newRow("custom non-alphabet") << false << true << 0 << "12-b" << true << "12" << "-b";
    QTest::newRow("no number") << true << false << 1 << "a" << false << "" << "";
  }
  void fidRegExp() {
    QFETCH(bool, standard);
    QFETCH(bool, nonAlpha);
    QFETCH(int, letters);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QFETCH(QString, number);
    QFETCH(QString, suffix);
    TFilePath::setFilePathProperties(standard, nonAlpha, letters);
    const QRegularExpression re(QString("^%1$").arg(TFilePath::fidRegExpStr()));
    QVERIFY(re.isValid());
    const QRegularExpressionMatch m = re.match(text);
    QCOMPARE(m.hasMatch(), matches);
    if (!matches) return;
    QCOMPARE(m.captured(1), number);
    QCOMPARE(m.captured(2), suffix);
    // The parser reads file names the same way.
    const TFrameId fid = TFilePath("x." + text + ".png").getFrame();
    QCOMPARE(fid, TFrameId(number.toInt(), suffix));
  }

  void analyzePath() {
    // Underscore frames read as where a conversion turns the switch on.
    TFilePath::setUnderscoreFormatAllowed(true);
    const TFilePath::TFilePathInfo info = TFilePath("a/b/x_0012a.png").analyzePath();
    QCOMPARE(info.parentDir, QString("a/b"));
    QCOMPARE(info.levelName, QString("x"));
    QCOMPARE(info.sepChar, QChar('_'));
    QCOMPARE(info.fId, TFrameId(12, 'a'));
    QCOMPARE(info.extension, QString("png"));

    const TFilePath::TFilePathInfo plain = TFilePath("x.png").analyzePath();
    QCOMPARE(plain.parentDir, QString());
    QCOMPARE(plain.sepChar, QChar());
    QCOMPARE(plain.fId, TFrameId(TFrameId::NO_FRAME));
  }

  void malformedFrameNumber() {
    const TFilePath big("x.99999999999.png");
    QVERIFY_EXCEPTION_THROWN(big.getFrame(), TMalformedFrameException);
    QVERIFY_EXCEPTION_THROWN(big.analyzePath(), TMalformedFrameException);
    try {
      big.getFrame();
    } catch (const TException &e) {
      QVERIFY(QString::fromStdWString(e.getMessage()).contains("x.99999999999"));
    }
    // Everything else reads it as a plain file.
    QCOMPARE(QString::fromStdString(big.getDots()), QString());
    QCOMPARE(QString::fromStdString(big.getLevelName()), QString("x.99999999999.png"));
    QCOMPARE(TFilePath("x.2147483647.png").getFrame(), TFrameId(2147483647));
  }

  // What messages call a path: a numbered sequence by the name its frames
  // share, with the range of the frames given; other paths as they are.
  void userText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain file") << "/p/Vec.pli" << QList<int>{1, 2} << "/p/Vec.pli";
    QTest::newRow("one frame file") << "/p/Sky.0003.png" << QList<int>() << "/p/Sky.0003.png";
    QTest::newRow("sequence") << "/p/Sky..png" << QList<int>() << "/p/Sky.png (image sequence)";
    QTest::newRow("sequence with its frames")
        << "/p/Sky..png" << QList<int>{7, 2, 12} << "/p/Sky.png (image sequence, frames 2 - 12)";
    QTest::newRow("sequence of one frame")
        << "Sky..png" << QList<int>{4} << "Sky.png (image sequence, frame 4)";
    QTest::newRow("empty") << "" << QList<int>() << "";
  }
  void userText() {
    QFETCH(QString, path);
    QFETCH(QList<int>, frames);
    QFETCH(QString, text);
    std::vector<TFrameId> fids;
    for (int frame : frames) fids.push_back(TFrameId(frame));
    QCOMPARE(toUserText(TFilePath(path), fids), text);
  }
};

QTEST_GUILESS_MAIN(FilePathTest)
#include "tst_filepath.moc"
