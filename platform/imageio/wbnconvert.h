#pragma once

// Turning other colour-mapped or raster levels into wbn levels.

#include "tfilepath.h"
#include "timage.h"

#include <functional>

// Converts the old level src ("kvx" or "kvu") into the wbn level dst, keeping
// frame ids, pixels, save boxes and dpi; the companion palette "<src>.plt"
// becomes "<dst>.qsd". from and to limit the frames converted (an empty id
// sets no limit). frameDone is told the number of frames done after each
// one; when it answers false the conversion stops and writes nothing.
// Returns false when stopped. Throws TException; an existing dst is replaced
// only once the new level is complete.
bool convertOldLevelToWbn(const TFilePath &src, const TFilePath &dst,
                          const TFrameId &from = TFrameId(), const TFrameId &to = TFrameId(),
                          const std::function<bool(int)> &frameDone = {});

// Turns the level at path (anything the format registry reads) into the wbn
// level "<folder>/<name>.wbn" beside it and returns that path. Kravo frames
// are kept as they are; full-colour and grey frames become ink 1 over paint 0,
// their darkness giving the tone. The level's palette comes along as
// "<name>.qsd"; a level without one gets a new palette unless a "<name>.qsd"
// is already there. A wbn path is returned as it is. Throws TException.
TFilePath makeWbn(const TFilePath &path);

// A frame as a wbn frame: Kravo frames as they are, full-colour and grey
// frames as ink 1 over paint 0 with their darkness as tone. With a threshold
// (0 to 255) the tone is hard: darker pixels are full ink, the others paper.
// Throws TException naming path and frame for other images.
TKravoImageP toWbnImage(const TImageP &image, const TFilePath &path, const TFrameId &fid,
                        int threshold = -1);
