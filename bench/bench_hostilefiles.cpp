// Small files that declare huge things: each must load or be refused within
// 1 s and 150 MB above the program's idle memory. Load time of each, and the
// memory its load takes above what the process held before it, measured in a
// fresh child process (this program run with --peak <kind> <file>):
// "above_idle_MB".
// A valid scene of a million cells (200 columns of 5,000 rows) is measured
// the same way, so a limit that costs valid scenes shows.
//
// The scene and old raster files are the ones kept with the fuzz inputs; the
// room, command bar, level, picture, PSD, palette and board files are written
// here.

#include "commandbar.h"
#include "commandcatalogue.h"
#include "kravoscene.h"
#include "oldkravoio.h"
#include "palettefile.h"
#include "preproductionboard.h"
#include "preferences.h"
#include "psdreader.h"
#include "rastercodec.h"
#include "resources.h"
#include "room.h"
#include "tenv.h"
#include "texception.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "wbnio.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

QString kept(const char *name) { return QStringLiteral(QUILBO_FUZZ_INPUTS "/") + name; }

QString written(const char *name, const QByteArray &bytes) {
  const QString path = folder().filePath(name);
  QFile file(path);
  if (!QFile::exists(path) && file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QString roomFile() {
  QByteArray text = "[room]\nname=Timing\nhierarchy=\"-1 0 0 \"\n";
  for (int i = 0; i < 5000; ++i) text += "g" + QByteArray::number(i) + "\\x=1\n";
  return written("room.ini", text);
}

QString barFile(const char *name, const char *entry, int count) {
  return written(name, "<?xml version=\"1.0\"?>\n<commandbar>" + QByteArray(entry).repeated(count) +
                           "</commandbar>\n");
}

QString validScene() {
  const QString path = folder().filePath("valid.zmr");
  if (QFile::exists(path)) return path;
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  KravoScene scene;
  TXsheet *xsh = scene.getTopXsheet();
  for (int c = 0; c < 200; ++c) {
    TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < 5000;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < 5000; ++k, ++r) column->setCell(r, cell);
    }
  }
  scene.save(TFilePath(path));
  return path;
}

// Little-endian and big-endian numbers appended to a file being built.
void le(QByteArray &b, quint64 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
void be(QByteArray &b, quint64 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xff));
}

// A wbn level of one 16384 x 4096 frame whose save box runs from (0, 0) to
// (lastX, lastY) (to -1: none), with code as its pixel data.
QString wbnFile(const char *name, quint32 lastX, quint32 lastY, const QByteArray &code) {
  QByteArray table;
  le(table, 1, 4), le(table, 0, 1), le(table, 16384, 4), le(table, 4096, 4);
  le(table, 0, 4), le(table, 0, 4), le(table, lastX, 4), le(table, lastY, 4);
  double dpi = 72;
  quint64 bits;
  std::memcpy(&bits, &dpi, 8);
  le(table, bits, 8), le(table, bits, 8), le(table, WbnIo::RunCode, 1);
  le(table, WbnIo::kHeaderSize, 8), le(table, quint64(code.size()), 8), le(table, quint64(code.size()), 4);
  QByteArray file("\x89WBN\r\n\x1a\n", 8);
  le(file, 1, 2), le(file, 0, 2), le(file, 1, 4), le(file, 16384, 4), le(file, 4096, 4);
  le(file, bits, 8), le(file, bits, 8), le(file, quint64(WbnIo::kHeaderSize + code.size()), 8);
  le(file, quint64(table.size()), 4), le(file, 0, 4), le(file, 0, 8);
  return written(name, file + code + table);
}

// A JPEG whose header claims lx x ly pixels, cut after its scan header and
// padded with zeros to the given size.
QString jpegFile(const char *name, int lx, int ly, int paddedSize) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImage(8, 8, QImage::Format_RGB32).save(&buffer, "jpeg");
  const int sof = jpeg.indexOf("\xff\xc0"), sos = jpeg.indexOf("\xff\xda");
  uchar *d = reinterpret_cast<uchar *>(jpeg.data());
  qToBigEndian<quint16>(quint16(ly), d + sof + 5);
  qToBigEndian<quint16>(quint16(lx), d + sof + 7);
  return written(name, jpeg.left(sos + 2 + qFromBigEndian<quint16>(d + sos + 2))
                           .leftJustified(paddedSize, '\0'));
}

// A grey TIFF of 16000 x 4000 pixels in one strip that is not there, padded
// with zeros to the given size.
QString tiffFile(const char *name, int paddedSize) {
  QByteArray tiff("II*\0", 4);
  le(tiff, 8, 4);
  const quint32 entries[][3] = {{256, 4, 16000}, {257, 4, 4000}, {258, 3, 8},
                                {259, 3, 1},     {262, 3, 1},    {273, 4, 200},
                                {277, 3, 1},     {278, 4, 4000}, {279, 4, 64000000}};
  le(tiff, 9, 2);
  for (const auto &e : entries) le(tiff, e[0], 2), le(tiff, e[1], 2), le(tiff, 1, 4), le(tiff, e[2], 4);
  le(tiff, 0, 4);
  return written(name, tiff.leftJustified(paddedSize, '\0'));
}

// An old raster level of side x side with 65,535 frame records, the first
// with firstLength bytes of data for a save box of one pixel, the others
// empty.
QString emptyRecordsFile(const char *name, int side, int firstLength) {
  QByteArray file("KVX1", 4);
  be(file, 0xffff, 2), be(file, quint64(side), 2), be(file, quint64(side), 2), be(file, 0, 6);
  for (int f = 1; f <= 0xffff; ++f) {
    const int length = f == 1 ? firstLength : 0;
    be(file, quint64(f), 2), be(file, 0, 1);
    if (length > 0)
      be(file, 0, 8);
    else
      be(file, 0, 4), be(file, 0xffffffff, 4);
    be(file, quint64(length), 4);
    file.append(QByteArray(length, '\0'));
  }
  return written(name, file);
}

// A board of count items, each naming a path of pathLength characters.
QString boardFile(const char *name, int count, int pathLength) {
  const QByteArray item = "<item>\"/" + QByteArray(pathLength - 1, 'a') + "\"</item>";
  return written(name, "<zmrboard version=\"1.0\"><board>" + item.repeated(count) +
                           "</board></zmrboard>\n");
}

// A scene of count sound-text levels, each with a text at its last frame.
QString textLevelsScene() {
  QByteArray levels;
  for (int i = 0; i < 16; ++i)
    levels += "<level id=\"" + QByteArray::number(i) + "\" type=\"512\" name=\"T" +
              QByteArray::number(i) + "\"><text frame=\"999999\">x</text></level>\n";
  return written("text_levels.zmr",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"71.1\">\n"
                 "<header frameCount=\"1\"/>\n<cast>\n" +
                     levels + "</cast>\n</quilboScene>\n");
}

// A scene whose sheet is the given elements, after one column of one cell.
QString sheetScene(const char *name, const QByteArray &elements) {
  return written(name,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quilboScene version=\"71.1\">\n"
                 "<header frameCount=\"1\"/>\n"
                 "<cast><level id=\"0\" type=\"10\" name=\"A\" path=\"+drawings/A.pli\"/></cast>\n"
                 "<xsheet><column index=\"0\" type=\"0\"><cells>1 0 1</cells></column>\n" +
                     elements + "</xsheet>\n</quilboScene>\n");
}

// A million column elements, each at an index of its own.
QString millionColumnsScene() {
  QByteArray columns;
  for (int i = 1; i <= 1000000; ++i)
    columns += "<column index=\"" + QByteArray::number(i) + "\" type=\"0\"/>\n";
  return sheetScene("million_columns.zmr", columns);
}

// One over fx with 200,000 inputs, each taking the first column.
QString manyPortsScene() {
  QByteArray ports;
  for (int i = 1; i <= 200000; ++i)
    ports += "<port name=\"Source" + QByteArray::number(i) + "\" fx=\"column:0\"/>";
  return sheetScene("many_ports.zmr", "<fx><node type=\"overFx\">" + ports +
                                          "</node><terminal fxs=\"fx:0\"/></fx>\n");
}

// A whole PSD document of 30000 x 30000 pixels: every packed row is there
// (as holes of the file), so only its size can refuse it.
QString psdFile() {
  const int side = 30000;
  const quint32 rowBytes = 2 * ((side + 127) / 128);
  QByteArray psd("8BPS", 4);
  be(psd, 1, 2), be(psd, 0, 6), be(psd, 3, 2), be(psd, side, 4), be(psd, side, 4);
  be(psd, 8, 2), be(psd, 3, 2), be(psd, 0, 4), be(psd, 0, 4), be(psd, 0, 4), be(psd, 1, 2);
  for (int row = 0; row < 3 * side; ++row) be(psd, rowBytes, 2);
  const QString path = written("largest.psd", psd);
  QFile(path).resize(psd.size() + qint64(3) * side * rowBytes);
  return path;
}

// A palette of a million nested tags.
QString nestedPaletteFile() {
  const int depth = 1000000;
  return written("nested.qsd", "<palette><version>1 0</version>" +
                                   QByteArray("<a>").repeated(depth) +
                                   QByteArray("</a>").repeated(depth) + "</palette>");
}

// The commands the bars name, defined once.
void defineCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  TEnv::setArgPathValue(TEnv::getRootVarName(), folder().filePath("stuff").toStdString());
  TEnv::setProfileDir(folder().filePath("profile"));
  Preferences::instance()->load();
  initQuilboResources();
  static QWidget owner;
  defineAllCommands(&owner, new QActionGroup(&owner));
}

// Loads the file as its kind; false when it was refused.
bool load(const QString &kind, const QString &path) {
  try {
    if (kind == "scene") {
      KravoScene scene;
      scene.load(TFilePath(path));
      benchmark::DoNotOptimize(scene.getFrameCount());
    } else if (kind == "oldkravo") {
      TSmartPointerT<TLevelReaderOldKravo> reader(new TLevelReaderOldKravo(TFilePath(path)));
      const TLevelP level = reader->loadInfo();
      for (const auto &item : *level) benchmark::DoNotOptimize(reader->loadFrame(item.first));
    } else if (kind == "wbn") {
      TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(TFilePath(path)));
      const TLevelP level = reader->loadInfo();
      for (const auto &item : *level) benchmark::DoNotOptimize(reader->loadFrame(item.first));
    } else if (kind == "psd") {
      TPSDReader reader{TFilePath(path)};
      benchmark::DoNotOptimize(reader.loadComposite());
    } else if (kind == "picture") {
      benchmark::DoNotOptimize(RasterCodec::read(TFilePath(path)));
    } else if (kind == "palette") {
      benchmark::DoNotOptimize(PaletteFile::load(TFilePath(path)));
    } else if (kind == "room") {
      Room room;
      return room.load(TFilePath(path));
    } else if (kind == "bar") {
      defineCommands();
      CommandBar bar;
      return CommandBar::readBarFile(&bar, TFilePath(path));
    } else if (kind == "board") {
      defineCommands();
      PreproductionBoard board;
      return board.doLoad(TFilePath(path));
    }
  } catch (const TException &) {
    return false;
  }
  return true;
}

// A line of the process's status in kilobytes: "VmRSS" its resident memory
// now, "VmHWM" the most it held. Unlike getrusage's, this peak is the
// program's own: the forking parent's size does not carry over the exec.
long statusKilobytes(const QByteArray &key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed().split(' ')[0].toLong();
  return 0;
}

double childAboveIdleMegabytes(const QString &kind, const QString &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {"--peak", kind, path});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

void measure(benchmark::State &state, const QString &kind, const QString &path) {
  bool loaded = false;
  for (auto _ : state) loaded = load(kind, path);
  state.counters["loaded"]  = loaded;
  state.counters["above_idle_MB"] = childAboveIdleMegabytes(kind, path);
  state.counters["file_KB"] = QFileInfo(path).size() / 1024.0;
}

void BM_SceneCellsFarApart(benchmark::State &state) {
  measure(state, "scene", kept("scene/cells_far_apart.zmr"));
}
void BM_SceneTextFramesFar(benchmark::State &state) {
  measure(state, "scene", kept("scene/text_frames_far.zmr"));
}
void BM_SceneSubsheetsFarColumns(benchmark::State &state) {
  measure(state, "scene", kept("scene/subsheets_far_columns.zmr"));
}
void BM_RoomUnusableGroups(benchmark::State &state) { measure(state, "room", roomFile()); }
void BM_CommandBarSeparators(benchmark::State &state) {
  measure(state, "bar", barFile("separators.xml", "<separator/>", 200000));
}
void BM_CommandBarRepeats(benchmark::State &state) {
  measure(state, "bar", barFile("repeats.xml", "<command>MI_Cut</command>", 1000000));
}
void BM_OldRasterLargeLevel(benchmark::State &state) {
  measure(state, "oldkravo", kept("oldkravo/large_level_small_file.kvx"));
}
void BM_WbnFrameWithoutData(benchmark::State &state) {
  measure(state, "wbn", wbnFile("claim.wbn", quint32(-1), quint32(-1), QByteArray()));
}
void BM_PsdLargestDocument(benchmark::State &state) { measure(state, "psd", psdFile()); }
void BM_JpegCutAfterHeader(benchmark::State &state) {
  measure(state, "picture", jpegFile("cut.jpg", 16000, 12000, 0));
}
void BM_TiffWithoutStrip(benchmark::State &state) {
  measure(state, "picture", tiffFile("cut.tif", 0));
}
void BM_OldRasterEmptyFrames(benchmark::State &state) {
  measure(state, "oldkravo", emptyRecordsFile("empty_records.kvx", 8000, 0));
}
void BM_OldRasterOneFrameAndEmptyOnes(benchmark::State &state) {
  measure(state, "oldkravo", emptyRecordsFile("one_frame_empty_records.kvx", 8000, 1 << 16));
}
void BM_OldRasterEmptyFramesOfFreeSize(benchmark::State &state) {
  measure(state, "oldkravo", emptyRecordsFile("free_size_empty_records.kvx", 2048, 0));
}
// A save box of one pixel: what the writer once stored for a large blank
// frame.
void BM_WbnFrameOfOnePixel(benchmark::State &state) {
  QByteArray code;
  le(code, 0x80000001u, 4), le(code, 0, 4);
  measure(state, "wbn", wbnFile("one_pixel.wbn", 0, 0, code));
}
void BM_JpegPadded(benchmark::State &state) {
  measure(state, "picture", jpegFile("padded.jpg", 8192, 8192, 16896));
}
void BM_TiffPadded(benchmark::State &state) {
  measure(state, "picture", tiffFile("padded.tif", 1126));
}
void BM_BoardManyItems(benchmark::State &state) {
  measure(state, "board", boardFile("many_items.zmrbrd", 100000, 8));
}
void BM_BoardLongItem(benchmark::State &state) {
  measure(state, "board", boardFile("long_item.zmrbrd", 1, 10 << 20));
}
void BM_SceneTextLevelsAtTheEnd(benchmark::State &state) {
  measure(state, "scene", textLevelsScene());
}
void BM_PaletteNestedTags(benchmark::State &state) {
  measure(state, "palette", nestedPaletteFile());
}
void BM_SceneMillionColumns(benchmark::State &state) {
  measure(state, "scene", millionColumnsScene());
}
void BM_SceneNodeOfManyPorts(benchmark::State &state) {
  measure(state, "scene", manyPortsScene());
}
void BM_ValidMillionCellScene(benchmark::State &state) {
  measure(state, "scene", validScene());
}

BENCHMARK(BM_SceneCellsFarApart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTextFramesFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSubsheetsFarColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomUnusableGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarSeparators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldRasterLargeLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WbnFrameWithoutData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdLargestDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCutAfterHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffWithoutStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldRasterEmptyFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldRasterOneFrameAndEmptyOnes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldRasterEmptyFramesOfFreeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WbnFrameOfOnePixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPadded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffPadded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardManyItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardLongItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTextLevelsAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteNestedTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneMillionColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneNodeOfManyPorts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidMillionCellScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The warnings of refused files, once per iteration, would hide the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
    const QString kind = QString::fromLocal8Bit(argv[2]);
    // What a kind needs before its first file is part of the idle program.
    if (kind == "bar" || kind == "board") defineCommands();
    const long idle = statusKilobytes("VmRSS");
    load(kind, QString::fromLocal8Bit(argv[3]));
    std::printf("%ld\n", statusKilobytes("VmHWM") - idle);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
