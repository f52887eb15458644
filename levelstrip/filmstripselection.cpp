#include "filmstripselection.h"

TFilmstripSelection::TFilmstripSelection()  = default;
TFilmstripSelection::~TFilmstripSelection() = default;
