#pragma once

// What the scene cast panel's tests share: a fresh current scene per test
// with levels of each kind filed in cast folders, a shown cast browser on it,
// and helpers that find tree items and read the listing.

#include "../desktopopencatcher.h"
#include "filebrowserfixture.h"

#include "castitems.h"
#include "castselection.h"
#include "castviewer.h"
#include "rkitemview.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidgetItem>
#include <QUrl>

#include <memory>
#include <vector>

class CastViewerFixture {
public:
  KravoScene *m_scene = nullptr;
  std::unique_ptr<CastBrowser> m_browser;

  static TApp *app() { return TApp::instance(); }
  TLevelSet *cast() const { return m_scene->getLevelSet(); }

  // A new untitled scene, an empty history, no selection, no answers.
  void newScene() {
    m_browser.reset();
    app()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    m_scene = new KravoScene();
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentScene()->setDirtyFlag(false);
  }

  // A shown browser on the current scene, every folder expanded.
  CastBrowser *makeBrowser() {
    m_browser.reset(new CastBrowser());
    m_browser->resize(900, 500);
    m_browser->show();
    m_browser->getTreeViewer()->expandAll();
    return m_browser.get();
  }
  CastTreeViewer *tree() const { return m_browser->getTreeViewer(); }

  TXshLevel *level(int type, const std::wstring &name) {
    return m_scene->createNewLevel(type, name);
  }
  TXshSoundLevel *sound(const std::wstring &name) {
    auto *sl = new TXshSoundLevel(name);
    sl->setScene(m_scene);
    cast()->insertLevel(sl);
    return sl;
  }
  TFilePath folder(const QString &parent, const QString &name) {
    return cast()->createFolder(TFilePath(parent), name.toStdWString());
  }

  // The tree item of a folder path (column 1); null when none.
  QTreeWidgetItem *item(const QString &path) const {
    QList<QTreeWidgetItem *> found =
        tree()->findItems(path, Qt::MatchExactly | Qt::MatchRecursive, 1);
    return found.isEmpty() ? nullptr : found.first();
  }
  void choose(const QString &path) {
    QTreeWidgetItem *folderItem = path.isEmpty() ? tree()->topLevelItem(0) : item(path);
    QVERIFY2(folderItem, qPrintable(path));
    tree()->setCurrentItem(folderItem);
  }

  // The names the list shows, in order.
  QStringList listed() const {
    QStringList names;
    for (int i = 0; i < m_browser->getItemCount(); ++i)
      names << m_browser->getItemData(i, RkItemListModel::Name).toString();
    return names;
  }
  int indexOf(const QString &name) const { return listed().indexOf(name); }

  // Selects the listed levels by name and makes the cast selection current.
  void select(const QStringList &names) {
    RkItemSelection *selection = m_browser->getItemViewer()->getPanel()->getSelection();
    selection->selectNone();
    for (const QString &name : names) {
      const int index = indexOf(name);
      QVERIFY2(index >= 0, qPrintable(name));
      selection->select(index, true);
    }
    selection->makeCurrent();
  }

  QStringList folderLevels(const QString &folderPath) const {
    std::vector<TXshLevel *> levels;
    cast()->listLevels(levels, TFilePath(folderPath));
    QStringList names;
    for (TXshLevel *l : levels) names << QString::fromStdWString(l->getName());
    return names;
  }
  QStringList subFolders(const QString &parent) const {
    std::vector<TFilePath> folders;
    cast()->listFolders(folders, TFilePath(parent));
    QStringList paths;
    for (const TFilePath &f : folders) paths << f.getQString();
    return paths;
  }

  static QStringList messages() { return RkGui::ScriptedAnswers::askedTexts(); }
};
