#pragma once

// The stop-motion capture engine's module (featuremodules.h): the panel's
// maker (StopMotionPanelContent) is installed by its entry point.

#include "featuremodules.h"

namespace StopMotionModule {

constexpr int kInterfaceVersion = FeatureModules::kInterfaceVersion;

inline QString path() { return FeatureModules::path(FeatureModules::StopMotion); }
inline void setPath(const QString &file) { FeatureModules::setPath(FeatureModules::StopMotion, file); }
inline bool load() { return FeatureModules::load(FeatureModules::StopMotion); }
inline QString errorString() { return FeatureModules::errorString(FeatureModules::StopMotion); }
// The stand-in commands of every module (FeatureModules::install()).
inline void installCommands() { FeatureModules::install(); }

}  // namespace StopMotionModule
