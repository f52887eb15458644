#include "trasterfx.h"

TRasterFx::TRasterFx() = default;

TRasterFx::~TRasterFx() = default;
