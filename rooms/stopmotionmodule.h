#pragma once

// The stop-motion capture engine (cameras, webcams, calibration, with
// OpenCV's video input and calibration, libgphoto2 and TurboJPEG) is a module
// of its own, "quilbo-stopmotion.so" beside the program. It is loaded the
// first time the stop-motion panel opens or one of its commands runs, so a
// start that never uses it maps none of those libraries. Once loaded it stays.
//
// The module exports quilboStopMotionModuleInit (below); loading it runs its
// static registrations (the stop-motion commands, the providers of
// StopMotionLiveView and StopMotionCaptureState), then that function, which
// installs the panel's maker (StopMotionPanelContent).

#include <QString>

namespace StopMotionModule {

// The version of this interface; a module built for another one is refused.
constexpr int kInterfaceVersion = 1;

// The module's file: the one set by setPath, else the environment variable
// QUILBO_STOPMOTION_MODULE when set, else "quilbo-stopmotion.so" in the
// program's folder.
QString path();
// Points the loader at another file; an empty path restores the default.
// Tried at the next load() unless a module is loaded already.
void setPath(const QString &path);

// True once the engine is there: loaded now or before, or linked into this
// program and installed. On failure the user is told why, once per session
// (errorString()), and false is returned; the rest of the program goes on.
bool load();
// Why the last load failed, in the user's words; empty when it did not.
QString errorString();

// Handlers for the stop-motion commands that load the module, then run the
// command through the module's own handler. Called once at start-up, before
// the module can be loaded.
void installCommands();

}  // namespace StopMotionModule

// The module's entry point: installs the engine into the program and returns
// true when the program's interface version is the module's.
extern "C" bool quilboStopMotionModuleInit(int interfaceVersion);
