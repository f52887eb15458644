// Open Cel Animation documents: the frames and layers the builder writes,
// the export's folders and refusals, the round trip through the import with
// implicit holds off and on, a document of another program, and the files
// a damaged or hostile document must not get past.

#include "actinguser.h"
#include "filesizelimit.h"
#include "exchangefixture.h"
#include "ocaio.h"
#include "commandmanager.h"
#include "xsheettext.h"

#include "tiio.h"

#include "tcamera.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsystem.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "traster.h"
#include "tundo.h"

#include <QDirIterator>
#include <QImage>

#include <ImfRgbaFile.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace OCAIo;

namespace {

// Cells as XsheetText writes them, of raster levels whose frames exist in
// memory (4 x 4 pixels, one colour per frame) so that they can be exported.
class RasterSheet {
  QMap<QChar, TXshSimpleLevelP> m_levels;

public:
  TXshCell cell(const QString &token) {
    if (token == ".") return TXshCell();
    TXshSimpleLevelP &level = m_levels[token[0]];
    if (!level) {
      level = new TXshSimpleLevel(QString(token[0]).toStdWString());
      level->setType(OVL_XSHLEVEL);
    }
    const QString rest = token.mid(1);
    if (rest == "-") return TXshCell(level.getPointer(), TFrameId(TFrameId::STOP_FRAME));
    const TFrameId fid = textFid(rest);
    if (!level->isFid(fid)) {
      TRaster32P ras(4, 4);
      ras->fill(TPixel32(40 * fid.getNumber() % 256, 0, 0, 255));
      level->setFrame(fid, TRasterImageP(new TRasterImage(ras)));
    }
    return TXshCell(level.getPointer(), fid);
  }
  void set(TXsheet *xsh, int col, const QString &text) {
    setCells(xsh, col, text, [this](const QString &token) { return cell(token); });
  }
};

// "name@frameNumber+duration" of every frame of a layer.
QString framesOf(const QJsonObject &layer) {
  QStringList out;
  for (const QJsonValue &value : layer["frames"].toArray()) {
    const QJsonObject frame = value.toObject();
    out << QString("%1@%2+%3")
               .arg(frame["name"].toString())
               .arg(frame["frameNumber"].toInt())
               .arg(frame["duration"].toInt());
  }
  return out.join(' ');
}

// The cells shown on every row, a stop frame read as an empty row.
QString shownCells(const TXsheet *xsh, int col, int rows) {
  QStringList tokens = XsheetText::get(xsh, col, true, rows).split(' ');
  for (QString &token : tokens)
    if (token.endsWith('-')) token = ".";
  return tokens.join(' ');
}

QStack<int> stackOf(int folderId) {
  QStack<int> stack;
  stack.push(folderId);
  return stack;
}

void writePng(const QString &path, QRgb colour) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(colour);
  QVERIFY(image.save(path));
}

QJsonObject ocaFrame(const QString &name, const QString &fileName, int number, int duration) {
  return QJsonObject{{"name", name},
                     {"fileName", fileName},
                     {"frameNumber", number},
                     {"duration", duration},
                     {"opacity", 1.0},
                     {"position", QJsonArray{2, 2}}};
}

QJsonObject ocaLayer(const QString &type, const QString &name, const QJsonArray &frames,
                     const QJsonArray &children = QJsonArray()) {
  return QJsonObject{{"type", type},           {"name", name},       {"frames", frames},
                     {"childLayers", children}, {"blendingMode", "normal"},
                     {"opacity", 1.0},          {"visible", true},    {"reference", false},
                     {"label", 0}};
}

}  // namespace

class TestOca : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;
  int m_run = 0;

  TXsheet *xsheet() { return ExchangeFixture::scene()->getXsheet(); }

  QString freshPath(const QString &name) {
    return m_fixture.dir.filePath(QString("run%1/%2").arg(++m_run).arg(name));
  }

  QJsonObject exported(const TFilePath &chosen, bool references = false) {
    QString error;
    TFilePath document;
    if (!exportOca(ExchangeFixture::scene(), xsheet(), chosen, false, true, references, nullptr,
                   &error, &document)) {
      qWarning() << error;
      return QJsonObject();
    }
    const QByteArray bytes = ExchangeFixture::readBytes(document.getQString());
    if (!isQtsOwnText(bytes)) {
      qWarning() << "not as Qt writes it:" << bytes;
      return QJsonObject();
    }
    const QString problem = schemaProblem("oca", bytes, m_fixture.dir.path());
    if (!problem.isEmpty()) {
      qWarning() << "not a valid document:" << problem;
      return QJsonObject();
    }
    return QJsonDocument::fromJson(bytes).object();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
    initImageIo();
    IoCmd::installLoadResources();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    ExchangeFixture::freshCurrentScene(false);
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }

  // Holds become one frame with their duration, blank rows and stop frames
  // one "_blank" run, and the last run ends with the scene.
  void frames_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("frames");
    QTest::newRow("hold of 12") << "A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1" << "A.0001@0+12";
    QTest::newRow("leading blank") << ". . A1 A2 A2" << "_blank@0+2 A.0001@2+1 A.0002@3+2";
    QTest::newRow("stop and gap") << "A1 A- . A3a" << "A.0001@0+1 _blank@1+2 A.0003a@3+1";
  }
  void frames() {
    QFETCH(QString, column);
    QFETCH(QString, frames);
    RasterSheet sheet;
    sheet.set(xsheet(), 0, column);
    const QJsonObject root = exported(TFilePath(freshPath("shot.oca")));
    const QJsonArray layers = root["layers"].toArray();
    QCOMPARE(layers.size(), 1);
    const QJsonObject layer = layers[0].toObject();
    QCOMPARE(framesOf(layer), frames);
    QCOMPARE(layer["type"].toString(), QString("paintlayer"));
    QCOMPARE(layer["animated"].toBool(), frames.contains(' '));
    QCOMPARE(layer["width"].toInt(), 4);
  }

  // The document and its image folder go inside the chosen folder; a
  // drawing in two columns is one file; a folder is a group of its members;
  // an odd canvas width halves down.
  void documentLayout() {
    RasterSheet sheet;
    TXsheet *xsh = xsheet();
    sheet.set(xsh, 0, "A1 A2");
    sheet.set(xsh, 1, "B1 B1");
    TXshColumn *folder = xsh->insertColumn(2, TXshColumn::eFolderType);
    folder->getFolderColumn()->setFolderColumnFolderId(7);
    xsh->getStageObject(TStageObjectId::ColumnId(2))->setName("F");
    for (int c : {0, 1}) xsh->getColumn(c)->setFolderIdStack(stackOf(7));
    sheet.set(xsh, 3, "A2 A2");
    ExchangeFixture::scene()->getCurrentCamera()->setRes(TDimension(1921, 1080));

    const QString chosen   = freshPath("shot.oca");
    const QJsonObject root = exported(TFilePath(chosen));
    QVERIFY(QFileInfo(chosen).isDir());
    QCOMPARE(QDir(chosen + "/shot_files").entryList(QDir::Files),
             (QStringList{"A.0001.png", "A.0002.png", "B.0001.png"}));
    QCOMPARE(root["name"].toString(), QString("shot"));
    QCOMPARE(root["colorDepth"].toString(), QString("U8"));
    QCOMPARE(root["endTime"].toInt(), 2);
    const QJsonArray layers = root["layers"].toArray();
    QCOMPARE(layers.size(), 2);
    const QJsonObject group = layers[0].toObject();
    QCOMPARE(group["type"].toString(), QString("grouplayer"));
    QCOMPARE(group["name"].toString(), QString("F"));
    QCOMPARE(group["childLayers"].toArray().size(), 2);
    QCOMPARE(group["position"].toArray()[0].toInt(), 960);
    const QJsonObject second = layers[1].toObject();
    QCOMPARE(second["frames"].toArray()[0].toObject()["fileName"].toString(),
             QString("shot_files/A.0002.png"));
  }

  // EXR pictures: half-float RGBA of the frame's size and colour in linear
  // light (the stored colour raised to gamma 2.2), and a 16-bit document.
  void exrImages() {
    RasterSheet sheet;
    sheet.set(xsheet(), 0, "A1 A2");
    QString error;
    TFilePath document;
    QVERIFY2(exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(freshPath("e.oca")), true,
                       true, false, nullptr, &error, &document),
             qPrintable(error));
    const QJsonObject root =
        QJsonDocument::fromJson(ExchangeFixture::readBytes(document.getQString())).object();
    QCOMPARE(root["colorDepth"].toString(), QString("U16"));
    const QJsonObject frame =
        root["layers"].toArray()[0].toObject()["frames"].toArray()[0].toObject();
    QCOMPARE(frame["fileName"].toString(), QString("e_files/A.0001.exr"));
    const QString picture = document.getParentDir().getQString() + "/e_files/A.0001.exr";
    Imf::RgbaInputFile file(picture.toLocal8Bit().constData());
    const Imath::Box2i window = file.dataWindow();
    QCOMPARE(window.max.x - window.min.x + 1, 4);
    QCOMPARE(window.max.y - window.min.y + 1, 4);
    std::vector<Imf::Rgba> pixels(16);
    file.setFrameBuffer(pixels.data() - window.min.x - window.min.y * 4, 1, 4);
    file.readPixels(window.min.y, window.max.y);
    QVERIFY(qAbs(float(pixels[5].r) - std::pow(40 / 255.0f, 2.2f)) < 0.002f);
    QCOMPARE(float(pixels[5].a), 1.0f);
  }

  // Exported as EXR and imported again: the same cells, and every drawing
  // reads back as a 16-bit raster of its colour.
  void exrRoundTrip() {
    RasterSheet sheet;
    const QString column = "A1 A1 A2 . A3";
    sheet.set(xsheet(), 0, column);
    QString error;
    TFilePath document;
    QVERIFY2(exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(freshPath("x.oca")), true,
                       true, false, nullptr, &error, &document),
             qPrintable(error));

    ExchangeFixture::freshCurrentScene(false);
    QVERIFY(importOca(document, false));
    TXsheet *read = xsheet();
    QCOMPARE(shownCells(read, 0, 5), column);
    for (int row : {0, 2, 4}) {
      const TXshCell cell = read->getCell(row, 0);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      QVERIFY(sl);
      QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
      QCOMPARE(QString::fromStdString(sl->getPath().getType()), QString("exr"));
      TRasterImageP image = sl->getFrame(cell.m_frameId, false);
      QVERIFY2(image, qPrintable(QString("row %1").arg(row)));
      TRaster64P raster = image->getRaster();
      QVERIFY(raster);
      QCOMPARE(raster->getLx(), 4);
      const TPixel64 pixel = raster->pixels(1)[1];
      const int red        = 40 * cell.m_frameId.getNumber() * 257;
      QVERIFY2(qAbs(int(pixel.r) - red) < 2 * 257,
               qPrintable(QString("row %1: %2 for %3").arg(row).arg(pixel.r).arg(red)));
      QCOMPARE(int(pixel.m), 65535);
    }
  }

  // What the export writes, the import reads: a drawing in folders nested
  // as deep as a document holds exports and imports back; one folder more,
  // and the export refuses with a message and writes no document.
  void foldersAtTheBoundsReopen_data() {
    QTest::addColumn<int>("folders");
    QTest::newRow("63 nested folders: the most") << 63;
    QTest::newRow("64 nested folders") << 64;
  }
  void foldersAtTheBoundsReopen() {
    QFETCH(int, folders);
    RasterSheet sheet;
    TXsheet *xsh = xsheet();
    sheet.set(xsh, 0, "A1 A2");
    // Folder k holds folder k + 1; each folder's column follows what it holds.
    QStack<int> stack;
    for (int k = 1; k <= folders; ++k) stack.push(k);
    xsh->getColumn(0)->setFolderIdStack(stack);
    for (int k = folders; k >= 1; --k) {
      const int col      = 1 + folders - k;
      TXshColumn *folder = xsh->insertColumn(col, TXshColumn::eFolderType);
      folder->getFolderColumn()->setFolderColumnFolderId(k);
      QStack<int> outer;
      for (int j = 1; j < k; ++j) outer.push(j);
      folder->setFolderIdStack(outer);
      xsh->getStageObject(TStageObjectId::ColumnId(col))->setName(QString("F%1").arg(k).toStdString());
    }
    const QString chosen = freshPath("deep.oca");
    QString error;
    TFilePath document;
    const bool exportedOk = exportOca(ExchangeFixture::scene(), xsh, TFilePath(chosen), false,
                                      true, false, nullptr, &error, &document);
    if (folders >= MaxDepth) {
      QVERIFY(!exportedOk);
      QCOMPARE(error, QString("The folders and sub-xsheets nest the layers 65 levels deep, deeper "
                              "than the 64 an OCA document holds."));
      QVERIFY(!QFileInfo::exists(document.getQString()));
      return;
    }
    QVERIFY2(exportedOk, qPrintable(error));
    QJsonObject layer = QJsonDocument::fromJson(ExchangeFixture::readBytes(document.getQString()))
                            .object()["layers"].toArray()[0].toObject();
    for (int k = 1; k <= folders; ++k) {
      QCOMPARE(layer["name"].toString(), QString("F%1").arg(k));
      layer = layer["childLayers"].toArray()[0].toObject();
    }
    QCOMPARE(framesOf(layer), QString("A.0001@0+1 A.0002@1+1"));
    ExchangeFixture::freshCurrentScene(false);
    RkGui::ScriptedAnswers::clear();
    QVERIFY(importOca(document, false));
    // The drawing's column and one column for each of its folders.
    QCOMPARE(xsheet()->getColumnCount(), folders + 1);
    int drawn = 0;
    for (int c = 0; c < xsheet()->getColumnCount(); ++c)
      if (!xsheet()->isFolderColumn(c) && !xsheet()->getCell(1, c).isEmpty()) ++drawn;
    QCOMPARE(drawn, 1);
  }

  // Nothing to export, a folder that cannot be made, a picture that cannot
  // be written: a message, nothing said to have succeeded.
  void exportRefusals() {
    xsheet()->insertColumn(0, TXshColumn::eSoundType);
    QString error;
    QVERIFY(!exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(freshPath("s.oca")), false,
                       true, false, nullptr, &error));
    QCOMPARE(error, QString("No columns can be exported."));

    RasterSheet sheet;
    sheet.set(xsheet(), 1, "A1");
    const QString file = freshPath("plain");
    ExchangeFixture::writeBytes(file, "x");
    QVERIFY(!exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(file + "/s.oca"), false, true,
                       false, nullptr, &error));
    QCOMPARE(error, QString("Unable to create OCA folder.\n%1/s.oca : %2")
                        .arg(file, QString::fromLocal8Bit(std::strerror(ENOTDIR))));

    // A picture that cannot be written fails the export, naming the picture.
    const QString blocked = freshPath("b.oca");
    QDir().mkpath(blocked + "/b_files/A.0001.png");
    QVERIFY(!exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(blocked), false, true, false,
                       nullptr, &error));
    QVERIFY2(error.startsWith("Couldn't write " + blocked + "/b_files/A.0001.png."),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(blocked + "/b.oca"));
  }

  // A folder the document cannot be written to (root exports as the
  // unprivileged user, to whom it is closed): the message names the
  // document and the system's reason, and nothing is left in the folder.
  void aReadOnlyFolderNamesTheDocument() {
    RasterSheet sheet;
    sheet.set(xsheet(), 0, "A1");
    const QString chosen = freshPath("closed.oca");
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(setMode(chosen, 0555));
    QVERIFY(setMode(m_fixture.dir.path(), 0755));
    QString error;
    bool exported = true;
    {
      ActingUser user(canActAsNobody() ? kNobodyUid : ::geteuid());
      exported = exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(chosen), false, true,
                           false, nullptr, &error);
    }
    QVERIFY(setMode(m_fixture.dir.path(), 0700));
    QVERIFY(!exported);
    QCOMPARE(error, QString("Unable to open OCA file for saving.\n%1/closed.oca : %2")
                        .arg(chosen, QString::fromLocal8Bit(std::strerror(EACCES))));
    QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  // A re-export that fails on the document (a write cut short, as on a full
  // disk) or on the rename of its third picture (a folder in its place) says
  // the file and the system's reason and leaves the previous export whole:
  // no new picture replaced an old one.
  void aFailedReExportKeepsTheOldExport_data() {
    QTest::addColumn<bool>("renameFails");
    QTest::newRow("document cut short") << false;
    QTest::newRow("a picture's rename fails") << true;
  }
  void aFailedReExportKeepsTheOldExport() {
    QFETCH(bool, renameFails);
    RasterSheet sheet;
    sheet.set(xsheet(), 0, "A1 A2");
    const QString chosen = freshPath("again.oca");
    QVERIFY(!exported(TFilePath(chosen)).isEmpty());
    auto files = [&] {
      QMap<QString, QByteArray> all;
      QDirIterator it(chosen, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        all[path] = ExchangeFixture::readBytes(path);
      }
      return all;
    };
    const QMap<QString, QByteArray> before = files();
    QCOMPARE(before.size(), 3);
    int largestPicture = 0;
    for (auto it = before.begin(); it != before.end(); ++it)
      if (it.key().endsWith(".png")) largestPicture = std::max(largestPicture, int(it->size()));

    sheet.set(xsheet(), 0, "A3 A4 A5");
    QString error;
    if (renameFails) {
      const QString blocker = chosen + "/again_files/A.0003.png";
      QVERIFY(QDir().mkpath(blocker));
      QVERIFY(!exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(chosen), false, true,
                         false, nullptr, &error));
      QVERIFY2(error.contains(blocker) &&
                   error.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
               qPrintable(error));
    } else {
      // The pictures fit, the document does not.
      FileSizeLimit limit(largestPicture + 1);
      QVERIFY(!exportOca(ExchangeFixture::scene(), xsheet(), TFilePath(chosen), false, true,
                         false, nullptr, &error));
      QVERIFY2(error.contains(chosen + "/again.oca") && error.contains(FileSizeLimit::reason()),
               qPrintable(error));
    }
    QCOMPARE(files(), before);
  }

  // A hidden column goes only with the references, marked as one.
  void references() {
    RasterSheet sheet;
    sheet.set(xsheet(), 0, "A1");
    sheet.set(xsheet(), 1, "B1");
    xsheet()->getColumn(1)->setPreviewVisible(false);
    QCOMPARE(exported(TFilePath(freshPath("r.oca")))["layers"].toArray().size(), 1);
    const QJsonArray layers = exported(TFilePath(freshPath("r.oca")), true)["layers"].toArray();
    QCOMPARE(layers.size(), 2);
    QVERIFY(layers[1].toObject()["reference"].toBool());
  }

  // Export, then import into a fresh scene: the same cells on every row,
  // names, folders and visibility, with implicit holds off and on; one undo
  // takes the whole import back.
  void roundTrip_data() {
    QTest::addColumn<bool>("implicitHolds");
    QTest::newRow("explicit") << false;
    QTest::newRow("implicit") << true;
  }
  void roundTrip() {
    QFETCH(bool, implicitHolds);
    RasterSheet sheet;
    TXsheet *xsh = xsheet();
    const QStringList columns = {". . A1 A1 A2 A2 A2 . A3a", "B1 B1 B1 B2 . . B3 B3 B3",
                                 "A2 A2 . A1 A1 A1 A1 A1 A1"};
    for (int c = 0; c < columns.size(); ++c) sheet.set(xsh, c, columns[c]);
    TXshColumn *folder = xsh->insertColumn(1, TXshColumn::eFolderType);
    folder->getFolderColumn()->setFolderColumnFolderId(3);
    xsh->getStageObject(TStageObjectId::ColumnId(1))->setName("F");
    xsh->getColumn(0)->setFolderIdStack(stackOf(3));
    xsh->getColumn(2)->setCamstandVisible(false);
    xsh->getColumn(2)->setOpacity(128);
    const QString chosen = freshPath("trip.oca");
    QVERIFY(!exported(TFilePath(chosen)).isEmpty());

    ExchangeFixture::freshCurrentScene(false);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHolds, false);
    QVERIFY(importOca(TFilePath(chosen), false));
    TXsheet *read = xsheet();
    QVERIFY(ExchangeFixture::handle()->getDirtyFlag());
    // The member, its folder, then the two top-level columns.
    QCOMPARE(shownCells(read, 0, 9), columns[0]);
    QVERIFY(read->getColumn(1)->getFolderColumn());
    QVERIFY(read->getColumn(0)->isContainedInFolder(
        read->getColumn(1)->getFolderColumn()->getFolderColumnFolderId()));
    QCOMPARE(read->getStageObject(TStageObjectId::ColumnId(1))->getName(), std::string("F"));
    QCOMPARE(shownCells(read, 2, 9), columns[1]);
    QCOMPARE(shownCells(read, 3, 9), columns[2]);
    QCOMPARE(read->getStageObject(TStageObjectId::ColumnId(3))->getName(), std::string("A"));
    QVERIFY(!read->getColumn(2)->isCamstandVisible());
    QCOMPARE(int(read->getColumn(2)->getOpacity()), 128);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(read->getFirstFreeColumnIndex(), 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(shownCells(read, 3, 9), columns[2]);
  }

  // The command asks one question, after the file: no box only to be closed
  // before or after it.
  void commandAsksItsOneQuestion() {
    RasterSheet sheet;
    sheet.set(xsheet(), 0, "A1 A2");
    const QString chosen = freshPath("asked.oca");
    QVERIFY(!exported(TFilePath(chosen)).isEmpty());
    ExchangeFixture::freshCurrentScene(false);
    MenuItemHandler *command = CommandManager::instance()->getMenuItemHandler("MI_ImportOCA");
    QVERIFY(command);
    RkGui::ScriptedAnswers::clear();
    // The export writes the document inside a folder of its name.
    RkGui::ScriptedAnswers::pushText(chosen + "/asked.oca");
    RkGui::ScriptedAnswers::push(2);
    command->execute();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({"Import Open Cel Animation (OCA)",
                          "Do you want to import or load image files from their original "
                          "location?"}));
    QCOMPARE(XsheetText::get(xsheet(), 0), QString("A1 A2"));
  }

  // A path coded against the project is read, and named, as its file.
  void codedPathIsItsFile() {
    ExchangeFixture::freshCurrentScene(false);
    const TFilePath extras = ExchangeFixture::scene()->decodeFilePath(TFilePath("+extras"));
    QVERIFY(extras.isAbsolute());
    const QString real = (extras + "broken.oca").getQString();
    ExchangeFixture::writeBytes(real, "{ not json");
    QVERIFY(!importOca(TFilePath("+extras/broken.oca"), false));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY2(asked.contains("Failed to load OCA file: " + real), qPrintable(asked.join('|')));
    QVERIFY(asked.filter("+extras").isEmpty());
  }

  // A document of another program: a group, paint layers, a blending mode
  // not handled, a text layer, "_blank" frames, holds, a fractional frame
  // rate, "<layer>_0001.png" frames and a file outside the document's folder.
  void otherProgramsDocument() {
    const QString folder = freshPath("other");
    writePng(folder + "/img/ink_0001.png", qRgb(255, 0, 0));
    writePng(folder + "/img/ink_0002.png", qRgb(0, 255, 0));
    writePng(folder + "/img/paint_0001.png", qRgb(0, 0, 255));
    writePng(m_fixture.dir.filePath("x.png"), qRgb(9, 9, 9));
    QJsonObject ink = ocaLayer("paintlayer", "ink",
                               {ocaFrame("_blank", "", 0, 2),
                                ocaFrame("ink_0001", "img/ink_0001.png", 2, 3),
                                ocaFrame("ink_0002", "img/ink_0002.png", 5, 1)});
    ink["blendingMode"] = "multiply";
    QJsonObject paint   = ocaLayer("paintlayer", "paint",
                                   {ocaFrame("paint_0001", "img/paint_0001.png", 0, 6)});
    paint["opacity"]    = 0.25;
    const QJsonObject group = ocaLayer("grouplayer", "cel", {}, {ink, paint});
    const QJsonObject text  = ocaLayer("textlayer", "words", {});
    const QJsonObject outside =
        ocaLayer("paintlayer", "thief", {ocaFrame("x", "../x.png", 0, 6)});
    const QJsonObject root{{"name", "other"},         {"frameRate", 23.976},
                           {"width", 1000},           {"height", 500},
                           {"startTime", 0},          {"endTime", 6},
                           {"colorDepth", "U8"},      {"backgroundColor", QJsonArray{1, 1, 1, 1}},
                           {"layers", QJsonArray{group, text, outside}},
                           {"originApp", "Other"},    {"ocaVersion", "1.0.0"}};
    ExchangeFixture::writeBytes(folder + "/other.oca", QJsonDocument(root).toJson(QJsonDocument::Compact));
    Preferences::instance()->setValue(DefLevelDpi, 120, false);

    QVERIFY(importOca(TFilePath(folder + "/other.oca"), false));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY2(asked.contains("Blending mode 'multiply' not implemented for paintlayer 'ink'"),
             qPrintable(asked.join('|')));
    QVERIFY(asked.contains("Skipping unimplemented textlayer 'words'"));
    QVERIFY2(asked.filter("Skipped paintlayer 'thief'").size() == 1, qPrintable(asked.join('|')));
    TXsheet *xsh = xsheet();
    QCOMPARE(XsheetText::get(xsh, 0), QString(". . ink1 ink1 ink1 ink2"));
    QCOMPARE(XsheetText::get(xsh, 1), QString("paint1 paint1 paint1 paint1 paint1 paint1"));
    QCOMPARE(int(xsh->getColumn(1)->getOpacity()), 64);
    QVERIFY(xsh->getColumn(2)->getFolderColumn());
    QCOMPARE(xsh->getFirstFreeColumnIndex(), 3);

    KravoScene *scene = ExchangeFixture::scene();
    QCOMPARE(scene->getProperties()->getOutputProperties()->getFrameRate(), 23.976);
    const TDimensionD size = scene->getCurrentCamera()->getSize();
    QCOMPARE(size.lx, 1000.0 / 120);
    QCOMPARE(size.ly, 500.0 / 120);
    QCOMPARE(scene->getCurrentCamera()->getRes(), TDimension(1000, 500));
  }

  // "Import" copies frames named "<layer>_0001.png" into the project, where
  // the level reads them.
  void importCopiesUnderscoreFrames() {
    const QString folder = freshPath("copied");
    writePng(folder + "/img/ink_0001.png", qRgb(255, 0, 0));
    writePng(folder + "/img/ink_0002.png", qRgb(0, 255, 0));
    const QJsonObject ink = ocaLayer("paintlayer", "ink",
                                     {ocaFrame("ink_0001", "img/ink_0001.png", 0, 2),
                                      ocaFrame("ink_0002", "img/ink_0002.png", 2, 1)});
    const QJsonObject root{{"name", "copied"}, {"layers", QJsonArray{ink}}};
    ExchangeFixture::writeBytes(folder + "/copied.oca", QJsonDocument(root).toJson());

    QVERIFY(importOca(TFilePath(folder + "/copied.oca"), true));
    QVERIFY2(RkGui::ScriptedAnswers::askedTexts().filter("Can't copy").isEmpty(),
             qPrintable(RkGui::ScriptedAnswers::askedTexts().join('|')));
    QCOMPARE(XsheetText::get(xsheet(), 0), QString("ink1 ink1 ink2"));
    const TXshSimpleLevel *sl = xsheet()->getCell(0, 0).getSimpleLevel();
    QVERIFY(sl);
    const TFilePath copied = ExchangeFixture::scene()->decodeFilePath(sl->getPath());
    QVERIFY2(!TFilePath(folder).isAncestorOf(copied), qPrintable(copied.getQString()));
    const auto frames = TSystem::readLevelFrames(copied);
    QCOMPARE(int(frames.size()), 2);
    QCOMPARE(QImage(frames[1].second.getQString()).pixel(1, 1), qRgb(0, 255, 0));
  }

  // A frame number too large for a frame id names a single picture, not a
  // frame: the layer imports it instead of failing the import.
  void frameNumberTooLarge() {
    const QString folder = freshPath("big");
    writePng(folder + "/img/big.99999999999.png", qRgb(1, 2, 3));
    const QJsonObject layer =
        ocaLayer("paintlayer", "big", {ocaFrame("big", "img/big.99999999999.png", 0, 2)});
    const QJsonObject root{{"name", "big"}, {"layers", QJsonArray{layer}}};
    ExchangeFixture::writeBytes(folder + "/big.oca", QJsonDocument(root).toJson());
    QVERIFY(importOca(TFilePath(folder + "/big.oca"), false));
    QCOMPARE(xsheet()->getFirstFreeColumnIndex(), 1);
    QVERIFY(!xsheet()->getCell(1, 0).isEmpty());
    QVERIFY(xsheet()->getCell(2, 0).isEmpty());
  }

  // A damaged or hostile document is refused with a message before the
  // scene is touched.
  void importRefusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QJsonObject good{
        {"layers", QJsonArray{ocaLayer("paintlayer", "a", {ocaFrame("a", "a.0001.png", 0, 1)})}}};
    QTest::newRow("truncated") << QJsonDocument(good).toJson().left(30)
                               << "Parse error at 30 while loading OCA file.";
    QTest::newRow("not an object") << QByteArray("[1, 2]")
                                   << "The OCA file does not hold a JSON object.";
    QTest::newRow("huge duration")
        << QJsonDocument(QJsonObject{{"layers", QJsonArray{ocaLayer(
                             "paintlayer", "a", {ocaFrame("a", "a.0001.png", 0, 2147483647)})}}})
               .toJson()
        << "Layer 'a', frame 1: the frame number 0 and duration 2147483647 lie past row 1000000.";
    QTest::newRow("huge frame number")
        << QJsonDocument(QJsonObject{{"layers", QJsonArray{ocaLayer("grouplayer", "g", {},
                                                                    {ocaLayer("paintlayer", "b",
                                                                              {ocaFrame("b", "b.0001.png",
                                                                                        2147483000,
                                                                                        1)})})}}})
               .toJson()
        << "Layer 'b', frame 1: the frame number 2147483000 and duration 1";
  }
  void importRefusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = freshPath("bad.oca");
    ExchangeFixture::writeBytes(path, bytes);
    ExchangeFixture::freshCurrentScene(false);
    QVERIFY(!importOca(TFilePath(path), false));
    QCOMPARE(xsheet()->getColumnCount(), 0);
    QVERIFY(!ExchangeFixture::handle()->getDirtyFlag());
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[0].startsWith(reason), qPrintable(asked[0]));
    QCOMPARE(asked[1], "Failed to load OCA file: " + path);
  }
};

QTEST_MAIN(TestOca)
#include "tst_oca.moc"
