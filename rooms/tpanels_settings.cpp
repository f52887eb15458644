#include "tpanels.h"

#include "commandbar.h"
#include "fxsettings.h"
#include "insertfxpopup.h"
#include "preferences.h"
#include "renderpanelcontent.h"
#include "tapp.h"
#include "tooloptions.h"
#include "tpanels_p.h"
#include "viewerpanelcontent.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

using PanelsPrivate::placeholderContent;

namespace {

TPixel32 toPixel(const QColor &color) {
  return TPixel32(color.red(), color.green(), color.blue(), color.alpha());
}

}  // namespace

FxSettingsPanel::FxSettingsPanel(QWidget *parent) : TPanel(parent) {
  Preferences *prefs  = Preferences::instance();
  const TPixel32 col1 = toPixel(prefs->getColorValue(chessboardColor1));
  const TPixel32 col2 = toPixel(prefs->getColorValue(chessboardColor2));
  m_fxSettings        = new FxSettings(this, col1, col2);

  TApp *app = TApp::instance();
  m_fxSettings->setSceneHandle(app->getCurrentScene());
  m_fxSettings->setFxHandle(app->getCurrentFx());
  m_fxSettings->setFrameHandle(app->getCurrentFrame());
  m_fxSettings->setXsheetHandle(app->getCurrentXsheet());
  m_fxSettings->setLevelHandle(app->getCurrentLevel());
  m_fxSettings->setObjectHandle(app->getCurrentObject());
  m_fxSettings->setCurrentFx();
  setWidget(m_fxSettings);
}

void FxSettingsPanel::restoreFloatingPanelState() {
  const QString path = popupsIniPath();
  if (path.isEmpty()) return;
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup("Panels");
  if (!settings.childGroups().contains("FxSettings")) return;
  settings.beginGroup("FxSettings");
  const QRect geometry = settings.value("geometry").toRect();
  QScreen *screen      = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  if (!geometry.intersected(screen->availableGeometry()).isEmpty()) move(geometry.topLeft());
}

FxBrowserPanel::FxBrowserPanel(QWidget *parent) : TPanel(parent) {
  m_fxBrowser = new InsertFxPopup(parent, Qt::WindowFlags());
  TApp *app   = TApp::instance();
  m_fxBrowser->setHandles(app->getCurrentXsheet(), app->getCurrentFx(), app->getCurrentColumn());
  setWidget(m_fxBrowser);
}

LocatorPanel::LocatorPanel(QWidget *parent) : TPanel(parent) {
  if (QWidget *content = ViewerPanelContent::instance()->createLocatorContent(this)) {
    setWidget(content);
    // The locator names its zoom in its own title: the panel shows it.
    connect(content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
  } else
    placeholderContent(this, "Locator");
}

OutputSettingsPanel::OutputSettingsPanel(QWidget *parent) : TPanel(parent) {
  if (QWidget *content = RenderPanelContent::instance()->createOutputSettings(this, false))
    setWidget(content);
  else
    placeholderContent(this, "OutputSettingsPanel");
  setIsMaximizable(false);
}

PreviewSettingsPanel::PreviewSettingsPanel(QWidget *parent) : TPanel(parent) {
  if (QWidget *content = RenderPanelContent::instance()->createOutputSettings(this, true))
    setWidget(content);
  else
    placeholderContent(this, "PreviewSettingsPanel");
  setIsMaximizable(false);
}

ToolOptionPanel::ToolOptionPanel(QWidget *parent)
    : TPanel(parent, Qt::WindowFlags(), TDockWidget::horizontal) {
  // The same bar the combo viewer shows, following the current tool.
  m_toolOption = new ToolOptions(this);
  setWidget(m_toolOption);
  setIsMaximizable(false);
  setFixedHeight(36);
}

CommandBarPanel::CommandBarPanel(QWidget *parent)
    : TPanel(parent, Qt::WindowFlags(), TDockWidget::horizontal) {
  setWidget(new CommandBar(this, Qt::WindowFlags(), false, false));
  setIsMaximizable(false);
  setFixedHeight(36);
}

AlignmentPanel::AlignmentPanel(QWidget *parent) : TPanel(parent) {
  if (QWidget *content = ViewerPanelContent::instance()->createAlignmentContent(this))
    setWidget(content);
  else
    placeholderContent(this, "AlignmentPanel");
  setIsMaximizable(false);
}

VectorGuidedDrawingPanel::VectorGuidedDrawingPanel(QWidget *parent) : TPanel(parent) {
  if (QWidget *content = ViewerPanelContent::instance()->createGuidedDrawingContent(this))
    setWidget(content);
  else
    placeholderContent(this, "VectorGuidedDrawingPanel");
  setIsMaximizable(false);
}
