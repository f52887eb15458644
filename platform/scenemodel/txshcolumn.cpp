#include "txshcolumn.h"

#include "fxdag.h"
#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"

TXshColumn::TXshColumn() = default;

TXshColumn::~TXshColumn() = default;

int TXshColumn::getRange(int &r0, int &r1, bool ignoreLastStop) const {
  r0 = 0;
  r1 = -1;
  return 0;
}

TXshColumn::ColumnType TXshColumn::toColumnType(int levelType) {
  switch (levelType) {
  case ZERARYFX_XSHLEVEL:
    return eZeraryFxType;
  case PLT_XSHLEVEL:
    return ePaletteType;
  case SND_XSHLEVEL:
    return eSoundType;
  case SND_TXT_XSHLEVEL:
    return eSoundTextType;
  case MESH_XSHLEVEL:
    return eMeshType;
  case FOLDER_XSHLEVEL:
    return eFolderType;
  default:
    return eLevelType;
  }
}

void TXshColumn::removeLoop(std::pair<int, int> loop) {
  int index = m_loops.indexOf(loop);
  if (index >= 0) m_loops.removeAt(index);
}

bool TXshColumn::isInLoopRange(int row) const {
  return getLoopWithRow(row).first >= 0;
}

std::pair<int, int> TXshColumn::getLoopWithRow(int row) const {
  for (const auto &loop : m_loops)
    if (loop.first <= row && row <= loop.second) return loop;
  return std::make_pair(-1, -1);
}

bool TXshColumn::isLoopStart(int row) const {
  for (const auto &loop : m_loops)
    if (loop.first == row) return true;
  return false;
}

bool TXshColumn::isLoopEnd(int row) const {
  for (const auto &loop : m_loops)
    if (loop.second == row) return true;
  return false;
}

bool TXshColumn::shiftStartLoop(int row, int amount) {
  for (auto &loop : m_loops)
    if (loop.first == row) {
      loop.first = row + amount;
      return true;
    }
  return false;
}

void TXshColumn::shiftLoops(int row, int amount) {
  if (amount == 0 || m_loops.isEmpty()) return;
  QList<std::pair<int, int>> loops;
  for (auto loop : m_loops) {
    if (amount > 0) {
      if (loop.first >= row) loop.first += amount;
      if (loop.second >= row) loop.second += amount;
    } else {
      int end = row - amount;  // first row after the removed ones
      auto mapRow = [&](int r, bool isStart) {
        if (r < row) return r;
        if (r >= end) return r + amount;
        return isStart ? row : row - 1;
      };
      loop.first  = mapRow(loop.first, true);
      loop.second = mapRow(loop.second, false);
      if (loop.first > loop.second) continue;
    }
    loops.append(loop);
  }
  m_loops = loops;
}

QList<TXshFolderColumn *> TXshColumn::enclosingFolders() const {
  QList<TXshFolderColumn *> folders;
  if (!m_xsheet) return folders;
  for (int i = m_folderIdStack.size() - 1; i >= 0; --i)
    if (TXshFolderColumn *folder = m_xsheet->getFolderColumnById(m_folderIdStack[i]))
      folders.append(folder);
  return folders;
}

unsigned char TXshColumn::getParentFolderOpacity() const {
  int opacity = 255;
  for (TXshFolderColumn *folder : enclosingFolders())
    opacity = opacity * folder->getOpacity() / 255;
  return (unsigned char)opacity;
}

int TXshColumn::getParentFolderColorFilterId() const {
  for (TXshFolderColumn *folder : enclosingFolders())
    if (folder->getColorFilterId() != 0) return folder->getColorFilterId();
  return 0;
}

bool TXshColumn::isLocked(bool considerFolders) const {
  if (m_locked || !considerFolders) return m_locked;
  for (TXshFolderColumn *folder : enclosingFolders())
    if (folder->isLocked()) return true;
  return false;
}

bool TXshColumn::isPreviewVisible(bool considerFolders) const {
  if (!m_previewVisible || !considerFolders) return m_previewVisible;
  for (TXshFolderColumn *folder : enclosingFolders())
    if (!folder->isPreviewVisible()) return false;
  return true;
}

bool TXshColumn::isCamstandVisible(bool considerFolders) const {
  if (!m_camstandVisible || !considerFolders) return m_camstandVisible;
  for (TXshFolderColumn *folder : enclosingFolders())
    if (!folder->isCamstandVisible()) return false;
  return true;
}

bool TXshColumn::isColumnVisible() const {
  for (TXshFolderColumn *folder : enclosingFolders())
    if (!folder->isExpanded()) return false;
  return true;
}

int TXshColumn::getFolderId(int position) const {
  if (m_folderIdStack.isEmpty()) return -1;
  if (position < 0) return m_folderIdStack.top();
  return position < m_folderIdStack.size() ? m_folderIdStack[position] : -1;
}

void TXshColumn::removeFolderId(int position) {
  if (position >= 0 && position < m_folderIdStack.size()) m_folderIdStack.remove(position);
}

void TXshColumn::copyBaseTo(TXshColumn *dst) const {
  dst->m_loops           = m_loops;
  dst->m_opacity         = m_opacity;
  dst->m_colorFilterId   = m_colorFilterId;
  dst->m_folderIdStack   = m_folderIdStack;
  dst->m_locked          = m_locked;
  dst->m_previewVisible  = m_previewVisible;
  dst->m_camstandVisible = m_camstandVisible;
  dst->m_isMask          = m_isMask;
  dst->m_invertedMask    = m_invertedMask;
  dst->m_alphaLocked     = m_alphaLocked;
  dst->m_iconVisible     = m_iconVisible;
}

bool TXshColumn::isRendered() const {
  if (!m_xsheet || !isPreviewVisible()) return false;
  // A sound has no fx: it goes into the output while its preview is on.
  if (getColumnType() == eSoundType) return true;
  if (!getFx()) return false;
  return m_xsheet->getFxDag()->isRendered(getFx());
}

bool TXshColumn::isControl() const {
  return m_xsheet && getFx() && m_xsheet->getFxDag()->isControl(getFx());
}
