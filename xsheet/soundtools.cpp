#include "soundtools.h"

#include "cellcommandcontext.h"
#include "columnselection.h"
#include "xsheetviewer.h"

#include "kravoscene.h"
#include "orientation.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QMouseEvent>
#include <QObject>

#include <algorithm>

namespace XsheetGUI {

namespace {

TXshSoundColumn *soundToolsColumn(TXsheet *xsh, int col) {
  TXshColumn *column = xsh && col >= 0 ? xsh->getColumn(col) : nullptr;
  return column ? column->getSoundColumn() : nullptr;
}

TXshSoundColumnP soundToolsClone(const TXshSoundColumn *column) {
  return TXshSoundColumnP(dynamic_cast<TXshSoundColumn *>(column->clone()));
}

}  // namespace

// SoundLevelModifierUndo ------------------------------------------------------

SoundLevelModifierUndo::SoundLevelModifierUndo(int col, TXshSoundColumnP oldColumn)
    : m_col(col), m_oldSoundColumn(oldColumn), m_xshHandle(app()->getCurrentXsheet()) {}

void SoundLevelModifierUndo::assign(const TXshSoundColumnP &from) const {
  TXshSoundColumn *column = soundToolsColumn(m_xshHandle->getXsheet(), m_col);
  if (!column || !from) return;
  column->assignLevels(from.getPointer());
  m_xshHandle->getXsheet()->updateFrameCount();
  m_xshHandle->notifyXsheetChanged();
  m_xshHandle->notifyXsheetSoundChanged();
}

void SoundLevelModifierUndo::undo() const { assign(m_oldSoundColumn); }

void SoundLevelModifierUndo::redo() const { assign(m_newSoundColumn); }

QString SoundLevelModifierUndo::getHistoryString() {
  return QObject::tr("Modify Sound Level");
}

// SoundLevelModifierTool ------------------------------------------------------

SoundLevelModifierTool::SoundLevelModifierTool(XsheetViewer *viewer) : DragTool(viewer) {}

SoundLevelModifierTool::~SoundLevelModifierTool() { delete m_undo; }

TXshSoundColumn *SoundLevelModifierTool::soundColumn() const {
  return soundToolsColumn(getViewer()->getXsheet(), m_col);
}

void SoundLevelModifierTool::onClick(const CellPosition &pos) {
  m_firstRow = pos.frame();
  m_col      = pos.layer();
  TXshSoundColumn *column = soundColumn();
  if (!column) return;
  m_oldColumn = soundToolsClone(column);
  m_undo      = new SoundLevelModifierUndo(m_col, m_oldColumn);
  getViewer()->updateCells();
}

void SoundLevelModifierTool::onDrag(const CellPosition &pos) {
  TXshSoundColumn *column = soundColumn();
  const int row           = pos.frame();
  if (column && m_oldColumn) {
    if (row == m_firstRow)
      column->assignLevels(m_oldColumn.getPointer());
    else {
      int r0, r1;
      if (m_oldColumn->getLevelRange(m_firstRow, r0, r1)) {
        ModifierType type = UNKNOWN_TYPE;
        if (m_firstRow == r0)
          type = r1 == r0 && row > m_firstRow ? END_TYPE : START_TYPE;
        else if (m_firstRow == r1)
          type = END_TYPE;
        if (m_modifierType == UNKNOWN_TYPE) m_modifierType = type;
        // The first edge decided stays the edge of the whole gesture.
        if (type != UNKNOWN_TYPE && type == m_modifierType) {
          column->assignLevels(m_oldColumn.getPointer());
          column->modifyCellRange(m_firstRow, row - m_firstRow, m_modifierType == START_TYPE);
          app()->getCurrentXsheet()->notifyXsheetSoundChanged();
        }
      }
    }
  }
  refreshCellsArea();
}

void SoundLevelModifierTool::onRelease(const CellPosition &pos) {
  const int row = pos.frame();
  if (row == m_firstRow) {
    delete m_undo;
    m_undo = nullptr;
    return;
  }
  TXshSoundColumn *column = soundColumn();
  if (!column || !m_undo) return;
  column->updateCells(row, 1);
  m_undo->setNewColumn(soundToolsClone(column));
  TUndoManager::manager()->add(m_undo);
  m_undo = nullptr;
  getViewer()->getXsheet()->updateFrameCount();
  setSceneDirty();
  app()->getCurrentXsheet()->notifyXsheetChanged();
}

// SoundScrubTool --------------------------------------------------------------

void SoundScrubTool::onClick(const CellPosition &pos) {
  if (TColumnSelection *columns = getViewer()->getColumnSelection()) columns->selectNone();
  m_startRow = pos.frame();
  getViewer()->setScrubHighlight(pos.frame(), m_startRow, pos.layer());
  refreshCellsArea();
}

void SoundScrubTool::onDrag(const CellPosition &pos) {
  getViewer()->setScrubHighlight(pos.frame(), m_startRow, pos.layer());
  refreshCellsArea();
}

void SoundScrubTool::onRelease(const CellPosition &pos) {
  if (!m_soundColumn || m_startRow < 0) return;
  const double fps = currentScene()->getProperties()->getOutputProperties()->getFrameRate();
  app()->getCurrentFrame()->scrubColumn(std::min(m_startRow, pos.frame()),
                                        std::max(m_startRow, pos.frame()), m_soundColumn, fps);
}

// VolumeDragTool --------------------------------------------------------------

VolumeDragTool::VolumeDragTool(XsheetViewer *viewer)
    : DragTool(viewer), m_index(app()->getCurrentColumn()->getColumnIndex()) {
  TXsheet *xsh       = viewer->getXsheet();
  TXshColumn *column = xsh && m_index >= 0 ? xsh->getColumn(m_index) : nullptr;
  m_enabled          = column && !column->isLocked(true);
  if (TXshSoundColumn *sound = soundColumn()) {
    m_startVolume = sound->getVolume();
    if (sound->isPlaying()) viewer->update();
  }
}

TXshSoundColumn *VolumeDragTool::soundColumn() const {
  return soundToolsColumn(getViewer()->getXsheet(), m_index);
}

void VolumeDragTool::onDrag(const QMouseEvent *event) {
  if (!m_enabled) return;
  const Orientation *o = getViewer()->orientation();
  const QRect track    = o->rect(PredefinedRect::VOLUME_TRACK);
  const bool vertical  = o->flag(PredefinedFlag::VOLUME_AREA_VERTICAL);
  NumberRange range    = o->frameSide(track);
  int value            = o->frameAxis(event->pos());
  if (o->isVerticalTimeline() && !vertical) {
    range = o->layerSide(track);
    value = o->layerAxis(event->pos()) - getViewer()->columnToLayerAxis(m_index);
  }
  const double ratio = range.ratio(value);
  if (TXshSoundColumn *sound = soundColumn()) {
    sound->setVolume(vertical ? 1 - ratio : ratio);
    getViewer()->updateColumnArea();
  }
}

void VolumeDragTool::onRelease(const QMouseEvent *) {
  app()->getCurrentXsheet()->notifyXsheetSoundChanged();
  // The volume is saved with the scene: a change must not be lost on closing.
  TXshSoundColumn *sound = soundColumn();
  if (m_enabled && sound && sound->getVolume() != m_startVolume) setSceneDirty();
}

// Factories -------------------------------------------------------------------

DragTool *DragTool::makeSoundLevelModifierTool(XsheetViewer *viewer) {
  return new SoundLevelModifierTool(viewer);
}

DragTool *DragTool::makeSoundScrubTool(XsheetViewer *viewer, TXshSoundColumn *sc) {
  return new SoundScrubTool(viewer, sc);
}

DragTool *DragTool::makeVolumeDragTool(XsheetViewer *viewer) { return new VolumeDragTool(viewer); }

}  // namespace XsheetGUI
