#include "meshbuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Drawn pixels, as a byte per pixel of the raster.
std::vector<unsigned char> meshDrawnMask(const TRasterP &raster, const TPixel64 &transparent) {
  const int lx = raster->getLx(), ly = raster->getLy();
  std::vector<unsigned char> mask(size_t(lx) * ly, 0);
  const bool byMatte = transparent.m == 0;
  const TPixel32 transparent32(transparent.r >> 8, transparent.g >> 8, transparent.b >> 8,
                               transparent.m >> 8);
  raster->lock();
  for (int y = 0; y < ly; ++y) {
    unsigned char *row = &mask[size_t(y) * lx];
    if (TRaster32P r32 = raster) {
      const TPixel32 *pix = r32->pixels(y);
      for (int x = 0; x < lx; ++x) row[x] = byMatte ? pix[x].m != 0 : pix[x] != transparent32;
    } else if (TRaster64P r64 = raster) {
      const TPixel64 *pix = r64->pixels(y);
      for (int x = 0; x < lx; ++x) row[x] = byMatte ? pix[x].m != 0 : pix[x] != transparent;
    } else if (TRasterCM32P cm = raster) {
      const TPixelCM32 *pix = cm->pixels(y);
      for (int x = 0; x < lx; ++x) row[x] = !(pix[x].isPurePaint() && pix[x].getPaint() == 0);
    } else if (TRasterGR8P gr = raster) {
      // Grey has no matte: only the transparent colour's grey is empty.
      const TPixelGR8 *pix = gr->pixels(y);
      for (int x = 0; x < lx; ++x)
        row[x] = byMatte || pix[x].value != (transparent32.r + transparent32.g + transparent32.b) / 3;
    }
  }
  raster->unlock();
  return mask;
}

// The drawn pixels grown by the margin, over the raster enlarged by the
// margin on every side (a square reach, done row-wise then column-wise).
std::vector<unsigned char> meshDilate(const std::vector<unsigned char> &mask, int lx, int ly,
                                  int margin, int &outLx, int &outLy) {
  outLx = lx + 2 * margin, outLy = ly + 2 * margin;
  std::vector<unsigned char> wide(size_t(outLx) * outLy, 0);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x)
      if (mask[size_t(y) * lx + x]) wide[size_t(y + margin) * outLx + x + margin] = 1;
  if (margin <= 0) return wide;
  std::vector<unsigned char> tmp(wide.size(), 0);
  // A pixel is reached when a drawn one lies within margin: running counts
  // over a window of 2 * margin + 1.
  for (int y = 0; y < outLy; ++y) {
    const unsigned char *in = &wide[size_t(y) * outLx];
    unsigned char *out      = &tmp[size_t(y) * outLx];
    int count = 0;
    for (int x = 0; x < outLx + margin; ++x) {
      if (x < outLx) count += in[x];
      if (x - 2 * margin - 1 >= 0) count -= in[x - 2 * margin - 1];
      if (x - margin >= 0 && x - margin < outLx) out[x - margin] = count > 0;
    }
  }
  for (int x = 0; x < outLx; ++x) {
    int count = 0;
    for (int y = 0; y < outLy + margin; ++y) {
      if (y < outLy) count += tmp[size_t(y) * outLx + x];
      if (y - 2 * margin - 1 >= 0) count -= tmp[size_t(y - 2 * margin - 1) * outLx + x];
      if (y - margin >= 0 && y - margin < outLy) wide[size_t(y - margin) * outLx + x] = count > 0;
    }
  }
  return wide;
}

// The cells of side h (over the enlarged raster) that a reached pixel's
// square touches.
std::vector<unsigned char> meshCoveredCells(const std::vector<unsigned char> &wide, int lx, int ly,
                                        double h, int &nx, int &ny) {
  nx = std::max(1, int(std::ceil(lx / h))), ny = std::max(1, int(std::ceil(ly / h)));
  std::vector<unsigned char> cells(size_t(nx) * ny, 0);
  auto cellOf = [h](double v, int n) { return std::min(n - 1, std::max(0, int(std::floor(v / h)))); };
  for (int y = 0; y < ly; ++y) {
    const int j0 = cellOf(y, ny), j1 = cellOf(y + 1 - 1e-9, ny);
    for (int x = 0; x < lx; ++x) {
      if (!wide[size_t(y) * lx + x]) continue;
      const int i0 = cellOf(x, nx), i1 = cellOf(x + 1 - 1e-9, nx);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) cells[size_t(j) * nx + i] = 1;
    }
  }
  return cells;
}

int meshCornerCount(const std::vector<unsigned char> &cells, int nx, int ny) {
  int count = 0;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      bool used = false;
      for (int dj = -1; dj <= 0 && !used; ++dj)
        for (int di = -1; di <= 0 && !used; ++di) {
          const int ci = i + di, cj = j + dj;
          used = ci >= 0 && cj >= 0 && ci < nx && cj < ny && cells[size_t(cj) * nx + ci];
        }
      count += used;
    }
  return count;
}

}  // namespace

TMeshImageP buildMesh(const TRasterP &raster, const MeshBuilderOptions &options) {
  if (!raster || raster->getLx() <= 0 || raster->getLy() <= 0) return TMeshImageP();
  const int lx = raster->getLx(), ly = raster->getLy();
  const int margin = std::clamp(options.m_margin, 0, 4096);
  const std::vector<unsigned char> mask = meshDrawnMask(raster, options.m_transparentColor);
  size_t drawn = 0;
  for (unsigned char m : mask) drawn += m;
  if (drawn == 0) return TMeshImageP();

  int wlx = 0, wly = 0;
  const std::vector<unsigned char> wide = meshDilate(mask, lx, ly, margin, wlx, wly);
  size_t reached = 0;
  for (unsigned char m : wide) reached += m;

  // One cell makes four vertices: fewer cannot be met.
  const int maxVertices = std::max(4, options.m_targetMaxVerticesCount);
  double h = std::isfinite(options.m_targetEdgeLength) ? options.m_targetEdgeLength : 1;
  // A cell holds about h * h reached pixels: start near the bound.
  h = std::max({h, 1.0, std::sqrt(double(reached) / maxVertices)});
  std::vector<unsigned char> cells;
  int nx = 0, ny = 0;
  for (;;) {
    cells       = meshCoveredCells(wide, wlx, wly, h, nx, ny);
    const int n = meshCornerCount(cells, nx, ny);
    if (n <= maxVertices || (nx == 1 && ny == 1)) break;
    h *= std::max(1.05, std::sqrt(double(n) / maxVertices));
  }

  TMeshImageP mesh(new TMeshImage);
  std::map<std::pair<int, int>, int> index;
  auto vertex = [&](int i, int j) {
    auto it = index.find({i, j});
    if (it != index.end()) return it->second;
    // The last corner of a row or column lies on the enlarged raster's edge.
    const double x = std::min(i * h, double(wlx)) - margin;
    const double y = std::min(j * h, double(wly)) - margin;
    const int v    = int(mesh->vertices().size());
    mesh->vertices().push_back(TPointD(x, y));
    index[{i, j}] = v;
    return v;
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (!cells[size_t(j) * nx + i]) continue;
      const int a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                d = vertex(i, j + 1);
      mesh->faces().push_back({{a, b, c}});
      mesh->faces().push_back({{a, c, d}});
    }
  return mesh;
}

void transform(const TMeshImageP &mesh, const TAffine &aff) {
  if (!mesh) return;
  for (TPointD &p : mesh->vertices()) p = aff * p;
  if (aff.det() < 0)
    for (TMeshImage::Face &f : mesh->faces()) std::swap(f.v[1], f.v[2]);
}
