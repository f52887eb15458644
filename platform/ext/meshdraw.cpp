#include "meshdraw.h"

#include "timage.h"

#include <GL/gl.h>

void tglDrawEdges(const TMeshImage &mesh) {
  const std::vector<TPointD> &v = mesh.vertices();
  glBegin(GL_LINES);
  for (const auto &edge : mesh.edges()) {
    glVertex2d(v[edge.first].x, v[edge.first].y);
    glVertex2d(v[edge.second].x, v[edge.second].y);
  }
  glEnd();
}
