#pragma once

#include "tfilepath.h"

#include <QDate>

#include <memory>
#include <set>
#include <string>
#include <vector>

// The files the user loaded or saved, day by day, for the last few days on
// which the program was used. Kept in the user's "file_history.txt", one line
// per file: day, month, year and path, rewritten after every change.
class History {
public:
  class Item {
  public:
    explicit Item(const TFilePath &path)
        : m_filePath(path) {}
    bool operator<(const Item &other) const { return m_filePath < other.m_filePath; }

    TFilePath m_filePath;
  };

  class Day {
  public:
    explicit Day(const QDate &date)
        : m_timeStamp(date) {}

    // "today", "yesterday", else the system locale's long date (UTF-8).
    std::string getDate() const;
    // Appends the day's files in order.
    void getFiles(std::vector<TFilePath> &files) const;

    QDate m_timeStamp;
    std::set<Item> m_items;
  };

  // Loaded from the file when first reached.
  static History *instance();

  int getDayCount() const { return int(m_days.size()); }
  // 0 is the oldest day; the index must be valid.
  Day *getDay(int index) const { return m_days[index].get(); }
  // The first day with that date or name, or null.
  Day *getDay(const QDate &date) const;
  Day *getDay(const std::string &dateText) const;

  // Records the file under today's date; a new day beyond the seventh pushes
  // the oldest out.
  void addItem(const TFilePath &path);

  // While one lives, addItem writes no file; the last to go writes it once
  // when something was added (a load of many files writes once, not each).
  class SaveHold {
  public:
    SaveHold();
    ~SaveHold();
    SaveHold(const SaveHold &)            = delete;
    SaveHold &operator=(const SaveHold &) = delete;
  };

  // A missing file gives no days; reading stops at the first malformed line.
  void load();
  void save();

private:
  History();
  ~History();
  History(const History &)            = delete;
  History &operator=(const History &) = delete;

  // Oldest first.
  std::vector<std::unique_ptr<Day>> m_days;
  int m_saveHolds     = 0;
  bool m_savePending  = false;
};
