#pragma once

// Fx edits with their undo records.

#include <string>

class TFx;
class TXsheetHandle;

namespace TFxCommand {

// Renames the fx (a zerary column fx: the fx it holds) and records it for
// undo; an unchanged name records nothing.
void renameFx(TFx *fx, const std::wstring &newName, TXsheetHandle *xshHandle);

// Puts the new fx into the current xsheet's fx graph after currentFx (a
// zerary column fx's inner fx counts as its column): it takes currentFx as
// its first input and feeds whatever currentFx fed, the xsheet node
// included. Without a node of the graph to follow, or for an fx without
// inputs, it is connected to the xsheet node alone. Recorded for undo;
// false, nothing changed, when the fx cannot be connected so or the scene
// file could not hold it.
bool insertFx(TFx *newFx, TXsheetHandle *xshHandle, TFx *currentFx);

// Adds an output node to the current xsheet's fx graph, fed by the given fx
// when it is a node of that graph that can feed one (a zerary fx through its
// column), else by the xsheet node; recorded for undo.
void createOutputFx(TXsheetHandle *xshHandle, TFx *currentFx);

}  // namespace TFxCommand
