#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>

class QIcon;

// The action of every command.
class RkAction : public QAction {
  Q_OBJECT

public:
  RkAction(const QString &text, QObject *parent);
  RkAction(const QIcon &icon, const QString &text, QObject *parent);
  ~RkAction() override;
};

// The menu of a submenu command; its menuAction() is the command's action.
// Its entries are made from texts. Choosing one of them triggers the
// command, whose handler reads getTriggeredActionIndex(). Entries added by
// other means (a separator, another command) keep their own behaviour, but a
// plain action that is no command also triggers the command, with index -1.
class RkMenuAction : public QMenu {
  Q_OBJECT

public:
  // With isForRecentFiles the entries are file paths, shown as written (an
  // ampersand is no mnemonic).
  RkMenuAction(const QString &text, QWidget *parent, QList<QString> entries = QList<QString>(),
               bool isForRecentFiles = false);
  ~RkMenuAction() override;

  // Replaces every entry of the menu, including those added by other means.
  void setActions(const QList<QString> &entries);
  // The position of the last chosen entry among those of setActions, or -1
  // for any other entry.
  int getTriggeredActionIndex() const { return m_triggeredActionIndex; }
  bool isForRecentFiles() const { return m_isForRecentFiles; }

private slots:
  void onTriggered(QAction *action);

private:
  QList<QAction *> m_entries;
  int m_triggeredActionIndex = -1;
  bool m_isForRecentFiles;
};
