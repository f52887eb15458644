#pragma once

// What the sub-xsheet commands share: the links of column fxs and the state
// of the command that saves the open sub-xsheet alone.

#include <QList>
#include <QMap>

#include <set>

class TFx;
class TFxPort;

namespace SubsceneCmd {

// Column fx -> every port that takes it as input, in the fx's own order.
typedef QMap<TFx *, QList<TFxPort *>> ColumnOutputConnections;

// The ports fed by the fxs of the columns of the current xsheet (columns
// missing or without fx have no entry).
ColumnOutputConnections getColumnOutputConnections(const std::set<int> &indices);
// Every recorded port takes its column fx again.
void setColumnOutputConnections(const ColumnOutputConnections &connections);

// When the current selection is a column selection, it holds exactly these.
void selectOnlyColumns(const std::set<int> &indices);

// "MI_SaveSubxsheetAs" is enabled exactly while a sub-xsheet is open.
void changeSaveSubXsheetAsCommand();

}  // namespace SubsceneCmd
