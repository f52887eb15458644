#pragma once

// The level strip's selection of frames of the current level, with the run
// of selected frames that can be inbetweened. It holds frame ids only: every
// operation reads the current level again. While current it binds the frame
// commands to their handlers below.

#include "levelframesselection.h"

#include <utility>

class TFilmstripSelection final : public LevelFramesSelection {
public:
  // first < second, else empty.
  typedef std::pair<TFrameId, TFrameId> InbetweenRange;

  TFilmstripSelection();
  ~TFilmstripSelection() override;

  void enableCommands() override;
  bool isEmpty() const override;
  // Empties the set and resets the range; neither the tool nor the view is told.
  void selectNone() override;

  // A frame the current level has no image for is not taken, except the
  // empty cell after the last frame (the id numbered one above it).
  void select(const TFrameId &fid, bool selected = true) override;
  void selectAll();
  void invertSelection();

  InbetweenRange getInbetweenRange() const { return m_inbetweenRange; }
  // Strictly inside the range: both ends excluded.
  bool isInInbetweenRange(const TFrameId &fid) const;
  // The first run, in level order, of at least three consecutive frames of
  // the current level that are all selected; empty with fewer than three ids.
  void updateInbetweenRange();

  // The frame commands.
  void copyFrames();
  void cutFrames();
  void pasteFrames();
  void pasteInto();
  void mergeFrames();
  void deleteFrames();
  void clearFrames();
  void insertEmptyFrames();
  void addFrames();
  void reverseFrames();
  void swingFrames();
  void stepFrames(int step);
  void eachFrames(int each);
  void duplicateFrames();
  void exposeFrames();
  void renumberFrames();
  void inbetweenLinear();
  void inbetweenEaseIn();
  void inbetweenEaseOut();
  void inbetweenEaseInOut();

private:
  void resetInbetweenRange();
  // Gives the current tool, when there is one, the selected frames.
  void tellCurrentTool();
  void inbetweenWith(int interpolation);

  InbetweenRange m_inbetweenRange;
};
