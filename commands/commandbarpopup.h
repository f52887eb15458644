#pragma once

// The editor of a command bar's buttons: every command on the left, the bar
// as a flat list on the right, filled by dragging.

#include "dialogs.h"
#include "tfilepath.h"

#include <QString>
#include <QTreeWidget>

class CommandListTree;
class QCheckBox;
class QContextMenuEvent;
class QMimeData;
class QXmlStreamWriter;

class CommandBarTree final : public QTreeWidget {
  Q_OBJECT

public:
  CommandBarTree(TFilePath &path, TFilePath &defaultPath, QWidget *parent = nullptr);

  void loadMenuTree(const TFilePath &fp);
  // False, after telling the user why, when the file could not be written.
  bool saveMenuTree(TFilePath &path);

  // Adds the entry that dropped text stands for; false when it stands for
  // nothing.
  bool dropMimeData(QTreeWidgetItem *parent, int index, const QMimeData *data,
                    Qt::DropAction action) override;

protected:
  void saveMenuRecursive(QXmlStreamWriter &writer, QTreeWidgetItem *parentItem);
  void contextMenuEvent(QContextMenuEvent *event) override;
  QStringList mimeTypes() const override;

protected slots:
  void removeItem();
};

class CommandBarPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  CommandBarPopup(QString barId, bool isQuickToolbar);

  TFilePath getPath() const { return m_path; }
  TFilePath getDefaultPath() const { return m_defaultPath; }

protected slots:
  void onOkPressed();
  void onSearchTextChanged(const QString &text);

private:
  CommandListTree *m_commandListTree;
  CommandBarTree *m_menuBarTree;
  QCheckBox *m_saveAsDefaultCB;
  TFilePath m_path, m_defaultPath;
};
