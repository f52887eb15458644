#include "toolutils.h"

namespace ToolUtils {

TToolUndo::TToolUndo() {}

TToolUndo::~TToolUndo() {}

TRasterUndo::TRasterUndo() {}

TRasterUndo::~TRasterUndo() {}

}  // namespace ToolUtils
