#pragma once

// The two small dialogs the rest of the program uses when it only needs a
// path back: one asks for an existing file, the other for a file to write.
// A caller keeps its dialog, sets title, filter types, folder and name, and
// calls getPath().

#include "filebrowserpopup.h"

class GenericLoadFilePopup : public FileBrowserPopup {
  Q_OBJECT

public:
  explicit GenericLoadFilePopup(const QString &title);

  // Runs the dialog modally: the first selected path when it was accepted,
  // else an empty path.
  TFilePath getPath();

protected:
  // True when the first selected path exists, as a file or a folder; a
  // missing one keeps the dialog open without a message.
  bool execute() override;
};

class GenericSaveFilePopup : public FileBrowserPopup {
  Q_OBJECT

public:
  // customWidget (may be null) goes below the name row.
  explicit GenericSaveFilePopup(const QString &title, QWidget *customWidget = nullptr);

  // Runs the dialog modally: the completed path when it was accepted, else
  // an empty path. In file mode the caller sets at least one filter type.
  TFilePath getPath();

protected:
  // In file mode completes the name with the first filter type unless it
  // already has one of the listed types, and asks before overwriting.
  bool execute() override;
};
