#pragma once

// The kit's cameras as this build simulates them. Nothing in the program
// adds one, so the program on its own finds no camera; tests add named
// cameras, give them property values, allowed values, pictures to deliver
// and live-view frames, and read back what the program sent.

#include "edsdk.h"

#ifndef QUILBO_CANON_KIT

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct EdsSimCamera {
  std::string productName;
  // Property values as raw bytes; the product name is added with its zero.
  std::map<EdsPropertyID, std::string> values;
  // Codes the camera allows; a property listed here takes no other code.
  std::map<EdsPropertyID, std::vector<EdsInt32>> allowed;
  // Writes of these codes fail although the code is allowed.
  std::set<std::pair<EdsPropertyID, EdsUInt32>> refused;
  // What the program sent: "set 0x0406 0x68", "set 0x0508 120,80",
  // "command 4 0x10003", "capacity 2147483647 4096 1".
  std::vector<std::string> calls;
  // Files (name, bytes) that each picture taken delivers, in this order.
  std::vector<std::pair<std::string, std::string>> shot;
  // The live-view frame while the output reaches the computer; none (the
  // download fails) while empty. With zoom 5 the zoomed frame when given.
  std::string evfJpeg, evfZoomedJpeg;
  EdsSize evfCoordinateSystem = {6000, 4000};
  // The zoom rectangle's size reported with each frame; 0 x 0: a fifth of
  // the coordinate system.
  EdsSize evfZoomRectSize = {0, 0};
  int evfDownloads = 0;  // live-view frames asked for
  bool present     = true;
  bool sessionOpen = false;

  EdsObjectEventHandler objectHandler     = nullptr;
  EdsPropertyEventHandler propertyHandler = nullptr;
  EdsStateEventHandler stateHandler       = nullptr;
  void *objectContext = nullptr, *propertyContext = nullptr, *stateContext = nullptr;

  void setUInt(EdsPropertyID property, EdsUInt32 value);
  EdsUInt32 uintValue(EdsPropertyID property, EdsUInt32 otherwise = 0) const;
  bool hasValue(EdsPropertyID property) const { return values.count(property) > 0; }
};

namespace EdsSimulation {

// A camera connected now; announced to the camera-added handler from the
// next EdsGetEvent once the kit has been started.
EdsSimCamera *addCamera(const std::string &productName);
// Forgets every camera, event and object; the kit is stopped.
void reset();

// The camera reports, from the next EdsGetEvent on: a value changed (and
// takes it), its allowed values changed (and takes them), it shut down or
// will soon shut down.
void changeValue(EdsSimCamera *camera, EdsPropertyID property, EdsUInt32 value);
void changeAllowed(EdsSimCamera *camera, EdsPropertyID property,
                   const std::vector<EdsInt32> &codes);
void shutDown(EdsSimCamera *camera);
void willSoonShutDown(EdsSimCamera *camera);
// The camera asks for a file to be transferred.
void requestTransfer(EdsSimCamera *camera, const std::string &fileName, const std::string &bytes);

// A raw file of this kit: its embedded preview is width x height RGB, top
// row first.
std::string rawFile(int width, int height, const std::string &rgb);

// Runs once, on the thread that next asks for a stream's data, before the
// data are given: a test holds a decoding there to see what happens
// meanwhile.
void setStreamReadHook(std::function<void()> hook);

int pendingEvents();
// Kit objects handed out and not yet released (cameras and lists apart),
// and releases of objects that were not held.
int liveObjects();
int badReleases();
bool isStarted();

}  // namespace EdsSimulation

#endif
