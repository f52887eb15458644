#pragma once

// Decodes camera JPEG data into a bottom-up 32-bit raster on its own
// thread, and reads and writes JPEG files for the capture.

#include "edsdk.h"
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
  // The kit's stream is read when the conversion runs, and released by it
  // only after a frame was decoded.
  void setStream(EdsStreamRef stream) { m_stream = stream; }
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
  EdsStreamRef m_stream          = nullptr;
  uint64_t m_dataSize            = 0;
  const unsigned char *m_dataPtr = nullptr;
  TRaster32P m_finalImage;
};
