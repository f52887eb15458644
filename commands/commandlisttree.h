#pragma once

// The tree of every command of the catalogue, grouped in folders by command
// type, from which commands are dragged as plain text holding their id.

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class QAction;
class QMouseEvent;

// A command entry; owns nothing.
class CommandItem final : public QTreeWidgetItem {
public:
  CommandItem(QTreeWidgetItem *parent, QAction *action);
  QAction *getAction() const { return m_action; }

  // The action's text without mnemonic marks ("&&" shows a single "&").
  static QString displayText(const QString &actionText);

private:
  QAction *m_action;
};

class SeparatorItem final : public QTreeWidgetItem {
public:
  explicit SeparatorItem(QTreeWidgetItem *parent);
};

class CommandListTree final : public QTreeWidget {
  Q_OBJECT

public:
  // dropTargetString names where the commands go, for the tooltips;
  // withSeparator ends the tree with a separator entry.
  CommandListTree(const QString &dropTargetString, QWidget *parent = nullptr,
                  bool withSeparator = true);

  // A folder of the commands of the type under parentFolder (top level when
  // null).
  QTreeWidgetItem *addFolder(const QString &title, int commandType,
                             QTreeWidgetItem *parentFolder = nullptr);

  // Empty: the whole tree, collapsed but for "Menu Commands". Else only the
  // items whose text contains the word (any case) and the folders above them.
  void searchItems(const QString &searchWord = QString());
  void displayAll(QTreeWidgetItem *item);
  void hideAll(QTreeWidgetItem *item);

  // The drag data of an entry: the command id, "separator", or empty.
  static QString dragText(QTreeWidgetItem *item);

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  QString m_dropTargetString;
};
