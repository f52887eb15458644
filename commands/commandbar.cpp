#include "commandbar.h"

#include "commandbarpopup.h"
#include "commandmanager.h"
#include "kravofolder.h"
#include "texception.h"
#include "tsystem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QToolButton>
#include <QXmlStreamReader>

#include <unordered_map>
#include <vector>

namespace {

const char kIdFormat[] = "yyyyMMddhhmmss";

// Ids held by live bars, counted: a new bar never takes one of them, so two
// bars made within one second do not end up sharing a file.
QHash<QString, int> &liveIds() {
  static QHash<QString, int> ids;
  return ids;
}

void holdId(const QString &id) {
  if (!id.isEmpty()) ++liveIds()[id];
}

void releaseId(const QString &id) {
  auto it = liveIds().find(id);
  if (it == liveIds().end()) return;
  if (--it.value() <= 0) liveIds().erase(it);
}

// The time of creation, moved on by whole seconds past ids in use or with a
// file of their own, so the id keeps its form.
QString newBarId() {
  QDateTime time = QDateTime::currentDateTime();
  for (;;) {
    const QString id = time.toString(kIdFormat);
    if (!liveIds().contains(id) && !TSystem::doesExistFileOrLevel(CommandBar::getBarFilePath(id)))
      return id;
    time = time.addSecs(1);
  }
}

TFilePath commandBarsFolder() { return KravoFolder::getMyModuleDir() + "commandbars"; }

}  // namespace

CommandBar::CommandBar(QWidget *parent, Qt::WindowFlags, bool isCollapsible, bool isQuickToolbar)
    : QToolBar(parent), m_isCollapsible(isCollapsible), m_isQuickToolbar(isQuickToolbar) {
  setObjectName("CommandBar");
  if (!m_isQuickToolbar) setBarId(newBarId());
  fillToolbar(this, m_isQuickToolbar, m_barId);
  setIconSize(QSize(20, 20));

  if (QToolButton *more = findChild<QToolButton *>("qt_toolbar_ext_button"))
    more->setIcon(QIcon(":Resources/more.svg"));

  // The parent is the command bar panel; the rooms know it, this folder does not.
  if (!m_isQuickToolbar && parent &&
      parent->metaObject()->indexOfSignal("closeButtonPressed()") >= 0)
    connect(parent, SIGNAL(closeButtonPressed()), this, SLOT(onCloseButtonPressed()));
}

CommandBar::~CommandBar() { releaseId(m_barId); }

void CommandBar::setBarId(const QString &barId) {
  if (barId == m_barId) return;
  releaseId(m_barId);
  m_barId = barId;
  holdId(m_barId);
}

bool CommandBar::isValidBarId(const QString &barId) {
  static const QRegularExpression form("^[0-9]{14}$");
  return form.match(barId).hasMatch();
}

TFilePath CommandBar::getBarFilePath(const QString &barId) {
  if (!isValidBarId(barId)) return TFilePath();
  const TFilePath folder = commandBarsFolder();
  if (KravoFolder::getMyModuleDir().isEmpty()) return TFilePath();
  const TFilePath path   = folder + ("commandbar_" + barId + ".xml");
  if (path.getParentDir() != folder) return TFilePath();
  return path;
}

void CommandBar::save(QSettings &settings, bool forPopupIni) const {
  if (!forPopupIni) settings.setValue("barId", m_barId);
}

void CommandBar::load(QSettings &settings) {
  const QVariant value = settings.value("barId");
  if (!value.isValid() || !value.canConvert<QString>()) return;
  // A room file is typed data: an id of another form keeps the fresh one, so
  // it can never point at a file outside the bar's folder.
  const QString barId = value.toString();
  if (!isValidBarId(barId)) return;
  setBarId(barId);
  fillToolbar(this, m_isQuickToolbar, m_barId);
}

bool CommandBar::readBarFile(CommandBar *toolbar, const TFilePath &path) {
  const int maxEntries = kMaxEntries;

  QFile file(path.getQString());
  if (!file.open(QFile::ReadOnly | QFile::Text)) {
    qDebug() << "Cannot read file" << file.errorString();
    return false;
  }

  CommandManager *manager = CommandManager::instance();
  QXmlStreamReader reader(&file);
  std::vector<QAction *> entries;  // null for a separator
  if (!reader.readNextStartElement())
    reader.raiseError(tr("Cannot Read XML File"));
  else if (reader.name() != QLatin1String("commandbar"))
    reader.raiseError(tr("Incorrect file"));
  else {
    int read = 0;
    while (reader.readNextStartElement()) {
      if (++read > maxEntries) {
        qWarning() << "Command bar file" << path.getQString() << "holds more than" << maxEntries
                   << "entries; it is not read";
        return false;
      }
      if (reader.name() == QLatin1String("command")) {
        const QString id = reader.readElementText();
        if (reader.hasError()) break;
        if (QAction *action = manager->getAction(id.toStdString().c_str(), false))
          entries.push_back(action);
      } else if (reader.name() == QLatin1String("separator")) {
        entries.push_back(nullptr);
        reader.skipCurrentElement();
      } else
        reader.skipCurrentElement();
    }
    // Malformed XML after the root counts as well.
    while (!reader.atEnd() && !reader.hasError()) reader.readNext();
  }
  if (reader.hasError()) return false;
  // A command listed twice shows once, at its later place.
  std::unordered_map<QAction *, size_t> lastPlace;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i]) lastPlace[entries[i]] = i;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i])
      toolbar->addSeparator();
    else if (lastPlace[entries[i]] == i)
      toolbar->addAction(entries[i]);
  }
  return true;
}

void CommandBar::fillToolbar(CommandBar *toolbar, bool isQuickToolbar, QString barId) {
  toolbar->clear();

  const TFilePath userDir = KravoFolder::getMyModuleDir();
  TFilePath path;
  if (isQuickToolbar)
    path = userDir + "quicktoolbar.xml";
  else {
    const TFilePath own = barId.isEmpty() ? TFilePath() : getBarFilePath(barId);
    path = (!own.isEmpty() && TSystem::doesExistFileOrLevel(own)) ? own
                                                                  : userDir + "commandbar.xml";
  }
  if (!TSystem::doesExistFileOrLevel(path))
    path = KravoFolder::getTemplateModuleDir() +
           (isQuickToolbar ? "quicktoolbar.xml" : "commandbar.xml");

  if (!readBarFile(toolbar, path)) buildDefaultToolbar(toolbar);
}

void CommandBar::buildDefaultToolbar(CommandBar *toolbar) {
  toolbar->clear();
  static const char *const ids[] = {"MI_NewVectorLevel", "MI_NewKravoRasterLevel",
                                    "MI_NewRasterLevel", nullptr,
                                    "MI_Reframe1",       "MI_Reframe2",
                                    "MI_Reframe3",       nullptr,
                                    "MI_Dup",            nullptr,
                                    "MI_Collapse",       "MI_OpenChild",
                                    "MI_CloseChild",     "MI_ToggleEditInPlace"};
  CommandManager *manager = CommandManager::instance();
  for (const char *id : ids) {
    if (!id)
      toolbar->addSeparator();
    else if (QAction *action = manager->getAction(id, false))
      toolbar->addAction(action);
  }
}

void CommandBar::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = new QMenu(this);
  QAction *customize = menu->addAction(tr("Customize Command Bar"));
  connect(customize, &QAction::triggered, this, &CommandBar::doCustomizeCommandBar);
  menu->exec(event->globalPos());
  menu->deleteLater();
}

void CommandBar::doCustomizeCommandBar() {
  CommandBarPopup *editor = new CommandBarPopup(m_barId, false);
  if (editor->exec()) fillToolbar(this, m_isQuickToolbar, m_barId);
  delete editor;
}

void CommandBar::onCloseButtonPressed() {
  if (m_isQuickToolbar || m_barId.isEmpty()) return;
  const TFilePath path = getBarFilePath(m_barId);
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) return;
  try {
    TSystem::deleteFile(path);
  } catch (const TException &) {
    qWarning() << "Cannot delete the command bar file" << path.getQString();
  }
}
