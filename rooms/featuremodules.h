#pragma once

// Features whose libraries most sessions never need are modules of their own,
// shared libraries beside the program that it loads the first time the
// feature is used, so a start that never uses them maps none of their
// libraries. Once loaded a module stays.
//
// Loading a module runs its static registrations (its commands, providers,
// formats), then its entry point (below), which installs the rest and checks
// that the module was built for this program. A module that cannot be loaded
// is reported to the user once per session, where the feature is opened; the
// feature is then missing and the rest of the program goes on.
//
// Until its module is loaded, each command of a module is a stand-in that
// loads it, then runs the module's own handler (install()).

#include "moduleinterface.h"

#include <QString>

namespace FeatureModules {

enum Module {
  // The stop-motion capture engine: cameras, webcams and calibration, with
  // OpenCV's video input and calibration, libgphoto2 and TurboJPEG.
  // "quilbo-stopmotion.so"; loaded by the stop-motion panel and commands.
  StopMotion,
  // Sound output, recording and the sound popups, with Qt Multimedia and the
  // system's sound server. "quilbo-sound.so"; loaded by the first sound
  // played (TSoundOutputDevice) and by the sound commands.
  Sound,
  // The vectorizer's tracing engine, with OpenCV and potrace.
  // "quilbo-vectorizer.so"; loaded by the first drawing traced
  // (VectorizerCore) and when the Convert-to-Vector popup opens.
  Vectorizer,
  // The EXR pictures' codec, with OpenEXR. "quilbo-exr.so"; loaded by the
  // first EXR picture read or written (ExrCodec).
  Exr,
  ModuleCount
};

// The version of the modules' interface; a module built for another one is
// refused.
constexpr int kInterfaceVersion = kQuilboModuleInterfaceVersion;

// The module's file: the one set by setPath, else the environment variable
// named after it (QUILBO_STOPMOTION_MODULE, QUILBO_SOUND_MODULE,
// QUILBO_VECTORIZER_MODULE, QUILBO_EXR_MODULE) when set,
// else its file name in the program's folder.
QString path(Module module);
// Points the loader at another file; an empty path restores the default.
// Tried at the next load() unless the module is loaded already.
void setPath(Module module, const QString &path);

// True once the module's feature is there: loaded now or before, or linked
// into this program. On failure the user is told why, once per session and
// module (errorString()), and false is returned. May be called on any
// thread; the user is told on the GUI thread.
bool load(Module module);
// Why the module's last load failed, in the user's words; empty when it did not.
QString errorString(Module module);

// The stand-in commands of every module and the loaders of the sound output,
// the vectorizer's engine and the EXR codec.
// Called once at start-up, before any module can be loaded.
void install();

}  // namespace FeatureModules

// The modules' entry points: each installs its feature into the program and
// returns true when the program's interface version is the module's.
extern "C" bool quilboStopMotionModuleInit(int interfaceVersion);
extern "C" bool quilboSoundModuleInit(int interfaceVersion);
extern "C" bool quilboVectorizerModuleInit(int interfaceVersion);
extern "C" bool quilboExrModuleInit(int interfaceVersion);
