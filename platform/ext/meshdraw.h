#pragma once

// Drawing meshes into the current OpenGL context.

class TMeshImage;

// Every edge of the mesh once, as a line in the current colour and model-view.
void tglDrawEdges(const TMeshImage &mesh);
