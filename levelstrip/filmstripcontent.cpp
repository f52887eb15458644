#include "filmstripcontent.h"

#include "filmstrip.h"
#include "levelstripcontent.h"

namespace {

class FilmstripContent final : public LevelStripContent {
public:
  QWidget *createFilmstripContent(QWidget *parent) override { return new Filmstrip(parent); }
};

// The program takes every object of the libraries: the panels get the strip
// from the start.
struct FilmstripContentInstaller {
  FilmstripContentInstaller() { installFilmstripContent(); }
} filmstripContentInstaller;

}  // namespace

void installFilmstripContent() {
  static FilmstripContent content;
  LevelStripContent::install(&content);
}
