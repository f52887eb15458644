#pragma once

// The camera kit's C interface as the stop-motion Canon back-end calls it:
// only the types, identifiers, commands and events that back-end uses. With
// QUILBO_CANON_KIT the installed kit's own header takes this one's place.

#ifdef QUILBO_CANON_KIT
#include <EDSDK.h>
#else

#include <cstdint>

typedef uint32_t EdsUInt32;
typedef int32_t EdsInt32;
typedef uint64_t EdsUInt64;
typedef int32_t EdsBool;
typedef char EdsChar;
typedef EdsUInt32 EdsError;
typedef EdsUInt32 EdsPropertyID;
typedef EdsUInt32 EdsCameraCommand;
typedef EdsUInt32 EdsPropertyEvent;
typedef EdsUInt32 EdsObjectEvent;
typedef EdsUInt32 EdsStateEvent;
typedef EdsUInt32 EdsImageSource;
typedef EdsUInt32 EdsTargetImageType;
typedef EdsUInt32 EdsDataType;

// Every kit object is counted: each reference the program is given is
// released once with EdsRelease.
struct EdsObjectData;
typedef EdsObjectData *EdsBaseRef;
typedef EdsBaseRef EdsCameraListRef;
typedef EdsBaseRef EdsCameraRef;
typedef EdsBaseRef EdsStreamRef;
typedef EdsBaseRef EdsDirectoryItemRef;
typedef EdsBaseRef EdsImageRef;
typedef EdsBaseRef EdsEvfImageRef;

struct EdsPoint {
  EdsInt32 x;
  EdsInt32 y;
};
struct EdsSize {
  EdsInt32 width;
  EdsInt32 height;
};
struct EdsRect {
  EdsPoint point;
  EdsSize size;
};
struct EdsCapacity {
  EdsInt32 numberOfFreeClusters;
  EdsInt32 bytesPerSector;
  EdsBool reset;
};
struct EdsDirectoryItemInfo {
  EdsUInt64 size;
  EdsBool isFolder;
  EdsUInt32 groupID;
  EdsUInt32 option;
  EdsChar szFileName[256];
  EdsUInt32 format;
  EdsUInt32 dateTime;
};
struct EdsImageInfo {
  EdsUInt32 width;
  EdsUInt32 height;
  EdsUInt32 numOfComponents;
  EdsUInt32 componentDepth;
  EdsRect effectiveRect;
  EdsUInt32 reserved1;
  EdsUInt32 reserved2;
};
struct EdsPropertyDesc {
  EdsInt32 form;
  EdsInt32 access;
  EdsInt32 numElements;
  EdsInt32 propDesc[128];
};

// Results.
enum : EdsError {
  EDS_ERR_OK                   = 0,
  EDS_ERR_INTERNAL_ERROR       = 0x02,
  EDS_ERR_NOT_SUPPORTED        = 0x07,
  EDS_ERR_PROPERTY_UNAVAILABLE = 0x50,
  EDS_ERR_INVALID_PARAMETER    = 0x60,
  EDS_ERR_INVALID_HANDLE       = 0x61,
  EDS_ERR_INVALID_INDEX        = 0x63,
  EDS_ERR_DEVICE_NOT_FOUND     = 128,
  EDS_ERR_DEVICE_BUSY          = 129,
  EDS_ERR_DEVICE_INVALID       = 130,
  EDS_ERR_SESSION_NOT_OPEN     = 0x2003,
  EDS_ERR_OBJECT_NOTREADY      = 0xA102,
  EDS_ERR_REFUSED              = 0xA103,
};

// Properties of the camera and of a live-view (EVF) frame.
enum : EdsPropertyID {
  kEdsPropID_ProductName      = 0x0002,
  kEdsPropID_BatteryLevel     = 0x0008,
  kEdsPropID_SaveTo           = 0x000B,
  kEdsPropID_ImageQuality     = 0x0100,
  kEdsPropID_WhiteBalance     = 0x0106,
  kEdsPropID_ColorTemperature = 0x0107,
  kEdsPropID_PictureStyle     = 0x0114,
  kEdsPropID_AEMode           = 0x0400,
  kEdsPropID_ISOSpeed         = 0x0402,
  kEdsPropID_Av               = 0x0405,
  kEdsPropID_Tv               = 0x0406,
  kEdsPropID_ExposureCompensation = 0x0407,
  kEdsPropID_Evf_OutputDevice     = 0x0500,
  kEdsPropID_Evf_ColorTemperature = 0x0503,
  kEdsPropID_Evf_Zoom             = 0x0507,
  kEdsPropID_Evf_ZoomPosition     = 0x0508,
  kEdsPropID_Evf_ImagePosition    = 0x050B,
  kEdsPropID_Evf_CoordinateSystem = 0x0540,
  kEdsPropID_Evf_ZoomRect         = 0x0541,
};

enum : EdsUInt32 {
  kEdsSaveTo_Host        = 2,
  kEdsEvfOutputDevice_PC = 2,
};

// Commands and their parameters.
enum : EdsCameraCommand {
  kEdsCameraCommand_TakePicture        = 0x0000,
  kEdsCameraCommand_ExtendShutDownTimer = 0x0001,
  kEdsCameraCommand_PressShutterButton = 0x0004,
  kEdsCameraCommand_DriveLensEvf       = 0x0103,
};
enum : EdsInt32 {
  kEdsCameraCommand_ShutterButton_OFF              = 0x00000,
  kEdsCameraCommand_ShutterButton_Completely_NonAF = 0x10003,
  kEdsEvfDriveLens_Near1 = 0x0001,
  kEdsEvfDriveLens_Near2 = 0x0002,
  kEdsEvfDriveLens_Near3 = 0x0003,
  kEdsEvfDriveLens_Far1  = 0x8001,
  kEdsEvfDriveLens_Far2  = 0x8002,
  kEdsEvfDriveLens_Far3  = 0x8003,
};

// Events.
enum : EdsUInt32 {
  kEdsObjectEvent_All                  = 0x0200,
  kEdsObjectEvent_DirItemRequestTransfer = 0x0208,
  kEdsPropertyEvent_All                = 0x0100,
  kEdsPropertyEvent_PropertyChanged    = 0x0101,
  kEdsPropertyEvent_PropertyDescChanged = 0x0102,
  kEdsStateEvent_All                   = 0x0300,
  kEdsStateEvent_Shutdown              = 0x0301,
  kEdsStateEvent_WillSoonShutDown      = 0x0303,
};

// Images.
enum : EdsUInt32 {
  kEdsImageSrc_Preview     = 2,
  kEdsTargetImageType_RGB  = 9,
};

typedef EdsError (*EdsCameraAddedHandler)(void *context);
typedef EdsError (*EdsObjectEventHandler)(EdsObjectEvent event, EdsBaseRef object,
                                          void *context);
typedef EdsError (*EdsPropertyEventHandler)(EdsPropertyEvent event, EdsPropertyID property,
                                            EdsUInt32 param, void *context);
typedef EdsError (*EdsStateEventHandler)(EdsStateEvent event, EdsUInt32 param, void *context);

EdsError EdsInitializeSDK();
EdsError EdsTerminateSDK();
EdsError EdsRelease(EdsBaseRef ref);

EdsError EdsGetCameraList(EdsCameraListRef *list);
EdsError EdsGetChildCount(EdsBaseRef parent, EdsUInt32 *count);
EdsError EdsGetChildAtIndex(EdsBaseRef parent, EdsInt32 index, EdsBaseRef *child);

EdsError EdsOpenSession(EdsCameraRef camera);
EdsError EdsCloseSession(EdsCameraRef camera);
EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param);
EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity);

EdsError EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsDataType *dataType, EdsUInt32 *size);
EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsUInt32 size, void *data);
EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 param,
                            EdsUInt32 size, const void *data);
EdsError EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID property, EdsPropertyDesc *desc);

EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void *context);
EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event,
                                  EdsObjectEventHandler handler, void *context);
EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event,
                                    EdsPropertyEventHandler handler, void *context);
EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event,
                                       EdsStateEventHandler handler, void *context);
// Delivers the events that are waiting, on the calling thread.
EdsError EdsGetEvent();

EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo *info);
EdsError EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream);
EdsError EdsDownloadComplete(EdsDirectoryItemRef item);

EdsError EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef *stream);
EdsError EdsGetPointer(EdsStreamRef stream, void **pointer);
EdsError EdsGetLength(EdsStreamRef stream, EdsUInt64 *length);

EdsError EdsCreateImageRef(EdsStreamRef stream, EdsImageRef *image);
EdsError EdsGetImageInfo(EdsImageRef image, EdsImageSource source, EdsImageInfo *info);
EdsError EdsGetImage(EdsImageRef image, EdsImageSource source, EdsTargetImageType type,
                     EdsRect sourceRect, EdsSize destSize, EdsStreamRef stream);

EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef *image);
EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image);

#endif
