#pragma once

// Triangle meshes over the drawn part of a raster, for deforming drawings.

#include "timage.h"
#include "tpixel.h"
#include "traster.h"

struct MeshBuilderOptions {
  // How far, in pixels, the mesh reaches beyond the drawn pixels.
  int m_margin = 5;
  // The wanted length of the mesh's edges, in pixels.
  double m_targetEdgeLength = 10;
  // Edges grow longer when needed to stay within this many vertices.
  int m_targetMaxVerticesCount = 1000;
  // Pixels of this colour count as empty; a colour of no matte makes every
  // pixel of no matte empty.
  TPixel64 m_transparentColor = TPixel64::Transparent;
};

// A mesh whose triangles cover every drawn pixel (a pixel is the unit
// square from its corner) enlarged by the margin, in raster pixel
// coordinates with the origin at the raster's bottom-left corner. Empty when
// the raster is empty or has no drawn pixel; colour-mapped pixels are drawn
// unless they are pure paint of style 0.
TMeshImageP buildMesh(const TRasterP &raster, const MeshBuilderOptions &options);

// Moves every vertex by the affine; a mirroring affine keeps the triangles
// counter-clockwise.
void transform(const TMeshImageP &mesh, const TAffine &aff);
