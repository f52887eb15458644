#include "rkaction.h"

#include "commandmanager.h"

#include <QIcon>

RkAction::RkAction(const QString &text, QObject *parent) : QAction(text, parent) {}

RkAction::RkAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent) {}

RkAction::~RkAction() {}

RkMenuAction::RkMenuAction(const QString &text, QWidget *parent, QList<QString> entries,
                           bool isForRecentFiles)
    : QMenu(text, parent), m_isForRecentFiles(isForRecentFiles) {
  connect(this, &QMenu::triggered, this, &RkMenuAction::onTriggered);
  setActions(entries);
}

RkMenuAction::~RkMenuAction() {}

void RkMenuAction::setActions(const QList<QString> &entries) {
  clear();
  m_entries.clear();
  m_triggeredActionIndex = -1;
  for (const QString &entry : entries) {
    QString text = entry;
    if (m_isForRecentFiles) text.replace(QLatin1Char('&'), QLatin1String("&&"));
    m_entries.append(addAction(text));
  }
}

void RkMenuAction::onTriggered(QAction *action) {
  // A command placed in the menu (a clear-list command) runs by itself.
  if (!action || action == menuAction() || CommandManager::instance()->getIdFromAction(action))
    return;
  m_triggeredActionIndex = m_entries.indexOf(action);
  menuAction()->trigger();
}
