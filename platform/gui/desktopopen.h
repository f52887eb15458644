#pragma once

#include <functional>

class QUrl;
class TFilePath;

namespace RkGui {

// Opens a web address or a local file or folder with the desktop's program
// for it. When nothing on this system can open it (no web browser, no file
// manager), the user is told so, with the address or path to open by other
// means. False comes back when that is known at once; where xdg-open has to
// find the program, the call returns true at once and the user is told when
// xdg-open ends without success.
// Every open of the program goes through here, to the current opener.
bool openWithDesktop(const QUrl &url);
// The same for a folder or file on disk: a network path (\\host\share)
// as its own address, any other as a local file.
bool openWithDesktop(const TFilePath &path);

// What openWithDesktop hands each address to; it answers as openWithDesktop
// does. Tests put one that records instead of starting a browser.
using DesktopOpener = std::function<bool(const QUrl &url)>;
// Replaces the opener and returns the one it replaced (empty for the
// desktop's own). An empty opener puts the desktop's own back.
DesktopOpener setDesktopOpener(DesktopOpener opener);
// The desktop's own opener: xdg-open where there is one, else the desktop
// services, with the message when nothing opens.
bool openWithDesktopPrograms(const QUrl &url);

}  // namespace RkGui
