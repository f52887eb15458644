#pragma once

// Images (raster, colour-mapped raster, vector, mesh), levels of frames, and
// their named handles.

#include "tfilepath.h"
#include "tgeometry.h"
#include "traster.h"
#include "tsmartpointer.h"
#include "tstroke.h"

#include <QMutex>
#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TPalette;
class QAbstractItemModel;

class TImage : public TSmartObject {
  TPalette *m_palette = nullptr;

public:
  enum Type { NONE = 0, RASTER = 1, VECTOR = 2, KRAVO_RASTER = 3, MESH = 4 };

  TImage() = default;
  ~TImage() override;

  virtual Type getType() const = 0;
  // A new, independent image of the same kind with the same content.
  virtual TImage *cloneImage() const = 0;
  virtual TRectD getBBox() const = 0;

  TPalette *getPalette() const { return m_palette; }
  // The image holds one reference on its palette.
  virtual void setPalette(TPalette *palette);

private:
  TImage(const TImage &)            = delete;
  TImage &operator=(const TImage &) = delete;
};

typedef TSmartPointerT<TImage> TImageP;

// A full-colour (or grey) raster image.
class TRasterImage final : public TImage {
  TRasterP m_mainRaster;
  double m_dpix = 0, m_dpiy = 0;
  TRect m_savebox;
  int m_subsampling = 1;
  bool m_isScanBW   = false;

public:
  TRasterImage() = default;
  explicit TRasterImage(const TRasterP &raster);

  Type getType() const override { return RASTER; }
  TImage *cloneImage() const override;
  // The save box, in raster coordinates.
  TRectD getBBox() const override { return convert(m_savebox); }

  const TRasterP &getRaster() const { return m_mainRaster; }
  // The save box becomes the new raster's bounds.
  void setRaster(const TRasterP &raster);

  void getDpi(double &dpix, double &dpiy) const {
    dpix = m_dpix;
    dpiy = m_dpiy;
  }
  void setDpi(double dpix, double dpiy) {
    m_dpix = dpix;
    m_dpiy = dpiy;
  }

  TRect getSavebox() const { return m_savebox; }
  // Clipped to the raster's bounds.
  void setSavebox(const TRect &rect);

  int getSubsampling() const { return m_subsampling; }
  void setSubsampling(int s) { m_subsampling = std::max(s, 1); }

  bool isScanBW() const { return m_isScanBW; }
  void setScanBWFlag(bool isScanBW) { m_isScanBW = isScanBW; }
};

// A colour-mapped raster image: ink and paint style ids per pixel.
class TKravoImage final : public TImage {
  TRasterCM32P m_ras;
  TRect m_savebox;
  double m_dpix = 0, m_dpiy = 0;
  int m_subsampling = 1;

public:
  TKravoImage() = default;
  // The save box is clipped to the raster's bounds.
  TKravoImage(const TRasterCM32P &raster, const TRect &saveBox);

  Type getType() const override { return KRAVO_RASTER; }
  TImage *cloneImage() const override { return clone(); }
  TKravoImage *clone() const;
  TRectD getBBox() const override { return convert(m_savebox); }

  TRasterCM32P getCMapped() const { return m_ras; }
  TRasterCM32P getRaster() const { return m_ras; }
  // The save box becomes the new raster's bounds.
  void setCMapped(const TRasterCM32P &raster);

  TRect getSavebox() const { return m_savebox; }
  void setSavebox(const TRect &rect);

  void getDpi(double &dpix, double &dpiy) const {
    dpix = m_dpix;
    dpiy = m_dpiy;
  }
  void setDpi(double dpix, double dpiy) {
    m_dpix = dpix;
    m_dpiy = dpiy;
  }

  int getSubsampling() const { return m_subsampling; }
  void setSubsampling(int s) { m_subsampling = std::max(s, 1); }
};

// A vector image: an ordered list of strokes, the first drawn first. The
// image owns its strokes. Readers and editors on other threads hold
// getMutex() while they use the list; the methods do not lock by themselves.
//
// Every stroke has an id unique within the image (kept through reordering,
// copied by cloneImage) and a group path: the ids of the groups holding it,
// outermost first, empty for a stroke in no group. One group may be entered
// for editing; the image announces its changes through its signals, which
// panels watching the drawing follow.
class TVectorImage final : public QObject, public TImage {
  Q_OBJECT

  struct StrokeInfo {
    int m_id = 0;
    std::vector<int> m_group;
  };

  mutable QMutex m_mutex;
  std::vector<std::unique_ptr<TStroke>> m_strokes;
  std::vector<StrokeInfo> m_info;  // parallel to m_strokes
  std::vector<int> m_insideGroup;  // the entered group's path; empty: none
  int m_nextStrokeId = 1;
  int m_nextGroupId  = 1;

public:
  TVectorImage();
  ~TVectorImage() override;

  Type getType() const override { return VECTOR; }
  // Copies every stroke with its id and group and shares the palette.
  TImage *cloneImage() const override;
  // The union of the strokes' bounds, thickness included.
  TRectD getBBox() const override;

  int getStrokeCount() const { return int(m_strokes.size()); }
  // Null for an index out of range.
  TStroke *getStroke(int index) const;
  // Takes ownership and appends; returns the stroke's index (-1 for null).
  int addStroke(TStroke *stroke);
  // Takes ownership and puts the stroke at index (clamped to the list), the
  // later strokes moving up by one; returns where it went (-1 for null).
  int insertStroke(int index, TStroke *stroke);
  // Takes the stroke out of the image and hands it back; empty for an index
  // out of range. Regions are not modelled, so the flag changes nothing.
  std::unique_ptr<TStroke> removeStroke(int index, bool doComputeRegions = true);
  // Removes the strokes at the given indices (in any order; duplicates and
  // indices out of range are ignored). Without deleteThem the removed strokes
  // are handed back in ascending index order.
  std::vector<std::unique_ptr<TStroke>> removeStrokes(const std::vector<int> &indices,
                                                      bool deleteThem       = true,
                                                      bool recomputeRegions = true);

  // Guards the stroke list against the renderer's threads.
  QMutex *getMutex() const { return &m_mutex; }

  // The stroke's id; 0 for an index out of range.
  int getStrokeId(int index) const;
  // The index of the stroke with the id; -1 when there is none.
  int getStrokeIndexById(int id) const;

  // Moves count strokes starting at fromIndex so that they come just before
  // the stroke that was at moveBefore (the stroke count moves them to the
  // end). With regroup the moved strokes take the group of their new
  // neighbours when they land inside a group. Ranges out of the list, and
  // moves that change nothing, do nothing. Emits changedStrokeOrder.
  void moveStrokes(int fromIndex, int count, int moveBefore, bool regroup = true);

  // Groups: the path of group ids holding the stroke, outermost first.
  std::vector<int> getGroupPath(int index) const;
  bool isStrokeGrouped(int index) const { return !getGroupPath(index).empty(); }
  // Whether the two strokes share their innermost group.
  bool sameGroup(int index0, int index1) const;
  // Puts the strokes (indices out of range ignored) into a new group inside
  // the deepest group they all share; returns its id (0 when no stroke was
  // valid). Emits changedStrokes.
  int group(const std::vector<int> &indices);
  // Takes the stroke's innermost group apart: every stroke of that group
  // leaves it. Returns how many strokes left it. Emits changedStrokes.
  int ungroup(int index);
  // The group the stroke belongs to (its whole path) becomes the entered
  // group; false, and no change, for a stroke in no group.
  bool enterGroup(int index);
  // Leaves the entered group for the one around it; false when none was
  // entered.
  bool exitGroup();
  const std::vector<int> &getInsideGroup() const { return m_insideGroup; }
  // The stroke's group path as text: the ids joined by ".", the parts that
  // belong to the entered group in parentheses; "0" for a stroke in no group.
  QString getGroupIdText(int index) const;

  // For editors that changed strokes in place (points, styles) or selected
  // every stroke: announce it to the image's watchers.
  void notifyChangedStrokes() { emit changedStrokes(); }
  void notifySelectedAllStrokes() { emit selectedAllStrokes(); }

  // Writes the image as a table, one row per control point, into model
  // (emptied first; its columns grown to ten when fewer):
  //   0 stroke index, 1 group id text, 2 stroke id, 3 style id,
  //   4 "Yes"/"No" for a closed stroke, 5 quadratic piece,
  //   6 point parameter 0, 1 or 2 in that piece, 7 x, 8 y, 9 thickness.
  // Piece i has the points 2i, 2i+1, 2i+2; the point two pieces share is
  // listed once, as P2 of the earlier piece, so a stroke of n pieces gives
  // 2n+1 rows and a dot one row (piece 0, P0). parent is the widget the
  // table is shown in (unused here); "Yes" and "No" are translated in the
  // context "TVectorImage".
  void getStrokeListData(QObject *parent, QAbstractItemModel *model) const;

signals:
  void changedStrokes();
  void enteredGroup();
  void exitedGroup();
  void changedStrokeOrder(int fromIndex, int count, int moveBefore, bool regroup);
  void selectedAllStrokes();
};

// A mesh image: a triangle mesh over a drawing, in the drawing's own
// coordinates (its dpi says how many of them make an inch). Faces are
// counter-clockwise triples of vertex indices.
class TMeshImage final : public TImage {
public:
  struct Face {
    int v[3];
  };

private:
  double m_dpix = 0, m_dpiy = 0;
  std::vector<TPointD> m_vertices;
  std::vector<Face> m_faces;

public:
  TMeshImage() = default;

  Type getType() const override { return MESH; }
  TImage *cloneImage() const override;
  // The vertices' bounds; empty for a mesh without vertices.
  TRectD getBBox() const override;

  const std::vector<TPointD> &vertices() const { return m_vertices; }
  std::vector<TPointD> &vertices() { return m_vertices; }
  const std::vector<Face> &faces() const { return m_faces; }
  std::vector<Face> &faces() { return m_faces; }
  bool isEmpty() const { return m_faces.empty(); }
  // Each edge once, as a pair of vertex indices, lower first.
  std::vector<std::pair<int, int>> edges() const;

  void getDpi(double &dpix, double &dpiy) const {
    dpix = m_dpix;
    dpiy = m_dpiy;
  }
  void setDpi(double dpix, double dpiy) {
    m_dpix = dpix;
    m_dpiy = dpiy;
  }
};

class TRasterImageP final : public TDerivedSmartPointerT<TRasterImage, TImage> {
public:
  TRasterImageP() = default;
  TRasterImageP(TRasterImage *image) : DerivedSmartPointer(image) {}
  TRasterImageP(const TImageP &image) : DerivedSmartPointer(image) {}
  // Wraps the raster in a new raster image; empty for an empty raster.
  TRasterImageP(const TRasterP &raster);

  operator TImageP() const { return TImageP(m_pointer); }
};

class TKravoImageP final : public TDerivedSmartPointerT<TKravoImage, TImage> {
public:
  TKravoImageP() = default;
  TKravoImageP(TKravoImage *image) : DerivedSmartPointer(image) {}
  TKravoImageP(const TImageP &image) : DerivedSmartPointer(image) {}
  // A new colour-mapped image over the raster; empty for an empty raster.
  TKravoImageP(const TRasterCM32P &raster, const TRect &saveBox);

  operator TImageP() const { return TImageP(m_pointer); }
};

class TVectorImageP final : public TDerivedSmartPointerT<TVectorImage, TImage> {
public:
  TVectorImageP() = default;
  TVectorImageP(TVectorImage *image) : DerivedSmartPointer(image) {}
  TVectorImageP(TImage *image) : DerivedSmartPointer(dynamic_cast<TVectorImage *>(image)) {}
  TVectorImageP(const TImageP &image) : DerivedSmartPointer(image) {}

  operator TImageP() const { return TImageP(m_pointer); }
};

class TMeshImageP final : public TDerivedSmartPointerT<TMeshImage, TImage> {
public:
  TMeshImageP() = default;
  TMeshImageP(TMeshImage *image) : DerivedSmartPointer(image) {}
  TMeshImageP(TImage *image) : DerivedSmartPointer(dynamic_cast<TMeshImage *>(image)) {}
  TMeshImageP(const TImageP &image) : DerivedSmartPointer(image) {}

  operator TImageP() const { return TImageP(m_pointer); }
};

// The frames of a level, ordered by frame id, with the level's palette.
class TLevel final : public TSmartObject {
public:
  typedef std::map<TFrameId, TImageP> Table;
  typedef Table::iterator Iterator;
  typedef Table::const_iterator ConstIterator;

private:
  std::string m_name;
  Table m_table;
  TPalette *m_palette = nullptr;

public:
  TLevel() = default;
  ~TLevel() override;

  std::string getName() const { return m_name; }
  void setName(const std::string &name) { m_name = name; }

  int getFrameCount() const { return int(m_table.size()); }
  const Table *getTable() const { return &m_table; }
  Iterator begin() { return m_table.begin(); }
  Iterator end() { return m_table.end(); }
  ConstIterator begin() const { return m_table.begin(); }
  ConstIterator end() const { return m_table.end(); }

  // The image of the frame; empty when the level has no such frame.
  TImageP frame(const TFrameId &fid) const;
  TImageP frame(int f) const { return frame(TFrameId(f)); }
  // Adds the frame, or replaces its image.
  void setFrame(const TFrameId &fid, const TImageP &image);

  TPalette *getPalette() const { return m_palette; }
  // The level holds one reference on its palette.
  void setPalette(TPalette *palette);

private:
  TLevel(const TLevel &)            = delete;
  TLevel &operator=(const TLevel &) = delete;
};

class TLevelP final : public TSmartPointerT<TLevel> {
public:
  // Holds a new, empty level.
  TLevelP() : TSmartPointerT<TLevel>(new TLevel) {}
  TLevelP(TLevel *level) : TSmartPointerT<TLevel>(level) {}
};
