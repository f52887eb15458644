#pragma once

#include "rkmimedata.h"
#include "timage.h"

// Vector strokes on the clipboard, kept as a vector image of their own.
class StrokesData final : public RkMimeData {
  Q_OBJECT

public:
  // Holds a reference on image, which may be null.
  explicit StrokesData(TVectorImage *image = nullptr);
  ~StrokesData() override;

  // The copy holds its own clone of the image, so pasting it twice never
  // shares strokes.
  StrokesData *clone() const override;

  const TVectorImageP &getVectorImage() const { return m_image; }

private:
  TVectorImageP m_image;
};
