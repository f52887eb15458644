// The "Browser" panel: a file browser with its context menu and multiple
// selection, on the current project's folder, opening scenes on double click.

#include "filebrowser.h"

#include "floatingpanelcommand.h"
#include "pane.h"
#include "tapp.h"
#include "tproject.h"

#include <QObject>

FileBrowser *FileBrowser::fillPanel(TPanel *panel) {
  auto *browser = new FileBrowser(panel, Qt::WindowFlags(), false, true);
  panel->setWidget(browser);
  panel->setWindowTitle(QObject::tr("File Browser"));
  // The panel's title bar follows the application's switch, now and later.
  TApp *app = TApp::instance();
  panel->getTitleBar()->showTitleBar(app->getShowTitleBars());
  QObject::connect(app, &TApp::showTitleBars, panel->getTitleBar(),
                   &TPanelTitleBar::showTitleBar);
  const TFilePath projectFolder =
      TProjectManager::instance()->getCurrentProjectPath().getParentDir();
  browser->setFolder(projectFolder, true, false, false);
  browser->enableDoubleClickToOpenScenes();
  return browser;
}

namespace {

class BrowserPanelFactory final : public TPanelFactory {
public:
  BrowserPanelFactory() : TPanelFactory("Browser") {}
  void initialize(TPanel *panel) override { FileBrowser::fillPanel(panel); }
} browserPanelFactory;

OpenFloatingPanel openFileBrowserPane("MI_OpenFileBrowser", "Browser",
                                      QObject::tr("File Browser"));

}  // namespace
