#pragma once

// The start-up picture and the colour of the messages shown on its foot.

#include <QColor>
#include <QPixmap>

namespace SplashPicture {

// The picture of ":Resources/quilbo_splash.svg" at its own size (344 x 344),
// transparent round its rounded corners.
QPixmap picture();

// Light on the picture's dark foot, where the start-up messages go: far
// above the 4.5:1 contrast that small text needs.
QColor messageColor();

}  // namespace SplashPicture
