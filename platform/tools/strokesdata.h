#pragma once

#include "rkmimedata.h"
#include "timage.h"

#include <set>

class FullColorImageData;
class KravoImageData;

// Vector strokes on the clipboard, kept as a vector image of their own (with
// the palette of the drawing they came from).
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

  // Puts copies of the strokes into image. Their styles are merged into the
  // image's palette (an id the palette has keeps its style there; any other
  // comes over under a new id). With insert they go after the image's own
  // strokes and indices receives where they went; otherwise they replace
  // the strokes at indices, one each in ascending order (nothing happens
  // when the counts differ).
  void getImage(const TVectorImageP &image, std::set<int> &indices, bool insert) const;

  // The strokes drawn into pixels for pasting over image, at its dpi (the
  // standard dpi when it has none), placed where they lie on the stage.
  // Owned by the caller; null without strokes or image.
  KravoImageData *toKravoImageData(const TKravoImageP &image) const;
  FullColorImageData *toFullColorImageData(const TRasterImageP &image) const;

private:
  TVectorImageP m_image;
};
