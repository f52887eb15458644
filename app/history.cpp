#include "history.h"

#include "kravofolder.h"
#include "replacingfile.h"
#include "texception.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <map>
#include <sstream>

namespace {

const int kMaxDays       = 7;
const int kMaxPathLength = 2047;

QString historyFilePath() {
  const TFilePath folder = KravoFolder::getMyModuleDir();
  // Never a file relative to the working folder.
  if (folder.isEmpty()) return QString();
  return (folder + "file_history.txt").getQString();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal integer after optional white space, as a stream reads one.
bool readInt(const QByteArray &line, int &pos, int &value) {
  while (pos < line.size() && (isBlank(line[pos]) || line[pos] == '\r')) ++pos;
  int start = pos;
  if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) ++pos;
  const int digits = pos;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
  if (pos == digits) return false;
  bool ok = false;
  value   = line.mid(start, pos - start).toInt(&ok);
  return ok;
}

}  // namespace

std::string History::Day::getDate() const {
  const QDate today = QDate::currentDate();
  if (m_timeStamp == today) return "today";
  if (m_timeStamp == today.addDays(-1)) return "yesterday";
  return QLocale::system().toString(m_timeStamp, QLocale::LongFormat).toStdString();
}

void History::Day::getFiles(std::vector<TFilePath> &files) const {
  for (const Item &item : m_items) files.push_back(item.m_filePath);
}

History *History::instance() {
  static History history;
  return &history;
}

History::History() { load(); }

History::~History() = default;

History::Day *History::getDay(const QDate &date) const {
  for (const auto &day : m_days)
    if (day->m_timeStamp == date) return day.get();
  return nullptr;
}

History::Day *History::getDay(const std::string &dateText) const {
  for (const auto &day : m_days)
    if (day->getDate() == dateText) return day.get();
  return nullptr;
}

void History::addItem(const TFilePath &path) {
  // A path that cannot stand on one line of the file would end the reading
  // of every later line; an empty one likewise.
  const std::wstring &text = path.getWideString();
  if (text.empty() || text.find_first_of(L"\r\n") != std::wstring::npos) return;

  const QDate today = QDate::currentDate();
  Day *day          = getDay(today);
  bool created      = false;
  if (!day) {
    m_days.push_back(std::make_unique<Day>(today));
    day     = m_days.back().get();
    created = true;
    if (int(m_days.size()) > kMaxDays) m_days.erase(m_days.begin());
  }
  const bool inserted = day->m_items.insert(Item(path)).second;
  if (!inserted && !created) return;
  if (m_saveHolds > 0)
    m_savePending = true;
  else
    save();
}

History::SaveHold::SaveHold() { ++History::instance()->m_saveHolds; }

History::SaveHold::~SaveHold() {
  History *history = History::instance();
  if (--history->m_saveHolds > 0 || !history->m_savePending) return;
  history->m_savePending = false;
  history->save();
}

void History::load() {
  m_days.clear();
  const QString path = historyFilePath();
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;

  std::map<QDate, std::unique_ptr<Day>> days;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    if (line.isEmpty()) break;
    int pos = 0, dd = 0, mm = 0, yyyy = 0;
    if (!readInt(line, pos, dd) || !readInt(line, pos, mm) || !readInt(line, pos, yyyy)) break;
    while (!line.isEmpty() && (isBlank(line.back()) || line.back() == '\r' || line.back() == '\n'))
      line.chop(1);
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const QByteArray pathText = line.mid(pos);
    if (pathText.isEmpty()) break;
    // Such a line is no path this program wrote; it is passed over whole.
    if (pathText.size() > kMaxPathLength) continue;
    const QDate date(yyyy, mm, dd);
    if (!date.isValid()) continue;
    std::unique_ptr<Day> &day = days[date];
    if (!day) day = std::make_unique<Day>(date);
    day->m_items.insert(Item(TFilePath(pathText.toStdString())));
  }
  for (auto &entry : days) m_days.push_back(std::move(entry.second));
}

void History::save() {
  const QString path = historyFilePath();
  if (path.isEmpty()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::ostringstream out;
  for (const auto &day : m_days) {
    const QDate &date = day->m_timeStamp;
    for (const Item &item : day->m_items)
      out << date.day() << " " << date.month() << " " << date.year() << " " << item.m_filePath
          << "\n";
  }
  const std::string text = out.str();
  try {
    ReplacingFile::writeFile(TFilePath(path), QByteArray(text.data(), int(text.size())));
  } catch (const TException &e) {
    // Saved on every load and save: the record is kept and written next time.
    qWarning().noquote() << "History:" << QString::fromStdWString(e.getMessage());
  }
}
