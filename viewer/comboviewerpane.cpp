#include "comboviewerpane.h"

#include "fullscreenwidget.h"

#include <QVBoxLayout>

ComboViewerPanel::ComboViewerPanel(QWidget *parent, Qt::WindowFlags flags)
    : BaseViewerPanel(parent, flags) {
  setObjectName("ComboViewerPanel");
  m_mainLayout->insertWidget(0, m_fsWidget, 1);
  setLayout(m_mainLayout);
  setVisiblePartsFlag(VPPARTS_COMBO_ALL);
}

void ComboViewerPanel::checkOldVersionVisblePartsFlags(QSettings &settings) { Q_UNUSED(settings); }
