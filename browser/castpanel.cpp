// The "SceneCast" panel: the scene cast browser, opened floating by
// "MI_OpenFileBrowser2".

#include "castviewer.h"

#include "floatingpanelcommand.h"
#include "pane.h"
#include "tapp.h"

#include <QObject>

CastBrowser *CastBrowser::fillPanel(TPanel *panel) {
  auto *browser = new CastBrowser(panel);
  panel->setWidget(browser);
  panel->setWindowTitle(QObject::tr("Scene Cast"));
  // The panel's title bar follows the application's switch, now and later.
  TApp *app = TApp::instance();
  panel->getTitleBar()->showTitleBar(app->getShowTitleBars());
  QObject::connect(app, &TApp::showTitleBars, panel->getTitleBar(),
                   &TPanelTitleBar::showTitleBar);
  return browser;
}

namespace {

class CastBrowserPanelFactory final : public TPanelFactory {
public:
  CastBrowserPanelFactory() : TPanelFactory("SceneCast") {}
  void initialize(TPanel *panel) override { CastBrowser::fillPanel(panel); }
} castBrowserPanelFactory;

OpenFloatingPanel openCastBrowserPane("MI_OpenFileBrowser2", "SceneCast",
                                      QObject::tr("Scene Cast"));

}  // namespace
