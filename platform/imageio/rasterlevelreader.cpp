#include "rasterlevelreader.h"

#include "exrcodec.h"
#include "exrimagereader.h"
#include "rasterimagereader.h"
#include "texception.h"
#include "tiffcodec.h"
#include "tmessagerepository.h"
#include "tsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QRegularExpression>

#include <limits>

namespace {

bool isLevelPath(const TFilePath &path) { return path.getDots() == ".."; }

// The Qt image plugin that reads the path's pictures; empty for the formats
// read by our own codecs.
QByteArray qtFormatOf(const TFilePath &path) {
  const QString type = QString::fromStdString(path.getType()).toLower();
  if (type == "jpg" || type == "jpeg") return "jpeg";
  if (type == "tif" || type == "tiff") return "tiff";
  if (type == "png" || type == "bmp") return type.toLatin1();
  return QByteArray();
}

bool isExrPath(const TFilePath &path) {
  return QString::fromStdString(path.getType()).compare("exr", Qt::CaseInsensitive) == 0;
}

bool isTiffPath(const TFilePath &path) {
  const QString type = QString::fromStdString(path.getType()).toLower();
  return type == "tif" || type == "tiff";
}

// Frames are files here, so a TIFF of many pages shows its first, and an EXR
// of many layers one of them or their composite: said, not left for the user
// to find out.
void tellWhatIsRead(const TFilePath &path) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return;
  QString note;
  if (isTiffPath(path)) {
    const int pages = TiffCodec::pageCount(file);
    if (pages > 1) note = QString("the file holds %1 pages; only the first is read").arg(pages);
  } else if (isExrPath(path)) {
    // Mapped: only the header and the pages the library looks at are read.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped || file.size() > std::numeric_limits<int>::max()) return;
    try {
      note = QString::fromStdString(ExrCodec::describer(path)(QByteArray::fromRawData(
          reinterpret_cast<const char *>(mapped), int(file.size()))));
    } catch (const TException &) {
      // The frame itself says why when it is read.
    }
    file.unmap(const_cast<uchar *>(mapped));
  }
  if (!note.isEmpty())
    TMessageRepository::instance()->post(TMessageRepository::Warning,
                                         path.getQString() + ": " + note);
}

bool hasExrSignature(const TFilePath &path) {
  QFile file(path.getQString());
  return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x76\x2f\x31\x01", 4);
}

}  // namespace

RasterLevelReader::RasterLevelReader(const TFilePath &path) : TLevelReader(path) {}

std::map<TFrameId, TFilePath> RasterLevelReader::listFrames(const TFilePath &levelPath) {
  std::map<TFrameId, TFilePath> frames;
  // "A.0003.png" and "A_0003.png" alike, as every other reader of levels
  // lists them.
  for (const auto &frame : TSystem::readLevelFrames(levelPath)) frames.insert(frame);

  const QString type = QString::fromStdString(levelPath.getType());
  if (type.compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0) {
    const TFilePath folder = levelPath.getParentDir();
    const QString name     = QString::fromStdWString(levelPath.getWideName());
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder.getQString());
    // Wildcard characters in the name would make the filter miss files.
    const bool plainName    = !name.contains(QRegularExpression("[*?\\[\\]]"));
    const QStringList names = dir.entryList(plainName ? QStringList{name + "*"} : QStringList(),
                                            QDir::Files | QDir::Hidden, QDir::Name);
    const QRegularExpression glued("^" + QRegularExpression::escape(name) +
                                   "(\\d{4})([a-zA-Z]?)\\." + QRegularExpression::escape(type) +
                                   "$");
    for (const QString &entry : names) {
      const QRegularExpressionMatch m = glued.match(entry);
      if (!m.hasMatch()) continue;
      frames.emplace(TFrameId(m.captured(1).toInt(), m.captured(2)), folder + TFilePath(entry));
    }
  }
  return frames;
}

void RasterLevelReader::scan() {
  // Called with the mutex held.
  if (m_scanned) return;
  if (isLevelPath(getFilePath())) m_files = listFrames(getFilePath());
  m_scanned = true;
}

TLevelP RasterLevelReader::loadInfo() {
  const TFilePath &path = getFilePath();
  TLevelP level;
  level->setName(path.getName());
  if (!isLevelPath(path)) {
    const QFileInfo info(path.getQString());
    if (!info.isFile()) throw TImageException(path, "the file does not exist");
    // Said now rather than shown later as a blank frame; only the header is read.
    if (info.size() == 0) throw TImageException(path, "the file is empty");
    const QByteArray format = qtFormatOf(path);
    if (!format.isEmpty() && !QImageReader(path.getQString(), format).canRead())
      throw TImageException(path, "the file holds no picture that can be read");
    if (isExrPath(path) && !hasExrSignature(path))
      throw TImageException(path, "the file holds no picture that can be read");
    level->setFrame(TFrameId(TFrameId::NO_FRAME), TImageP());
    return level;
  }
  QMutexLocker guard(&m_mutex);
  m_scanned = false;
  scan();
  for (const auto &frame : m_files) level->setFrame(frame.first, TImageP());
  return level;
}

void RasterLevelReader::tellWhatIsLoaded() {
  TFilePath first = getFilePath();
  if (isLevelPath(first)) {
    QMutexLocker guard(&m_mutex);
    scan();
    if (m_files.empty()) return;
    first = m_files.begin()->second;
  }
  tellWhatIsRead(first);
}

TSmartPointerT<TImageReader> RasterLevelReader::getFrameReader(const TFrameId &fid) {
  TFilePath file;
  {
    QMutexLocker guard(&m_mutex);
    scan();
    auto it = m_files.find(fid);
    if (it != m_files.end()) file = it->second;
  }
  if (file.isEmpty()) {
    if (fid.isEmptyFrame() || fid.isStopFrame()) return TSmartPointerT<TImageReader>();
    // A single picture is its own frame, even when its name holds a number.
    const bool single = fid.isNoFrame() && !isLevelPath(getFilePath());
    file              = single ? getFilePath() : getFilePath().withFrame(fid);
  }
  if (!QFileInfo(file.getQString()).isFile()) return TSmartPointerT<TImageReader>();
  if (isExrPath(file))
    return TSmartPointerT<TImageReader>(new ExrImageReader(file));
  return TSmartPointerT<TImageReader>(new RasterImageReader(file));
}
