#pragma once

// Whether dragged URLs are something the program can load: every one a local
// file of a type it knows (levels, images, sounds, palettes, scenes), or with
// acceptResourceOrFolderDrop also a local folder. An empty list or any remote
// URL is refused.

#include <QList>
#include <QUrl>

bool acceptResourceDrop(const QList<QUrl> &urls);
bool acceptResourceOrFolderDrop(const QList<QUrl> &urls);
