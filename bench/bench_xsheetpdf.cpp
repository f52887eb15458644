// The exposure sheet printed from a big scene: the first 20 columns of a
// 200 x 5,000 sheet as a PDF of 35 x 4 = 140 pages (target under 30 s, the
// resident memory flat from page to page), and one preview refresh, an option
// changed and one 23-megapixel page drawn (target under 0.5 s).

#include "benchscene.h"
#include "bigsheet.h"
#include "exportxsheetpdf.h"

#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshlevelcolumn.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>


namespace {

const int ColumnCount = 200;
const int RowCount    = 5000;
const int Printed     = 20;

TXsheet *sheet() {
  static TXsheetP xsh = buildBigSheet(ColumnCount, RowCount);
  return xsh.getPointer();
}

XSheetPDFColumns printedColumns() {
  XSheetPDFColumns columns;
  for (int c = 0; c < Printed; ++c)
    columns.append({sheet()->getColumn(c)->getLevelColumn(), QString()});
  return columns;
}

XSheetPDFFormatInfo options(bool serial) {
  XSheetPDFFormatInfo info;
  info.lineColor          = QColor(128, 196, 128);
  info.exportArea         = Area_Actions;  // five columns a page: 4 parallel pages
  info.templateFontFamily = "DejaVu Sans";
  info.contentsFontFamily = "DejaVu Sans";
  info.serialFrameNumber  = serial;
  return info;
}

double residentMb() {
  QFile statm("/proc/self/statm");
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

void BM_PdfExport(benchmark::State &state) {
  XSheetPDFTemplate_B4_6sec tmpl(printedColumns(), RowCount);
  tmpl.setInfo(options(false));
  QTemporaryDir dir;
  int pages         = 0;
  double firstMb    = 0, lastMb = 0;
  for (auto _ : state) {
    QPdfWriter writer(dir.filePath("sheet.pdf"));
    tmpl.initializePage(writer);
    QPainter painter(&writer);
    const int F = tmpl.framePageCount(), P = tmpl.parallelPageCount();
    pages = 0;
    for (int f = 0; f < F; ++f)
      for (int p = 0; p < P; ++p) {
        tmpl.drawXsheetTemplate(painter, f, false);
        tmpl.drawXsheetContents(painter, f, p, false);
        if (++pages == 10) firstMb = residentMb();
        if (f != F - 1 || p != P - 1) writer.newPage();
      }
    lastMb = residentMb();
    painter.end();
  }
  state.counters["pages"]                 = pages;
  state.counters["rss_growth_kb_per_page"] = (lastMb - firstMb) * 1024.0 / std::max(1, pages - 10);
}
BENCHMARK(BM_PdfExport)->Name("PdfExport")->Unit(benchmark::kSecond)->Iterations(1);

void BM_PreviewRefresh(benchmark::State &state) {
  XSheetPDFTemplate_B4_6sec tmpl(printedColumns(), RowCount);
  bool serial = false;
  for (auto _ : state) {
    serial = !serial;
    tmpl.setInfo(options(serial));
    QPixmap page = tmpl.initializePreview();
    QPainter painter(&page);
    tmpl.drawXsheetTemplate(painter, 1, true);
    tmpl.drawXsheetContents(painter, 1, 1, true);
    painter.end();
    benchmark::DoNotOptimize(page.cacheKey());
  }
  state.counters["megapixels"] = tmpl.initializePreview().width() *
                                 double(tmpl.initializePreview().height()) / 1e6;
}
BENCHMARK(BM_PreviewRefresh)->Name("PreviewRefresh")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
