#pragma once

// Puts the level strip panel into the rooms' "FilmStrip" panels. The program
// does it at start-up; a test that builds such a panel calls it itself.
void installFilmstripContent();
