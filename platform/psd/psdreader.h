#pragma once

// Reading of layered PSD documents: RGB of 8 or 16 bits a sample (read as 8),
// with or without transparency, layers and layer groups (in the layer section
// or, as 16-bit documents keep them, in its Lr16 block), channel data stored
// raw, PackBits-compressed or ZIP-compressed (with or without prediction).
// The constructor reads the header and the layer records and checks every
// length against the file; pixels are read only when a picture is asked for.
// A damaged or unsupported file throws TImageException naming the file.

#include "tfilepath.h"
#include "traster.h"

#include <cstdint>
#include <string>
#include <vector>

class PsdInput;

// One layer record of the document, as the file lists it (bottom layer first).
struct TPSDLayerInfo {
  // What the record stands for: a picture layer, the top of a group (open or
  // closed in the layer panel) or the hidden record that marks a group's bottom.
  enum Section { Layer = 0, OpenFolder = 1, ClosedFolder = 2, GroupEnd = 3 };

  struct Channel {
    int id = 0;           // 0 red, 1 green, 2 blue, -1 transparency, less: masks
    qint64 offset = 0;    // where the channel's data start in the file
    quint32 length = 0;   // bytes, the compression word included
  };

  int layerId = 0;
  std::wstring name;
  int top = 0, left = 0, bottom = 0, right = 0;  // pixels, bottom/right excluded
  int opacity = 255;
  // The four letters of the blend mode ("norm", "mul ", "scrn" ...).
  std::string blendMode = "norm";
  bool visible = true;
  Section section = Layer;
  std::vector<Channel> channels;

  bool isGroup() const { return section == OpenFolder || section == ClosedFolder; }
  bool isPicture() const { return section == Layer; }
};

class TPSDReader {
public:
  // The largest side the format allows.
  static const int MaxSide = 30000;
  // The largest canvas read (16384 x 16384): one picture of it takes 1 GB,
  // and reading it several times that, however much memory is free.
  static constexpr qint64 MaxPixels = qint64(1) << 28;

  explicit TPSDReader(const TFilePath &path);

  const TFilePath &getPath() const { return m_path; }
  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }
  // Dots per inch of the document; 0 when the file gives none, or one below
  // 1 or above 20000 dpi, so the level takes the scene's as for other pictures.
  double getDpi() const { return m_dpi; }

  // Every record, bottom layer first.
  const std::vector<TPSDLayerInfo> &getLayers() const { return m_layers; }
  // Why the document's layers were not read, when it has layers that could
  // not be (its flattened picture still can); empty otherwise.
  const std::string &getLayerProblem() const { return m_layerProblem; }
  // The record of that layer id; null when there is none.
  const TPSDLayerInfo *getLayer(int layerId) const;

  // The layer on a transparent document-sized raster, at its place in the
  // document, its opacity applied (premultiplied pixels, row 0 the bottom).
  // A group gives its visible picture layers laid over each other, each in
  // its blend mode: the separable ones (multiply, screen, overlay, darken,
  // lighten, colour dodge and burn, linear dodge and burn, hard, soft,
  // vivid, linear and pin light, hard mix, difference, exclusion, subtract
  // and divide); any other lays it normally.
  TRaster32P loadLayer(int layerId) const;
  // The document's flattened picture, as the file stores it.
  TRaster32P loadComposite() const;
  // Both throw TImageException, never std::bad_alloc, for a canvas larger
  // than the memory there is to hold it.

  // The memory one picture may take while it is read; negative (the default)
  // for the machine's free memory. Lets tests refuse a canvas on any machine.
  static void setMemoryLimit(qint64 bytes);

private:
  // Refuses a canvas that needs more than bytesPerPixel per pixel beyond the
  // memory limit.
  void checkMemory(int bytesPerPixel) const;
  TRaster32P readLayer(int layerId) const;
  TRaster32P readComposite() const;

  TFilePath m_path;
  qint64 m_fileSize = 0;
  int m_width = 0, m_height = 0, m_channels = 0;
  int m_depth = 8;  // bits a sample
  double m_dpi = 0;  // 0: the file gives none that can be used
  std::vector<TPSDLayerInfo> m_layers;
  std::string m_layerProblem;
  // Where the flattened picture's data start, and whether its transparency
  // is stored with it.
  qint64 m_imageDataOffset = 0;
  bool m_compositeHasAlpha = false;

  void readResources(const QByteArray &resources);
  void readLayerSection(PsdInput &in, qint64 sectionEnd);
  // The blocks after the global mask, for a layer block of the document's depth.
  void readLayerBlocks(PsdInput &in, qint64 sectionEnd);
  // Layer count, records and channel data, up to the end set on in.
  void readLayerInfo(PsdInput &in);
  void drawLayer(class QFile &file, const TPSDLayerInfo &layer, const TRaster32P &out) const;
};
