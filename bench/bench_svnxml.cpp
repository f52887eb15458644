// Reading the client's XML replies: the status of a large working copy and
// the history of a long-lived file, each read whole into records.

#include "versioncontrolxmlreader.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <malloc.h>

namespace {

const int StatusEntries = 50000;
const int LogRevisions  = 10000;

// As "svn status -v -u --xml" writes it; one entry in ten locked.
QString statusReply() {
  QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<status>\n<target\n   path=\".\">\n";
  xml.reserve(StatusEntries * 420);
  for (int i = 0; i < StatusEntries; ++i) {
    xml += QString("<entry\n   path=\"scenes/shot%1/A.%2.png\">\n<wc-status\n   props=\"none\"\n"
                   "   item=\"normal\"\n   revision=\"%3\">\n<commit\n   revision=\"%4\">\n"
                   "<author>artist%5</author>\n<date>2020-05-01T09:30:12.000000Z</date>\n"
                   "</commit>\n")
               .arg(i / 100)
               .arg(i % 100, 4, 10, QChar('0'))
               .arg(900 + i % 50)
               .arg(800 + i % 90)
               .arg(i % 7);
    if (i % 10 == 0)
      xml += "<lock>\n<token>opaquelocktoken:0b8c1c34</token>\n<owner>artist1</owner>\n"
             "<comment>studio-pc-3:inking</comment>\n"
             "<created>2020-05-02T10:00:00.000000Z</created>\n</lock>\n";
    xml += "</wc-status>\n<repos-status\n   props=\"none\"\n   item=\"none\">\n</repos-status>\n"
           "</entry>\n";
  }
  return xml + "</target>\n<against\n   revision=\"950\"/>\n</status>\n";
}

// As "svn log --xml" writes it, newest first.
QString logReply() {
  QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<log>\n";
  xml.reserve(LogRevisions * 200);
  for (int r = LogRevisions; r >= 1; --r)
    xml += QString("<logentry\n   revision=\"%1\">\n<author>artist%2</author>\n"
                   "<date>2020-05-01T09:30:12.000000Z</date>\n<msg>Fixed the colours of shot "
                   "%3\nand its cleanup.</msg>\n</logentry>\n")
               .arg(r)
               .arg(r % 7)
               .arg(r % 300);
  return xml + "</log>\n";
}

// Heap bytes in use.
double heapInUse() { return double(mallinfo2().uordblks); }

template <class Reader, class Count>
void readReply(benchmark::State &state, const QString &reply, Count count) {
  double held = 0;
  for (auto _ : state) {
    const double before = heapInUse();
    Reader reader(reply);
    held = heapInUse() - before;
    if (reader.hasError()) state.SkipWithError("the reply did not read");
    benchmark::DoNotOptimize(count(reader));
  }
  // What the reader holds once done (the records and its stream state), against the reply.
  state.counters["reply_MiB"]       = double(reply.size() * sizeof(QChar)) / (1 << 20);
  state.counters["reader_heap_MiB"] = held / (1 << 20);
}

void BM_StatusReply50k(benchmark::State &state) {
  static const QString reply = statusReply();
  readReply<SVNStatusReader>(state, reply, [](const SVNStatusReader &r) {
    const int n = r.getStatus().size();
    return n == StatusEntries ? n : -1;
  });
}
BENCHMARK(BM_StatusReply50k)->Unit(benchmark::kMillisecond);

void BM_LogReply10k(benchmark::State &state) {
  static const QString reply = logReply();
  readReply<SVNLogReader>(state, reply, [](const SVNLogReader &r) { return r.getLog().size(); });
}
BENCHMARK(BM_LogReply10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
