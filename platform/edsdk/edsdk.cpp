#include "edsdksimulation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

struct EdsObjectData {
  enum Kind { List, Camera, Stream, Item, Image, Evf };
  Kind kind;
  int refs = 1;
  EdsSimCamera *camera = nullptr;  // Camera
  std::string bytes;               // Stream data; Item file; Image preview RGB
  std::string fileName;            // Item
  EdsUInt32 width = 0, height = 0; // Image
  EdsObjectData *stream = nullptr; // Evf: where the frame goes (not owned)
  std::map<EdsPropertyID, std::string> frame;  // Evf: the frame's properties
  explicit EdsObjectData(Kind k) : kind(k) {}
};

namespace {

struct Event {
  enum Kind { Added, Object, Property, State } kind;
  EdsSimCamera *camera;
  EdsUInt32 event, property, param;
  EdsObjectData *object;
};

// The converter thread reads and releases live-view streams while the GUI
// thread calls the kit: every call takes this lock; handlers run without it.
std::recursive_mutex g_lock;
bool g_started = false;
EdsCameraAddedHandler g_addedHandler = nullptr;
void *g_addedContext                 = nullptr;
std::vector<std::unique_ptr<EdsSimCamera>> g_cameras;
std::map<EdsSimCamera *, EdsObjectData *> g_cameraObjects;
std::set<EdsObjectData *> g_objects;
std::deque<Event> g_events;
int g_badReleases = 0;
std::function<void()> g_streamReadHook;

typedef std::lock_guard<std::recursive_mutex> Lock;

EdsObjectData *newObject(EdsObjectData::Kind kind) {
  EdsObjectData *object = new EdsObjectData(kind);
  g_objects.insert(object);
  return object;
}

bool held(EdsBaseRef ref, EdsObjectData::Kind kind) {
  return ref && g_objects.count(ref) && ref->kind == kind;
}

void drop(EdsObjectData *object) {
  if (--object->refs > 0) return;
  g_objects.erase(object);
  delete object;
}

std::string blob(const void *data, size_t size) {
  return std::string(static_cast<const char *>(data), size);
}

std::string hex(EdsUInt32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

std::string uintBlob(EdsUInt32 value) { return blob(&value, 4); }

EdsUInt32 blobUInt(const std::string &bytes) {
  EdsUInt32 value = 0;
  std::memcpy(&value, bytes.data(), std::min<size_t>(4, bytes.size()));
  return value;
}

void queue(Event::Kind kind, EdsSimCamera *camera, EdsUInt32 event, EdsUInt32 property = 0,
           EdsUInt32 param = 0, EdsObjectData *object = nullptr) {
  g_events.push_back({kind, camera, event, property, param, object});
}

// The camera a reference stands for, with an open session.
EdsError sessionCamera(EdsBaseRef ref, EdsSimCamera **camera) {
  if (!held(ref, EdsObjectData::Camera)) return EDS_ERR_INVALID_HANDLE;
  if (!ref->camera->present) return EDS_ERR_DEVICE_NOT_FOUND;
  if (!ref->camera->sessionOpen) return EDS_ERR_SESSION_NOT_OPEN;
  *camera = ref->camera;
  return EDS_ERR_OK;
}

const std::map<EdsPropertyID, std::string> *propertiesOf(EdsBaseRef ref, EdsError *error) {
  if (held(ref, EdsObjectData::Evf)) {
    *error = EDS_ERR_OK;
    return &ref->frame;
  }
  EdsSimCamera *camera = nullptr;
  *error               = sessionCamera(ref, &camera);
  return *error ? nullptr : &camera->values;
}

void takePicture(EdsSimCamera *camera) {
  for (const auto &file : camera->shot)
    EdsSimulation::requestTransfer(camera, file.first, file.second);
}

}  // namespace

void EdsSimCamera::setUInt(EdsPropertyID property, EdsUInt32 value) {
  values[property] = uintBlob(value);
}

EdsUInt32 EdsSimCamera::uintValue(EdsPropertyID property, EdsUInt32 otherwise) const {
  auto it = values.find(property);
  return it == values.end() ? otherwise : blobUInt(it->second);
}

// ---------------------------------------------------------------------------
// The simulation's controls

EdsSimCamera *EdsSimulation::addCamera(const std::string &productName) {
  Lock lock(g_lock);
  g_cameras.emplace_back(new EdsSimCamera);
  EdsSimCamera *camera = g_cameras.back().get();
  camera->productName  = productName;
  camera->values[kEdsPropID_ProductName] = productName + std::string(1, '\0');
  EdsObjectData *object  = newObject(EdsObjectData::Camera);
  object->camera         = camera;
  g_cameraObjects[camera] = object;
  if (g_started) queue(Event::Added, camera, 0);
  return camera;
}

void EdsSimulation::reset() {
  Lock lock(g_lock);
  for (EdsObjectData *object : g_objects) delete object;
  g_objects.clear();
  g_cameraObjects.clear();
  g_cameras.clear();
  g_events.clear();
  g_started      = false;
  g_addedHandler = nullptr;
  g_addedContext = nullptr;
  g_badReleases  = 0;
  g_streamReadHook = nullptr;
}

void EdsSimulation::changeValue(EdsSimCamera *camera, EdsPropertyID property, EdsUInt32 value) {
  Lock lock(g_lock);
  camera->setUInt(property, value);
  queue(Event::Property, camera, kEdsPropertyEvent_PropertyChanged, property);
}

void EdsSimulation::changeAllowed(EdsSimCamera *camera, EdsPropertyID property,
                                  const std::vector<EdsInt32> &codes) {
  Lock lock(g_lock);
  camera->allowed[property] = codes;
  queue(Event::Property, camera, kEdsPropertyEvent_PropertyDescChanged, property);
}

void EdsSimulation::shutDown(EdsSimCamera *camera) {
  Lock lock(g_lock);
  camera->present     = false;
  camera->sessionOpen = false;
  queue(Event::State, camera, kEdsStateEvent_Shutdown);
}

void EdsSimulation::willSoonShutDown(EdsSimCamera *camera) {
  Lock lock(g_lock);
  queue(Event::State, camera, kEdsStateEvent_WillSoonShutDown);
}

void EdsSimulation::requestTransfer(EdsSimCamera *camera, const std::string &fileName,
                                    const std::string &bytes) {
  Lock lock(g_lock);
  EdsObjectData *item = newObject(EdsObjectData::Item);
  item->fileName      = fileName;
  item->bytes         = bytes;
  queue(Event::Object, camera, kEdsObjectEvent_DirItemRequestTransfer, 0, 0, item);
}

std::string EdsSimulation::rawFile(int width, int height, const std::string &rgb) {
  std::string file = "QRAW";
  const EdsUInt32 size[2] = {EdsUInt32(width), EdsUInt32(height)};
  file += blob(size, sizeof size);
  return file + rgb;
}

void EdsSimulation::setStreamReadHook(std::function<void()> hook) {
  Lock lock(g_lock);
  g_streamReadHook = hook;
}

int EdsSimulation::pendingEvents() {
  Lock lock(g_lock);
  return int(g_events.size());
}

int EdsSimulation::liveObjects() {
  Lock lock(g_lock);
  return int(std::count_if(g_objects.begin(), g_objects.end(), [](EdsObjectData *object) {
    return object->kind != EdsObjectData::Camera && object->kind != EdsObjectData::List;
  }));
}

int EdsSimulation::badReleases() {
  Lock lock(g_lock);
  return g_badReleases;
}

bool EdsSimulation::isStarted() {
  Lock lock(g_lock);
  return g_started;
}

// ---------------------------------------------------------------------------
// The kit

EdsError EdsInitializeSDK() {
  Lock lock(g_lock);
  g_started = true;
  return EDS_ERR_OK;
}

EdsError EdsTerminateSDK() {
  Lock lock(g_lock);
  for (const Event &event : g_events)
    if (event.object) drop(event.object);
  g_events.clear();
  g_started      = false;
  g_addedHandler = nullptr;
  return EDS_ERR_OK;
}

EdsError EdsRelease(EdsBaseRef ref) {
  Lock lock(g_lock);
  if (!ref || !g_objects.count(ref)) {
    ++g_badReleases;
    return EDS_ERR_INVALID_HANDLE;
  }
  drop(ref);
  return EDS_ERR_OK;
}

EdsError EdsGetCameraList(EdsCameraListRef *list) {
  Lock lock(g_lock);
  if (!list) return EDS_ERR_INVALID_PARAMETER;
  if (!g_started) return EDS_ERR_INTERNAL_ERROR;
  *list = newObject(EdsObjectData::List);
  return EDS_ERR_OK;
}

namespace {
std::vector<EdsSimCamera *> presentCameras() {
  std::vector<EdsSimCamera *> cameras;
  for (const auto &camera : g_cameras)
    if (camera->present) cameras.push_back(camera.get());
  return cameras;
}
}  // namespace

EdsError EdsGetChildCount(EdsBaseRef parent, EdsUInt32 *count) {
  Lock lock(g_lock);
  if (!held(parent, EdsObjectData::List) || !count) return EDS_ERR_INVALID_HANDLE;
  // The list follows the cameras as they come and go.
  *count = EdsUInt32(presentCameras().size());
  return EDS_ERR_OK;
}

EdsError EdsGetChildAtIndex(EdsBaseRef parent, EdsInt32 index, EdsBaseRef *child) {
  Lock lock(g_lock);
  if (!held(parent, EdsObjectData::List) || !child) return EDS_ERR_INVALID_HANDLE;
  const std::vector<EdsSimCamera *> cameras = presentCameras();
  if (index < 0 || index >= EdsInt32(cameras.size())) return EDS_ERR_INVALID_INDEX;
  EdsObjectData *object = g_cameraObjects[cameras[index]];
  ++object->refs;
  *child = object;
  return EDS_ERR_OK;
}

EdsError EdsOpenSession(EdsCameraRef camera) {
  Lock lock(g_lock);
  if (!held(camera, EdsObjectData::Camera)) return EDS_ERR_INVALID_HANDLE;
  if (!camera->camera->present) return EDS_ERR_DEVICE_NOT_FOUND;
  camera->camera->sessionOpen = true;
  return EDS_ERR_OK;
}

EdsError EdsCloseSession(EdsCameraRef camera) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(camera, &sim)) return error;
  sim->sessionOpen = false;
  return EDS_ERR_OK;
}

EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(camera, &sim)) return error;
  sim->calls.push_back("command " + std::to_string(command) + " " + hex(EdsUInt32(param)));
  if (command == kEdsCameraCommand_TakePicture ||
      (command == kEdsCameraCommand_PressShutterButton &&
       param == kEdsCameraCommand_ShutterButton_Completely_NonAF))
    takePicture(sim);
  return EDS_ERR_OK;
}

EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(camera, &sim)) return error;
  sim->calls.push_back("capacity " + std::to_string(capacity.numberOfFreeClusters) + " " +
                       std::to_string(capacity.bytesPerSector) + " " +
                       std::to_string(capacity.reset));
  return EDS_ERR_OK;
}

EdsError EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsDataType *dataType, EdsUInt32 *size) {
  Lock lock(g_lock);
  EdsError error = EDS_ERR_OK;
  const auto *values = propertiesOf(ref, &error);
  if (!values) return error;
  auto it = values->find(property);
  if (it == values->end()) return EDS_ERR_PROPERTY_UNAVAILABLE;
  if (dataType) *dataType = 0;
  if (size) *size = EdsUInt32(it->second.size());
  return EDS_ERR_OK;
}

EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsUInt32 size, void *data) {
  Lock lock(g_lock);
  EdsError error = EDS_ERR_OK;
  const auto *values = propertiesOf(ref, &error);
  if (!values) return error;
  auto it = values->find(property);
  if (it == values->end()) return EDS_ERR_PROPERTY_UNAVAILABLE;
  if (!data || size > it->second.size()) return EDS_ERR_INVALID_PARAMETER;
  std::memcpy(data, it->second.data(), size);
  return EDS_ERR_OK;
}

EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsUInt32 size, const void *data) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(ref, &sim)) return error;
  if (!data || (size != 4 && size != 8)) return EDS_ERR_INVALID_PARAMETER;
  std::string call = "set " + hex(property) + " ";
  if (size == 8) {
    EdsPoint point;
    std::memcpy(&point, data, 8);
    call += std::to_string(point.x) + "," + std::to_string(point.y);
  } else {
    call += hex(blobUInt(blob(data, 4)));
  }
  sim->calls.push_back(call);
  if (size == 4) {
    const EdsUInt32 code = blobUInt(blob(data, 4));
    auto allowed         = sim->allowed.find(property);
    if (allowed != sim->allowed.end() &&
        std::find(allowed->second.begin(), allowed->second.end(), EdsInt32(code)) ==
            allowed->second.end())
      return EDS_ERR_REFUSED;
    if (sim->refused.count({property, code})) return EDS_ERR_REFUSED;
  }
  sim->values[property] = blob(data, size);
  queue(Event::Property, sim, kEdsPropertyEvent_PropertyChanged, property);
  return EDS_ERR_OK;
}

EdsError EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID property, EdsPropertyDesc *desc) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(ref, &sim)) return error;
  auto it = sim->allowed.find(property);
  if (!desc) return EDS_ERR_INVALID_PARAMETER;
  if (it == sim->allowed.end()) return EDS_ERR_PROPERTY_UNAVAILABLE;
  std::memset(desc, 0, sizeof *desc);
  desc->numElements = EdsInt32(std::min<size_t>(it->second.size(), 128));
  std::copy(it->second.begin(), it->second.begin() + desc->numElements, desc->propDesc);
  return EDS_ERR_OK;
}

EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void *context) {
  Lock lock(g_lock);
  g_addedHandler = handler;
  g_addedContext = context;
  return EDS_ERR_OK;
}

EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event,
                                  EdsObjectEventHandler handler, void *context) {
  Lock lock(g_lock);
  if (!held(camera, EdsObjectData::Camera)) return EDS_ERR_INVALID_HANDLE;
  camera->camera->objectHandler = handler;
  camera->camera->objectContext = context;
  return EDS_ERR_OK;
}

EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event,
                                    EdsPropertyEventHandler handler, void *context) {
  Lock lock(g_lock);
  if (!held(camera, EdsObjectData::Camera)) return EDS_ERR_INVALID_HANDLE;
  camera->camera->propertyHandler = handler;
  camera->camera->propertyContext = context;
  return EDS_ERR_OK;
}

EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event,
                                       EdsStateEventHandler handler, void *context) {
  Lock lock(g_lock);
  if (!held(camera, EdsObjectData::Camera)) return EDS_ERR_INVALID_HANDLE;
  camera->camera->stateHandler = handler;
  camera->camera->stateContext = context;
  return EDS_ERR_OK;
}

EdsError EdsGetEvent() {
  // Only what waits now is delivered: events the handlers cause come with
  // the next call, as a camera would send them.
  size_t count = 0;
  {
    Lock lock(g_lock);
    count = g_events.size();
  }
  for (; count > 0; --count) {
    Event event;
    {
      Lock lock(g_lock);
      if (g_events.empty()) break;
      event = g_events.front();
      g_events.pop_front();
    }
    EdsSimCamera *camera = event.camera;
    switch (event.kind) {
    case Event::Added:
      if (g_addedHandler) g_addedHandler(g_addedContext);
      break;
    case Event::Object:
      // The handler owns the item; nobody to hand it to, the kit drops it.
      if (camera->objectHandler)
        camera->objectHandler(event.event, event.object, camera->objectContext);
      else
        EdsRelease(event.object);
      break;
    case Event::Property:
      if (camera->propertyHandler)
        camera->propertyHandler(event.event, event.property, event.param,
                                camera->propertyContext);
      break;
    case Event::State:
      if (camera->stateHandler)
        camera->stateHandler(event.event, event.param, camera->stateContext);
      break;
    }
  }
  return EDS_ERR_OK;
}

EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo *info) {
  Lock lock(g_lock);
  if (!held(item, EdsObjectData::Item)) return EDS_ERR_INVALID_HANDLE;
  if (!info) return EDS_ERR_INVALID_PARAMETER;
  std::memset(info, 0, sizeof *info);
  info->size = item->bytes.size();
  std::strncpy(info->szFileName, item->fileName.c_str(), sizeof info->szFileName - 1);
  return EDS_ERR_OK;
}

EdsError EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream) {
  Lock lock(g_lock);
  if (!held(item, EdsObjectData::Item) || !held(stream, EdsObjectData::Stream))
    return EDS_ERR_INVALID_HANDLE;
  stream->bytes = item->bytes.substr(0, size_t(std::min<EdsUInt64>(size, item->bytes.size())));
  return EDS_ERR_OK;
}

EdsError EdsDownloadComplete(EdsDirectoryItemRef item) {
  Lock lock(g_lock);
  return held(item, EdsObjectData::Item) ? EDS_ERR_OK : EDS_ERR_INVALID_HANDLE;
}

EdsError EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef *stream) {
  Lock lock(g_lock);
  if (!stream || size > (EdsUInt64(1) << 32)) return EDS_ERR_INVALID_PARAMETER;
  *stream          = newObject(EdsObjectData::Stream);
  (*stream)->bytes = std::string(size_t(size), '\0');
  return EDS_ERR_OK;
}

EdsError EdsGetPointer(EdsStreamRef stream, void **pointer) {
  std::function<void()> hook;
  {
    Lock lock(g_lock);
    hook.swap(g_streamReadHook);
  }
  // Outside the lock: the thread the hook waits for may call the kit.
  if (hook) hook();
  Lock lock(g_lock);
  if (!held(stream, EdsObjectData::Stream)) return EDS_ERR_INVALID_HANDLE;
  if (!pointer) return EDS_ERR_INVALID_PARAMETER;
  *pointer = stream->bytes.empty() ? nullptr : &stream->bytes[0];
  return EDS_ERR_OK;
}

EdsError EdsGetLength(EdsStreamRef stream, EdsUInt64 *length) {
  Lock lock(g_lock);
  if (!held(stream, EdsObjectData::Stream)) return EDS_ERR_INVALID_HANDLE;
  if (!length) return EDS_ERR_INVALID_PARAMETER;
  *length = stream->bytes.size();
  return EDS_ERR_OK;
}

EdsError EdsCreateImageRef(EdsStreamRef stream, EdsImageRef *image) {
  Lock lock(g_lock);
  if (!held(stream, EdsObjectData::Stream)) return EDS_ERR_INVALID_HANDLE;
  if (!image) return EDS_ERR_INVALID_PARAMETER;
  const std::string &bytes = stream->bytes;
  EdsUInt32 size[2]        = {0, 0};
  if (bytes.size() < 12 || bytes.compare(0, 4, "QRAW") != 0) return EDS_ERR_NOT_SUPPORTED;
  std::memcpy(size, bytes.data() + 4, 8);
  const uint64_t pixels = uint64_t(size[0]) * size[1] * 3;
  if (size[0] == 0 || size[1] == 0 || pixels > bytes.size() - 12) return EDS_ERR_NOT_SUPPORTED;
  EdsObjectData *object = newObject(EdsObjectData::Image);
  object->width         = size[0];
  object->height        = size[1];
  object->bytes         = bytes.substr(12, size_t(pixels));
  *image                = object;
  return EDS_ERR_OK;
}

EdsError EdsGetImageInfo(EdsImageRef image, EdsImageSource source, EdsImageInfo *info) {
  Lock lock(g_lock);
  if (!held(image, EdsObjectData::Image)) return EDS_ERR_INVALID_HANDLE;
  if (!info || source != kEdsImageSrc_Preview) return EDS_ERR_INVALID_PARAMETER;
  std::memset(info, 0, sizeof *info);
  info->width           = image->width;
  info->height          = image->height;
  info->numOfComponents = 3;
  info->componentDepth  = 8;
  info->effectiveRect   = {{0, 0}, {EdsInt32(image->width), EdsInt32(image->height)}};
  return EDS_ERR_OK;
}

EdsError EdsGetImage(EdsImageRef image, EdsImageSource source, EdsTargetImageType type,
                     EdsRect sourceRect, EdsSize destSize, EdsStreamRef stream) {
  Lock lock(g_lock);
  if (!held(image, EdsObjectData::Image) || !held(stream, EdsObjectData::Stream))
    return EDS_ERR_INVALID_HANDLE;
  if (source != kEdsImageSrc_Preview || type != kEdsTargetImageType_RGB)
    return EDS_ERR_NOT_SUPPORTED;
  // The preview as it is: other sizes or parts are not simulated.
  if (destSize.width != EdsInt32(image->width) || destSize.height != EdsInt32(image->height) ||
      sourceRect.point.x != 0 || sourceRect.point.y != 0)
    return EDS_ERR_NOT_SUPPORTED;
  stream->bytes = image->bytes;
  return EDS_ERR_OK;
}

EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef *image) {
  Lock lock(g_lock);
  if (!held(stream, EdsObjectData::Stream)) return EDS_ERR_INVALID_HANDLE;
  if (!image) return EDS_ERR_INVALID_PARAMETER;
  *image           = newObject(EdsObjectData::Evf);
  (*image)->stream = stream;
  return EDS_ERR_OK;
}

EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) {
  Lock lock(g_lock);
  EdsSimCamera *sim = nullptr;
  if (EdsError error = sessionCamera(camera, &sim)) return error;
  if (!held(image, EdsObjectData::Evf) || !held(image->stream, EdsObjectData::Stream))
    return EDS_ERR_INVALID_HANDLE;
  ++sim->evfDownloads;
  const bool toComputer =
      (sim->uintValue(kEdsPropID_Evf_OutputDevice) & kEdsEvfOutputDevice_PC) != 0;
  if (!toComputer || sim->evfJpeg.empty()) return EDS_ERR_OBJECT_NOTREADY;
  const EdsUInt32 zoom = sim->uintValue(kEdsPropID_Evf_Zoom, 1);
  const EdsSize full   = sim->evfCoordinateSystem;
  EdsSize rectSize     = sim->evfZoomRectSize;
  if (rectSize.width == 0 && rectSize.height == 0) rectSize = {full.width / 5, full.height / 5};
  EdsPoint position = {(full.width - rectSize.width) / 2, (full.height - rectSize.height) / 2};
  auto written      = sim->values.find(kEdsPropID_Evf_ZoomPosition);
  if (written != sim->values.end() && written->second.size() == 8)
    std::memcpy(&position, written->second.data(), 8);
  const EdsRect rect    = {position, rectSize};
  const EdsPoint origin = {0, 0};
  image->frame.clear();
  image->frame[kEdsPropID_Evf_Zoom]             = uintBlob(zoom);
  image->frame[kEdsPropID_Evf_ZoomPosition]     = blob(&position, sizeof position);
  image->frame[kEdsPropID_Evf_ZoomRect]         = blob(&rect, sizeof rect);
  image->frame[kEdsPropID_Evf_ImagePosition]    = blob(&origin, sizeof origin);
  image->frame[kEdsPropID_Evf_CoordinateSystem] = blob(&full, sizeof full);
  image->stream->bytes =
      zoom == 5 && !sim->evfZoomedJpeg.empty() ? sim->evfZoomedJpeg : sim->evfJpeg;
  return EDS_ERR_OK;
}
