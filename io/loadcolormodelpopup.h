#pragma once

// "Load Color Model": picks a picture or a level and the frames to take
// colours from, asks how its palette combines with the current level's
// palette, and loads it as that palette's colour model.

#include "filebrowserpopup.h"

namespace RkGui {
class LineEdit;
}

class LoadColorModelPopup final : public FileBrowserPopup {
  Q_OBJECT

  // The frames to take colours from, as "1,3-5".
  RkGui::LineEdit *m_paletteFrame;

public:
  LoadColorModelPopup();

protected:
  bool execute() override;
  void showEvent(QShowEvent *event) override;

protected slots:
  // Fills the frames field with the first frame of a single chosen level;
  // an emptied selection (OK clears it before loading) keeps the field.
  void onFilePathsSelected(const std::set<TFilePath> &paths,
                           const std::list<std::vector<TFrameId>> &fIds) override;
};
