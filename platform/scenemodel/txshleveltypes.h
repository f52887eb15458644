#pragma once

// Level kind codes. Kinds that live in level columns carry the
// LEVELCOLUMN_XSHLEVEL bit.

enum TXshLevelType {
  UNKNOWN_XSHLEVEL     = 0,
  NO_XSHLEVEL          = 1,
  LEVELCOLUMN_XSHLEVEL = 2,
  KVH_XSHLEVEL         = 6,   // 4 | column bit
  PLI_XSHLEVEL         = 10,  // vector, 8 | column bit
  KVX_XSHLEVEL         = 18,  // Kravo raster, 16 | column bit
  OVL_XSHLEVEL         = 34,  // full-colour raster, 32 | column bit
  CHILD_XSHLEVEL       = 66,  // sub-xsheet, 64 | column bit
  ZERARYFX_XSHLEVEL    = 128,
  PLT_XSHLEVEL         = 256,
  SND_XSHLEVEL         = 384,
  SND_TXT_XSHLEVEL     = 512,
  MESH_XSHLEVEL        = 640,
  FOLDER_XSHLEVEL      = 768,

  FULLCOLOR_TYPE = 36,  // the bits of KVH and OVL levels
  RASTER_TYPE    = 52   // the bits of KVH, KVX and OVL levels
};
