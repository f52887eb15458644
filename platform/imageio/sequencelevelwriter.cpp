#include "sequencelevelwriter.h"

#include "texception.h"
#include "tsystem.h"

#include <set>

SequenceLevelWriter::SequenceLevelWriter(const TFilePath &path, TPropertyGroup *properties,
                                         Tiio::ImageWriterFactory makeWriter)
    : TLevelWriter(path, properties), m_makeWriter(std::move(makeWriter)) {}

TSmartPointerT<TImageWriter> SequenceLevelWriter::getFrameWriter(const TFrameId &fid) {
  if (fid.isEmptyFrame() || fid.isStopFrame() || !m_makeWriter)
    return TSmartPointerT<TImageWriter>();
  // A single picture is its own frame, even when its name holds a number.
  const bool single = fid.isNoFrame() && getFilePath().getDots() != "..";
  TSmartPointerT<TImageWriter> writer(
      m_makeWriter(single ? getFilePath() : getFilePath().withFrame(fid)));
  if (writer) writer->setProperties(getProperties());
  return writer;
}

void SequenceLevelWriter::saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) {
  TLevelWriter::saveLevel(frames);
  const TFilePath &level = getFilePath();
  if (level.getDots() != "..") return;
  std::set<TFilePath> written;
  for (const auto &frame : frames) written.insert(level.withFrame(frame.first));
  // Only the files that were frames of the level go: a copy "A_2.png" beside
  // the frame "A.0002.png" was never one.
  std::vector<TFilePath> stale;
  for (const auto &frame : TSystem::readLevelFrames(level))
    if (!written.count(frame.second)) stale.push_back(frame.second);
  for (const TFilePath &file : stale) TSystem::deleteFile(file);
}
