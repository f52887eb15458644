#pragma once

// The current sheet as text for the cell command tests: every column's kind,
// stored cells, loops, cell marks and given name, then the cast. A command
// undone must give back exactly the dump taken before it. A missing column
// and an empty one without loops or marks look alike, as they do to the user.

#include "xsheettext.h"

#include "kravoscene.h"
#include "tlevelset.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"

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
  if (KravoScene *scene = xsh->getScene()) {
    QStringList cast;
    TLevelSet *levels = scene->getLevelSet();
    for (int i = 0; i < levels->getLevelCount(); ++i)
      cast << QString::fromStdWString(levels->getLevel(i)->getName());
    lines << "cast: " + cast.join(' ');
  }
  return lines.join('\n');
}
