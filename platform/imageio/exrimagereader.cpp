#include "exrimagereader.h"

#include "exrcodec.h"
#include "imagefileerror.h"

#include <QFile>

TImageP ExrImageReader::decode(const QByteArray &bytes, double gamma, const TFilePath &path) {
  return ExrCodec::decoder(path)(bytes, gamma, path);
}

TImageP ExrImageReader::load() {
  QFile file(getFilePath().getQString());
  if (!file.open(QIODevice::ReadOnly))
    fail(getFilePath(), "cannot open the file: " + file.errorString().toStdString());
  return decode(file.readAll(), m_colorSpaceGamma, getFilePath());
}
