#include "exrimagewriter.h"

#include "exrcodec.h"
#include "replacingfile.h"

#include "tproperty.h"

QByteArray ExrImageWriter::encode(const TImageP &image, const TFilePath &path, double gamma) {
  return ExrCodec::encoder(path)(image, path, gamma);
}

void ExrImageWriter::save(const TImageP &image) {
  double gamma = DefaultGamma;
  if (TPropertyGroup *options = getProperties())
    if (auto *p = dynamic_cast<TDoubleProperty *>(options->getProperty(gammaOptionName())))
      gamma = p->getValue();
  ReplacingFile::writeFile(getFilePath(), encode(image, getFilePath(), gamma));
}
