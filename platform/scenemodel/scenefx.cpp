#include "scenefx.h"

// Until the frame renderer lands: scenes render nothing.

TFxP buildSceneFx(KravoScene *, TXsheet *, double, int, bool) { return TFxP(); }
TFxP buildSceneFx(KravoScene *, TXsheet *, double, const TFxP &, int, bool) { return TFxP(); }
TAffine getCameraRenderAffine(TXsheet *, double, int) { return TAffine(); }
TRectD getCameraRenderBox(TXsheet *, int) { return TRectD(); }
