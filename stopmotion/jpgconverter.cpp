#include "jpgconverter.h"

#include "replacingfile.h"
#include "texception.h"
#include "tfilepath.h"

#include <QFile>

#include <turbojpeg.h>

#include <cstring>

namespace {

// Decodes a whole JPEG into a bottom-up BGRX raster; false on any failure.
bool decodeJpeg(const unsigned char *data, uint64_t size, TRaster32P &image) {
  if (!data || size == 0 || size > 0xffffffffull) return false;
  tjhandle decoder = tjInitDecompress();
  if (!decoder) return false;
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  bool ok = tjDecompressHeader3(decoder, data, (unsigned long)size, &width, &height, &subsamp,
                                &colorspace) == 0 &&
            width > 0 && height > 0;
  if (ok) {
    TRaster32P raster(width, height);
    raster->lock();
    // Bottom-up rows of BGRX are the raster's own layout: one pass, no copy.
    ok = tjDecompress2(decoder, data, (unsigned long)size,
                       reinterpret_cast<unsigned char *>(raster->pixels(0)), width,
                       raster->getWrap() * 4, height, TJPF_BGRX, TJFLAG_BOTTOMUP) == 0;
    raster->unlock();
    if (ok) image = raster;
  }
  tjDestroy(decoder);
  return ok;
}

}  // namespace

JpgConverter::JpgConverter() {}

JpgConverter::~JpgConverter() { wait(); }

void JpgConverter::setDataPtr(const unsigned char *data, uint64_t size) {
  m_dataPtr  = data;
  m_dataSize = size;
}

void JpgConverter::convertFromJpg() {
  if (m_stream) {
    void *data       = nullptr;
    EdsUInt64 length = 0;
    if (EdsGetPointer(m_stream, &data) != EDS_ERR_OK ||
        EdsGetLength(m_stream, &length) != EDS_ERR_OK)
      data = nullptr, length = 0;
    m_dataPtr  = static_cast<const unsigned char *>(data);
    m_dataSize = length;
  }
  TRaster32P image;
  // A failed decompression gives no image: a half-written frame would be
  // shown as if the camera had sent it.
  const bool ok = decodeJpeg(m_dataPtr, m_dataSize, image);
  m_finalImage  = ok ? image : TRaster32P();
  if (ok && m_stream) {
    EdsRelease(m_stream);
    m_stream = nullptr;
  }
  m_dataPtr     = nullptr;
  m_dataSize    = 0;
  emit imageReady(ok);
}

void JpgConverter::run() { convertFromJpg(); }

bool JpgConverter::loadJpg(const TFilePath &path, TRaster32P &image) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return false;
  const QByteArray bytes = file.readAll();
  if (bytes.size() != size) return false;
  return decodeJpeg(reinterpret_cast<const unsigned char *>(bytes.constData()),
                    uint64_t(bytes.size()), image);
}

bool JpgConverter::saveJpg(const TRaster32P &image, const TFilePath &path) {
  if (!image || image->getLx() <= 0 || image->getLy() <= 0) return false;
  tjhandle encoder = tjInitCompress();
  if (!encoder) return false;
  unsigned char *jpeg = nullptr;
  unsigned long size  = 0;
  image->lock();
  const bool ok = tjCompress2(encoder, reinterpret_cast<const unsigned char *>(image->pixels(0)),
                              image->getLx(), image->getWrap() * 4, image->getLy(), TJPF_BGRX,
                              &jpeg, &size, TJSAMP_411, 95, TJFLAG_BOTTOMUP) == 0;
  image->unlock();
  tjDestroy(encoder);
  bool written = false;
  if (ok) {
    try {
      ReplacingFile::writeFile(path, QByteArray(reinterpret_cast<const char *>(jpeg), int(size)));
      written = true;
    } catch (const TException &) {
    }
  }
  tjFree(jpeg);
  return written;
}
