#include "curvedatafile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A data file bigger than this is refused rather than read into memory.
const qint64 maxDataFileSize = qint64(64) << 20;

struct DataFile {
  QDateTime m_modified;
  qint64 m_size = -1;
  std::string m_error;
  std::vector<std::vector<double>> m_lines;  // NaN where a field is no number
};

std::shared_ptr<const DataFile> readDataFile(const QString &path, const QFileInfo &info) {
  auto file        = std::make_shared<DataFile>();
  file->m_modified = info.lastModified();
  file->m_size     = info.size();
  if (info.size() > maxDataFileSize) {
    file->m_error = "The data file is too big.";
    return file;
  }
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    file->m_error = "The data file cannot be read: " + in.errorString().toStdString();
    return file;
  }
  const QByteArray bytes = in.read(maxDataFileSize + 1);
  for (const QByteArray &raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    std::vector<double> fields;
    QByteArray field;
    auto take = [&]() {
      if (field.isEmpty()) return;
      bool ok        = false;
      const double v = field.toDouble(&ok);
      fields.push_back(ok ? v : std::numeric_limits<double>::quiet_NaN());
      field.clear();
    };
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r')
        take();
      else
        field += c;
    }
    take();
    file->m_lines.push_back(std::move(fields));
  }
  if (file->m_lines.empty()) file->m_error = "The data file holds no frame.";
  return file;
}

std::shared_ptr<const DataFile> dataFile(const QString &path) {
  static std::mutex mutex;
  static std::map<QString, std::shared_ptr<const DataFile>> files;
  const QFileInfo info(path);
  if (!info.isFile()) {
    auto missing     = std::make_shared<DataFile>();
    missing->m_error = "The data file does not exist.";
    return missing;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = files.find(path);
    if (found != files.end() && found->second->m_size == info.size() &&
        found->second->m_modified == info.lastModified())
      return found->second;
  }
  std::shared_ptr<const DataFile> file = readDataFile(path, info);
  std::lock_guard<std::mutex> lock(mutex);
  if (files.size() >= 64) files.clear();
  files[path] = file;
  return file;
}

}  // namespace

namespace CurveDataFile {

bool value(const TFilePath &path, int fieldIndex, double frame, double &value,
           std::string &error) {
  if (path.isEmpty()) {
    error = "No data file is chosen.";
    return false;
  }
  const std::shared_ptr<const DataFile> file = dataFile(path.getQString());
  if (!file->m_error.empty()) {
    error = file->m_error;
    return false;
  }
  const int last = int(file->m_lines.size()) - 1;
  const double at = std::isfinite(frame) ? std::min(std::max(frame, 0.0), double(last)) : 0.0;
  const int line0 = int(std::floor(at)), line1 = std::min(line0 + 1, last);
  const double t  = at - line0;
  auto field      = [&](int line, double &v) {
    const std::vector<double> &fields = file->m_lines[size_t(line)];
    if (fieldIndex < 0 || fieldIndex >= int(fields.size()) ||
        !std::isfinite(fields[size_t(fieldIndex)])) {
      error = "Frame " + std::to_string(line + 1) + " of the data file has no number in field " +
              std::to_string(fieldIndex + 1) + ".";
      return false;
    }
    v = fields[size_t(fieldIndex)];
    return true;
  };
  double v0 = 0, v1 = 0;
  if (!field(line0, v0)) return false;
  if (t > 0 && !field(line1, v1)) return false;
  value = t > 0 ? v0 + (v1 - v0) * t : v0;
  return true;
}

}  // namespace CurveDataFile
