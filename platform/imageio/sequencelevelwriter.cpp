#include "sequencelevelwriter.h"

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
