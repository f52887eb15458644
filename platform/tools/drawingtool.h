#pragma once

#include "ttool.h"

#include <memory>
#include <string>
#include <vector>

class TBoolProperty;
class TDoublePairProperty;
class TEnumProperty;
class TIntPairProperty;
class TPropertyGroup;

// A drawing tool as far as the command surfaces know it: a name, the image
// kinds it works on and its option groups. Drawing itself lives elsewhere;
// the mouse only tells that it does not draw yet.
class DrawingTool : public TTool {
public:
  DrawingTool(const std::string &name, int targetTypes, ToolType toolType = LevelWriteTool);
  ~DrawingTool() override;

  ToolType getToolType() const override { return m_toolType; }
  // The option group at index; null past the last one.
  TPropertyGroup *getProperties(int index) override;
  int getPropertyGroupCount() const { return int(m_groups.size()); }
  // The tool keeps its options as they are set; it only remembers which one
  // changed last, for whoever shows them.
  bool onPropertyChanged(std::string propertyName) override;
  const std::string &getLastChangedProperty() const { return m_lastChanged; }
  // Follows the tool's "Pencil Mode" option when it has one.
  bool isPencilModeActive() override;

  // Nothing is drawn yet: a press says so in the status bar ("Brush Tool:
  // drawing is not available yet") instead of leaving the user guessing.
  void leftButtonDown(const TPointD &, const TMouseEvent &) override;
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}

protected:
  // The group at index, made (with the ones before it) on first use.
  TPropertyGroup &group(int index);
  TEnumProperty *addEnum(int groupIndex, const std::string &name, const std::string &id,
                         const std::vector<std::wstring> &items);
  TBoolProperty *addBool(int groupIndex, const std::string &name, const std::string &id,
                         bool value = false);

  TBoolProperty *m_pencilMode = nullptr;

private:
  ToolType m_toolType;
  std::vector<std::unique_ptr<TPropertyGroup>> m_groups;
  std::string m_lastChanged;
};

namespace DrawingTools {

// Makes and registers the 29 tools once; later calls do nothing. Each tool
// command ("T_Brush"...) then makes its tool current in the application's
// tool handle.
void initialize();

// The tool command ids, in the catalogue's order.
const std::vector<std::string> &toolIds();

}  // namespace DrawingTools
