#pragma once

#include <QString>

namespace RkGui {

// The program's own style sheet: a value for every themed property of its
// widgets (the exposure sheet's colours, pictures and implicit-hold alpha),
// so the widgets look right with no user sheet at all.
QString builtInStyleSheet();

// What the application applies: the built-in sheet, then the preferences'
// current sheet, whose rules win where both set a property.
QString applicationStyleSheet();

}  // namespace RkGui
