#pragma once

// The clipboard record of the file browser: the paths of the copied files and
// levels, never their contents. It offers no format of its own, so it is only
// understood inside the running program: paste recognises it by its type.

#include "rkmimedata.h"
#include "tfilepath.h"

#include <vector>

class FileData final : public RkMimeData {
  Q_OBJECT

public:
  // Full paths of the copied items in selection order: plain files, single
  // file levels and sequences in their level form ("walk..png").
  std::vector<TFilePath> m_files;

  FileData();
  explicit FileData(const FileData *src);
  ~FileData() override;

  RkMimeData *clone() const override;

  void setFiles(std::vector<TFilePath> &files);

  // Copies every carried item into folder under a free name and appends the
  // path of each copy to newFiles (not cleared). Scene files are skipped. A
  // missing source or a failed copy is reported and ends the copying; the
  // copies made before stay and are listed. The caller refreshes the views.
  void getFiles(TFilePath folder, std::vector<TFilePath> &newFiles) const;
};
