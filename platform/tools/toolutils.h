#pragma once

#include <QString>

#include "tundo.h"

namespace ToolUtils {

// Base of the undo records of the drawing tools.
class TToolUndo : public TUndo {
public:
  TToolUndo();
  ~TToolUndo() override;

  // The tool's name as the history shows it.
  virtual QString getToolName() { return QString("Tool"); }
};

// Base of the undo records of the tools that paint on raster levels.
class TRasterUndo : public TToolUndo {
public:
  TRasterUndo();
  ~TRasterUndo() override;

  QString getToolName() override { return QString("Raster Tool"); }
};

}  // namespace ToolUtils
