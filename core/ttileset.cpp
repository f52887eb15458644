#include "ttileset.h"

namespace {

// A copy of the pixels of raster inside rect (clipped to the raster and to
// size); empty when nothing is left.
TRasterP copyOf(const TRasterP &raster, TRect &rect, const TDimension &size) {
  rect = rect * TRect(size) * raster->getBounds();
  if (rect.isEmpty()) return TRasterP();
  TRect r = rect;
  TRasterP view = raster->extract(r);
  return view ? view->clone() : TRasterP();
}

}  // namespace

TTileSet::~TTileSet() {}

void TTileSet::add(Tile *tile) {
  if (tile) m_tiles.emplace_back(tile);
}

const TTileSet::Tile *TTileSet::getTile(int index) const {
  if (index < 0 || index >= int(m_tiles.size())) return nullptr;
  return m_tiles[size_t(index)].get();
}

TRect TTileSet::getBBox() const {
  TRect box;
  for (const auto &tile : m_tiles) box += tile->getRasterBounds();
  return box;
}

int TTileSet::getMemorySize() const {
  int size = 0;
  for (const auto &tile : m_tiles) {
    const TRasterP ras = tile->getRaster();
    if (ras) size += ras->getLx() * ras->getLy() * ras->getPixelSize();
  }
  return size;
}

void TTileSet::restore(const TRasterP &raster) const {
  if (!raster) return;
  for (const auto &tile : m_tiles) {
    const TRasterP piece = tile->getRaster();
    if (piece && piece->getPixelSize() == raster->getPixelSize())
      raster->copy(piece, tile->getRasterBounds().getP00());
  }
}

TTileSetCM32::Tile::Tile(const TRasterCM32P &raster, const TRect &rasterBounds)
    : TTileSet::Tile(raster, rasterBounds) {}

TTileSetCM32::Tile *TTileSetCM32::Tile::clone() const {
  return new Tile(TRasterCM32P(m_raster->clone()), m_rasterBounds);
}

void TTileSetCM32::add(const TRasterP &raster, TRect rect) {
  TRasterCM32P cm = raster;
  if (!cm) return;
  TRasterCM32P piece = copyOf(raster, rect, m_srcImageSize);
  if (piece) m_tiles.emplace_back(new Tile(piece, rect));
}

const TTileSetCM32::Tile *TTileSetCM32::getTile(int index) const {
  return static_cast<const Tile *>(TTileSet::getTile(index));
}

TTileSetCM32 *TTileSetCM32::clone() const {
  TTileSetCM32 *set = new TTileSetCM32(m_srcImageSize);
  for (const auto &tile : m_tiles) set->m_tiles.emplace_back(tile->clone());
  return set;
}

TTileSetFullColor::Tile::Tile(const TRasterP &raster, const TRect &rasterBounds)
    : TTileSet::Tile(raster, rasterBounds) {}

TTileSetFullColor::Tile *TTileSetFullColor::Tile::clone() const {
  return new Tile(m_raster->clone(), m_rasterBounds);
}

void TTileSetFullColor::add(const TRasterP &raster, TRect rect) {
  if (!raster || TRasterCM32P(raster)) return;
  TRasterP piece = copyOf(raster, rect, m_srcImageSize);
  if (piece) m_tiles.emplace_back(new Tile(piece, rect));
}

const TTileSetFullColor::Tile *TTileSetFullColor::getTile(int index) const {
  return static_cast<const Tile *>(TTileSet::getTile(index));
}

TTileSetFullColor *TTileSetFullColor::clone() const {
  TTileSetFullColor *set = new TTileSetFullColor(m_srcImageSize);
  for (const auto &tile : m_tiles) set->m_tiles.emplace_back(tile->clone());
  return set;
}
