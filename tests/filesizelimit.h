#pragma once

// While one lives, a write that would take a file of this process past the
// limit is cut short and the next one fails with EFBIG ("File too large"):
// the short write then error that a full disk gives with ENOSPC, without
// privileges or a small file system.

#include <cstring>

#include <QString>

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
  rlimit m_old{};
  void (*m_oldHandler)(int) = SIG_DFL;

public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The signal a write past the limit raises would end the test.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit &)            = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  static QString reason() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }
};
