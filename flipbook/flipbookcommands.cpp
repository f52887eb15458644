#include "flipbookcommands.h"

#include "flipbook.h"
#include "flipbookpool.h"
#include "imageviewer.h"
#include "viewfile.h"

#include "commandmanager.h"
#include "flipbookhistory.h"
#include "flipbookpanelcontent.h"
#include "floatingpanelcommand.h"
#include "pane.h"
#include "recentfiles.h"
#include "rkaction.h"
#include "scriptconsolepanel.h"

#include <QAction>

namespace {

class PoolPanelContent final : public FlipbookPanelContent {
public:
  QWidget *createContent(TPanel *panel) override {
    return FlipBookPool::instance()->createContent(panel);
  }
  void minimize(QWidget *content, bool doMinimize) override {
    if (FlipBook *flipbook = qobject_cast<FlipBook *>(content)) flipbook->minimize(doMinimize);
  }
  bool zoomAndFit(QWidget *content, bool forward) override {
    FlipBook *flipbook = qobject_cast<FlipBook *>(content);
    if (!flipbook) return false;
    flipbook->zoomAndAdaptGeometry(forward);
    return true;
  }
};

class PoolHistory final : public FlipbookHistory {
public:
  void load(const TFilePath &historyFile) override {
    FlipBookPool::instance()->load(historyFile);
  }
  void keepFloatingFlipbooksAndSave(TMainWindow *room) override {
    FlipBookPool::instance()->keepFloatingFlipbooks(room);
  }
};

class LoadRecentImageCommandHandler final : public MenuItemHandler {
public:
  LoadRecentImageCommandHandler() : MenuItemHandler("MI_LoadRecentImage") {}
  void execute() override {
    QAction *action    = CommandManager::instance()->getAction("MI_LoadRecentImage");
    RkMenuAction *menu = action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
    const int index    = menu ? menu->getTriggeredActionIndex() : -1;
    if (index < 0) return;
    const QString path = RecentFiles::instance()->getFilePath(index, RecentFiles::Flip);
    // Viewing puts the entry first again.
    if (!path.isEmpty()) viewFile(TFilePath(path));
  }
} loadRecentImageCommandHandler;

class ClearRecentImageCommandHandler final : public MenuItemHandler {
public:
  ClearRecentImageCommandHandler() : MenuItemHandler("MI_ClearRecentImage") {}
  void execute() override { RecentFiles::instance()->clearRecentFilesList(RecentFiles::Flip); }
} clearRecentImageCommandHandler;

}  // namespace

void installFlipbookServices() {
  static PoolPanelContent content;
  static PoolHistory history;
  FlipbookPanelContent::install(&content);
  FlipbookHistory::install(&history);
  OpenFloatingPanel::setFlipBookOpener([]() { FlipBookPool::instance()->pop(); });
  ScriptConsolePanel::setFlipbookShowers(
      [](const TImageP &image) {
        FlipBook *flipbook = FlipBookPool::instance()->pop();
        if (ImageViewer *viewer = flipbook->getImageViewer()) viewer->setImage(image, TImageP());
      },
      [](TXshSimpleLevel *level) { FlipBookPool::instance()->pop()->setLevel(level); });
}
