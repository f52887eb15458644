#pragma once

// The preproduction board: a production's files (mostly scenes) laid out in
// the user's order, saved as a board file ("zmrbrd"), played one after
// another, and grown by new numbered scenes.

#include "boardlist.h"
#include "framecountreader.h"
#include "saveloadqsettings.h"
#include "tfilepath.h"

#include <QFrame>
#include <QToolBar>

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

class PreproductionBoard final : public QFrame, public SaveLoadQSettings {
  Q_OBJECT

  BoardList *m_fileList;
  TFilePath m_filePath;
  bool m_iconsWrapped = true;
  bool m_dirtyFlag    = false;
  // Quick Play's own counts, kept so later plays find them known.
  FrameCountReader m_playFrameReader;

public:
  explicit PreproductionBoard(QWidget *parent = nullptr);
  ~PreproductionBoard() override;

  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;
  bool iconsWrapped() const { return m_iconsWrapped; }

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
