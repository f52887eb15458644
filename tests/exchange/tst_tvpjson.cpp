// TVPaint JSON clips: the instances of a layer, which levels are exported,
// the names of frames with and without letters, the file read back into
// cells, and the messages of the command.

#include "exchangefixture.h"
#include "tvpjsonio.h"
#include "xsheettext.h"

#include "commandmanager.h"

#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "traster.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace TvpJsonIo;

namespace {

// Levels for the cells "A1", "B1"...: A and B raster levels below the
// scene's folder (B numbered "_001"), C a raster level beside it, V a vector
// level.
class ClipSheet {
  QMap<QChar, TXshSimpleLevelP> m_levels;
  QString m_sceneFolder;

public:
  explicit ClipSheet(const QString &sceneFolder) : m_sceneFolder(sceneFolder) {}

  TXshCell cell(const QString &token) {
    if (token == ".") return TXshCell();
    const QChar name        = token[0];
    TXshSimpleLevelP &level = m_levels[name];
    if (!level) {
      level = new TXshSimpleLevel(QString(name).toStdWString());
      level->setType(name == 'V' ? PLI_XSHLEVEL : OVL_XSHLEVEL);
      const QString folder =
          name == 'C' ? QFileInfo(m_sceneFolder).path() + "/elsewhere" : m_sceneFolder + "/lv";
      level->setPath(TFilePath(folder + "/" + name + "..png"));
    }
    const TFrameId fid = textFid(token.mid(1), name == 'B' ? 3 : 4, name == 'B' ? '_' : '.');
    if (!level->isFid(fid)) {
      TRaster32P ras(2, 2);
      level->setFrame(fid, TRasterImageP(new TRasterImage(ras)));
    }
    return TXshCell(level.getPointer(), fid);
  }
  void set(TXsheet *xsh, int col, const QString &text) {
    setCells(xsh, col, text, [this](const QString &token) { return cell(token); });
  }
};

// "name@index[rows]file" of every instance.
QString linksOf(const TvpJsonLayer &layer) {
  QStringList out;
  for (const TvpJsonLayerLinkItem &item : layer.m_link) {
    QStringList rows;
    for (int row : item.m_images) rows << QString::number(row);
    out << QString("%1@%2[%3]%4")
               .arg(item.m_instance_name)
               .arg(item.m_instance_index)
               .arg(rows.join(','), item.m_file);
  }
  return out.join(' ');
}

// Reads a clip back: per layer (position order), one token per row from 0
// to "end", the level's file name and the instance's name, "." for rows
// before "start" and rows of the empty instance.
QStringList readBack(const QJsonObject &root) {
  QStringList columns;
  for (const QJsonValue &value : root["project"].toObject()["clip"].toObject()["layers"].toArray()) {
    const QJsonObject layer = value.toObject();
    const int end           = layer["end"].toInt();
    QVector<QString> rows(end + 1, ".");
    QMap<int, QString> starts;
    for (const QJsonValue &linkValue : layer["link"].toArray()) {
      const QJsonObject link = linkValue.toObject();
      const QString file     = link["file"].toString();
      const QString level    = QFileInfo(file).fileName().left(1);
      // The clips here hold no drawing 0: "0" is the empty instance.
      const bool empty = link["instance-name"].toString() == "0";
      for (const QJsonValue &row : link["images"].toArray())
        starts.insert(row.toInt(), empty ? "." : level + link["instance-name"].toString());
    }
    for (auto it = starts.begin(); it != starts.end(); ++it) {
      const int next = std::next(it) == starts.end() ? end + 1 : std::next(it).key();
      for (int r = it.key(); r < next; ++r) rows[r] = it.value();
    }
    columns.prepend(QStringList(rows.toList()).join(' '));
  }
  return columns;
}

}  // namespace

class TestTvpJson : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;

  QString sceneFolder() const { return m_fixture.scenesFolder() + "/tvp"; }
  KravoScene *titledScene() {
    KravoScene *scene = ExchangeFixture::freshCurrentScene(false);
    scene->setScenePath(TFilePath(sceneFolder() + "/cut.zmr"));
    QDir().mkpath(sceneFolder());
    return scene;
  }

private slots:
  void initTestCase() { QVERIFY(m_fixture.setUp()); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
  }

  void layer_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("gap and again") << ". . A1 A1 . . A1"
                                   << "1@2[2,6]lv/A.0001.png 0@4[4]lv/A.0000.png" << 2 << 6;
    QTest::newRow("vector first") << "V1 V1 A1 A2"
                                  << "1@2[2]lv/A.0001.png 2@3[3]lv/A.0002.png" << 0 << 3;
    QTest::newRow("vector between") << "A1 V1 A3a"
                                    << "1@0[0]lv/A.0001.png 0@1[1]lv/A.0000.png "
                                       "3a@2[2]lv/A.0003a.png"
                                    << 0 << 2;
    QTest::newRow("two levels") << "A1 B1 A1"
                                << "1@0[0,2]lv/A.0001.png 1@1[1]lv/B_001.png" << 0 << 2;
    QTest::newRow("level beside the scene") << "C1 C1" << "" << 0 << 1;
  }
  void layer() {
    QFETCH(QString, column);
    QFETCH(QString, links);
    QFETCH(int, start);
    QFETCH(int, end);
    KravoScene *scene = titledScene();
    ClipSheet sheet(sceneFolder());
    sheet.set(scene->getXsheet(), 0, column);
    TvpJsonLayer layer;
    layer.build(0, scene, scene->getXsheet()->getColumn(0)->getCellColumn());
    QCOMPARE(linksOf(layer), links);
    QCOMPARE(layer.m_start, start);
    QCOMPARE(layer.m_end, end);
    if (!links.isEmpty()) QCOMPARE(layer.m_name, QString("A"));
  }

  void letters_data() {
    QTest::addColumn<bool>("withLetters");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("names");
    QTest::newRow("letters") << true << "10 11 19 20 123 5 0" << "1 1A 1I 2 12C 0E 0";
    QTest::newRow("numbers") << false << "12 3a" << "12 3a";
  }
  void letters() {
    QFETCH(bool, withLetters);
    QFETCH(QString, frames);
    QFETCH(QString, names);
    Preferences::instance()->setValue(showFrameNumberWithLetters, withLetters, false);
    KravoScene *scene = titledScene();
    ClipSheet sheet(sceneFolder());
    QString column;
    for (const QString &frame : frames.split(' ')) column += " A" + frame;
    sheet.set(scene->getXsheet(), 0, column);
    TvpJsonLayer layer;
    layer.build(0, scene, scene->getXsheet()->getColumn(0)->getCellColumn());
    QStringList out;
    for (const TvpJsonLayerLinkItem &item : layer.m_link) out << item.m_instance_name;
    QCOMPARE(out.join(' '), names);
  }

  // The written file: keys in order, the last column first, the output
  // range's end as the image count, and the cells read back row by row.
  void writtenAndReadBack() {
    KravoScene *scene = titledScene();
    ClipSheet sheet(sceneFolder());
    TXsheet *xsh              = scene->getXsheet();
    const QStringList columns = {"A1 A1 A2 . A2 A3", "V1", ". B1 B1 A1 A1 B2"};
    for (int c = 0; c < columns.size(); ++c) sheet.set(xsh, c, columns[c]);
    scene->getProperties()->getOutputProperties()->setRange(2, 9, 1);
    const TFilePath path(sceneFolder() + "/cut.json");
    QString error;
    QVERIFY2(exportTvpJson(scene, xsh, path, &error), qPrintable(error));
    const QByteArray bytes = ExchangeFixture::readBytes(path.getQString());
    QVERIFY(isQtsOwnText(bytes));
    const QString problem = schemaProblem("tvpjson", bytes, m_fixture.dir.path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    const QJsonObject clip = root["project"].toObject()["clip"].toObject();
    QCOMPARE(clip["image-count"].toInt(), 10);
    QCOMPARE(clip["pixelaspectratio"].toDouble(), 1.0);
    QCOMPARE(clip["name"].toString(), QString("cut"));
    const QJsonArray layers = clip["layers"].toArray();
    QCOMPARE(layers.size(), 2);
    QCOMPARE(layers[0].toObject()["position"].toInt(), 0);
    QCOMPARE(layers[0].toObject()["name"].toString(), QString("B"));
    QCOMPARE(layers[0].toObject()["blending-mode"].toString(), QString("Color"));
    QCOMPARE(root["version"].toObject()["minor"].toInt(), 1);

    int last = -1;
    for (const char *key : {"\"blending-mode\"", "\"end\"", "\"link\"", "\"name\"", "\"opacity\"",
                            "\"position\"", "\"start\"", "\"visible\""}) {
      const int at = bytes.indexOf(key, bytes.indexOf("\"layers\""));
      QVERIFY2(at > last, key);
      last = at;
    }
    QCOMPARE(readBack(root), (QStringList{"A1 A1 A2 . A2 A3", ". B1 B1 A1 A1 B2"}));
  }

  // An untitled scene, nothing to export, a file that cannot be written:
  // each said to the user.
  void refusals() {
    ExchangeFixture::freshCurrentScene(false);
    QVERIFY(CommandManager::instance()->execute("MI_ExportTvpJson"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"TVPaint JSON file cannot be exported from untitled scene. Save the "
                         "scene first."});

    KravoScene *scene = titledScene();
    QString error;
    QVERIFY(!exportTvpJson(scene, scene->getXsheet(), TFilePath(sceneFolder() + "/x.json"),
                           &error));
    QVERIFY(error.startsWith("No columns can be exported."));

    ClipSheet sheet(sceneFolder());
    sheet.set(scene->getXsheet(), 0, "A1");
    const TFilePath unwritable(sceneFolder() + "/missing/x.json");
    QVERIFY(!exportTvpJson(scene, scene->getXsheet(), unwritable, &error));
    QVERIFY2(error.contains(unwritable.getQString()), qPrintable(error));
  }
};

QTEST_MAIN(TestTvpJson)
#include "tst_tvpjson.moc"
