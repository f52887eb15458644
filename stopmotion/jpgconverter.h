#pragma once

// Decodes camera JPEG data into a bottom-up 32-bit raster on its own
// thread, and reads and writes JPEG files for the capture.

#include "traster.h"

#include <QThread>

#include <cstdint>

class TFilePath;

class JpgConverter : public QThread {
  Q_OBJECT

public:
  JpgConverter();
  ~JpgConverter() override;

  // The bytes are not copied: they must live until the conversion ends.
  void setDataPtr(const unsigned char *data, uint64_t size);
  // Decodes on the calling thread; emits imageReady once.
  void convertFromJpg();
  TRaster32P getImage() const { return m_finalImage; }

  static bool loadJpg(const TFilePath &path, TRaster32P &image);
  // Writes through a temporary file beside the target: false when nothing
  // was written and the former file stays.
  static bool saveJpg(const TRaster32P &image, const TFilePath &path);

signals:
  void imageReady(bool);

protected:
  void run() override;

private:
  uint64_t m_dataSize            = 0;
  const unsigned char *m_dataPtr = nullptr;
  TRaster32P m_finalImage;
};
