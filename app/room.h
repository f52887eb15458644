#pragma once

#include "tdockwindows.h"
#include "tfilepath.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

// Writes a file of the rooms folder whole, making its folder first; empty
// when written, else why not, naming the file.
QString writeRoomFile(const TFilePath &path, const QByteArray &bytes);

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
  // new one is complete. False when it could not be written. A room not
  // built yet writes back the file it read, with its present name.
  bool save();
  // Why the last save() failed, naming the file; empty after a good one.
  QString saveError() const { return m_saveError; }
  // Reads the panels, their arrangement and the name from fp. False when fp
  // holds no room at all (missing, not a room file); the room is then left
  // empty. A partly damaged file gives what can be read: a pane without a
  // type becomes a notice, an arrangement that does not fit the panels is
  // replaced by a plain one.
  bool load(const TFilePath &fp);
  // As load, but only the name is taken now: the panels are made from the
  // file as read here when the room is first shown, or by build(). Making
  // every panel of every room costs more at start-up than all else.
  bool read(const TFilePath &fp);
  // False while the room is read but its panels are not made yet.
  bool isBuilt() const { return !m_unbuilt; }
  // Whether the file read by read() has a pane of the type.
  bool holdsPanel(const QString &type) const { return m_readPanes.contains(type); }
  // Makes the panels of a room that is read but not built; nothing else.
  void build();
  // Rebuilds the panels from the room file, keeping the room's place; a
  // room not built yet reads its file again.
  void reload();

  void setVisible(bool visible) override;

protected:
  // A room's arrangement is fitted to the room only from its first showing:
  // before that the room has no real size, and fitting to it would squash
  // the arrangement read from its file.
  void showEvent(QShowEvent *event) override;

private:
  // Removes every panel and forgets the arrangement.
  void clearPanels();
  // Checks that settings, opened on fp, hold a room, and begins its group.
  static bool beginRoomGroup(const TFilePath &fp, QSettings &settings);
  // Makes and arranges the panels of the open "room" group.
  void createPanels(QSettings &settings);
  // save() of a room not built yet.
  bool saveAsRead();
  // Puts bytes in place of the room file; false, with m_saveError, on failure.
  bool replaceFile(const QByteArray &bytes);

  TFilePath m_path;
  QString m_name;
  QString m_trName;
  // Until the room is built: the bytes of the room file it was read from,
  // where they came from, and the name they hold.
  bool m_unbuilt = false;
  QByteArray m_readBytes;
  QString m_saveError;
  TFilePath m_readPath;
  QString m_readName;
  QStringList m_readPanes;
};
