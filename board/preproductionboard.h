#pragma once

// The preproduction board: a production's files (mostly scenes) laid out in
// the user's order, saved as a board file ("zmrbrd"), played one after
// another, and grown by new numbered scenes.

#include "tfilepath.h"

#include <QFrame>
#include <QListWidget>
#include <QStringList>
#include <QToolBar>

// The board's entries: one item per file, its full path in the first user role.
class BoardList final : public QListWidget {
  Q_OBJECT

public:
  explicit BoardList(QWidget *parent = nullptr);
  // Adds an entry named name for path at row index (-1: at the end).
  void addFile(const QString &name, const QString &path, int index);
  QStringList paths() const;
  void toggleIconWrap();

signals:
  void loadBoard(const TFilePath &path);
  void playBoard();
  void toggleIconWrapChanged(bool wrapped);
};

class BoardButtonBar final : public QToolBar {
  Q_OBJECT

public:
  explicit BoardButtonBar(QWidget *parent = nullptr);

signals:
  void newBoard();
  void resetBoard();
  void clearBoard();
  void newScene();
  void saveBoard();
  void saveAsBoard();
  void loadBoard(const TFilePath &path);
  void playBoard();

public slots:
  void onLoadBoard() { emit loadBoard(TFilePath()); }
};

class PreproductionBoard final : public QFrame {
  Q_OBJECT

  BoardList *m_fileList;
  TFilePath m_filePath;
  bool m_iconsWrapped = true;
  bool m_dirtyFlag    = false;

public:
  explicit PreproductionBoard(QWidget *parent = nullptr);

  BoardList *list() const { return m_fileList; }
  TFilePath getFilePath() const { return m_filePath; }
  bool isDirty() const { return m_dirtyFlag; }
  void setDirtyFlag(bool state);
  QString title() const;
  void updateTitle();

  // Writes the board file; false (after saying why) when it could not be written.
  bool doSave(const TFilePath &fp);
  // Reads a board file; on failure (said with an error) the board keeps its
  // entries and its file.
  bool doLoad(const TFilePath &fp);
  // The next free numbered scene path for a base name in folder.
  static TFilePath nextScenePath(const TFilePath &folder, const QString &baseName);

public slots:
  void onListChanged();
  void onClearBoard();
  void onNewBoard();
  void onResetBoard();
  void onSaveBoard();
  void onSaveAsBoard();
  void onLoadBoard(const TFilePath &fp);
  void onExit(bool &ret);
  void onPlayBoard();
  void onNewScene();
};
