#pragma once

// Outside programs the user installs and points to in Preferences.

#include <QString>

namespace ThirdParty {

// The folder set in Preferences for the lip-sync recogniser.
QString getRhubarbDir();
// Whether that folder holds an executable "rhubarb".
bool checkRhubarb();

}  // namespace ThirdParty
