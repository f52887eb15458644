#pragma once

// A level of drawings (vector, Kravo raster, full-colour raster, mesh): its
// files, its settings and its frame table.

#include "levelproperties.h"
#include "timage.h"
#include "txshlevel.h"

#include <map>
#include <vector>

class TXshSimpleLevel final : public TXshLevel {
  TFilePath m_path;
  TFilePath m_scannedPath;
  LevelProperties m_properties;
  std::vector<TFrameId> m_frames;  // ascending, each id once
  // Images set in memory; the image cache takes this over with the full model.
  std::map<TFrameId, TImageP> m_images;
  bool m_isReadOnly    = false;
  bool m_isSubsequence = false;

public:
  explicit TXshSimpleLevel(const std::wstring &name = std::wstring());
  ~TXshSimpleLevel() override;

  TXshSimpleLevel *getSimpleLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  TFilePath getScannedPath() const { return m_scannedPath; }
  void setScannedPath(const TFilePath &path) { m_scannedPath = path; }

  LevelProperties *getProperties() { return &m_properties; }
  const LevelProperties *getProperties() const { return &m_properties; }

  bool isReadOnly() const { return m_isReadOnly; }
  void setIsReadOnly(bool readOnly) { m_isReadOnly = readOnly; }
  // Set when the level shows only part of the frames of its files.
  bool isSubsequence() const { return m_isSubsequence; }
  void setIsSubsequence(bool on) { m_isSubsequence = on; }
  // A full-colour raster level with 16 bits per channel.
  bool is16BitChannelLevel() const;

  int getFrameCount() const { return int(m_frames.size()); }
  bool isEmpty() const { return m_frames.empty(); }
  void getFids(std::vector<TFrameId> &fids) const override;
  std::vector<TFrameId> getFids() const { return m_frames; }
  bool isFid(const TFrameId &fid) const;
  // -1 when the level has no such frame.
  int fid2index(const TFrameId &fid) const;
  // Past the last index: the frame number after the last one.
  TFrameId index2fid(int index) const;
  TFrameId getFirstFid() const;
  TFrameId getLastFid() const;

  // Adds the id to the frame table when missing and keeps the image.
  void setFrame(const TFrameId &fid, const TImageP &image);
  // Empty for a frame without an image.
  TImageP getFrame(const TFrameId &fid, bool toBeModified = false) const;
  void eraseFrame(const TFrameId &fid);
  void clearFrames();
};

typedef TSmartPointerT<TXshSimpleLevel> TXshSimpleLevelP;
