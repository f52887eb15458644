#include "filebrowser.h"

// The browser's Subversion commands on the selected files.

void FileBrowser::updateAndEditVersionControl() {}

void FileBrowser::editVersionControl() {}

void FileBrowser::unlockVersionControl() {}

void FileBrowser::editFrameRangeVersionControl() {}

void FileBrowser::unlockFrameRangeVersionControl() {}

void FileBrowser::putFrameRangeVersionControl() {}

void FileBrowser::revertFrameRangeVersionControl() {}

void FileBrowser::showLockInformation() {}

void FileBrowser::showFrameRangeLockInfo() {}

void FileBrowser::putVersionControl() {}

void FileBrowser::revertVersionControl() {}

void FileBrowser::deleteVersionControl() {}

void FileBrowser::getVersionControl() {}

void FileBrowser::getRevisionVersionControl() {}

void FileBrowser::getRevisionHistory() {}

void FileBrowser::onVersionControlCommandDone(const QStringList &files) { Q_UNUSED(files); }
