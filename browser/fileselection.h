#pragma once

// The selection of a file browser's item viewer: the indices of the selected
// items, seen as full file paths. It becomes the application's current
// selection when the browser allows it, so commands and the document
// operations can act on the selected files.

#include "rkitemselection.h"
#include "tfilepath.h"

#include <vector>

class FileSelection final : public RkItemSelection {
  Q_OBJECT

public:
  FileSelection();
  ~FileSelection() override;

  // Appends, for each selected index in ascending order, the item's full
  // path as the model gives it; nothing without a model.
  void getSelectedFiles(std::vector<TFilePath> &files) const;
  std::vector<TFilePath> getSelectedFiles() const {
    std::vector<TFilePath> files;
    getSelectedFiles(files);
    return files;
  }
};
