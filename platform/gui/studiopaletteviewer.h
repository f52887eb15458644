#pragma once

// The studio palettes: the palette files of the studio palette folder as a
// tree, and below it the palette chosen there, held by the studio palette
// handle.

#include "tpalette.h"

#include <QFrame>
#include <QMap>

class PaletteViewer;
class QTreeWidget;
class QTreeWidgetItem;
class TApplication;
class TFilePath;
class TFrameHandle;
class TPaletteHandle;
class TXsheetHandle;
class TXshLevelHandle;

class StudioPaletteViewer : public QFrame {
  Q_OBJECT

public:
  // The handles are not owned; studioPaletteHandle receives the chosen palette.
  StudioPaletteViewer(QWidget *parent, TPaletteHandle *studioPaletteHandle,
                      TPaletteHandle *levelPaletteHandle, TFrameHandle *frameHandle,
                      TXsheetHandle *xsheetHandle, TXshLevelHandle *levelHandle);
  ~StudioPaletteViewer() override;

  void setApplication(TApplication *app);

  // The view mode of the palette shown, numbered as PaletteViewer does.
  int getViewMode() const;
  void setViewMode(int mode);

  // Lists the palette files under the studio palette folder again.
  void refresh();
  // Lists those under root instead (the folder is fixed by the profile).
  void setRootFolder(const TFilePath &root);

private slots:
  void onItemActivated(QTreeWidgetItem *item);

private:
  void addFolder(QTreeWidgetItem *parentItem, const QString &folder);

  TPaletteHandle *m_studioPaletteHandle;
  TPaletteHandle *m_levelPaletteHandle;
  QString m_rootFolder;
  // A palette read once stays the same object, edits and all, for the session.
  QMap<QString, TPaletteP> m_palettes;
  QTreeWidget *m_tree;
  PaletteViewer *m_paletteViewer;
};
