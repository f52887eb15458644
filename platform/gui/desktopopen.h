#pragma once

class QUrl;
class TFilePath;

namespace RkGui {

// Opens a web address or a local file or folder with the desktop's program
// for it. When nothing on this system can open it (no web browser, no file
// manager), the user is told so, with the address or path to open by other
// means. False comes back when that is known at once; where xdg-open has to
// find the program, the call returns true at once and the user is told when
// xdg-open ends without success.
bool openWithDesktop(const QUrl &url);
// The same for a folder or file on disk: a network path (\\host\share)
// as its own address, any other as a local file.
bool openWithDesktop(const TFilePath &path);

}  // namespace RkGui
