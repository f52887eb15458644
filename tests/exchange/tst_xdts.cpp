// Exchange time sheets: what the builder writes, how tracks expand, the
// round trip through Load Scene, sheets of other programs, and the files a
// damaged or hostile sheet must not get past.

#include "exchangefixture.h"
#include "xsheettext.h"

#include "filefield.h"

#include "palettecontroller.h"
#include "tfilestatus.h"
#include "tpalette.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tsoundio.h"
#include "tsoundtrackwriter.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshsoundlevel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace XdtsIo;

namespace {

// "row:value" of every keyed frame of the first track.
QString keyedFrames(const XdtsData &data) {
  QStringList out;
  for (const XdtsTrackFrameItem &frame : data.timeTable().getCellField().m_tracks.first().m_frames)
    out << QString("%1:%2").arg(frame.m_frame).arg(frame.m_data.first().m_values.first());
  return out.join(' ');
}

// "row:mark row:mark" set on a column.
void setMarks(TXsheet *xsh, int col, const QString &marks) {
  for (const QString &item : marks.split(' ', Qt::SkipEmptyParts)) {
    const QStringList parts = item.split(':');
    xsh->getColumn(col)->getCellColumn()->setCellMark(parts[0].toInt(), parts[1].toInt());
  }
}

QString marksOf(const TXsheet *xsh, int col) {
  TXshColumn *column = xsh->getColumn(col);
  if (!column || !column->getCellColumn()) return QString();
  QStringList out;
  const QMap<int, int> marks = column->getCellColumn()->getCellMarks();
  for (auto it = marks.begin(); it != marks.end(); ++it)
    out << QString("%1:%2").arg(it.key()).arg(it.value());
  return out.join(' ');
}

// A sheet as another program writes it: one line of JSON.
QByteArray sheet(const QJsonObject &root) {
  return "exchangeDigitalTimeSheet Save Data\n" + QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QJsonObject frame(int row, const QString &value) {
  return QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 0}, {"values", QJsonArray{value}}}}},
                     {"frame", row}};
}

QJsonObject track(int no, const QJsonArray &frames) {
  return QJsonObject{{"frames", frames}, {"trackNo", no}};
}

QJsonObject table(int duration, const QJsonArray &tracks, const QStringList &names) {
  return QJsonObject{
      {"duration", duration},
      {"fields", QJsonArray{QJsonObject{{"fieldId", 0}, {"tracks", tracks}}}},
      {"name", "cut"},
      {"timeTableHeaders",
       QJsonArray{QJsonObject{{"fieldId", 0}, {"names", QJsonArray::fromStringList(names)}}}}};
}

QJsonObject document(const QJsonObject &timeTable) {
  return QJsonObject{{"timeTables", QJsonArray{timeTable}}, {"version", 5}};
}

}  // namespace

class TestXdts : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;

  TFilePath scenePath(const QString &name) const {
    return TFilePath(m_fixture.scenesFolder() + "/" + name);
  }

  // Opens a sheet through Load Scene, answering the import dialog.
  bool open(const TFilePath &path, bool accept = true,
            std::function<void(XDTSImportPopup *)> look = nullptr) {
    ImportAnswer answer(std::move(look), accept);
    return IoCmd::loadScene(path, false, false);
  }

private slots:
  void initTestCase() { QVERIFY(m_fixture.setUp()); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    ExchangeFixture::freshCurrentScene(false);
  }

  // Only the changes of a column are keyed: holds write nothing, a held row
  // with a chosen mark writes its tick, a cell of another level is empty.
  void build_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("tick1");
    QTest::addColumn<int>("tick2");
    QTest::addColumn<QString>("keyed");
    QTest::newRow("holds") << ". . . A1 A1 A2 A2 A2" << "" << -1 << -1
                           << "0:SYMBOL_NULL_CELL 3:1 5:2 8:SYMBOL_NULL_CELL";
    QTest::newRow("gap") << ". . . A1 A1 . . A2" << "" << -1 << -1
                         << "0:SYMBOL_NULL_CELL 3:1 5:SYMBOL_NULL_CELL 7:2 8:SYMBOL_NULL_CELL";
    QTest::newRow("letters") << "A12a A12a A3" << "" << -1 << -1 << "0:12a 2:3 3:SYMBOL_NULL_CELL";
    QTest::newRow("other level") << "A1 B1 B2" << "" << -1 << -1
                                 << "0:1 1:SYMBOL_NULL_CELL 3:SYMBOL_NULL_CELL";
    QTest::newRow("ticks") << "A1 A1 A1 A2" << "1:0 2:1 3:0" << 0 << 1
                           << "0:1 1:SYMBOL_TICK_1 2:SYMBOL_TICK_2 3:2 4:SYMBOL_NULL_CELL";
    QTest::newRow("tick 1 wins") << "A1 A1" << "1:4" << 4 << 4
                                 << "0:1 1:SYMBOL_TICK_1 2:SYMBOL_NULL_CELL";
    QTest::newRow("no tick chosen") << "A1 A1" << "1:0" << -1 << -1 << "0:1 2:SYMBOL_NULL_CELL";
  }
  void build() {
    QFETCH(QString, column);
    QFETCH(QString, marks);
    QFETCH(int, tick1);
    QFETCH(int, tick2);
    QFETCH(QString, keyed);
    XsheetText text;
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    text.set(xsh, 0, column);
    setMarks(xsh, 0, marks);
    setExportOptions(tick1, tick2, true);
    XdtsData data;
    data.build(xsh, "cut", 10);
    QVERIFY(!data.isEmpty());
    QCOMPARE(keyedFrames(data), keyed);
    QCOMPARE(data.getLevelNames(), QStringList{"A"});
  }

  // A middle empty column keeps its name's place; trailing ones are dropped.
  void buildNames() {
    XsheetText text;
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    text.set(xsh, 0, "A1");
    text.set(xsh, 2, "B1");
    setExportOptions(-1, -1, true);
    XdtsData data;
    data.build(xsh, "cut", 5);
    QCOMPARE(data.timeTable().getCellHeader().m_names, (QStringList{"A", "", "B"}));
    QCOMPARE(data.timeTable().getCellField().getOccupiedColumns(), (QList<int>{0, 2}));
  }

  void decode_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    QTest::newRow("number") << "12" << 12 << "";
    QTest::newRow("suffix") << "12a" << 12 << "a";
    QTest::newRow("letters only") << "abc" << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("negative") << "-3" << -3 << "";
    QTest::newRow("null") << "SYMBOL_NULL_CELL" << -1 << "";
    QTest::newRow("hyphen") << "SYMBOL_HYPHEN" << -2 << "";
    QTest::newRow("tick 1") << "SYMBOL_TICK_1" << -100 << "";
    QTest::newRow("tick 2") << "SYMBOL_TICK_2" << -200 << "";
  }
  void decode() {
    QFETCH(QString, value);
    QFETCH(int, number);
    QFETCH(QString, letter);
    XdtsFrameDataItem item;
    item.m_values = {value};
    QCOMPARE(item.getFrameId().getNumber(), number);
    QCOMPARE(item.getFrameId().getLetter(), letter);
  }

  // One frame id per row from row 0; keyed frames before row 0 set the start.
  void expand_data() {
    QTest::addColumn<QString>("keyed");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("late start") << "5:3" << "-1 -1 -1 -1 -1 3" << "|";
    QTest::newRow("before row 0") << "-1:7 2:8" << "7 7 8" << "|";
    QTest::newRow("tick 2 first") << "0:SYMBOL_TICK_2" << "-1" << "|0";
    QTest::newRow("symbols hold")
        << "0:1 2:SYMBOL_HYPHEN 3:SYMBOL_TICK_1 4:SYMBOL_NULL_CELL" << "1 1 1 1 -1" << "3|";
  }
  void expand() {
    QFETCH(QString, keyed);
    QFETCH(QString, rows);
    QFETCH(QString, ticks);
    XdtsFieldTrackItem track;
    for (const QString &item : keyed.split(' ')) {
      const int colon = item.indexOf(':');
      XdtsFrameDataItem data;
      data.m_values = {item.mid(colon + 1)};
      XdtsTrackFrameItem frame;
      frame.m_frame = item.left(colon).toInt();
      frame.m_data  = {data};
      track.m_frames.append(frame);
    }
    QList<int> tick1, tick2;
    QStringList out;
    for (const TFrameId &fid : track.getCellFrameIdTrack(tick1, tick2))
      out << QString::number(fid.getNumber());
    QCOMPARE(out.join(' '), rows);
    auto join = [](const QList<int> &list) {
      QStringList s;
      for (int i : list) s << QString::number(i);
      return s.join(',');
    };
    QCOMPARE(join(tick1) + "|" + join(tick2), ticks);
  }

  // Holds, gaps, letters, ticks and a drawing in two columns come back on
  // every row after an export and Load Scene.
  void roundTrip() {
    XsheetText text;
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    const QStringList columns = {". . . A1 A1 A2 A2 A2", "B1 B1 B1 B2 . . B3a B3a",
                                 "A2 A2 . A1"};
    for (int c = 0; c < columns.size(); ++c) text.set(xsh, c, columns[c]);
    setMarks(xsh, 1, "1:0 2:1");
    const TFilePath path = scenePath("take.xdts");
    QString error;
    QVERIFY2(exportXdts(xsh, xsh->getFrameCount(), path, 0, 1, true, &error), qPrintable(error));
    const QByteArray bytes = ExchangeFixture::readBytes(path.getQString());
    QVERIFY(bytes.startsWith("exchangeDigitalTimeSheet Save Data\n{"));
    QVERIFY(isQtsOwnText(bytes.mid(35)));
    const QString problem = schemaProblem("xdts", bytes.mid(35), m_fixture.dir.path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The check itself catches a sheet of the wrong version.
    QByteArray otherVersion = bytes.mid(35);
    otherVersion.replace("\"version\": 5", "\"version\": 4");
    QVERIFY(!schemaProblem("xdts", otherVersion, m_fixture.dir.path()).isEmpty());

    // The views hear of the new scene once it is filled: the last switch
    // they are told of already shows the sheet's columns.
    int columnsAtLastSwitch = -1;
    const QMetaObject::Connection watch =
        QObject::connect(ExchangeFixture::handle(), &TSceneHandle::sceneSwitched, [&] {
          KravoScene *current = ExchangeFixture::handle()->getScene();
          columnsAtLastSwitch = current ? current->getXsheet()->getColumnCount() : -1;
        });
    QVERIFY(open(path));
    QObject::disconnect(watch);
    QCOMPARE(columnsAtLastSwitch, int(columns.size()));
    KravoScene *opened = ExchangeFixture::scene();
    QVERIFY(ExchangeFixture::handle()->getDirtyFlag());
    QCOMPARE(opened->getScenePath(), scenePath("take.zmr"));
    TXsheet *read = opened->getXsheet();
    for (int c = 0; c < columns.size(); ++c) {
      QCOMPARE(XsheetText::get(read, c), columns[c]);
      QCOMPARE(opened->getXsheet()->getStageObject(TStageObjectId::ColumnId(c))->getName(),
               std::string(c == 1 ? "B" : "A"));
    }
    QCOMPARE(marksOf(read, 1), QString("1:0 2:1"));
    // Both columns of A show one level.
    QCOMPARE(read->getCell(3, 0).m_level, read->getCell(0, 2).m_level);
  }

  // What the export writes, the import reads: a sheet as long as a time
  // table holds exports and reads back; past it, or with a cell the import
  // could not read, the export refuses with a message and writes nothing.
  void sheetsAtTheBoundsReopen_data() {
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("duration");
    // Empty when the sheet is exported; else what the refusal says.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("1,000,000 rows: the longest") << "A1 A2" << 1000000 << "";
    QTest::newRow("1,000,001 rows")
        << "A1 A2" << 1000001
        << "The sheet cannot be exported: The duration 1000001 is out of range (1 to 1000000).";
    QTest::newRow("a drawing of one letter") << "A1 A2a" << 2 << "";
    QTest::newRow("a drawing of two letters")
        << "A1 A2ab" << 2
        << "The sheet cannot be exported: Track 0, row 1: the cell \"2ab\" cannot be read.";
  }
  void sheetsAtTheBoundsReopen() {
    QFETCH(QString, cells);
    QFETCH(int, duration);
    QFETCH(QString, refusal);
    XsheetText text;
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    text.set(xsh, 0, cells);
    const TFilePath path = scenePath("bounds.xdts");
    QFile::remove(path.getQString());
    QString error;
    const bool exported = exportXdts(xsh, duration, path, 0, 1, true, &error);
    XdtsData read;
    QString readError;
    const bool reads = exported && readXdtsFile(path, read, &readError);
    if (!refusal.isEmpty()) {
      QVERIFY(!exported);
      QCOMPARE(error, refusal);
      QVERIFY(!QFile::exists(path.getQString()));
      return;
    }
    QVERIFY2(exported, qPrintable(error));
    QVERIFY2(reads, qPrintable(readError));
    QCOMPARE(read.timeTable().m_duration, duration);
  }

  // A sheet of another program: a header, dialogue and camera-work fields,
  // tracks 0 and 2, every symbol, a second time table.
  void otherProgramsSheet() {
    const QJsonArray track0 = {frame(0, "1"), frame(2, "SYMBOL_HYPHEN"),
                               frame(3, "SYMBOL_TICK_1"), frame(4, "2"),
                               frame(6, "SYMBOL_TICK_2")};
    const QJsonArray track2 = {frame(0, "SYMBOL_NULL_CELL"), frame(1, "3"), frame(30, "4"),
                               frame(31, "SYMBOL_NULL_CELL")};
    QJsonObject first = table(24, {track(0, track0), track(2, track2)}, {"A", "B", "C"});
    QJsonArray fields = first["fields"].toArray();
    fields.append(QJsonObject{{"fieldId", 3}, {"tracks", QJsonArray{track(0, {frame(0, "hi")})}}});
    fields.append(QJsonObject{{"fieldId", 5}, {"tracks", QJsonArray{track(0, {frame(0, "1")})}}});
    first["fields"] = fields;
    QJsonArray headers = first["timeTableHeaders"].toArray();
    headers.prepend(QJsonObject{{"fieldId", 3}, {"names", QJsonArray{"TEXT"}}});
    headers.append(QJsonObject{{"fieldId", 5}, {"names", QJsonArray{"CAM"}}});
    first["timeTableHeaders"] = headers;
    const QJsonObject second  = table(12, {track(0, {frame(0, "9")})}, {"Z"});
    const QJsonObject root{{"header", QJsonObject{{"cut", "1"}, {"scene", "12"}}},
                           {"timeTables", QJsonArray{first, second}},
                           {"version", 5}};
    const TFilePath path = scenePath("other.xdts");
    // The fixture keeps to the format's description.
    const QString problem = schemaProblem("xdts", QJsonDocument(root).toJson(), m_fixture.dir.path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    ExchangeFixture::writeBytes(path.getQString(), sheet(root));

    QStringList names;
    QVERIFY(open(path, true, [&](XDTSImportPopup *popup) {
      for (const QString &name : {"A", "B", "C", "Z"})
        if (popup->field(name)) names << name;
    }));
    QCOMPARE(names, (QStringList{"A", "C"}));
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    QCOMPARE(XsheetText::get(xsh, 0), "A1 A1 A1 A1" + QString(" A2").repeated(20));
    QVERIFY(xsh->isColumnEmpty(1));
    QCOMPARE(XsheetText::get(xsh, 2), ". " + QString("C3 ").repeated(29) + "C4");
    QCOMPARE(marksOf(xsh, 0), QString("3:0 6:1"));
    int r0, r1, step;
    TSceneProperties *props = ExchangeFixture::scene()->getProperties();
    QVERIFY(props->getOutputProperties()->getRange(r0, r1, step));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("0-23"));
    QVERIFY(props->getPreviewProperties()->getRange(r0, r1, step));
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("0-23"));
  }

  // The direct reader gives the sheet Qt's document gives, and leaves to Qt
  // whatever it does not read itself.
  void directReader_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("direct");
    const QJsonArray frames = {frame(0, "1"), frame(2, "SYMBOL_HYPHEN"), frame(3, "12a"),
                               frame(5, "SYMBOL_NULL_CELL")};
    QJsonObject other = table(24, {track(0, frames), track(2, {frame(-1, "7")})},
                              {"A", QString::fromUtf8("背景"), "C"});
    other["extra"]    = QJsonObject{{"list", QJsonArray{true, false, QJsonValue(), "x", 3}}};
    QJsonArray fields = other["fields"].toArray();
    fields.append(QJsonObject{{"fieldId", 3}, {"tracks", QJsonArray{track(0, {frame(0, "hi")})}}});
    other["fields"] = fields;
    const QJsonObject root{{"header", QJsonObject{{"cut", "1"}, {"scene", "12"}}},
                           {"timeTables", QJsonArray{other, table(12, {}, {"Z"})}},
                           {"version", 5}};
    QTest::newRow("indented") << QJsonDocument(root).toJson() << true;
    QTest::newRow("one line") << QJsonDocument(root).toJson(QJsonDocument::Compact) << true;
    const QByteArray line = QJsonDocument(root).toJson(QJsonDocument::Compact);
    QTest::newRow("fraction") << QByteArray(line).replace("\"duration\":24", "\"duration\":2.6")
                              << false;
    QTest::newRow("exponent") << QByteArray(line).replace("\"version\":5", "\"version\":5e0")
                              << false;
    QTest::newRow("escape") << QByteArray(line).replace("\"hi\"", "\"h\\u0069\"") << false;
    QTest::newRow("string frame") << QByteArray(line).replace("\"frame\":3", "\"frame\":\"3\"")
                                  << false;
    QTest::newRow("repeated key")
        << QByteArray(line).replace("\"version\":5", "\"version\":5,\"version\":4") << false;
    QTest::newRow("garbage after") << line + "x" << false;
  }
  void directReader() {
    QFETCH(QByteArray, json);
    QFETCH(bool, direct);
    XdtsData viaQt;
    viaQt.read(QJsonDocument::fromJson(json).object());
    XdtsData read;
    QCOMPARE(readXdtsJson(json, read), direct);
    if (!direct) return;
    QCOMPARE(xdtsFileBytes(read), xdtsFileBytes(viaQt));
    QCOMPARE(read.timeTable().m_cellFieldIndex, viaQt.timeTable().m_cellFieldIndex);
    QCOMPARE(read.timeTable().m_cellHeaderIndex, viaQt.timeTable().m_cellHeaderIndex);
  }

  // Cut short or with any byte changed, a sheet is either left to Qt or read
  // as Qt reads it, and never read past its end.
  void directReaderDamage() {
    const QJsonObject root{
        {"header", QJsonObject{{"cut", "1"}, {"scene", "2"}}},
        {"timeTables",
         QJsonArray{table(24, {track(0, {frame(0, "1"), frame(3, "SYMBOL_TICK_1")})}, {"A"})}},
        {"version", 5}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    for (int size = 0; size < json.size(); ++size) {
      XdtsData read;
      QVERIFY2(!readXdtsJson(QByteArray(json.constData(), size), read), json.left(size));
    }
    for (int at = 0; at < json.size(); ++at)
      for (const char c : {'"', '{', '}', '[', ']', ',', ':', '\\', '9', '-', 'x', '\x80'}) {
        QByteArray damaged = json;
        damaged[at]        = c;
        XdtsData read;
        if (!readXdtsJson(damaged, read)) continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(damaged, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, damaged);
        XdtsData viaQt;
        viaQt.read(document.object());
        QVERIFY2(xdtsFileBytes(read) == xdtsFileBytes(viaQt), damaged);
      }
  }

  // A damaged or hostile sheet is refused with a message before the current
  // scene, or its dirty flag, is touched.
  void refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QJsonObject good = document(table(24, {track(0, {frame(0, "1")})}, {"A"}));
    QTest::newRow("no identifier") << QJsonDocument(good).toJson()
                                   << "The first line does not start with XDTS identifier string.";
    QTest::newRow("cut off") << sheet(good).left(60) << "Parse error at";
    QTest::newRow("huge duration")
        << sheet(document(table(2147483647, {track(0, {frame(0, "1")})}, {"A"})))
        << "The duration 2147483647 is out of range";
    QTest::newRow("huge row")
        << sheet(document(table(24, {track(0, {frame(0, "1"), frame(2147483000, "2")})}, {"A"})))
        << "Track 0, row 2147483000: the row is out of range.";
    QTest::newRow("no time table")
        << sheet(QJsonObject{{"timeTables", QJsonArray{}}, {"version", 5}})
        << "The file holds no time table.";
    QJsonObject noCell = table(24, {}, {"A"});
    noCell["fields"]   = QJsonArray{QJsonObject{{"fieldId", 3}, {"tracks", QJsonArray{}}}};
    QTest::newRow("no cell field") << sheet(document(noCell)) << "The time table has no cell field.";
    QTest::newRow("track beyond names")
        << sheet(document(table(24, {track(3, {frame(0, "1")})}, {"A"})))
        << "Track 3 has no name in the time table's header.";
    QJsonObject empty{{"data", QJsonArray{}}, {"frame", 4}};
    QTest::newRow("frame without cell")
        << sheet(document(table(24, {track(0, {frame(0, "1"), empty})}, {"A"})))
        << "Track 0, row 4: the keyed frame holds no cell.";
    QTest::newRow("undecodable cell")
        << sheet(document(table(24, {track(0, {frame(0, "1"), frame(3, "x-ray")})}, {"A"})))
        << "Track 0, row 3: the cell \"x-ray\" cannot be read.";
    QTest::newRow("frame number too large")
        << sheet(document(table(24, {track(0, {frame(0, "99999999999")})}, {"A"})))
        << "Track 0, row 0: the cell \"99999999999\" cannot be read.";
  }
  void refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const TFilePath path = scenePath("bad.xdts");
    ExchangeFixture::writeBytes(path.getQString(), bytes);
    KravoScene *before = ExchangeFixture::freshCurrentScene(true);
    QVERIFY(!open(path));
    QCOMPARE(ExchangeFixture::scene(), before);
    QVERIFY(ExchangeFixture::handle()->getDirtyFlag());
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("Couldn't load the XDTS file " + path.getQString()),
             qPrintable(asked[0]));
    QVERIFY2(asked[0].contains(reason), qPrintable(asked[0]));
  }

  // Cancel leaves a clean untitled scene, not one named after the sheet.
  void cancel() {
    const TFilePath path = scenePath("cancelled.xdts");
    ExchangeFixture::writeBytes(path.getQString(),
                                sheet(document(table(24, {track(0, {frame(0, "1")})}, {"A"}))));
    ExchangeFixture::freshCurrentScene(false)->setScenePath(scenePath("mine.zmr"));
    QVERIFY(!open(path, false));
    QVERIFY(ExchangeFixture::scene()->isUntitled());
    QVERIFY(!ExchangeFixture::handle()->getDirtyFlag());
    QCOMPARE(ExchangeFixture::scene()->getXsheet()->getColumnCount(), 0);
  }

  // Levels lying next to the sheet, or in a folder named after them, are
  // suggested; names that are paths never reach outside the sheet's folder
  // and make levels whose names are not paths.
  void suggestionsAndUnsafeNames() {
    const QString folder = m_fixture.scenesFolder() + "/cut";
    ExchangeFixture::writeBytes(folder + "/A.png", "x");
    ExchangeFixture::writeBytes(folder + "/B/B.png", "x");
    ExchangeFixture::writeBytes(m_fixture.scenesFolder() + "/x.png", "x");
    ExchangeFixture::writeBytes(m_fixture.scenesFolder() + "/x/x.png", "x");
    const QJsonArray frames = {frame(0, "1"), frame(2, "SYMBOL_NULL_CELL")};
    const TFilePath path(folder + "/cut.xdts");
    ExchangeFixture::writeBytes(
        path.getQString(),
        sheet(document(table(4, {track(0, frames), track(1, frames), track(2, frames),
                                 track(3, frames)},
                             {"A", "B", "../x", "a/b"}))));
    QStringList seen;
    QVERIFY(open(path, true, [&](XDTSImportPopup *popup) {
      for (const QString &name : {"A", "B", "../x", "a/b"}) {
        const QString chosen = popup->field(name)->getPath();
        seen << QString("%1=%2%3")
                    .arg(name, chosen.isEmpty() ? "" : QFileInfo(chosen).fileName(),
                         popup->isSuggested(name) ? " blue" : "");
        // Nothing is loaded from the placeholder files.
        popup->field(name)->setPath(QString());
      }
    }));
    QCOMPARE(seen, (QStringList{"A=A.png blue", "B=B.png blue", "../x=", "a/b="}));
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    QCOMPARE(XsheetText::get(xsh, 2), QString(".._x1 .._x1"));
    QCOMPARE(QString::fromStdWString(xsh->getCell(0, 3).m_level->getName()), QString("a_b"));
    QCOMPARE(xsh->getStageObject(TStageObjectId::ColumnId(2))->getName(), std::string("../x"));
  }

  // The scene opened from a sheet was never read from "<sheet>.zmr": Save
  // asks before replacing one that is there, then owns it.
  void saveAsksBeforeReplacing() {
    const TFilePath path = scenePath("owned.xdts");
    ExchangeFixture::writeBytes(path.getQString(),
                                sheet(document(table(4, {track(0, {frame(0, "1")})}, {"A"}))));
    const QString existing = m_fixture.scenesFolder() + "/owned.zmr";
    ExchangeFixture::writeBytes(existing, "another scene");
    QVERIFY(open(path));
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(!IoCmd::saveScene(0));
    QCOMPARE(ExchangeFixture::readBytes(existing), QByteArray("another scene"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The scene owned already exists.\nDo you want to overwrite it?"});
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(IoCmd::saveScene(0));
    QVERIFY(ExchangeFixture::readBytes(existing) != QByteArray("another scene"));
    RkGui::ScriptedAnswers::clear();
    QVERIFY(IoCmd::saveScene(0));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  }

  // Levels the sheet makes anew take their kind's default palette, as New
  // Level's do: on a fresh profile the built-in one, with its styles; each
  // level gets its own.
  void newLevelsTakeTheDefaultPalette_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("vector") << int(PLI_XSHLEVEL);
    QTest::newRow("smart raster") << int(KVX_XSHLEVEL);
  }
  void newLevelsTakeTheDefaultPalette() {
    QFETCH(int, type);
    Preferences *prefs = Preferences::instance();
    const int before   = prefs->getIntValue(DefLevelType);
    QVERIFY(prefs->setValue(DefLevelType, type, false));
    PaletteController *palettes = TApp::instance()->getPaletteController();
    QVERIFY(!TFileStatus(PaletteController::defaultPaletteFile(type)).doesExist());
    palettes->setDefaultPalette(type, nullptr);  // as a start finds it

    const TFilePath path = scenePath(QString("painted-%1.xdts").arg(type));
    ExchangeFixture::writeBytes(
        path.getQString(), sheet(document(table(2, {track(0, {frame(0, "1")}),
                                                     track(1, {frame(0, "1")})},
                                                 {"Ink", "Paint"}))));
    const bool opened = open(path);
    QVERIFY(prefs->setValue(DefLevelType, before, false));
    QVERIFY(opened);

    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    QSet<TPalette *> seen;
    for (int col : {0, 1}) {
      TXshSimpleLevel *sl = xsh->getCell(0, col).getSimpleLevel();
      QVERIFY(sl);
      QCOMPARE(sl->getType(), type);
      TPalette *palette = sl->getPalette();
      QVERIFY(palette);
      QVERIFY(palette != palettes->getDefaultPalette(type));
      QVERIFY(palette->getStyleCount() >= 2);
      QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32::Black);
      seen.insert(palette);
    }
    QCOMPARE(seen.size(), 2);
  }

  // A sound chosen for a sheet's level plays whole from the track's first
  // exposed row: its cells are its own frames from 0, not the sheet's numbers.
  void aSoundLevelPlaysWholeFromItsFirstRow() {
    initSoundIo();
    const QString wav = m_fixture.dir.filePath("voice.wav");
    TSoundTrackWriter::save(TFilePath(wav),
                            TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 48000 / 4));
    const TFilePath path = scenePath("voice.xdts");
    const QJsonArray frames = {frame(2, "1"), frame(4, "2"), frame(9, "SYMBOL_NULL_CELL")};
    ExchangeFixture::writeBytes(path.getQString(),
                                sheet(document(table(12, {track(0, frames)}, {"Voice"}))));
    QVERIFY(open(path, true, [&](XDTSImportPopup *popup) {
      if (popup->field("Voice")) popup->field("Voice")->setPath(wav);
    }));
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    QVERIFY(xsh->getColumn(0) && xsh->getColumn(0)->getSoundColumn());
    TXshSoundLevel *level = xsh->getCell(2, 0).getSoundLevel();
    QVERIFY(level && level->getFrameCount() > 0);
    QStringList expected{".", "."};
    for (int k = 0; k < level->getFrameCount(); ++k) expected << "Voice" + QString::number(k);
    QCOMPARE(XsheetText::get(xsh, 0), expected.join(' '));
  }

  // A combo whose mark does not exist reads as no mark, never as mark 0.
  void markWithoutItem() {
    KravoScene *scene = ExchangeFixture::scene();
    scene->getProperties()->setCellMarks({TSceneProperties::CellMark{"key", TPixel32::Red}});
    XDTSImportPopup popup({"A"}, scene, scenePath("m.xdts"));
    int tick1 = 7, tick2 = 7;
    popup.getMarkerIds(tick1, tick2);
    QCOMPARE(tick1, 0);
    QCOMPARE(tick2, -1);
  }

  // Nothing to export, or a target that cannot be written: a message, and
  // no file is left behind.
  void exportFailures() {
    XsheetText text;
    TXsheet *xsh = ExchangeFixture::scene()->getXsheet();
    QString error;
    const TFilePath empty = scenePath("empty.xdts");
    QVERIFY(!exportXdts(xsh, 10, empty, -1, -1, true, &error));
    QCOMPARE(error, QString("No columns can be exported."));

    text.set(xsh, 0, "A1 A2");
    xsh->getColumn(0)->setPreviewVisible(false);
    QVERIFY(!exportXdts(xsh, 10, empty, -1, -1, false, &error));
    QCOMPARE(error, QString("No columns can be exported."));
    QVERIFY(!QFile::exists(empty.getQString()));

    const TFilePath unwritable(m_fixture.scenesFolder() + "/missing/x.xdts");
    QVERIFY(!exportXdts(xsh, 10, unwritable, -1, -1, true, &error));
    QVERIFY2(error.contains(unwritable.getQString()), qPrintable(error));
  }
};

QTEST_MAIN(TestXdts)
#include "tst_xdts.moc"
