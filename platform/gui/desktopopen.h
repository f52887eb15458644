#pragma once

class QUrl;

namespace RkGui {

// Opens a web address or a local file or folder with the desktop's program
// for it. When nothing on this system can open it (no web browser, no file
// manager), the user is told so, with the address or path to open by other
// means, and false comes back.
bool openWithDesktop(const QUrl &url);

}  // namespace RkGui
