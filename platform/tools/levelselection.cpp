#include "levelselection.h"

#include "timage.h"
#include "tstroke.h"

#include <algorithm>

std::vector<int> getBoundaryStrokes(TVectorImage &vi) {
  std::vector<int> indexes;
  const TRectD all = vi.getBBox();
  if (all.isEmpty()) return indexes;
  // A stroke counts when it touches an edge, within a hair of rounding.
  const double eps = 1e-6 * std::max(1.0, std::max(all.getLx(), all.getLy()));
  for (int i = 0; i < vi.getStrokeCount(); ++i) {
    const TStroke *stroke = vi.getStroke(i);
    if (!stroke) continue;
    const TRectD box = stroke->getBBox();
    if (box.x0 <= all.x0 + eps || box.y0 <= all.y0 + eps || box.x1 >= all.x1 - eps ||
        box.y1 >= all.y1 - eps)
      indexes.push_back(i);
  }
  return indexes;
}
