#pragma once

// The geometry of the exposure-sheet grid in one way of showing it: the
// vertical sheet (frames run down, columns across) or the timeline (frames
// run across, layers stacked). Every section of the viewer asks its sizes,
// rectangles, lines and paths here by name, so one set of drawing code serves
// both. A name an orientation does not define throws std::out_of_range.

#include "cellposition.h"

#include <QLine>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

class ColumnFan;

enum class PredefinedRect {
  // cell area
  CELL,
  CAMERA_CELL,
  DRAG_HANDLE_CORNER,
  DRAG_AREA,
  CELL_NAME,
  CELL_NAME_WITH_KEYFRAME,
  KEY_ICON,
  CAMERA_KEY_ICON,
  KEYFRAME_AREA,
  FRAME_MARKER_AREA,
  CAMERA_FRAME_MARKER_AREA,
  LOOP_ICON,
  CAMERA_LOOP_ICON,
  LOOP_START_MARKER_AREA,
  LOOP_END_MARKER_AREA,
  PINNED_CENTER_KEY,
  BEGIN_EXTENDER,
  END_EXTENDER,
  SOUND_TRACK,
  PREVIEW_TRACK,
  BEGIN_SOUND_EDIT,
  END_SOUND_EDIT,
  NOTE_ICON,
  // corner, footer and header strip
  NOTE_AREA,
  LAYER_HEADER_PANEL,
  LAYER_FOOTER_PANEL,
  FOOTER_NOTE_AREA,
  FOOTER_NOTE_OBJ_AREA,
  ZOOM_SLIDER,
  ZOOM_IN_AREA,
  ZOOM_IN,
  ZOOM_OUT_AREA,
  ZOOM_OUT,
  // frame ruler
  FRAME_HEADER,
  FRAME_LABEL,
  PLAY_RANGE,
  ONION_AREA,
  ONION,
  ONION_DOT_AREA,
  ONION_DOT,
  ONION_FIXED_DOT_AREA,
  ONION_DOT_FIXED,
  SHIFTTRACE_DOT_AREA,
  SHIFTTRACE_DOT,
  PREVIEW_FRAME_AREA,
  NAVIGATION_TAG_AREA,
  NAVIGATION_TAG,
  // column (layer) header
  LAYER_HEADER,
  FOLDED_LAYER_HEADER,
  BUTTONS_AREA,
  DRAG_LAYER,
  RENAME_COLUMN,
  LAYER_NAME,
  LAYER_NUMBER,
  EYE_AREA,
  EYE,
  PREVIEW_LAYER_AREA,
  PREVIEW_LAYER,
  LOCK_AREA,
  LOCK,
  CONFIG_AREA,
  CONFIG,
  CAMERA_CONFIG_AREA,
  CAMERA_CONFIG,
  CAMERA_LOCK_AREA,
  CAMERA_LOCK,
  CAMERA_LAYER_NAME,
  THUMBNAIL_AREA,
  THUMBNAIL,
  CAMERA_ICON_AREA,
  CAMERA_ICON,
  FILTER_COLOR,
  CLIPPING_MASK_AREA,
  SOUND_ICON,
  VOLUME_AREA,
  VOLUME_TRACK,
  FOLDER_TOGGLE_ICON,
  FOLDER_INDICATOR_AREA,
  PEGBAR_NAME,
  PARENT_HANDLE_NAME,
  CAMERA_LAYER_HEADER,
};

enum class PredefinedLine {
  LOCKED,
  CONTINUE_LEVEL,
  CONTINUE_LEVEL_WITH_NAME,
  EXTENDER_LINE,
};

enum class PredefinedPath {
  DRAG_HANDLE_CORNER,
  FRAME_MARKER_DIAMOND,
  FRAME_MARKER_DIAMOND_SMALL,
  FRAME_MARKER_DIAMOND_LARGE,
  BEGIN_EASE_TRIANGLE,
  END_EASE_TRIANGLE,
  BEGIN_EASE_TRIANGLE_LARGE,
  END_EASE_TRIANGLE_LARGE,
  LOOP_START_MARKER,
  LOOP_END_MARKER,
  BEGIN_PLAY_RANGE,
  END_PLAY_RANGE,
  TIME_INDICATOR_HEAD,
  VOLUME_SLIDER_TRACK,
  VOLUME_SLIDER_HEAD,
};

enum class PredefinedPoint {
  KEY_HIDDEN,
  EXTENDER_XY_RADIUS,
  VOLUME_DIVISIONS_TOP_LEFT,
};

enum class PredefinedDimension {
  LAYER,
  FRAME,
  INDENT,
  SCALE_THRESHOLD,
  QBOXLAYOUT_DIRECTION,
  CENTER_ALIGN,
  FRAME_LABEL_ALIGN,
  FRAME_AREA_EXPANSION,
  ONION_TURN,
};

enum class PredefinedRange {
  HEADER_FRAME,
  HEADER_LAYER,
};

enum class PredefinedFlag {
  NOTE_AREA_IN_POPUP,
  VOLUME_AREA_VERTICAL,
  CAMERA_ICON_VISIBLE,
  DRAG_LAYER_BORDER,
  DRAG_LAYER_VISIBLE,
  LAYER_NAME_BORDER,
  LAYER_NAME_VISIBLE,
  LAYER_NUMBER_BORDER,
  LAYER_NUMBER_VISIBLE,
  EYE_AREA_BORDER,
  EYE_AREA_VISIBLE,
  PREVIEW_LAYER_AREA_BORDER,
  PREVIEW_LAYER_AREA_VISIBLE,
  LOCK_AREA_BORDER,
  LOCK_AREA_VISIBLE,
  CONFIG_AREA_BORDER,
  CONFIG_AREA_VISIBLE,
  CAMERA_CONFIG_AREA_BORDER,
  CAMERA_CONFIG_AREA_VISIBLE,
  THUMBNAIL_AREA_BORDER,
  THUMBNAIL_AREA_VISIBLE,
  PEGBAR_NAME_BORDER,
  PEGBAR_NAME_VISIBLE,
  PARENT_HANDLE_NAME_BORDER,
  PARENT_HANDLE_NAME_VISIBILE,
};

// One way of laying the grid out. The frame axis is y in the vertical sheet
// and x in the timeline; the layer axis is the other one. Column -1 is the
// camera column.
class Orientation {
public:
  virtual ~Orientation() = default;

  // "TopToBottom" or "LeftToRight"; what the room settings store.
  virtual QString name() const = 0;
  // True for the vertical sheet (frames run down).
  virtual bool isVerticalTimeline() const = 0;

  // Size of a cell along x and y, unzoomed.
  int cellWidth() const { return m_cellWidth; }
  int cellHeight() const { return m_cellHeight; }
  // Size of a folded column along the layer axis.
  int foldedCellSize() const { return m_foldedCellSize; }

  // Pixel points and cell positions, before zoom; fan may be null (nothing folded).
  QPoint positionToXY(const CellPosition &position, const ColumnFan *fan) const;
  CellPosition xyToPosition(const QPoint &xy, const ColumnFan *fan) const;
  // Start of a column along the layer axis, of a row along the frame axis.
  virtual int colToLayerAxis(int layer, const ColumnFan *fan) const;
  int rowToFrameAxis(int frame) const { return frame * frameSize(); }

  // Axis helpers.
  virtual int frameAxis(const QPoint &xy) const  = 0;
  virtual int layerAxis(const QPoint &xy) const  = 0;
  virtual NumberRange frameSide(const QRect &area) const = 0;
  virtual NumberRange layerSide(const QRect &area) const = 0;
  virtual QPoint frameLayerToXY(int frameAxis, int layerAxis) const = 0;
  QRect frameLayerRect(const NumberRange &frameAxis, const NumberRange &layerAxis) const;
  // A line across the layer axis at one frame-axis coordinate, and along it.
  QLine horizontalLine(int frameAxis, const NumberRange &layerAxis) const;
  QLine verticalLine(int layerAxis, const NumberRange &frameAxis) const;
  // The three stripes that stand for a folded column (i = 0, 1, 2).
  QRect foldedRectangle(int layerAxis, const NumberRange &frameAxis, int i) const;
  QLine foldedRectangleLine(int layerAxis, const NumberRange &frameAxis, int i) const;
  // The corner of a cell block where the first frame meets the far layer side.
  virtual QPoint topRightCorner(const QRect &area) const = 0;
  // The (frame, layer) step of an arrow key; (0, 0) for any other key.
  virtual CellPosition arrowShift(int qtKey) const = 0;

  // Named geometry; a name this orientation lacks throws std::out_of_range.
  QRect rect(PredefinedRect which) const { return m_rects.at(which); }
  QLine line(PredefinedLine which) const { return m_lines.at(which); }
  QPainterPath path(PredefinedPath which) const { return m_paths.at(which); }
  QPoint point(PredefinedPoint which) const { return m_points.at(which); }
  int dimension(PredefinedDimension which) const { return m_dimensions.at(which); }
  NumberRange range(PredefinedRange which) const { return m_ranges.at(which); }
  bool flag(PredefinedFlag which) const { return m_flags.at(which); }

protected:
  Orientation(int cellWidth, int cellHeight, int foldedCellSize)
      : m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_foldedCellSize(foldedCellSize) {}

  int frameSize() const { return isVerticalTimeline() ? m_cellHeight : m_cellWidth; }
  int layerSize() const { return isVerticalTimeline() ? m_cellWidth : m_cellHeight; }

  void addRect(PredefinedRect which, const QRect &r) { m_rects[which] = r; }
  void addLine(PredefinedLine which, const QLine &l) { m_lines[which] = l; }
  void addPath(PredefinedPath which, const QPainterPath &p) { m_paths[which] = p; }
  void addPoint(PredefinedPoint which, const QPoint &p) { m_points[which] = p; }
  void addDimension(PredefinedDimension which, int d) { m_dimensions[which] = d; }
  void addRange(PredefinedRange which, const NumberRange &r) { m_ranges[which] = r; }
  void addFlag(PredefinedFlag which, bool f) { m_flags[which] = f; }

private:
  int m_cellWidth, m_cellHeight, m_foldedCellSize;
  std::map<PredefinedRect, QRect> m_rects;
  std::map<PredefinedLine, QLine> m_lines;
  std::map<PredefinedPath, QPainterPath> m_paths;
  std::map<PredefinedPoint, QPoint> m_points;
  std::map<PredefinedDimension, int> m_dimensions;
  std::map<PredefinedRange, NumberRange> m_ranges;
  std::map<PredefinedFlag, bool> m_flags;
};

// The two orientations, built once and shared by every viewer.
class Orientations {
public:
  static const Orientation *topToBottom();
  static const Orientation *leftToRight();
  // The orientation of that name(); null for an unknown name.
  static const Orientation *byName(const QString &name);
  static const std::vector<const Orientation *> &all();
};
