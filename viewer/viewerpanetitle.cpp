#include "viewerpane.h"

// The title-bar toggles of the viewer panels and the title of their dock panel.

void BaseViewerPanel::initializeTitleBar(TPanelTitleBar *titleBar) { Q_UNUSED(titleBar); }

QString BaseViewerPanel::makeWindowTitle() const { return QString(); }

void BaseViewerPanel::changeWindowTitle() {}

void BaseViewerPanel::onSymmetryGuideToggled(bool value) { Q_UNUSED(value); }

void BaseViewerPanel::onPerspectiveGuideToggled(bool value) { Q_UNUSED(value); }

void BaseViewerPanel::onToolSwitched() {}
