// Small files that declare huge things: each must load or be refused within
// 1 s and 100 MB. Load time of each, and its peak memory measured in a fresh
// child process (this program run with --peak <kind> <file>): "peak_MB".
// A valid scene of a million cells (200 columns of 5,000 rows) is measured
// the same way, so a limit that costs valid scenes shows.
//
// The scene and old raster files are the ones kept with the fuzz inputs; the
// room, command bar, level, picture, PSD and palette files are written here.

#include "commandbar.h"
#include "commandcatalogue.h"
#include "kravoscene.h"
#include "oldkravoio.h"
#include "palettefile.h"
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
#include <sys/resource.h>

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

// A wbn level of one 16384 x 4096 frame with no pixel data.
QString wbnFile() {
  QByteArray table;
  le(table, 1, 4), le(table, 0, 1), le(table, 16384, 4), le(table, 4096, 4);
  le(table, 0, 4), le(table, 0, 4), le(table, quint32(-1), 4), le(table, quint32(-1), 4);
  double dpi = 72;
  quint64 bits;
  std::memcpy(&bits, &dpi, 8);
  le(table, bits, 8), le(table, bits, 8), le(table, WbnIo::RunCode, 1);
  le(table, WbnIo::kHeaderSize, 8), le(table, 0, 8), le(table, 0, 4);
  QByteArray file("\x89WBN\r\n\x1a\n", 8);
  le(file, 1, 2), le(file, 0, 2), le(file, 1, 4), le(file, 16384, 4), le(file, 4096, 4);
  le(file, bits, 8), le(file, bits, 8), le(file, WbnIo::kHeaderSize, 8);
  le(file, quint64(table.size()), 4), le(file, 0, 4), le(file, 0, 8);
  return written("claim.wbn", file + table);
}

// A JPEG whose header claims 16000 x 12000 pixels, cut after its scan header.
QString jpegFile() {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImage(8, 8, QImage::Format_RGB32).save(&buffer, "jpeg");
  const int sof = jpeg.indexOf("\xff\xc0"), sos = jpeg.indexOf("\xff\xda");
  uchar *d = reinterpret_cast<uchar *>(jpeg.data());
  qToBigEndian<quint16>(12000, d + sof + 5);
  qToBigEndian<quint16>(16000, d + sof + 7);
  return written("cut.jpg", jpeg.left(sos + 2 + qFromBigEndian<quint16>(d + sos + 2)));
}

// A grey TIFF of 16000 x 4000 pixels in one strip that is not there.
QString tiffFile() {
  QByteArray tiff("II*\0", 4);
  le(tiff, 8, 4);
  const quint32 entries[][3] = {{256, 4, 16000}, {257, 4, 4000}, {258, 3, 8},
                                {259, 3, 1},     {262, 3, 1},    {273, 4, 200},
                                {277, 3, 1},     {278, 4, 4000}, {279, 4, 64000000}};
  le(tiff, 9, 2);
  for (const auto &e : entries) le(tiff, e[0], 2), le(tiff, e[1], 2), le(tiff, 1, 4), le(tiff, e[2], 4);
  le(tiff, 0, 4);
  return written("cut.tif", tiff);
}

// An old raster level of 8000 x 8000 with 65,535 empty frame records.
QString emptyRecordsFile() {
  QByteArray file("KVX1", 4);
  be(file, 0xffff, 2), be(file, 8000, 2), be(file, 8000, 2), be(file, 0, 6);
  for (int f = 1; f <= 0xffff; ++f)
    be(file, quint64(f), 2), be(file, 0, 1), be(file, 0, 4), be(file, 0xffffffff, 4), be(file, 0, 4);
  return written("empty_records.kvx", file);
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
    }
  } catch (const TException &) {
    return false;
  }
  return true;
}

double childPeakMegabytes(const QString &kind, const QString &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {"--peak", kind, path});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

void measure(benchmark::State &state, const QString &kind, const QString &path) {
  bool loaded = false;
  for (auto _ : state) loaded = load(kind, path);
  state.counters["loaded"]  = loaded;
  state.counters["peak_MB"] = childPeakMegabytes(kind, path);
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
void BM_WbnFrameWithoutData(benchmark::State &state) { measure(state, "wbn", wbnFile()); }
void BM_PsdLargestDocument(benchmark::State &state) { measure(state, "psd", psdFile()); }
void BM_JpegCutAfterHeader(benchmark::State &state) { measure(state, "picture", jpegFile()); }
void BM_TiffWithoutStrip(benchmark::State &state) { measure(state, "picture", tiffFile()); }
void BM_OldRasterEmptyFrames(benchmark::State &state) {
  measure(state, "oldkravo", emptyRecordsFile());
}
void BM_PaletteNestedTags(benchmark::State &state) {
  measure(state, "palette", nestedPaletteFile());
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
BENCHMARK(BM_PaletteNestedTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidMillionCellScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The warnings of refused files, once per iteration, would hide the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
    load(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);  // kilobytes on Linux
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
