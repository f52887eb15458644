#include "orientation.h"

#include "columnfan.h"
#include "preferences.h"

#include <QBoxLayout>
#include <QPolygon>

#include <memory>

namespace {

int orientationFloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

QPainterPath orientationPolygonPath(const QVector<QPoint> &points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QPolygon(points)));
  path.closeSubpath();
  return path;
}

// Key diamonds are drawn at the marker's centre: they are centred on the origin.
QPainterPath orientationDiamond(int size) {
  const int h = size / 2;
  return orientationPolygonPath({QPoint(0, -h), QPoint(h, 0), QPoint(0, h), QPoint(-h, 0)});
}

// The vertical sheet: columns 74 pixels wide, frames 20 pixels high, the
// column headers 120 pixels high above the cells and the frame ruler 80
// pixels wide at their left (wide enough for a second's first label beside a tag).
class TopToBottomOrientation final : public Orientation {
  static constexpr int W = 74, H = 20, CW = 44, HEADER = 120, RULER = 80;

public:
  TopToBottomOrientation() : Orientation(W, H, 9) {
    // cells
    addRect(PredefinedRect::CELL, QRect(0, 0, W, H));
    addRect(PredefinedRect::CAMERA_CELL, QRect(0, 0, CW, H));
    addRect(PredefinedRect::DRAG_HANDLE_CORNER, QRect(0, 0, 7, H));
    addRect(PredefinedRect::DRAG_AREA, QRect(0, 0, 7, H));
    addRect(PredefinedRect::CELL_NAME, QRect(9, 0, W - 12, H));
    addRect(PredefinedRect::CELL_NAME_WITH_KEYFRAME, QRect(9, 0, W - 30, H));
    // Key lines and ease handles run 2 pixels before the icon's centre, which
    // puts them on the key diamonds' centre line.
    addRect(PredefinedRect::KEY_ICON, QRect(W - 14, 4, 14, 14));
    addRect(PredefinedRect::CAMERA_KEY_ICON, QRect(CW - 14, 4, 14, 14));
    addRect(PredefinedRect::KEYFRAME_AREA, QRect(W - 18, 0, 18, H));
    addRect(PredefinedRect::FRAME_MARKER_AREA, QRect(W - 15, 5, 10, 10));
    addRect(PredefinedRect::CAMERA_FRAME_MARKER_AREA, QRect(CW - 15, 5, 10, 10));
    addRect(PredefinedRect::LOOP_ICON, QRect(W - 30, 4, 12, 12));
    addRect(PredefinedRect::CAMERA_LOOP_ICON, QRect(CW - 30, 4, 12, 12));
    addRect(PredefinedRect::LOOP_START_MARKER_AREA, QRect(7, 0, 8, 8));
    addRect(PredefinedRect::LOOP_END_MARKER_AREA, QRect(7, H - 8, 8, 8));
    addRect(PredefinedRect::PINNED_CENTER_KEY, QRect(W - 33, 3, 14, 14));
    addRect(PredefinedRect::BEGIN_EXTENDER, QRect(-14, -8, 14, 8));
    addRect(PredefinedRect::END_EXTENDER, QRect(-14, 0, 14, 8));
    addRect(PredefinedRect::SOUND_TRACK, QRect(18, 0, W - 40, H));
    addRect(PredefinedRect::PREVIEW_TRACK, QRect(W - 18, 0, 6, H));
    addRect(PredefinedRect::BEGIN_SOUND_EDIT, QRect(7, 0, W - 7, 3));
    addRect(PredefinedRect::END_SOUND_EDIT, QRect(7, H - 3, W - 7, 3));
    addRect(PredefinedRect::NOTE_ICON, QRect(0, 0, 70, 18));

    // corner, footer (a 14-pixel strip beside the column headers), header strip
    addRect(PredefinedRect::NOTE_AREA, QRect(QPoint(0, 0), QPoint(RULER, HEADER)));
    addRect(PredefinedRect::LAYER_HEADER_PANEL, QRect(0, HEADER - 20, RULER, 20));
    addRect(PredefinedRect::LAYER_FOOTER_PANEL, QRect(0, 0, 14, HEADER + 1));
    // the slider runs inverted here (100 at the bottom), so zoom-in sits below it
    addRect(PredefinedRect::ZOOM_OUT_AREA, QRect(0, 0, 14, 16));
    addRect(PredefinedRect::ZOOM_OUT, QRect(1, 2, 12, 12));
    addRect(PredefinedRect::ZOOM_SLIDER, QRect(0, 17, 14, HEADER - 33));
    addRect(PredefinedRect::ZOOM_IN_AREA, QRect(0, HEADER - 15, 14, 16));
    addRect(PredefinedRect::ZOOM_IN, QRect(1, HEADER - 13, 12, 12));
    addRect(PredefinedRect::FOOTER_NOTE_AREA, QRect());
    addRect(PredefinedRect::FOOTER_NOTE_OBJ_AREA, QRect());

    // frame ruler: one row is RULER x H
    addRect(PredefinedRect::FRAME_HEADER, QRect(0, 0, RULER, H));
    addRect(PredefinedRect::ONION_AREA, QRect(0, 0, 18, H));
    addRect(PredefinedRect::ONION, QRect(3, 4, 12, 12));
    addRect(PredefinedRect::ONION_DOT_AREA, QRect(0, 0, 18, H));
    addRect(PredefinedRect::ONION_DOT, QRect(5, 6, 8, 8));
    addRect(PredefinedRect::ONION_FIXED_DOT_AREA, QRect(0, 0, 9, H));
    addRect(PredefinedRect::ONION_DOT_FIXED, QRect(1, 6, 8, 8));
    addRect(PredefinedRect::SHIFTTRACE_DOT_AREA, QRect(9, 0, 9, H));
    addRect(PredefinedRect::SHIFTTRACE_DOT, QRect(10, 6, 8, 8));
    addRect(PredefinedRect::FRAME_LABEL, QRect(18, 0, RULER - 34, H));
    addRect(PredefinedRect::PLAY_RANGE, QRect(18, 0, RULER - 18, H));
    addRect(PredefinedRect::PREVIEW_FRAME_AREA, QRect(18, 0, RULER - 18, H));
    addRect(PredefinedRect::NAVIGATION_TAG_AREA, QRect(RULER - 14, 0, 14, H));
    addRect(PredefinedRect::NAVIGATION_TAG, QRect(RULER - 12, 4, 10, 12));

    // column header, from the column's origin at frame 0
    addRect(PredefinedRect::LAYER_HEADER, QRect(0, 0, W, HEADER));
    addRect(PredefinedRect::FOLDED_LAYER_HEADER, QRect(0, 0, 9, HEADER));
    addRect(PredefinedRect::DRAG_LAYER, QRect(0, 0, W, 6));
    addRect(PredefinedRect::FOLDER_INDICATOR_AREA, QRect(0, 6, W, 4));
    addRect(PredefinedRect::LAYER_NUMBER, QRect(0, 10, 20, 18));
    addRect(PredefinedRect::LAYER_NAME, QRect(20, 10, W - 20, 18));
    addRect(PredefinedRect::RENAME_COLUMN, QRect(0, 10, W, 18));
    addRect(PredefinedRect::BUTTONS_AREA, QRect(0, 28, W, 18));
    addRect(PredefinedRect::EYE_AREA, QRect(0, 28, 24, 18));
    addRect(PredefinedRect::EYE, QRect(4, 29, 16, 16));
    addRect(PredefinedRect::PREVIEW_LAYER_AREA, QRect(24, 28, 24, 18));
    addRect(PredefinedRect::PREVIEW_LAYER, QRect(28, 29, 16, 16));
    addRect(PredefinedRect::LOCK_AREA, QRect(48, 28, 26, 18));
    addRect(PredefinedRect::LOCK, QRect(53, 29, 16, 16));
    addRect(PredefinedRect::CONFIG_AREA, QRect(0, 46, 24, 18));
    addRect(PredefinedRect::CONFIG, QRect(4, 47, 16, 16));
    addRect(PredefinedRect::FILTER_COLOR, QRect(W - 16, 48, 12, 12));
    addRect(PredefinedRect::CLIPPING_MASK_AREA, QRect(W - 32, 48, 12, 12));
    addRect(PredefinedRect::CAMERA_CONFIG_AREA, QRect(0, 28, 22, 18));
    addRect(PredefinedRect::CAMERA_CONFIG, QRect(3, 29, 16, 16));
    addRect(PredefinedRect::CAMERA_LOCK_AREA, QRect(22, 28, 22, 18));
    addRect(PredefinedRect::CAMERA_LOCK, QRect(25, 29, 16, 16));
    // The camera's name is turned to read downwards: it takes the long
    // bottom of the narrow header, its picture and buttons the top.
    addRect(PredefinedRect::CAMERA_LAYER_NAME, QRect(0, 46, CW, HEADER - 46));
    addRect(PredefinedRect::CAMERA_LAYER_HEADER, QRect(0, 0, CW, HEADER));
    addRect(PredefinedRect::THUMBNAIL_AREA, QRect(0, 64, W, 36));
    addRect(PredefinedRect::THUMBNAIL, QRect(2, 66, W - 4, 32));
    addRect(PredefinedRect::CAMERA_ICON_AREA, QRect(0, 10, CW, 18));
    addRect(PredefinedRect::CAMERA_ICON, QRect(2, 11, CW - 4, 16));
    addRect(PredefinedRect::SOUND_ICON, QRect(4, 66, 18, 18));
    addRect(PredefinedRect::VOLUME_AREA, QRect(28, 64, 44, 36));
    addRect(PredefinedRect::VOLUME_TRACK, QRect(46, 67, 4, 30));
    addRect(PredefinedRect::FOLDER_TOGGLE_ICON, QRect(4, 66, 16, 16));
    addRect(PredefinedRect::PEGBAR_NAME, QRect(0, 100, W - 20, 20));
    addRect(PredefinedRect::PARENT_HANDLE_NAME, QRect(W - 20, 100, 20, 20));

    addLine(PredefinedLine::LOCKED, QLine(3, 0, 3, H));
    addLine(PredefinedLine::CONTINUE_LEVEL, QLine(W / 2, 0, W / 2, H));
    addLine(PredefinedLine::CONTINUE_LEVEL_WITH_NAME, QLine(W - 12, 0, W - 12, H));
    addLine(PredefinedLine::EXTENDER_LINE, QLine(-14, 0, -W + 1, 0));

    addPath(PredefinedPath::DRAG_HANDLE_CORNER,
            orientationPolygonPath({QPoint(0, 0), QPoint(7, 0), QPoint(0, 7)}));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND, orientationDiamond(10));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND_SMALL, orientationDiamond(6));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND_LARGE, orientationDiamond(14));
    // Ease handles are centred on the origin and point along the frames.
    addPath(PredefinedPath::BEGIN_EASE_TRIANGLE,
            orientationPolygonPath({QPoint(-4, -3), QPoint(4, -3), QPoint(0, 4)}));
    addPath(PredefinedPath::END_EASE_TRIANGLE,
            orientationPolygonPath({QPoint(-4, 3), QPoint(4, 3), QPoint(0, -4)}));
    addPath(PredefinedPath::BEGIN_EASE_TRIANGLE_LARGE,
            orientationPolygonPath({QPoint(-6, -4), QPoint(6, -4), QPoint(0, 6)}));
    addPath(PredefinedPath::END_EASE_TRIANGLE_LARGE,
            orientationPolygonPath({QPoint(-6, 4), QPoint(6, 4), QPoint(0, -6)}));
    // Loop markers fill the corner of their marker area.
    addPath(PredefinedPath::LOOP_START_MARKER,
            orientationPolygonPath({QPoint(0, 0), QPoint(7, 0), QPoint(0, 7)}));
    addPath(PredefinedPath::LOOP_END_MARKER,
            orientationPolygonPath({QPoint(0, 7), QPoint(7, 7), QPoint(0, 0)}));
    // Play-range markers, from the row's origin: at the top of the start
    // row and the bottom of the end row, by the frame labels.
    addPath(PredefinedPath::BEGIN_PLAY_RANGE,
            orientationPolygonPath({QPoint(18, 0), QPoint(28, 0), QPoint(18, 10)}));
    addPath(PredefinedPath::END_PLAY_RANGE,
            orientationPolygonPath({QPoint(18, H), QPoint(28, H), QPoint(18, H - 10)}));
    addPath(PredefinedPath::TIME_INDICATOR_HEAD,
            orientationPolygonPath({QPoint(0, -4), QPoint(6, 0), QPoint(0, 4)}));
    addPath(PredefinedPath::VOLUME_SLIDER_TRACK,
            orientationPolygonPath({QPoint(0, 0), QPoint(4, 0), QPoint(4, 30), QPoint(0, 30)}));
    addPath(PredefinedPath::VOLUME_SLIDER_HEAD,
            orientationPolygonPath({QPoint(0, 0), QPoint(-6, -4), QPoint(-6, 4)}));

    addPoint(PredefinedPoint::KEY_HIDDEN, QPoint(12, 0));
    addPoint(PredefinedPoint::EXTENDER_XY_RADIUS, QPoint(4, 4));
    addPoint(PredefinedPoint::VOLUME_DIVISIONS_TOP_LEFT, QPoint(54, 67));

    addDimension(PredefinedDimension::LAYER, W);
    addDimension(PredefinedDimension::FRAME, H);
    addDimension(PredefinedDimension::INDENT, 4);
    addDimension(PredefinedDimension::SCALE_THRESHOLD, 57);
    addDimension(PredefinedDimension::QBOXLAYOUT_DIRECTION, QBoxLayout::TopToBottom);
    addDimension(PredefinedDimension::CENTER_ALIGN, Qt::AlignHCenter);
    addDimension(PredefinedDimension::FRAME_LABEL_ALIGN, Qt::AlignRight | Qt::AlignVCenter);
    addDimension(PredefinedDimension::FRAME_AREA_EXPANSION, 10);
    addDimension(PredefinedDimension::ONION_TURN, 0);

    addRange(PredefinedRange::HEADER_FRAME, NumberRange(0, HEADER));
    addRange(PredefinedRange::HEADER_LAYER, NumberRange(0, RULER));

    for (PredefinedFlag f :
         {PredefinedFlag::CAMERA_ICON_VISIBLE, PredefinedFlag::VOLUME_AREA_VERTICAL,
          PredefinedFlag::DRAG_LAYER_BORDER, PredefinedFlag::DRAG_LAYER_VISIBLE,
          PredefinedFlag::LAYER_NAME_BORDER, PredefinedFlag::LAYER_NAME_VISIBLE,
          PredefinedFlag::LAYER_NUMBER_BORDER, PredefinedFlag::LAYER_NUMBER_VISIBLE,
          PredefinedFlag::EYE_AREA_BORDER, PredefinedFlag::EYE_AREA_VISIBLE,
          PredefinedFlag::PREVIEW_LAYER_AREA_BORDER, PredefinedFlag::PREVIEW_LAYER_AREA_VISIBLE,
          PredefinedFlag::LOCK_AREA_BORDER, PredefinedFlag::LOCK_AREA_VISIBLE,
          PredefinedFlag::CONFIG_AREA_BORDER, PredefinedFlag::CONFIG_AREA_VISIBLE,
          PredefinedFlag::CAMERA_CONFIG_AREA_BORDER, PredefinedFlag::CAMERA_CONFIG_AREA_VISIBLE,
          PredefinedFlag::THUMBNAIL_AREA_BORDER, PredefinedFlag::THUMBNAIL_AREA_VISIBLE,
          PredefinedFlag::PEGBAR_NAME_BORDER, PredefinedFlag::PEGBAR_NAME_VISIBLE,
          PredefinedFlag::PARENT_HANDLE_NAME_BORDER,
          PredefinedFlag::PARENT_HANDLE_NAME_VISIBILE})
      addFlag(f, true);
    addFlag(PredefinedFlag::NOTE_AREA_IN_POPUP, false);
  }

  QString name() const override { return "TopToBottom"; }
  bool isVerticalTimeline() const override { return true; }

  // The camera column, when shown, takes the first stretch of the layer axis.
  int colToLayerAxis(int layer, const ColumnFan *fan) const override {
    Preferences *prefs = Preferences::instance();
    bool camera        = prefs->getBoolValue(showXsheetCameraColumn) &&
                  prefs->getBoolValue(showKeyframesOnXsheetCellArea);
    int start = camera ? CW : 0;
    if (layer < 0) return start + layer * CW;
    return start + Orientation::colToLayerAxis(layer, fan);
  }

  int frameAxis(const QPoint &xy) const override { return xy.y(); }
  int layerAxis(const QPoint &xy) const override { return xy.x(); }
  NumberRange frameSide(const QRect &area) const override {
    return NumberRange(area.top(), area.bottom());
  }
  NumberRange layerSide(const QRect &area) const override {
    return NumberRange(area.left(), area.right());
  }
  QPoint frameLayerToXY(int frameAxis, int layerAxis) const override {
    return QPoint(layerAxis, frameAxis);
  }
  QPoint topRightCorner(const QRect &area) const override { return area.topRight(); }
  CellPosition arrowShift(int qtKey) const override {
    switch (qtKey) {
    case Qt::Key_Up: return CellPosition(-1, 0);
    case Qt::Key_Down: return CellPosition(1, 0);
    case Qt::Key_Left: return CellPosition(0, -1);
    case Qt::Key_Right: return CellPosition(0, 1);
    default: return CellPosition(0, 0);
    }
  }
};

// The timeline: frames 28 pixels wide, layers 22 pixels high, the layer
// headers 220 pixels wide at the left and the frame ruler 44 pixels high on
// top. Layer 0 is drawn lowest by the viewer, which flips the layer axis.
class LeftToRightOrientation final : public Orientation {
  static constexpr int W = 28, H = 22, HEADER = 220, RULER = 44;

public:
  LeftToRightOrientation() : Orientation(W, H, 9) {
    addRect(PredefinedRect::CELL, QRect(0, 0, W, H));
    addRect(PredefinedRect::CAMERA_CELL, QRect(0, 0, W, H));
    addRect(PredefinedRect::DRAG_HANDLE_CORNER, QRect(0, 0, W, 5));
    addRect(PredefinedRect::DRAG_AREA, QRect(0, 0, W, 5));
    addRect(PredefinedRect::CELL_NAME, QRect(2, 5, W - 3, H - 6));
    // Keys take the lower half of the cell: the text keeps to the band above.
    addRect(PredefinedRect::CELL_NAME_WITH_KEYFRAME, QRect(2, 3, W - 3, 10));
    // Centred where the key diamonds are, so that key lines and ease handles
    // run through them.
    addRect(PredefinedRect::KEY_ICON, QRect(W / 2 - 4, H - 10, 10, 10));
    addRect(PredefinedRect::CAMERA_KEY_ICON, QRect(W / 2 - 4, H / 2 - 7, 10, 10));
    addRect(PredefinedRect::KEYFRAME_AREA, QRect(0, H - 12, W, 12));
    addRect(PredefinedRect::FRAME_MARKER_AREA, QRect(W / 2 - 5, H - 11, 10, 10));
    addRect(PredefinedRect::CAMERA_FRAME_MARKER_AREA, QRect(W / 2 - 5, H / 2 - 5, 10, 10));
    addRect(PredefinedRect::LOOP_ICON, QRect(W - 11, 5, 10, 10));
    addRect(PredefinedRect::CAMERA_LOOP_ICON, QRect(W - 11, 5, 10, 10));
    addRect(PredefinedRect::LOOP_START_MARKER_AREA, QRect(0, 5, 8, 8));
    addRect(PredefinedRect::LOOP_END_MARKER_AREA, QRect(W - 8, 5, 8, 8));
    addRect(PredefinedRect::PINNED_CENTER_KEY, QRect(W / 2 - 5, 5, 10, 10));
    addRect(PredefinedRect::BEGIN_EXTENDER, QRect(-8, -H + 2, 8, H - 4));
    addRect(PredefinedRect::END_EXTENDER, QRect(0, -H + 2, 8, H - 4));
    addRect(PredefinedRect::SOUND_TRACK, QRect(0, 6, W, H - 8));
    addRect(PredefinedRect::PREVIEW_TRACK, QRect(0, H - 6, W, 5));
    addRect(PredefinedRect::BEGIN_SOUND_EDIT, QRect(0, 5, 3, H - 5));
    addRect(PredefinedRect::END_SOUND_EDIT, QRect(W - 3, 5, 3, H - 5));
    // One cell at a note's usual offset (5, 5): a wider icon would hide its neighbours.
    addRect(PredefinedRect::NOTE_ICON, QRect(0, 0, W - 8, H - 8));

    addRect(PredefinedRect::NOTE_AREA, QRect(QPoint(0, 0), QPoint(HEADER, RULER)));
    addRect(PredefinedRect::LAYER_HEADER_PANEL, QRect(0, RULER - 20, 70, 20));
    addRect(PredefinedRect::LAYER_FOOTER_PANEL, QRect(0, 0, HEADER + 1, 14));
    addRect(PredefinedRect::ZOOM_OUT_AREA, QRect(0, 0, 16, 14));
    addRect(PredefinedRect::ZOOM_OUT, QRect(2, 1, 12, 12));
    addRect(PredefinedRect::ZOOM_SLIDER, QRect(18, 0, 100, 14));
    addRect(PredefinedRect::ZOOM_IN_AREA, QRect(120, 0, 16, 14));
    addRect(PredefinedRect::ZOOM_IN, QRect(122, 1, 12, 12));
    addRect(PredefinedRect::FOOTER_NOTE_AREA, QRect(0, 0, 64, 14));
    addRect(PredefinedRect::FOOTER_NOTE_OBJ_AREA, QRect(144, 0, 64, 14));

    addRect(PredefinedRect::FRAME_HEADER, QRect(0, 0, W, RULER));
    addRect(PredefinedRect::ONION_AREA, QRect(0, RULER - 14, W, 14));
    addRect(PredefinedRect::ONION, QRect(W / 2 - 6, RULER - 13, 12, 12));
    addRect(PredefinedRect::ONION_DOT_AREA, QRect(0, RULER - 14, W, 14));
    addRect(PredefinedRect::ONION_DOT, QRect(W / 2 - 4, RULER - 11, 8, 8));
    addRect(PredefinedRect::ONION_FIXED_DOT_AREA, QRect(0, RULER - 28, W, 14));
    addRect(PredefinedRect::ONION_DOT_FIXED, QRect(W / 2 - 4, RULER - 25, 8, 8));
    addRect(PredefinedRect::SHIFTTRACE_DOT_AREA, QRect(0, RULER - 28, W, 14));
    addRect(PredefinedRect::SHIFTTRACE_DOT, QRect(W / 2 - 4, RULER - 25, 8, 8));
    addRect(PredefinedRect::FRAME_LABEL, QRect(0, 0, W, 16));
    addRect(PredefinedRect::PLAY_RANGE, QRect(0, 0, W, 16));
    addRect(PredefinedRect::PREVIEW_FRAME_AREA, QRect(0, 0, W, 16));
    addRect(PredefinedRect::NAVIGATION_TAG_AREA, QRect(0, 16, W, 12));
    addRect(PredefinedRect::NAVIGATION_TAG, QRect(W / 2 - 5, 17, 10, 10));

    addRect(PredefinedRect::LAYER_HEADER, QRect(0, 0, HEADER, H));
    addRect(PredefinedRect::CAMERA_LAYER_HEADER, QRect(0, 0, HEADER, H));
    addRect(PredefinedRect::FOLDED_LAYER_HEADER, QRect(0, 0, HEADER, 9));
    addRect(PredefinedRect::DRAG_LAYER, QRect(0, 0, 6, H));
    addRect(PredefinedRect::FOLDER_INDICATOR_AREA, QRect(6, 0, 6, H));
    addRect(PredefinedRect::BUTTONS_AREA, QRect(12, 0, 66, H));
    addRect(PredefinedRect::EYE_AREA, QRect(12, 0, 22, H));
    addRect(PredefinedRect::EYE, QRect(15, 3, 16, 16));
    addRect(PredefinedRect::PREVIEW_LAYER_AREA, QRect(34, 0, 22, H));
    addRect(PredefinedRect::PREVIEW_LAYER, QRect(37, 3, 16, 16));
    addRect(PredefinedRect::LOCK_AREA, QRect(56, 0, 22, H));
    addRect(PredefinedRect::LOCK, QRect(59, 3, 16, 16));
    addRect(PredefinedRect::CONFIG_AREA, QRect(78, 0, 22, H));
    addRect(PredefinedRect::CONFIG, QRect(81, 3, 16, 16));
    addRect(PredefinedRect::CAMERA_CONFIG_AREA, QRect(78, 0, 22, H));
    addRect(PredefinedRect::CAMERA_CONFIG, QRect(81, 3, 16, 16));
    addRect(PredefinedRect::CAMERA_LOCK_AREA, QRect(56, 0, 22, H));
    addRect(PredefinedRect::CAMERA_LOCK, QRect(59, 3, 16, 16));
    addRect(PredefinedRect::LAYER_NUMBER, QRect(100, 0, 20, H));
    addRect(PredefinedRect::LAYER_NAME, QRect(120, 0, 62, H));
    addRect(PredefinedRect::CAMERA_LAYER_NAME, QRect(120, 0, 62, H));
    addRect(PredefinedRect::RENAME_COLUMN, QRect(120, 0, 62, H));
    // No thumbnails here: sound and folder columns show their icon where
    // the others show their pegbar, which those two kinds have not.
    addRect(PredefinedRect::THUMBNAIL_AREA, QRect(182, 0, 38, H));
    addRect(PredefinedRect::THUMBNAIL, QRect());
    // The camera has no number: its picture takes the number's place.
    addRect(PredefinedRect::CAMERA_ICON_AREA, QRect(100, 0, 20, H));
    addRect(PredefinedRect::CAMERA_ICON, QRect(102, 3, 16, 16));
    // At the end of the name, clear of the pegbar.
    addRect(PredefinedRect::FILTER_COLOR, QRect(168, 5, 12, 12));
    addRect(PredefinedRect::CLIPPING_MASK_AREA, QRect(154, 5, 12, 12));
    addRect(PredefinedRect::SOUND_ICON, QRect(185, 3, 16, 16));
    addRect(PredefinedRect::VOLUME_AREA, QRect(182, 0, 38, H));
    addRect(PredefinedRect::VOLUME_TRACK, QRect(184, H / 2 - 2, 34, 4));
    addRect(PredefinedRect::FOLDER_TOGGLE_ICON, QRect(185, 3, 16, 16));
    addRect(PredefinedRect::PEGBAR_NAME, QRect(182, 0, 38, H));
    addRect(PredefinedRect::PARENT_HANDLE_NAME, QRect(HEADER - 20, 0, 20, H));

    addLine(PredefinedLine::LOCKED, QLine(0, H / 2, W, H / 2));
    addLine(PredefinedLine::CONTINUE_LEVEL, QLine(0, H / 2, W, H / 2));
    addLine(PredefinedLine::CONTINUE_LEVEL_WITH_NAME, QLine(0, H / 2, W, H / 2));
    addLine(PredefinedLine::EXTENDER_LINE, QLine(0, -H + 2, 0, -H + 2));

    addPath(PredefinedPath::DRAG_HANDLE_CORNER,
            orientationPolygonPath({QPoint(0, 0), QPoint(0, 5), QPoint(5, 0)}));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND, orientationDiamond(10));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND_SMALL, orientationDiamond(6));
    addPath(PredefinedPath::FRAME_MARKER_DIAMOND_LARGE, orientationDiamond(14));
    addPath(PredefinedPath::BEGIN_EASE_TRIANGLE,
            orientationPolygonPath({QPoint(-3, -4), QPoint(-3, 4), QPoint(4, 0)}));
    addPath(PredefinedPath::END_EASE_TRIANGLE,
            orientationPolygonPath({QPoint(3, -4), QPoint(3, 4), QPoint(-4, 0)}));
    addPath(PredefinedPath::BEGIN_EASE_TRIANGLE_LARGE,
            orientationPolygonPath({QPoint(-4, -6), QPoint(-4, 6), QPoint(6, 0)}));
    addPath(PredefinedPath::END_EASE_TRIANGLE_LARGE,
            orientationPolygonPath({QPoint(4, -6), QPoint(4, 6), QPoint(-6, 0)}));
    addPath(PredefinedPath::LOOP_START_MARKER,
            orientationPolygonPath({QPoint(0, 0), QPoint(7, 4), QPoint(0, 8)}));
    addPath(PredefinedPath::LOOP_END_MARKER,
            orientationPolygonPath({QPoint(7, 0), QPoint(0, 4), QPoint(7, 8)}));
    // Play-range markers, from the row's origin: at the left of the start
    // frame and the right of the end frame.
    addPath(PredefinedPath::BEGIN_PLAY_RANGE,
            orientationPolygonPath({QPoint(0, 0), QPoint(0, 10), QPoint(10, 0)}));
    addPath(PredefinedPath::END_PLAY_RANGE,
            orientationPolygonPath({QPoint(W, 0), QPoint(W, 10), QPoint(W - 10, 0)}));
    addPath(PredefinedPath::TIME_INDICATOR_HEAD,
            orientationPolygonPath({QPoint(-4, 0), QPoint(4, 0), QPoint(0, 6)}));
    addPath(PredefinedPath::VOLUME_SLIDER_TRACK,
            orientationPolygonPath({QPoint(0, 0), QPoint(34, 0), QPoint(34, 4), QPoint(0, 4)}));
    addPath(PredefinedPath::VOLUME_SLIDER_HEAD,
            orientationPolygonPath({QPoint(0, 0), QPoint(-4, -6), QPoint(4, -6)}));

    addPoint(PredefinedPoint::KEY_HIDDEN, QPoint(0, 5));
    addPoint(PredefinedPoint::EXTENDER_XY_RADIUS, QPoint(4, 4));
    addPoint(PredefinedPoint::VOLUME_DIVISIONS_TOP_LEFT, QPoint(184, H - 4));

    addDimension(PredefinedDimension::LAYER, H);
    addDimension(PredefinedDimension::FRAME, W);
    addDimension(PredefinedDimension::INDENT, 0);
    addDimension(PredefinedDimension::SCALE_THRESHOLD, 50);
    addDimension(PredefinedDimension::QBOXLAYOUT_DIRECTION, QBoxLayout::LeftToRight);
    addDimension(PredefinedDimension::CENTER_ALIGN, Qt::AlignVCenter);
    addDimension(PredefinedDimension::FRAME_LABEL_ALIGN, Qt::AlignHCenter | Qt::AlignBottom);
    addDimension(PredefinedDimension::FRAME_AREA_EXPANSION, 0);
    addDimension(PredefinedDimension::ONION_TURN, 90);

    addRange(PredefinedRange::HEADER_FRAME, NumberRange(0, HEADER));
    addRange(PredefinedRange::HEADER_LAYER, NumberRange(0, RULER));

    for (PredefinedFlag f :
         {PredefinedFlag::CAMERA_ICON_VISIBLE, PredefinedFlag::DRAG_LAYER_VISIBLE,
          PredefinedFlag::LAYER_NAME_VISIBLE, PredefinedFlag::LAYER_NUMBER_VISIBLE,
          PredefinedFlag::EYE_AREA_VISIBLE, PredefinedFlag::PREVIEW_LAYER_AREA_VISIBLE,
          PredefinedFlag::LOCK_AREA_VISIBLE, PredefinedFlag::CONFIG_AREA_VISIBLE,
          PredefinedFlag::CAMERA_CONFIG_AREA_VISIBLE, PredefinedFlag::PEGBAR_NAME_VISIBLE,
          PredefinedFlag::PARENT_HANDLE_NAME_VISIBILE, PredefinedFlag::NOTE_AREA_IN_POPUP})
      addFlag(f, true);
    for (PredefinedFlag f :
         {PredefinedFlag::VOLUME_AREA_VERTICAL, PredefinedFlag::DRAG_LAYER_BORDER,
          PredefinedFlag::LAYER_NAME_BORDER, PredefinedFlag::LAYER_NUMBER_BORDER,
          PredefinedFlag::EYE_AREA_BORDER, PredefinedFlag::PREVIEW_LAYER_AREA_BORDER,
          PredefinedFlag::LOCK_AREA_BORDER, PredefinedFlag::CONFIG_AREA_BORDER,
          PredefinedFlag::CAMERA_CONFIG_AREA_BORDER, PredefinedFlag::THUMBNAIL_AREA_BORDER,
          PredefinedFlag::THUMBNAIL_AREA_VISIBLE, PredefinedFlag::PEGBAR_NAME_BORDER,
          PredefinedFlag::PARENT_HANDLE_NAME_BORDER})
      addFlag(f, false);
  }

  QString name() const override { return "LeftToRight"; }
  bool isVerticalTimeline() const override { return false; }

  int frameAxis(const QPoint &xy) const override { return xy.x(); }
  int layerAxis(const QPoint &xy) const override { return xy.y(); }
  NumberRange frameSide(const QRect &area) const override {
    return NumberRange(area.left(), area.right());
  }
  NumberRange layerSide(const QRect &area) const override {
    return NumberRange(area.top(), area.bottom());
  }
  QPoint frameLayerToXY(int frameAxis, int layerAxis) const override {
    return QPoint(frameAxis, layerAxis);
  }
  QPoint topRightCorner(const QRect &area) const override { return area.bottomLeft(); }
  // Layer 0 is at the bottom, so Up goes to the next layer.
  CellPosition arrowShift(int qtKey) const override {
    switch (qtKey) {
    case Qt::Key_Left: return CellPosition(-1, 0);
    case Qt::Key_Right: return CellPosition(1, 0);
    case Qt::Key_Up: return CellPosition(0, 1);
    case Qt::Key_Down: return CellPosition(0, -1);
    default: return CellPosition(0, 0);
    }
  }
};

}  // namespace

int Orientation::colToLayerAxis(int layer, const ColumnFan *fan) const {
  if (layer <= 0) return layer * layerSize();
  if (!fan || fan->isEmpty()) return layer * layerSize();
  int axis = 0;
  for (int c = 0; c < layer; ++c) axis += fan->isActive(c) ? layerSize() : foldedCellSize();
  return axis;
}

QPoint Orientation::positionToXY(const CellPosition &position, const ColumnFan *fan) const {
  return frameLayerToXY(rowToFrameAxis(position.frame()), colToLayerAxis(position.layer(), fan));
}

CellPosition Orientation::xyToPosition(const QPoint &xy, const ColumnFan *fan) const {
  int frame = orientationFloorDiv(frameAxis(xy), frameSize());
  int la    = layerAxis(xy);
  int layer = 0;
  int start = colToLayerAxis(0, fan);
  if (la < start) {
    // the camera column and whatever lies before it
    layer = -1;
    while (layer > -100000 && la < colToLayerAxis(layer, fan)) --layer;
  } else {
    int axis = start;
    for (;;) {
      int size = (!fan || fan->isActive(layer)) ? layerSize() : foldedCellSize();
      if (la < axis + size) break;
      axis += size;
      ++layer;
    }
  }
  return CellPosition(frame, layer);
}

QRect Orientation::frameLayerRect(const NumberRange &frameAxis, const NumberRange &layerAxis) const {
  return QRect(frameLayerToXY(frameAxis.from(), layerAxis.from()),
               frameLayerToXY(frameAxis.to(), layerAxis.to()));
}

QLine Orientation::horizontalLine(int frameAxis, const NumberRange &layerAxis) const {
  return QLine(frameLayerToXY(frameAxis, layerAxis.from()), frameLayerToXY(frameAxis, layerAxis.to()));
}

QLine Orientation::verticalLine(int layerAxis, const NumberRange &frameAxis) const {
  return QLine(frameLayerToXY(frameAxis.from(), layerAxis), frameLayerToXY(frameAxis.to(), layerAxis));
}

QRect Orientation::foldedRectangle(int layerAxis, const NumberRange &frameAxis, int i) const {
  return frameLayerRect(frameAxis, NumberRange(layerAxis + 3 * i, layerAxis + 3 * i + 1));
}

QLine Orientation::foldedRectangleLine(int layerAxis, const NumberRange &frameAxis, int i) const {
  return verticalLine(layerAxis + 3 * i + 2, frameAxis);
}

const Orientation *Orientations::topToBottom() {
  static const TopToBottomOrientation orientation;
  return &orientation;
}

const Orientation *Orientations::leftToRight() {
  static const LeftToRightOrientation orientation;
  return &orientation;
}

const std::vector<const Orientation *> &Orientations::all() {
  static const std::vector<const Orientation *> orientations = {topToBottom(), leftToRight()};
  return orientations;
}

const Orientation *Orientations::byName(const QString &name) {
  for (const Orientation *o : all())
    if (o->name() == name) return o;
  return nullptr;
}
