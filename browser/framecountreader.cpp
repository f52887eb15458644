#include "framecountreader.h"

FrameCountReader::FrameCountReader() {}
FrameCountReader::~FrameCountReader() {}

int FrameCountReader::getFrameCount(const TFilePath &) { return 0; }
void FrameCountReader::stopReading() {}
