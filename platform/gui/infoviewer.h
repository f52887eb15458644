#pragma once

// The file information window: what is known of one file or level (its
// place, type, size, dates, frames, image size and the like), one window per
// request, closed by the user.

#include <QDialog>

class TFilePath;
class TPalette;
class TXshLevel;

class InfoViewer final : public QDialog {
  Q_OBJECT

public:
  explicit InfoViewer(QWidget *parent = nullptr);
  ~InfoViewer() override;

  // Fills the window with the information of the file at path (level and
  // palette may be null) and shows it; false when nothing exists there.
  bool setItem(TXshLevel *level, TPalette *palette, const TFilePath &path);
};
