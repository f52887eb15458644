#include "castselection.h"

#include "castitems.h"
#include "menuitemhandlers.h"

#include "txshlevel.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

CastSelection::CastSelection() {}

CastSelection::~CastSelection() {}

void CastSelection::enableCommands() {
  RkItemSelection::enableCommands();
  if (!m_browser) return;
  enableCommand("MI_ExposeResource",
                new CommandHandlerHelper<CastView>(m_browser, &CastView::expose));
  enableCommand("MI_EditLevel", new CommandHandlerHelper<CastView>(m_browser, &CastView::edit));
  enableCommand("MI_ShowFolderContents",
                new CommandHandlerHelper<CastView>(m_browser, &CastView::showFolderContents));
}

void CastSelection::getSelectedLevels(std::vector<TXshLevel *> &levels) {
  CastItems *items = m_browser ? m_browser->getCastItems() : nullptr;
  if (!items) return;
  for (int i = 0; i < items->getItemCount(); ++i) {
    if (!isSelected(i)) continue;
    CastItem *item   = items->getItem(i);
    TXshLevel *level = item->getSimpleLevel();
    if (!level) level = item->getPaletteLevel();
    if (!level) level = item->getSoundLevel();
    if (level) levels.push_back(level);
  }
}
