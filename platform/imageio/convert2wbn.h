#pragma once

// Builds a wbn level from a full-colour or grey level, one frame at a time,
// so that the caller can report progress and stop between frames. Nothing is
// written until the last frame is built: an abandoned build leaves the
// destination as it was. Line colours become inks of the palette; with an
// unpainted level beside the source, the source's areas become paints.

#include "tfilepath.h"
#include "timage.h"
#include "tpalette.h"

#include <map>
#include <string>
#include <vector>

class Convert2Wbn {
public:
  // from and to are frame numbers (-1: no limit). A non-empty unpainted is
  // the level of the lines alone, frame by frame as the source, which then
  // gives the colours of the areas (autoclose closes small gaps in the lines
  // first). antialiasMode 0 keeps the source's soft edges, 1 adds soft edges
  // with antialiasValue (0-100) as intensity, 2 removes them with it as the
  // darkness threshold; noAntialias reads every non-white pixel as full ink.
  // Colours within tolerance (0-255, per channel) share a style of the
  // palette read from palettePath, or of a new one. appendDefaultPalette adds
  // the styles of the studio palette folder's "cleanup_default.qsd".
  Convert2Wbn(const TFilePath &source, const TFilePath &unpainted, const TFilePath &outFolder,
              const QString &outName, int from, int to, bool autoclose,
              const TFilePath &palettePath, int tolerance, int antialiasMode,
              int antialiasValue, bool noAntialias, bool appendDefaultPalette, double dpi);

  // The level written; the caller may change it before init.
  TFilePath m_levelOut;

  // False, with the reason in error, when the build cannot start.
  bool init(std::string &error);
  int getFramesToConvertCount() const { return int(m_frames.size()); }
  // Builds the next frame; after the last one writes the level and its
  // palette with every frame that could be built. False, with the reason in
  // error, when this frame failed (it is left out) or the level could not be
  // written.
  bool convertNext(std::string &error);
  // Drops what was built; nothing is written.
  void abort();

private:
  bool buildFrame(const TFrameId &fid, std::string &error);

  TFilePath m_source, m_unpainted, m_palettePath;
  int m_from, m_to, m_tolerance, m_antialiasMode, m_antialiasValue;
  bool m_autoclose, m_noAntialias, m_appendDefaultPalette;
  double m_dpi;
  std::vector<TFrameId> m_frames;
  size_t m_next = 0;
  std::map<TFrameId, TImageP> m_built;
  TPaletteP m_palette, m_defaultPalette;
};
