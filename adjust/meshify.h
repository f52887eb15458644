#pragma once

// Meshes for columns: the triangle mesh of one cell's drawing, mesh levels
// and mesh columns made for the level columns of a range, and the meshes of
// mesh columns built again. A run hands back one undo record of all it
// changed.

#include "timage.h"
#include "tstageobjectid.h"

#include <functional>
#include <memory>

class TSelection;
class TStageObject;
class TUndo;
class TXsheet;
class TXshCell;

struct MeshifyOptions {
  double m_edgesLength      = 0.2;  // inches
  double m_rasterizationDpi = 300;  // for vector drawings and sub-xsheets
  int m_margin              = 5;    // pixels beyond the drawing
};

enum ColumnEnum { HAS_LEVEL_COLUMNS = 1, HAS_MESH_COLUMNS = 2 };

// The mesh of the cell's drawing (a drawing of a level or a sub-xsheet
// frame) in the drawing's own coordinates and dpi; empty when the cell
// gives nothing to mesh.
TMeshImageP meshify(const TXshCell &cell, const MeshifyOptions &options);

// The level column of lowest index among the object's children; the empty
// id when there is none.
TStageObjectId firstChildLevelColumn(TXsheet &xsh, TStageObject &object);

// Operations over rows r0..r1 and columns c0..c1 of the current xsheet; the
// record of what they changed, or null when they changed nothing.
typedef std::function<std::unique_ptr<TUndo>(int r0, int c0, int r1, int c1,
                                             const MeshifyOptions &options)>
    MeshifyOperation;

// The operation over the selection's range: its cells, the occupied rows of
// its columns, or else the current cell.
std::unique_ptr<TUndo> meshifySelection(const MeshifyOperation &operation,
                                        TSelection *selection, const MeshifyOptions &options);

// A mesh level for each drawing level (or sub-xsheet) of the selection, and
// for each level column of the range a mesh column right of it, its parent,
// showing the meshes in step with it.
std::unique_ptr<TUndo> createMeshifiedColumns(int r0, int c0, int r1, int c1,
                                              const MeshifyOptions &options);
// Builds again, from their source columns, the meshes the mesh columns of
// the range show.
std::unique_ptr<TUndo> updateMeshifiedColumns(int r0, int c0, int r1, int c1,
                                              const MeshifyOptions &options);
