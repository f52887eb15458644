#pragma once

// The current sheet as text for the cell command tests: every column's kind,
// stored cells, loops, cell marks, folders and given name, the keys of the
// column objects and the current camera (every channel, eases, cycle), the
// parents, the memo notes, then the cast. A command undone must give back
// exactly the dump taken before it. A missing column and an empty one without
// loops or marks look alike, as they do to the user.

#include "xsheettext.h"

#include "kravoscene.h"
#include "tlevelset.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshfoldercolumn.h"
#include "txshnoteset.h"

#include <QStringList>

inline QString sheetDump(const TXsheet *xsh) {
  QStringList columns;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column          = xsh->getColumn(c);
    TXshCellColumn *cellColumn  = column ? column->getCellColumn() : nullptr;
    const bool hasMarks         = cellColumn && !cellColumn->getCellMarks().isEmpty();
    if (!column || (column->isEmpty() && !column->hasLoops() && !hasMarks)) {
      columns << QString("%1: -").arg(c);
      continue;
    }
    QString line = QString("%1: kind %2 [%3]")
                       .arg(c)
                       .arg(column->getColumnType())
                       .arg(XsheetText::get(xsh, c));
    for (const auto &loop : column->getLoops())
      line += QString(" loop %1-%2").arg(loop.first).arg(loop.second);
    if (hasMarks) {
      const QMap<int, int> marks = cellColumn->getCellMarks();
      for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        line += QString(" mark %1=%2").arg(it.key()).arg(it.value());
    }
    for (int id : column->getFolderIdStack()) line += QString(" in %1").arg(id);
    if (TXshFolderColumn *folder = column->getFolderColumn())
      line += QString(" folder %1%2")
                  .arg(folder->getFolderColumnFolderId())
                  .arg(folder->isExpanded() ? "" : " closed");
    columns << line;
  }
  while (!columns.isEmpty() && columns.last().endsWith(": -")) columns.removeLast();

  QStringList lines = columns;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TStageObject *object =
        xsh->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(c), false);
    if (object && object->hasSpecifiedName())
      lines << QString("%1: named %2").arg(c).arg(QString::fromStdString(object->getName()));
  }
  for (int c = -1; c < xsh->getColumnCount(); ++c) {
    const TStageObjectId id = c < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                                    : TStageObjectId::ColumnId(c);
    TStageObject *object = xsh->getStageObjectTree()->getStageObject(id, false);
    if (!object) continue;
    const QString who = c < 0 ? QString("camera") : QString::number(c);
    const TStageObjectId parent = object->getParent();
    if (c >= 0 && parent != TStageObjectId::TableId)
      lines << QString("%1: parent %2").arg(who, QString::fromStdString(parent.toString()));
    TStageObject::KeyframeMap keys;
    object->getKeyframes(keys);
    if (keys.empty()) continue;
    QString line = QString("%1: keys%2").arg(who, object->isCycleEnabled() ? " cycle" : "");
    for (const auto &key : keys) {
      line += QString(" @%1 ease %2/%3").arg(key.first).arg(key.second.m_easeIn).arg(key.second.m_easeOut);
      for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch) {
        const TDoubleKeyframe &k = key.second.m_channels[ch];
        if (!k.m_isKeyframe) continue;
        line += QString(" %1=%2:%3/%4s%5")
                    .arg(ch)
                    .arg(k.m_value)
                    .arg(k.m_prevType)
                    .arg(k.m_type)
                    .arg(k.m_step);
      }
    }
    lines << line;
  }
  const TXshNoteSet *notes = xsh->getNotes();
  for (int i = 0; i < notes->getCount(); ++i) {
    QString text = notes->getNoteHtmlText(i);
    text.replace('\n', "\\n");
    lines << QString("note %1: colour %2 at %3,%4 +%5,%6 %7")
                 .arg(i)
                 .arg(notes->getNoteColorIndex(i))
                 .arg(notes->getNoteRow(i))
                 .arg(notes->getNoteCol(i))
                 .arg(notes->getNotePos(i).x)
                 .arg(notes->getNotePos(i).y)
                 .arg(text);
  }
  if (KravoScene *scene = xsh->getScene()) {
    QStringList cast;
    TLevelSet *levels = scene->getLevelSet();
    for (int i = 0; i < levels->getLevelCount(); ++i)
      cast << QString::fromStdWString(levels->getLevel(i)->getName());
    lines << "cast: " + cast.join(' ');
  }
  return lines.join('\n');
}
