#include "plilevelwriter.h"

#include "replacingfile.h"
#include "texception.h"

#include <QDebug>

namespace {

class PliFrameWriter final : public TImageWriter {
  TSmartPointerT<PliLevelWriter> m_level;
  TFrameId m_fid;

public:
  PliFrameWriter(PliLevelWriter *level, const TFrameId &fid)
      : TImageWriter(level->getFilePath()), m_level(level), m_fid(fid) {}

  void save(const TImageP &image) override { m_level->addFrame(m_fid, image); }
};

}  // namespace

PliLevelWriter::PliLevelWriter(const TFilePath &path, TPropertyGroup *properties)
    : TLevelWriter(path, properties) {}

PliLevelWriter::~PliLevelWriter() {
  if (!m_pending) return;
  try {
    flush();
  } catch (const TException &e) {
    qWarning().noquote() << QString::fromStdWString(e.getMessage());
  }
}

TSmartPointerT<TImageWriter> PliLevelWriter::getFrameWriter(const TFrameId &fid) {
  if (fid.getNumber() < 0 || fid.getLetter().toUtf8().size() > 255)
    return TSmartPointerT<TImageWriter>();
  return TSmartPointerT<TImageWriter>(new PliFrameWriter(this, fid));
}

void PliLevelWriter::setPalette(TPalette *palette) {
  m_palette = palette;
  m_pending = true;
}

void PliLevelWriter::addFrame(const TFrameId &fid, const TImageP &image) {
  const TVectorImageP vector = image;
  if (!vector)
    throw TImageException(getFilePath(), "only vector images can be written to a vector level");
  if (!m_palette && vector->getPalette()) m_palette = vector->getPalette();
  m_frames[fid] = vector;
  m_pending     = true;
}

void PliLevelWriter::flush() {
  // A failure is the caller's to report; the destructor does not try again.
  m_pending = false;
  // Refused before the file is made, naming it.
  PliFormat::checkWritable(m_frames, m_palette.getPointer(), getFilePath());
  ReplacingFile file(getFilePath());
  PliFormat::write(m_frames, m_palette.getPointer(),
                   [&file](const QByteArray &bytes) { file.write(bytes); });
  file.commit();
}

void PliLevelWriter::saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) {
  m_frames.clear();
  m_pending = false;
  for (const auto &frame : frames) {
    if (!getFrameWriter(frame.first))
      throw TImageException(getFilePath(),
                            "the frame " + frame.first.expand() + " cannot be written");
    addFrame(frame.first, frame.second);
  }
  flush();
}

void PliLevelWriter::saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) {
  std::vector<std::pair<TFrameId, TImageP>> frames;
  frames.reserve(fids.size());
  for (const TFrameId &fid : fids) frames.emplace_back(fid, source(fid));
  saveLevel(frames);
}
