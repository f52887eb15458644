// Runs a fuzz target without libFuzzer, so the tests exercise it in every
// build: each file of the folders given is fed once, then a fixed number of
// inputs made from the seeds by deterministic mutations (fixed random seed),
// so a run is the same on every machine. A crash or a sanitizer report fails
// the test; the input at fault is printed first.
//
//   fuzz_replay_<target> [--runs N] [--keep FILE] [--mutate FOLDER]... [FOLDER | FILE]...
//
// --keep writes each input to FILE before feeding it: after a crash, FILE
// holds the input at fault.
//
// Folders after --mutate are fed as they are and are also the mutation base;
// the others (regressions, often large) are fed once and never mutated.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

struct Input {
  QString name;
  QByteArray bytes;
};

std::vector<Input> readInputs(const QString &path) {
  std::vector<Input> inputs;
  QStringList files;
  const QFileInfo info(path);
  if (info.isDir()) {
    for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::Files, QDir::Name))
      files << entry.filePath();
  } else {
    files << path;
  }
  for (const QString &file : files) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
      std::exit(2);
    }
    inputs.push_back({file, in.readAll()});
  }
  return inputs;
}

QString g_keep;

void feed(const QByteArray &bytes, const QString &what) {
  if (!g_keep.isEmpty()) {
    QFile out(g_keep);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes);
  }
  // Printed before the call, so a crash names its input.
  std::fprintf(stderr, "%s\n", qPrintable(what));
  std::fflush(stderr);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                         size_t(bytes.size()));
}

// One of a few edits, the kinds that find faults in readers of lengths,
// counts and numbers written as text.
void mutate(QByteArray &bytes, std::mt19937 &random) {
  auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
  static const char interesting[] = {0, 1, '\x7f', '\x80', '\xff', '\xfe', '9', '-'};
  switch (pick(7)) {
  case 0:  // flip a bit
    if (!bytes.isEmpty()) {
      const int at = pick(bytes.size());
      bytes[at]    = char(bytes.at(at) ^ (1 << pick(8)));
    }
    break;
  case 1:  // an edge value
    if (!bytes.isEmpty()) bytes[pick(bytes.size())] = interesting[pick(sizeof interesting)];
    break;
  case 2:  // drop a range
    if (!bytes.isEmpty()) {
      const int at = pick(bytes.size());
      bytes.remove(at, 1 + pick(std::min(64, bytes.size() - at)));
    }
    break;
  case 3:  // repeat a range
    if (!bytes.isEmpty()) {
      const int at = pick(bytes.size()), length = 1 + pick(std::min(64, bytes.size() - at));
      bytes.insert(pick(bytes.size() + 1), bytes.mid(at, length));
    }
    break;
  case 4:  // cut the end
    bytes.truncate(pick(bytes.size() + 1));
    break;
  case 5: {  // a decimal number made large or negative
    int at = pick(bytes.size());
    while (at < bytes.size() && !(bytes[at] >= '0' && bytes[at] <= '9')) ++at;
    if (at < bytes.size()) {
      static const char *const numbers[] = {"999999", "2147483647", "-1", "0", "65536"};
      int end = at;
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
      bytes.replace(at, end - at, numbers[pick(5)]);
    }
    break;
  }
  default:  // a 16 or 32 bit field set to an edge value
    if (bytes.size() >= 4) {
      const int at = pick(bytes.size() - 3);
      const char fill = pick(2) ? '\xff' : '\0';
      for (int k = 0; k < (pick(2) ? 2 : 4); ++k) bytes[at + k] = fill;
      if (pick(2)) bytes[at] = '\x7f';
    }
    break;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long runs = 0;
  std::vector<Input> seeds, all;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--keep" && i + 1 < argc) {
      g_keep = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--mutate" && i + 1 < argc) {
      for (Input &input : readInputs(QString::fromLocal8Bit(argv[++i]))) {
        seeds.push_back(input);
        all.push_back(input);
      }
    } else {
      for (Input &input : readInputs(QString::fromLocal8Bit(argv[i]))) all.push_back(input);
    }
  }
  if (all.empty()) {
    std::fprintf(stderr, "no input to run\n");
    return 2;
  }
  for (const Input &input : all) feed(input.bytes, input.name);

  std::mt19937 random(20261214);
  for (long run = 0; run < runs && !seeds.empty(); ++run) {
    const Input &base = seeds[random() % seeds.size()];
    QByteArray bytes  = base.bytes;
    const int edits   = 1 + int(random() % 4);
    for (int k = 0; k < edits; ++k) mutate(bytes, random);
    feed(bytes, QString("mutation %1 of %2").arg(run).arg(base.name));
  }
  std::printf("%zu inputs and %ld mutations run\n", all.size(), runs);
  return 0;
}
