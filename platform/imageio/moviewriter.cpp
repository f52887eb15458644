#include "moviewriter.h"

class MovieLevelWriter::Imp {};

MovieLevelWriter::MovieLevelWriter(const TFilePath &path, TPropertyGroup *properties)
    : TLevelWriter(path, properties), m_imp(new Imp) {}
MovieLevelWriter::~MovieLevelWriter() = default;
QStringList MovieLevelWriter::extensions() { return {"mp4", "webm", "gif", "mov", "avi"}; }
bool MovieLevelWriter::isMovieExtension(const std::string &ext) {
  return extensions().contains(QString::fromStdString(ext).toLower());
}
void MovieLevelWriter::setAudioFile(const QString &) {}
TSmartPointerT<TImageWriter> MovieLevelWriter::getFrameWriter(const TFrameId &) {
  return TSmartPointerT<TImageWriter>();
}
void MovieLevelWriter::close() {}
QString MovieLevelWriter::errorString() const { return QString(); }
void defineMovieWriters() {}
