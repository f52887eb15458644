#include "preferences.h"

Preferences::Preferences() = default;

Preferences::~Preferences() = default;
