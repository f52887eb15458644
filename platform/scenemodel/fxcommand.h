#pragma once

// Fx edits with their undo records.

#include <string>

class TFx;
class TXsheetHandle;

namespace TFxCommand {

// Renames the fx (a zerary column fx: the fx it holds) and records it for
// undo; an unchanged name records nothing.
void renameFx(TFx *fx, const std::wstring &newName, TXsheetHandle *xshHandle);

}  // namespace TFxCommand
