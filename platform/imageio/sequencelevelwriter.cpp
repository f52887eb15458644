#include "sequencelevelwriter.h"

#include "replacingfile.h"
#include "texception.h"
#include "tsystem.h"

#include <QString>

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

void SequenceLevelWriter::saveLevelFrames(const std::vector<TFrameId> &fids,
                                          const FrameSource &source) {
  const TFilePath &level = getFilePath();
  if (level.getDots() != ".." || !m_makeWriter) {
    TLevelWriter::saveLevelFrames(fids, source);
    return;
  }
  // The new frames replace the old set only once every one of them is written.
  ReplacingLevel files(level);
  for (const TFrameId &fid : fids) {
    if (fid.isEmptyFrame() || fid.isStopFrame())
      throw TException(level.getWideString() + L": the frame " +
                       QString::fromStdString(fid.expand()).toStdWString() +
                       L" cannot be written");
    const TFilePath frameFile = level.withFrame(fid);
    TSmartPointerT<TImageWriter> writer(m_makeWriter(files.stagedPath(frameFile)));
    if (!writer)
      throw TException(level.getWideString() + L": the frame " +
                       QString::fromStdString(fid.expand()).toStdWString() +
                       L" cannot be written");
    writer->setProperties(getProperties());
    try {
      writer->save(source(fid));
    } catch (const TSystemException &e) {
      // The user knows the frame's own name, not the folder it waits in.
      throw TSystemException(frameFile, e.getReason());
    }
  }
  // Only the files that were frames of the level go: a copy "A_2.png" beside
  // the frame "A.0002.png" was never one.
  files.commit();
}
