#include "cleanuppaletteviewer.h"

#include "tapp.h"

#include "colorfield.h"
#include "dialogs.h"

#include "palettecontroller.h"
#include "tpalettehandle.h"

#include "tcleanupstyle.h"
#include "tpalette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CleanupPaletteViewer::CleanupPaletteViewer(QWidget *parent)
    : QWidget(parent)
    , m_ph(TApp::instance()->getPaletteController()->getCurrentCleanupPalette()) {
  setObjectName("CleanupPaletteViewer");
  m_scrollArea = new QScrollArea(this);
  m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scrollArea->setWidgetResizable(true);
  m_add = new QPushButton("+", this);
  m_add->setObjectName("addCleanupColor");
  m_add->setFixedSize(20, 20);
  m_remove = new QPushButton("-", this);
  m_remove->setObjectName("removeCleanupColor");
  m_remove->setFixedSize(20, 20);
  buildGUI();

  QVBoxLayout *column = new QVBoxLayout(this);
  column->setContentsMargins(5, 5, 5, 5);
  column->setSpacing(5);
  column->addWidget(m_scrollArea, 1);
  QHBoxLayout *buttons = new QHBoxLayout;
  buttons->setSpacing(7);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(m_add);
  buttons->addWidget(m_remove);
  buttons->addStretch();
  column->addLayout(buttons);

  connect(m_ph, &TPaletteHandle::paletteSwitched, this, &CleanupPaletteViewer::buildGUI);
  connect(m_ph, &TPaletteHandle::paletteChanged, this, &CleanupPaletteViewer::buildGUI);
  connect(m_ph, &TPaletteHandle::colorStyleChanged, this,
          &CleanupPaletteViewer::onColorStyleChanged);
  connect(m_add, &QPushButton::clicked, this, &CleanupPaletteViewer::onAddClicked);
  connect(m_remove, &QPushButton::clicked, this, &CleanupPaletteViewer::onRemoveClicked);
}

void CleanupPaletteViewer::buildGUI() {
  m_colorFields.clear();
  m_scrollWidget       = new QFrame;
  QVBoxLayout *layout  = new QVBoxLayout(m_scrollWidget);
  layout->setSpacing(10);
  layout->setContentsMargins(0, 0, 0, 0);
  TPalette *palette = m_ph->getPalette();
  if (TPalette::Page *page = palette ? palette->getPage(0) : nullptr)
    for (int i = 0; i < page->getStyleCount(); ++i) {
      auto *style = dynamic_cast<TCleanupStyle *>(page->getStyle(i));
      if (!style) continue;
      style->enableContrast(true);
      auto *field = new RkGui::CleanupColorField(m_scrollWidget, style, m_ph, m_greyMode);
      style->enableContrast(m_contrastEnabled);
      connect(field, &RkGui::CleanupColorField::StyleSelected, this,
              &CleanupPaletteViewer::onColorStyleSelected);
      layout->addWidget(field);
      m_colorFields.push_back(field);
      if (m_greyMode) break;
    }
  layout->addStretch(1);
  m_scrollArea->setWidget(m_scrollWidget);
  m_scrollWidget->show();
  m_scrollArea->setMinimumSize(0, m_greyMode ? 60 : 120);
  m_add->setVisible(!m_greyMode);
  m_remove->setVisible(!m_greyMode);
  setContrastEnabled(m_contrastEnabled);
}

void CleanupPaletteViewer::setMode(bool greyMode) {
  if (greyMode == m_greyMode) return;
  m_greyMode = greyMode;
  buildGUI();
  update();
}

void CleanupPaletteViewer::setContrastEnabled(bool enable) {
  m_contrastEnabled = enable;
  for (RkGui::CleanupColorField *field : m_colorFields) field->setContrastEnabled(enable);
}

void CleanupPaletteViewer::updateColors() {
  for (RkGui::CleanupColorField *field : m_colorFields) field->updateColor();
}

void CleanupPaletteViewer::onColorStyleChanged() { updateColors(); }

void CleanupPaletteViewer::onColorStyleSelected(TCleanupStyle *style) {
  TPalette *palette = m_ph->getPalette();
  int index         = -1;
  if (style && palette)
    for (int i = 0; i < palette->getStyleCount(); ++i)
      if (palette->getStyle(i) == style) {
        index = i;
        break;
      }
  m_ph->setStyleIndex(index, false);
}

void CleanupPaletteViewer::onAddClicked(bool) {
  TPalette *palette = m_ph->getPalette();
  if (!palette || !palette->getPage(0)) return;
  palette->getPage(0)->addStyle(new TColorCleanupStyle(TPixel32::Red));
  buildGUI();
  update();
  m_ph->notifyPaletteChanged();
}

void CleanupPaletteViewer::onRemoveClicked(bool) {
  TPalette *palette = m_ph->getPalette();
  const int index   = m_ph->getStyleIndex();
  // The paper and the black line are never removed.
  if (!palette || !palette->getPage(0) || index <= 1) return;
  if (RkGui::MsgBox(tr("Are you sure you want to delete the selected cleanup color?"),
                    tr("Delete"), tr("Cancel")) != 1)
    return;
  TPalette::Page *page = palette->getPage(0);
  page->removeStyle(page->search(index));
  m_ph->setStyleIndex(-1, false);
  buildGUI();
  update();
  m_ph->notifyPaletteChanged();
}
