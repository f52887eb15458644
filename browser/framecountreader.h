#pragma once

// Frame counts of browsed files: from a cache shared by the whole program,
// scenes counted on the spot, multi-frame levels and movies counted in the
// background. (Owner p7: grows to the full reader.)

#include "tfilepath.h"

#include <QObject>

class FrameCountReader final : public QObject {
  Q_OBJECT

public:
  FrameCountReader();
  ~FrameCountReader() override;

  // The cached count; -1 while a background count runs.
  int getFrameCount(const TFilePath &path);
  // Drops the queued counts that have not started.
  void stopReading();

signals:
  void calculatedFrameCount();
};
