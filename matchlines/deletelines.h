#pragma once

// Removing lines from the drawings of a Smart Raster level: the match lines
// (the inks of the palette page "match lines"), or inks the user names in the
// "Delete Lines" dialog.

#include "dialogs.h"
#include "tfilepath.h"

#include <set>
#include <vector>

class TXshSimpleLevel;

namespace RkGui {
class LineEdit;
}

class DeleteInkDialog final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::LineEdit *m_inkIndex;
  RkGui::LineEdit *m_frames;

public:
  DeleteInkDialog(const QString &str, int inkIndex);

  void setRange(const QString &str);
  // Empty when the field does not read as a list.
  std::vector<int> getInkIndexes() const;
  std::vector<TFrameId> getFrames() const;

  int exec() override;
};

void deleteMatchlines(TXshSimpleLevel *sl, const std::set<TFrameId> &fids);
void deleteInk(TXshSimpleLevel *sl, const std::set<TFrameId> &fids);
