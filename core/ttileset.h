#pragma once

// Saved pieces of an image's raster, kept so that an edit can be undone by
// putting the pieces back.

#include "tgeometry.h"
#include "traster.h"

#include <memory>
#include <vector>

class TTileSet {
public:
  // One saved piece: a copy of the pixels in m_rasterBounds of the source.
  class Tile {
  public:
    Tile(const TRasterP &raster, const TRect &rasterBounds)
        : m_raster(raster), m_rasterBounds(rasterBounds) {}
    virtual ~Tile() {}

    const TRect &getRasterBounds() const { return m_rasterBounds; }
    TRasterP getRaster() const { return m_raster; }
    virtual Tile *clone() const = 0;

  protected:
    TRasterP m_raster;
    TRect m_rasterBounds;
  };

  // srcImageSize is the size of the rasters the pieces come from.
  explicit TTileSet(const TDimension &srcImageSize) : m_srcImageSize(srcImageSize) {}
  virtual ~TTileSet();

  // Saves a copy of raster's pixels in rect, clipped to the source size;
  // nothing for an empty result or a raster of another pixel kind.
  virtual void add(const TRasterP &raster, TRect rect) = 0;
  // Takes ownership of a piece; a null one is ignored.
  void add(Tile *tile);

  int getTileCount() const { return int(m_tiles.size()); }
  // Null out of range.
  const Tile *getTile(int index) const;
  const TDimension &getSrcImageSize() const { return m_srcImageSize; }
  // The union of the pieces' bounds.
  TRect getBBox() const;
  // Bytes held by the pieces' pixels.
  int getMemorySize() const;

  // Writes every piece back into raster (pieces added later win).
  void restore(const TRasterP &raster) const;

  virtual TTileSet *clone() const = 0;

protected:
  std::vector<std::unique_ptr<Tile>> m_tiles;
  TDimension m_srcImageSize;

private:
  TTileSet(const TTileSet &)            = delete;
  TTileSet &operator=(const TTileSet &) = delete;
};

// Pieces of colour-mapped rasters.
class TTileSetCM32 final : public TTileSet {
public:
  class Tile final : public TTileSet::Tile {
  public:
    Tile(const TRasterCM32P &raster, const TRect &rasterBounds);
    void getRaster(TRasterCM32P &raster) const { raster = m_raster; }
    Tile *clone() const override;
  };

  explicit TTileSetCM32(const TDimension &srcImageSize) : TTileSet(srcImageSize) {}
  void add(const TRasterP &raster, TRect rect) override;
  using TTileSet::add;
  const Tile *getTile(int index) const;
  TTileSetCM32 *clone() const override;
};

// Pieces of full-colour rasters (any full-colour or grey pixel kind).
class TTileSetFullColor final : public TTileSet {
public:
  class Tile final : public TTileSet::Tile {
  public:
    Tile(const TRasterP &raster, const TRect &rasterBounds);
    void getRaster(TRasterP &raster) const { raster = m_raster; }
    Tile *clone() const override;
  };

  explicit TTileSetFullColor(const TDimension &srcImageSize) : TTileSet(srcImageSize) {}
  void add(const TRasterP &raster, TRect rect) override;
  using TTileSet::add;
  const Tile *getTile(int index) const;
  TTileSetFullColor *clone() const override;
};
