#pragma once

// A current vector level "A" of flat drawings for the level strip's selection
// and its commands, and a tool that records the frames the strip hands it.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "filmstripselection.h"
#include "tapp.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QStringList>

#include <set>
#include <vector>

// Counts the selected-frame updates it receives.
class StripFramesTool final : public TTool {
public:
  int m_updates = 0;
  StripFramesTool() : TTool("T_StripFramesTest") {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  void onSelectedFramesChanged() override { ++m_updates; }
};

inline std::set<TFrameId> fidSet(const std::vector<int> &numbers) {
  std::set<TFrameId> fids;
  for (int n : numbers) fids.insert(TFrameId(n));
  return fids;
}

inline QString fidText(const std::set<TFrameId> &fids) {
  QStringList parts;
  for (const TFrameId &fid : fids)
    parts << QString::number(fid.getNumber()) + fid.getLetter();
  return parts.join(' ');
}

struct StripSelectionFixture {
  CellFixture f;
  TXshSimpleLevel *m_level = nullptr;

  void initProgram() {
    f.initProgram();
    static StripFramesTool tool;
    ToolHandle::registerTool(&tool);
  }

  // A fresh scene whose current level "A" has a drawing at each frame.
  void newLevel(const std::vector<int> &frames) {
    f.app()->getCurrentLevel()->setLevel(nullptr);
    f.newScene();
    m_level = f.m_scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
    for (int n : frames) m_level->setFrame(TFrameId(n), flatDrawing(n));
    f.app()->getCurrentLevel()->setLevel(m_level);
  }

  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
    f.app()->getCurrentTool()->setTool(QString());
  }

  // Makes the recording tool the current one.
  static StripFramesTool *useTool() {
    ToolHandle *tools = TApp::instance()->getCurrentTool();
    tools->setTool("T_StripFramesTest");
    return dynamic_cast<StripFramesTool *>(tools->getTool());
  }

  std::vector<int> frameNumbers() const {
    std::vector<int> numbers;
    for (const TFrameId &fid : m_level->getFids()) numbers.push_back(fid.getNumber());
    return numbers;
  }
};
