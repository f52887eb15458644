#pragma once

// The selection of a file browser's item view. It becomes the application's
// current selection when the browser allows it, so commands and the
// document operations can act on the selected files.

#include "tfilepath.h"
#include "tselection.h"

#include <vector>

class FileBrowser;

class FileSelection final : public TSelection {
public:
  explicit FileSelection(FileBrowser *browser) : m_browser(browser) {}

  bool isEmpty() const override { return m_files.empty(); }
  // Also clears the browser's item view.
  void selectNone() override;

  // The full paths of the selected items, in selection order.
  void getSelectedFiles(std::vector<TFilePath> &files) const { files = m_files; }
  const std::vector<TFilePath> &getSelectedFiles() const { return m_files; }

  // Called by the browser when its item view's selection changes.
  void setSelectedFiles(const std::vector<TFilePath> &files) { m_files = files; }
  // The browser is going away: clearing the selection no longer reaches it.
  void detachBrowser() { m_browser = nullptr; }

private:
  FileBrowser *m_browser;
  std::vector<TFilePath> m_files;
};
