#include "tzeraryfx.h"

TZeraryFx::TZeraryFx() = default;

TZeraryFx::~TZeraryFx() = default;
