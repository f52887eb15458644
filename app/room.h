#pragma once

#include "tdockwindows.h"
#include "tfilepath.h"

#include <QString>

// A page of the main window: panels docked in one arrangement, plus the
// floating panels opened while it is current. Each room keeps its panels,
// their places and their settings in a room file of its own.
class Room final : public TMainWindow {
  Q_OBJECT

public:
  explicit Room(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  TFilePath getPath() const { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }

  // The stored name is never translated, so a room file reads the same in
  // every language; the tab shows getTrName().
  QString getName() const { return m_name; }
  QString getTrName() const { return m_trName; }
  void setName(QString name);

  // Writes the room into its file, replacing the whole file only once the
  // new one is complete. False when it could not be written.
  bool save();
  // Reads the panels, their arrangement and the name from fp. False when fp
  // holds no room at all (missing, not a room file); the room is then left
  // empty. A partly damaged file gives what can be read: a pane without a
  // type becomes a notice, an arrangement that does not fit the panels is
  // replaced by a plain one.
  bool load(const TFilePath &fp);
  // Rebuilds the panels from the room file, keeping the room's place.
  void reload();

protected:
  // A room's arrangement is fitted to the room only from its first showing:
  // before that the room has no real size, and fitting to it would squash
  // the arrangement read from its file.
  void showEvent(QShowEvent *event) override;

private:
  // Removes every panel and forgets the arrangement.
  void clearPanels();

  TFilePath m_path;
  QString m_name;
  QString m_trName;
};
