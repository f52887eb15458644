// Writes the fuzz seeds with our own writers, and the hostile files kept as
// regressions, into the fuzz folder given: make_fuzz_inputs fuzz
// Run once by hand; its output is committed, so the inputs stay the same.

#include "fxdag.h"
#include "hstio.h"
#include "kravoscene.h"
#include "oldkravoio.h"
#include "pliformat.h"
#include "psdtestwriter.h"
#include "scenefile.h"
#include "tcolumnfx.h"
#include "texception.h"
#include "tfxport.h"
#include "timage.h"
#include "tmacrofx.h"
#include "trasterfx.h"
#include "tsoundtrack.h"
#include "tsoundtrackwav.h"
#include "tstroke.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsoundtextlevel.h"
#include "wbnio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include <cstdio>

namespace {

QDir g_root;

TFilePath target(const QString &folder, const QString &name) {
  g_root.mkpath(folder);
  return TFilePath(g_root.filePath(folder + "/" + name));
}

void writeBytes(const TFilePath &path, const QByteArray &bytes) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw TException(path.getWideString() + L": cannot be written");
}

// A frame with a few lines and paint inside a save box.
TKravoImageP rasterFrame(const TDimension &size, const TRect &box, int seed, bool unpainted) {
  TRasterCM32P raster(size);
  raster->clear();
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) {
      const bool line = (x + 2 * y + seed) % 7 < 2;
      raster->pixels(y)[x] = TPixelCM32(line ? 1 + x % 3 : 0, unpainted ? 0 : 2 + (y / 8) % 3,
                                        line ? (x * 13 + y) % 256 : 255);
    }
  TKravoImageP image(raster, box);
  image->setDpi(120, 120);
  return image;
}

void wavSeeds() {
  const struct {
    const char *name;
    TSoundTrackFormat format;
  } kinds[] = {{"mono8.wav", TSoundTrackFormat(8000, 8, 1, false)},
               {"stereo16.wav", TSoundTrackFormat(22050, 16, 2)},
               {"mono24.wav", TSoundTrackFormat(11025, 24, 1)}};
  for (const auto &kind : kinds) {
    TSoundTrackP track = TSoundTrack::create(kind.format, 64);
    for (TINT32 s = 0; s < 64; ++s)
      for (int c = 0; c < kind.format.m_channelCount; ++c)
        track->setPressure(s, c, ((s * 37 + c * 11) % 200 - 100) / 100.0);
    TSoundTrackWriterWav(target("seeds/wav", kind.name)).save(track);
  }
}

void pliSeeds() {
  PliFormat::Frames frames;
  for (int f = 1; f <= 3; ++f) {
    TVectorImageP image(new TVectorImage);
    image->addStroke(new TStroke(
        {TThickPoint(0, 0, 1), TThickPoint(5 * f, 5, 2), TThickPoint(10, -f, 1)}));
    if (f > 1)
      image->addStroke(new TStroke({TThickPoint(-3, 2, 0.5), TThickPoint(4, 8, 1),
                                    TThickPoint(9, 1, 0.5), TThickPoint(12, 6, 1),
                                    TThickPoint(15, 0, 0.5)}));
    frames[TFrameId(f, f == 3 ? 'a' : 0)] = image;
  }
  writeBytes(target("seeds/pli", "three_frames.pli"), PliFormat::encode(frames, nullptr));
  frames.erase(frames.begin(), std::next(frames.begin()));
  writeBytes(target("seeds/pli", "two_frames.pli"), PliFormat::encode(frames, nullptr));
}

void wbnSeeds() {
  const TFilePath wbn = target("seeds/wbn", "level.wbn");
  std::map<TFrameId, WbnIo::EncodedFrame> frames;
  frames[TFrameId(1)] =
      WbnIo::encode(wbn, TFrameId(1), rasterFrame(TDimension(40, 30), TRect(4, 3, 30, 20), 1, false));
  frames[TFrameId(2, 'b')] =
      WbnIo::encode(wbn, TFrameId(2, 'b'), rasterFrame(TDimension(40, 30), TRect(), 2, false));
  WbnIo::writeFrames(wbn, frames, false);
  HstIo::History history;
  for (int i = 0; i < 2; ++i) {
    HstIo::Entry entry;
    entry.date = QDateTime(QDate(2026, 1, 2 + i), QTime(10, 30), Qt::UTC);
    entry.user = "ann";
    entry.host = "desk";
    entry.fids = {TFrameId(1), TFrameId(2 + i, 'b')};
    history.push_back(entry);
  }
  writeBytes(target("seeds/wbn", "level.hst"), HstIo::format(history));
}

void oldKravoSeeds() {
  for (const char *name : {"level.kvx", "level.kvu"}) {
    const TFilePath path  = target("seeds/oldkravo", name);
    const bool unpainted  = path.getType() == "kvu";
    std::map<TFrameId, TKravoImageP> frames;
    frames[TFrameId(1)] = rasterFrame(TDimension(32, 24), TRect(2, 2, 20, 15), 1, unpainted);
    frames[TFrameId(1, 'a')] = rasterFrame(TDimension(32, 24), TRect(), 0, unpainted);
    frames[TFrameId(3)] = rasterFrame(TDimension(32, 24), TRect(0, 0, 31, 23), 3, unpainted);
    OldKravoIo::write(path, frames);
  }
}

void sceneSeeds() {
  {
    KravoScene scene;
    TXsheet *xsh    = scene.getTopXsheet();
    TXshLevel *pli  = scene.createNewLevel(PLI_XSHLEVEL, L"A");
    TXshLevel *wbn  = scene.createNewLevel(KVX_XSHLEVEL, L"B");
    TXshLevel *text = scene.createNewLevel(SND_TXT_XSHLEVEL, L"T");
    for (int r = 0; r < 12; ++r) xsh->setCell(r, 0, TXshCell(pli, TFrameId(r / 3 + 1)));
    for (int r = 4; r < 9; ++r) xsh->setCell(r, 2, TXshCell(wbn, TFrameId(1, r == 8 ? 'a' : 0)));
    text->getSoundTextLevel()->setFrameText(0, "hello");
    text->getSoundTextLevel()->setFrameText(2, "world");
    xsh->setCell(0, 3, TXshCell(text, TFrameId(1)));
    xsh->setCell(1, 3, TXshCell(text, TFrameId(3)));
    scene.save(target("seeds/scene", "cells.zmr"));
  }
  {
    KravoScene scene;
    TXshLevel *child = scene.createNewLevel(CHILD_XSHLEVEL, L"Sub");
    TXshLevel *pli   = scene.createNewLevel(PLI_XSHLEVEL, L"A");
    TXsheet *inner   = child->getChildLevel()->getXsheet();
    for (int r = 0; r < 6; ++r) inner->setCell(r, 1, TXshCell(pli, TFrameId(r % 2 + 1)));
    for (int r = 0; r < 10; ++r) scene.getTopXsheet()->setCell(r, 0, TXshCell(child, TFrameId(r + 1)));
    scene.save(target("seeds/scene", "subxsheet.zmr"));
  }
  // Effects: an over fx joining two columns, after it a macro of two.
  {
    KravoScene scene;
    TXsheet *xsh   = scene.getTopXsheet();
    FxDag *dag     = xsh->getFxDag();
    TXshLevel *pli = scene.createNewLevel(PLI_XSHLEVEL, L"A");
    for (int c = 0; c < 2; ++c) xsh->setCell(0, c, TXshCell(pli, TFrameId(1)));
    TFxP over(TFx::create("overFx"));
    for (int c = 0; c < 2; ++c) {
      over->dynamicPortGroup(0)->addPort("Source" + std::to_string(c + 1), new TRasterFxPort());
      over->getInputPort(c)->setFx(xsh->getColumn(c)->getFx());
      dag->removeFromXsheet(xsh->getColumn(c)->getFx());
    }
    over->getAttributes()->setDagNodePos(TPointD(100, 50));
    TFxP top(TFx::create("overFx")), bottom(TFx::create("overFx"));
    top->dynamicPortGroup(0)->addPort("Source1", new TRasterFxPort());
    top->getInputPort(0)->setFx(bottom.getPointer());
    TFxP macro(TFx::create("macroFx"));
    static_cast<TMacroFx *>(macro.getPointer())->setFxs({top, bottom}, top.getPointer());
    for (const TFxP &fx : {over, macro}) {
      dag->getInternalFxs()->addFx(fx.getPointer());
      dag->assignUniqueId(fx.getPointer(), fx->getFxType());
      dag->addToXsheet(fx.getPointer());
    }
    dag->addOutputFx()->getInputPort().setFx(over.getPointer());
    scene.save(target("seeds/scene", "fxs.zmr"));
  }
}

void psdSeeds() {
  // Packed: a background, a group of two (one hidden) and a layer partly
  // outside the document; the flattened picture keeps its transparency.
  {
    PsdTestWriter w(12, 8);
    w.addLayer("bg", 1, QRect(0, 0, 12, 8), QColor(0, 0, 255));
    w.beginGroup();
    QImage stripes(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) stripes.setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255 - 50 * x));
    w.addLayer("stripes", 2, QPoint(2, 1), stripes);
    w.addLayer("hidden", 3, QRect(4, 3, 3, 3), QColor(0, 255, 0)).visible = false;
    w.endGroup("G", 10);
    w.addLayer("edge", 4, QRect(9, 6, 5, 4), QColor(255, 255, 255, 128)).opacity = 200;
    w.compositeAlpha = true;
    w.compositeColor = QColor(10, 20, 30, 200);
    writeBytes(target("seeds/psd", "layers_packed.psd"), w.bytes());
  }
  // Raw: a closed group inside an open one, and a layer after them.
  {
    PsdTestWriter w(6, 5);
    w.packed = false;
    w.addLayer("a", 1, QRect(0, 0, 6, 5), QColor(255, 0, 0));
    w.beginGroup();
    w.addLayer("b", 2, QRect(1, 1, 3, 2), QColor(0, 255, 0, 100));
    w.beginGroup();
    w.addLayer("c", 3, QRect(2, 2, 2, 2), QColor(0, 0, 255));
    w.endGroup("inner", 12, false);
    w.endGroup("outer", 11);
    w.addLayer("d", 4, QRect(3, 0, 3, 1), QColor(9, 9, 9));
    w.dpi = 150;
    writeBytes(target("seeds/psd", "groups_raw.psd"), w.bytes());
  }
  // Layers without ids, known by their place in the file.
  {
    PsdTestWriter w(9, 4);
    w.addLayer("one", 0, QRect(0, 0, 9, 4), QColor(200, 100, 0));
    w.addLayer("two", 0, QRect(-2, 1, 6, 2), QColor(0, 100, 200, 180));
    writeBytes(target("seeds/psd", "no_ids.psd"), w.bytes());
  }
  // 16 bits, the layers in an Lr16 block after the global mask, ZIP with
  // prediction.
  {
    PsdTestWriter w(7, 5);
    w.addLayer("under", 1, QRect(0, 0, 7, 5), QColor(30, 60, 90));
    w.addLayer("over", 2, QRect(2, 1, 4, 3), QColor(250, 5, 100, 140));
    w.depth      = 16;
    w.compression = 3;
    w.layerBlock = "Lr16";
    writeBytes(target("seeds/psd", "layers_lr16.psd"), w.bytes());
  }
}

QByteArray sceneText(const QByteArray &body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"71.1\">\n"
         "<header frameCount=\"1\"/>\n" +
         body + "</quilboScene>\n";
}

// The hostile files: each once cost gigabytes or minutes.
void sceneRegressions() {
  const QByteArray level =
      "<cast><level id=\"0\" type=\"10\" name=\"A\" path=\"+drawings/A.pli\"/></cast>\n";
  // Every column stores the rows between its two cells.
  QByteArray cells = level + "<xsheet>\n";
  for (int c = 0; c < 1000; ++c)
    cells += "<column index=\"" + QByteArray::number(c) +
             "\" type=\"0\"><cells>1 0 1</cells><cells first=\"999999\">1 0 1</cells></column>\n";
  writeBytes(target("regressions/scene", "cells_far_apart.zmr"), sceneText(cells + "</xsheet>\n"));

  // Every sound-text level keeps a place for each frame before its text.
  QByteArray texts = "<cast>\n";
  for (int l = 0; l < 210; ++l)
    texts += "<level id=\"" + QByteArray::number(l) + "\" type=\"512\" name=\"T" +
             QByteArray::number(l) + "\"><text frame=\"999999\">x</text></level>\n";
  writeBytes(target("regressions/scene", "text_frames_far.zmr"), sceneText(texts + "</cast>\n"));

  // Every sub-sheet keeps a place for each column before its last.
  QByteArray sheets = "<cast>\n";
  for (int l = 0; l < 2000; ++l)
    sheets += "<level id=\"" + QByteArray::number(l) + "\" type=\"66\" name=\"S" +
              QByteArray::number(l) + "\"/>\n";
  sheets += "</cast>\n";
  for (int l = 0; l < 2000; ++l)
    sheets += "<xsheet level=\"" + QByteArray::number(l) +
              "\"><column index=\"99999\" type=\"0\"/></xsheet>\n";
  writeBytes(target("regressions/scene", "subsheets_far_columns.zmr"), sceneText(sheets));

  // Each effect takes the one before on both inputs: a walk through them
  // that follows every input doubles at each.
  QByteArray diamonds = level + "<xsheet><column index=\"0\" type=\"0\"><cells>1 0 1</cells></column>\n"
                                "<fx><node type=\"overFx\"><port name=\"Source1\" fx=\"column:0\"/></node>\n";
  for (int i = 1; i < 60; ++i)
    diamonds += "<node type=\"overFx\"><port name=\"Source1\" fx=\"fx:" + QByteArray::number(i - 1) +
                "\"/><port name=\"Source2\" fx=\"fx:" + QByteArray::number(i - 1) + "\"/></node>\n";
  diamonds += "<terminal fxs=\"fx:59\"/></fx></xsheet>\n";
  writeBytes(target("regressions/scene", "fx_links_fan_out.zmr"), sceneText(diamonds));
}

void oldKravoRegressions() {
  // 144 bytes: eight empty frames of an 8000 x 8000 level.
  QByteArray bytes(OldKravoIo::kHeaderSize, '\0');
  std::memcpy(bytes.data(), "KVX1", 4);
  qToBigEndian(quint16(8), bytes.data() + 4);
  qToBigEndian(quint16(8000), bytes.data() + 6);
  qToBigEndian(quint16(8000), bytes.data() + 8);
  for (int f = 1; f <= 8; ++f) {
    char record[OldKravoIo::kRecordSize] = {};
    qToBigEndian(quint16(f), record);
    const qint16 empty[4] = {0, 0, -1, -1};
    for (int k = 0; k < 4; ++k) qToBigEndian(empty[k], record + 3 + 2 * k);
    bytes.append(record, sizeof record);
  }
  bytes.append(QByteArray(144 - bytes.size(), '\0'));
  writeBytes(target("regressions/oldkravo", "large_level_small_file.kvx"), bytes);
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_inputs <fuzz folder>\n");
    return 2;
  }
  g_root = QDir(QString::fromLocal8Bit(argv[1]));
  try {
    wavSeeds();
    pliSeeds();
    wbnSeeds();
    oldKravoSeeds();
    sceneSeeds();
    psdSeeds();
    sceneRegressions();
    oldKravoRegressions();
  } catch (const TException &e) {
    std::fprintf(stderr, "%ls\n", e.getMessage().c_str());
    return 1;
  }
  return 0;
}
