#pragma once

// The browse dialog behind every path field of the GUI library
// (RkGui::FileField): one dialog, made on the first browse and reused by
// every field, in file or folder mode.

#include "filebrowserpopup.h"
#include "filefield.h"

#include <QObject>
#include <QPointer>

class BrowserPopup : public FileBrowserPopup {
  Q_OBJECT

public:
  BrowserPopup();

  // Shows the folder of path: the path itself, or its folder when it names
  // a file (has an extension); a path missing as written is decoded through
  // the current scene first. An empty path shows the project's drawings
  // folder when a scene is open. Clears the name field in every case.
  void initFolder(const TFilePath &path);
  // The path accepted last; empty until one was.
  TFilePath getPath() const { return m_path; }

protected:
  using FileBrowserPopup::initFolder;
  // Takes the first selected path when it exists as a file, folder or
  // level; otherwise says so and keeps the dialog open.
  bool execute() override;

private:
  TFilePath m_path;
};

// The program's one browse controller. Building it makes it the one every
// FileField browses through.
class BrowserPopupController : public QObject, public RkGui::FileField::BrowserPopupController {
  Q_OBJECT

public:
  BrowserPopupController();

  // Makes the program's controller (built on the first call, kept for the
  // run) the one of every FileField. The program does it at start-up,
  // before the main window exists; tests call it.
  static void install();
  static BrowserPopupController *instance();

  // Whether the last browse was accepted; cleared by getPath.
  bool isExecute() override;
  // Runs the dialog modally for a field: filter types, folder mode and the
  // path the field holds. parentWidget's window owns the dialog while it runs.
  void openPopup(QStringList filters, bool isDirectoryOnly, QString lastSelectedPath,
                 const QWidget *parentWidget = nullptr) override;
  // The path accepted last, in the scene's alias form with codePath when a
  // scene is open; empty before the first browse.
  QString getPath(bool codePath = true) override;

  // Null until the first browse (or after the main window that owned it went).
  BrowserPopup *getBrowserPopup() const { return m_browserPopup; }

private:
  QPointer<BrowserPopup> m_browserPopup;
  bool m_isExecute = false;
};
