#pragma once
// Catches what the code under test opens with the desktop, where the program
// opens it (RkGui::openWithDesktop), while the catcher lives: nothing starts,
// and the test reads the addresses. The opener it replaced comes back when it
// goes. Header-only; for tests that link the gui library.

#include "desktopopen.h"

#include <QList>
#include <QUrl>

class DesktopOpenCatcher {
public:
  // `opens` is what each open answers: whether the desktop took the address.
  explicit DesktopOpenCatcher(bool opens = true) : m_opens(opens) {
    m_previous = RkGui::setDesktopOpener([this](const QUrl &url) {
      m_urls << url;
      return m_opens;
    });
  }
  ~DesktopOpenCatcher() { RkGui::setDesktopOpener(std::move(m_previous)); }
  DesktopOpenCatcher(const DesktopOpenCatcher &)            = delete;
  DesktopOpenCatcher &operator=(const DesktopOpenCatcher &) = delete;

  // Every address opened since the catcher was made or cleared, oldest first.
  const QList<QUrl> &urls() const { return m_urls; }
  void clear() { m_urls.clear(); }

private:
  bool m_opens;
  QList<QUrl> m_urls;
  RkGui::DesktopOpener m_previous;
};
