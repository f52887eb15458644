#pragma once

// Fx edits with their undo records.

#include <string>

class TFx;
class TXsheetHandle;

namespace TFxCommand {

// Renames the fx (a zerary column fx: the fx it holds) and records it for
// undo; an unchanged name records nothing.
void renameFx(TFx *fx, const std::wstring &newName, TXsheetHandle *xshHandle);

// Adds an output node to the current xsheet's fx graph, fed by the given fx
// when it is a node of that graph that can feed one (a zerary fx through its
// column), else by the xsheet node; recorded for undo.
void createOutputFx(TXsheetHandle *xshHandle, TFx *currentFx);

}  // namespace TFxCommand
