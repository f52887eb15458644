#pragma once

// Several scenes into one movie (or one numbered picture sequence): every
// frame painted on the CPU by the stage painter, one after the other in one
// file, with the scenes' soundtracks joined into one track.

#include "onionskinmask.h"
#include "tfilepath.h"
#include "tgeometry.h"
#include "tpixel.h"

#include <memory>

class KravoScene;
class TOutputProperties;

class MovieGenerator {
public:
  class Listener {
  public:
    // False stops the run.
    virtual bool onFrameCompleted(int frame) = 0;
    virtual ~Listener() = default;
  };
  class Imp;

  MovieGenerator(const TFilePath &path, const TDimension &resolution,
                 TOutputProperties &outputProperties, bool useMarkers);
  ~MovieGenerator();

  void setListener(Listener *listener);
  void setSceneCount(int count);
  void setBackgroundColor(const TPixel32 &color);
  TPixel32 getBackgroundColor() const;
  void setOnionSkin(int columnIndex, const OnionSkinMask &mask);
  TFilePath getOutputPath() const;

  // Joins the sound of rows frameOffset.. (sceneFrameCount of them); a
  // scene without sound owes silence of its length. All soundtracks come
  // before the first scene.
  bool addSoundtrack(KravoScene &scene, int frameOffset, int sceneFrameCount);
  // Paints and writes rows r0..r1; false when a frame could not be written.
  // Throws TException "Execution canceled by user" when the listener stops.
  bool addScene(KravoScene &scene, int r0, int r1);
  // Finishes the file. A generator destroyed without close() leaves no new
  // movie, and an earlier one as it was. Throws TException when the encoder
  // failed.
  void close();

private:
  std::unique_ptr<Imp> m_imp;
  bool m_useMarkers;
};
