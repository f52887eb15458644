#include "tiio.h"

#include "kravorasterformats.h"
#include "meshio.h"
#include "moviereader.h"
#include "moviewriter.h"
#include "palettelevelreader.h"
#include "plilevelreader.h"
#include "plilevelwriter.h"
#include "rastercodec.h"
#include "rasterimagewriter.h"
#include "rasterlevelreader.h"
#include "sequencelevelwriter.h"
#include "exrimagewriter.h"
#include "svgimagewriter.h"
#include "tlevelio.h"
#include "tproperty.h"

#include <QCoreApplication>

namespace {

TImageWriter *makeRasterImageWriter(const TFilePath &path) { return new RasterImageWriter(path); }
TImageWriter *makeSvgImageWriter(const TFilePath &path) { return new SvgImageWriter(path); }
TImageWriter *makeExrImageWriter(const TFilePath &path) { return new ExrImageWriter(path); }

QString tiioMovieOptionName(const char *name) {
  return QCoreApplication::translate("Tiio", name);
}

// The options of the movies written through ffmpeg (moviewriter.h).
TPropertyGroup *makeMovieWriterProperties(const std::string &ext) {
  TPropertyGroup *group = new TPropertyGroup;
  if (ext != "gif") {
    TIntProperty *quality = new TIntProperty("Quality", 1, 100, 90);
    quality->setQStringName(tiioMovieOptionName("Quality"));
    group->add(quality);
  }
  // Percent of the rendered frame's size.
  TIntProperty *scale = new TIntProperty("Scale", 1, 100, 100);
  scale->setQStringName(tiioMovieOptionName("Scale"));
  group->add(scale);
  if (ext == "gif") {
    TBoolProperty *looping = new TBoolProperty("Looping", true);
    looping->setQStringName(tiioMovieOptionName("Looping"));
    group->add(looping);
  }
  return group;
}

}  // namespace

void Tiio::defineStd() {
  for (const std::string &ext : RasterCodec::extensions()) {
    defineLevelReader(ext, [](const TFilePath &path) { return new RasterLevelReader(path); });
    defineLevelWriter(ext, [](const TFilePath &path, TPropertyGroup *properties) {
      return new SequenceLevelWriter(path, properties, makeRasterImageWriter);
    });
    // Listed by Tiio::Writer instead.
    defineImageWriter(ext, makeRasterImageWriter, false);
  }
  defineImageWriter("svg", makeSvgImageWriter);
  defineLevelWriter("svg", [](const TFilePath &path, TPropertyGroup *properties) {
    return new SequenceLevelWriter(path, properties, makeSvgImageWriter);
  });
  // Written on request (OCA pictures); not offered among the output formats.
  // Read as pictures and numbered sequences like the other raster formats.
  defineLevelReader("exr", [](const TFilePath &path) { return new RasterLevelReader(path); });
  defineImageWriter("exr", makeExrImageWriter, false);
  defineLevelWriter("exr", [](const TFilePath &path, TPropertyGroup *properties) {
    return new SequenceLevelWriter(path, properties, makeExrImageWriter);
  });
}

TPropertyGroup *Tiio::makeWriterProperties(const std::string &extension) {
  if (MovieLevelWriter::isMovieExtension(extension))
    return makeMovieWriterProperties(QString::fromStdString(extension).toLower().toStdString());
  return RasterCodec::makeProperties(extension);
}

void Tiio::updateFileWritersPropertiesTranslation() {}

void Tiio::Writer::getSupportedFormats(QStringList &formats, bool) {
  for (const std::string &ext : RasterCodec::extensions())
    formats.append(QString::fromStdString(ext));
}

void initImageIo(bool) {
  Tiio::defineStd();
  Tiio::defineLevelReader("pli", [](const TFilePath &path) { return new PliLevelReader(path); });
  Tiio::defineLevelWriter("pli", [](const TFilePath &path, TPropertyGroup *properties) {
    return new PliLevelWriter(path, properties);
  });
  for (const char *ext : {"qsd", "plt"})
    Tiio::defineLevelReader(ext,
                            [](const TFilePath &path) { return new PaletteLevelReader(path); });
  registerKravoRasterFormats();
  registerMeshFormat();
  for (const std::string &ext : MovieLevelReader::extensions())
    Tiio::defineLevelReader(ext, [](const TFilePath &path) { return new MovieLevelReader(path); });
  defineMovieWriters();
}
