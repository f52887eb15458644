#pragma once

// Whether dragged URLs are something the program can load: every one a local
// folder or a file of a type it knows (levels, images, sounds, palettes,
// scenes). An empty list or any remote URL is refused.

#include <QList>
#include <QUrl>

bool acceptResourceOrFolderDrop(const QList<QUrl> &urls);
