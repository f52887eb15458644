#include "lipsyncundo.h"

#include "lipsyncdata.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

TXsheet *sceneXsheet() { return TApp::instance()->getCurrentScene()->getScene()->getXsheet(); }

void notifySheetChanged() {
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace

LipSyncUndo::LipSyncUndo(int col, TXshSimpleLevel *sl, TXshLevelP cl,
                         std::vector<TFrameId> activeFrameIds, QStringList textLines,
                         int lastFrame, std::vector<TFrameId> previousFrameIds,
                         std::vector<TXshLevelP> previousLevels, int startFrame)
    : m_col(col)
    , m_startFrame(startFrame)
    , m_sl(sl)
    , m_cl(std::move(cl))
    , m_textLines(std::move(textLines))
    , m_lastFrame(lastFrame)
    , m_previousFrameIds(std::move(previousFrameIds))
    , m_previousLevels(std::move(previousLevels))
    , m_activeFrameIds(std::move(activeFrameIds)) {}

void LipSyncUndo::redo() const {
  TXsheet *xsh = sceneXsheet();
  const TXshLevelP level = m_sl ? TXshLevelP(m_sl.getPointer()) : m_cl;
  const bool hold        = Preferences::instance()->isImplicitHoldEnabled();
  const qint64 span      = qint64(m_lastFrame) - m_startFrame;
  const int entries      = m_textLines.size() / 2;
  qint64 i               = 0;
  std::vector<TXshCell> run;
  for (int j = 0; j < entries; ++j) {
    // 64-bit: a frame number of INT_MIN must not wrap when one is taken off.
    const qint64 end = j + 1 < entries ? qint64(m_textLines[2 * (j + 1)].toInt()) - 1 : span;
    if (end < 1) break;
    if (end <= i) continue;
    const int shape = LipSyncData::shapeOf(m_textLines[2 * j + 1]);
    if (shape < 0 || shape >= int(m_activeFrameIds.size())) continue;
    const qint64 stop = std::min(span, end);
    if (i >= stop) continue;
    run.assign(size_t(stop - i), hold ? TXshCell() : TXshCell(level, m_activeFrameIds[shape]));
    run.front() = TXshCell(level, m_activeFrameIds[shape]);
    xsh->setCells(int(m_startFrame + i), m_col, int(run.size()), run.data());
    i = stop;
  }
  if (hold) xsh->setCell(m_lastFrame, m_col, TXshCell(level, TFrameId(TFrameId::STOP_FRAME)));
  notifySheetChanged();
}

void LipSyncUndo::undo() const {
  TXsheet *xsh = sceneXsheet();
  std::vector<TXshCell> cells(m_previousFrameIds.size());
  for (size_t k = 0; k < cells.size(); ++k)
    cells[k] = TXshCell(m_previousLevels[k], m_previousFrameIds[k]);
  if (!cells.empty()) xsh->setCells(m_startFrame, m_col, int(cells.size()), cells.data());
  notifySheetChanged();
}

QString LipSyncUndo::getHistoryString() {
  return QCoreApplication::translate("LipSyncUndo", "Apply Lip Sync Data");
}

int LipSyncUndo::getHistoryType() { return HistoryType::Xsheet; }

namespace LipSyncApply {

QString apply(const LipSyncTarget &target, const QStringList &textLines) {
  if (!target.level && !target.childLevel) return QString();
  if (textLines.size() < 2 || int(target.shapeFrameIds.size()) != LipSyncData::ShapeCount)
    return LipSyncData::invalidDataText();

  TXsheet *xsh   = sceneXsheet();
  const qint64 s = qint64(target.insertFrame) - 1;
  // A damaged file may name any frame: refuse rows far past the sheet
  // instead of keeping one saved cell for each.
  const qint64 limit = qint64(xsh->getFrameCount()) + maxRowsPastEnd;
  for (int k = 0; k + 1 < textLines.size(); k += 2)
    if (s + textLines[k].toInt() > limit) return LipSyncData::invalidDataText();
  if (s < 0) return LipSyncData::invalidDataText();

  qint64 e = s + textLines[textLines.size() - 2].toInt();
  if (target.extendRestToEnd) {
    int r0 = 0, r1 = -1;
    if (xsh->getCellRange(target.column, r0, r1)) e = std::max(e, qint64(r1) + 1);
  }
  e = std::max(e, s);

  // The row after the range is saved too: the walk stops a hold there when
  // implicit hold is on, and the preference may change before a redo.
  std::vector<TFrameId> previousFrameIds;
  std::vector<TXshLevelP> previousLevels;
  previousFrameIds.reserve(size_t(e - s + 1));
  previousLevels.reserve(size_t(e - s + 1));
  for (qint64 row = s; row <= e; ++row) {
    const TXshCell cell = xsh->getCell(int(row), target.column, false, false);
    previousFrameIds.push_back(cell.m_frameId);
    previousLevels.push_back(cell.m_level);
  }

  auto *undo = new LipSyncUndo(target.column, target.level.getPointer(), target.childLevel,
                               target.shapeFrameIds, textLines, int(e), std::move(previousFrameIds),
                               std::move(previousLevels), int(s));
  undo->redo();
  TUndoManager::manager()->add(undo);
  return QString();
}

}  // namespace LipSyncApply
