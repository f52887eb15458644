#pragma once

// Columns of a test xsheet written as text, one token per row:
//   "."    an empty cell
//   "A3"   frame 3 of level A ("A3b" with a letter)
//   "A-"   a stop frame of level A
// Levels are vector drawing levels named by their letter, made on first use.

#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QMap>
#include <QString>
#include <QStringList>

class XsheetText {
  QMap<QChar, TXshLevelP> m_levels;

public:
  TXshLevelP level(QChar name) {
    TXshLevelP &level = m_levels[name];
    if (!level) {
      TXshSimpleLevel *sl = new TXshSimpleLevel(QString(name).toStdWString());
      sl->setType(PLI_XSHLEVEL);
      level = sl;
    }
    return level;
  }

  TXshCell cell(const QString &token) {
    if (token == ".") return TXshCell();
    TXshLevelP lv = level(token[0]);
    QString rest  = token.mid(1);
    if (rest == "-") return TXshCell(lv, TFrameId(TFrameId::STOP_FRAME));
    int digits = 0;
    while (digits < rest.size() && rest[digits].isDigit()) ++digits;
    return TXshCell(lv, TFrameId(rest.left(digits).toInt(), rest.mid(digits)));
  }

  static QString token(const TXshCell &cell) {
    if (cell.isEmpty()) return ".";
    QString name = QString::fromStdWString(cell.m_level->getName());
    if (cell.getFrameId().isStopFrame()) return name + "-";
    return name + QString::number(cell.getFrameId().getNumber()) + cell.getFrameId().getLetter();
  }

  // Writes the cells from row 0 (the column is made when missing).
  void set(TXsheet *xsh, int col, const QString &text) {
    const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
    for (int r = 0; r < tokens.size(); ++r) {
      TXshCell c = cell(tokens[r]);
      if (!c.isEmpty()) xsh->setCell(r, col, c);
    }
  }

  // The stored cells from row 0 to the last one; with shown, the cells as
  // shown (holds and loops followed) over the given number of rows.
  static QString get(const TXsheet *xsh, int col, bool shown = false, int rows = -1) {
    int r0, r1;
    if (rows < 0) rows = xsh->getCellRange(col, r0, r1) ? r1 + 1 : 0;
    QStringList tokens;
    for (int r = 0; r < rows; ++r) tokens << token(xsh->getCell(r, col, shown, shown));
    return tokens.join(' ');
  }

  // Everything the range operations and their undos may touch: the kind,
  // stored cells, loops and cell marks of every column.
  static QString dump(const TXsheet *xsh) {
    QStringList lines;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column) {
        lines << QString("%1: none").arg(c);
        continue;
      }
      QString line =
          QString("%1: kind %2 [%3]").arg(c).arg(column->getColumnType()).arg(get(xsh, c));
      for (const auto &loop : column->getLoops())
        line += QString(" loop %1-%2").arg(loop.first).arg(loop.second);
      if (TXshCellColumn *cells = column->getCellColumn()) {
        const QMap<int, int> marks = cells->getCellMarks();
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
          line += QString(" mark %1=%2").arg(it.key()).arg(it.value());
      }
      lines << line;
    }
    return lines.join('\n');
  }
};
