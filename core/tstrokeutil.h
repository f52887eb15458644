#pragma once

// Stroke helpers that change a stroke as a whole.

class TStroke;

// Every control point's thickness t becomes the polynomial
// coefficients[0] + coefficients[1] t + ... (count coefficients), never
// below 0.
void transform_thickness(TStroke &stroke, const double *coefficients, int count);
