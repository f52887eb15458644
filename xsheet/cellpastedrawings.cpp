#include "cellpastedrawings.h"

#include "cellpaste.h"

#include <QImage>
#include <QMimeData>

void pasteStrokesInCell(int, int, const StrokesData *) {}

bool pasteStrokesInCellWithoutUndo(int, int, const StrokesData *, std::vector<int> &) {
  return false;
}

void pasteRasterImageInCell(int, int, const RasterImageData *, bool) {}

bool pasteRasterImageInCellWithoutUndo(int, int, const RasterImageData *, TTileSet **, bool &) {
  return false;
}

void pasteDrawingsInCellWithoutUndo(TXsheet *, TXshSimpleLevel *, const std::set<TFrameId> &, int,
                                    int) {}

bool pasteStrokesBranch(CellPasteContext &, const StrokesData *) { return true; }

bool isRasterImageData(const QMimeData *) { return false; }

bool pasteRasterBranch(CellPasteContext &, const QMimeData *, const QImage &) { return false; }

PasteDrawingsInCellUndo::PasteDrawingsInCellUndo(TXsheet *, int, int, const std::set<TFrameId> &,
                                                 TXshSimpleLevel *) {}
PasteDrawingsInCellUndo::~PasteDrawingsInCellUndo() {}
int PasteDrawingsInCellUndo::getSize() const { return sizeof(*this); }
void PasteDrawingsInCellUndo::undo() const {}
void PasteDrawingsInCellUndo::redo() const {}
QString PasteDrawingsInCellUndo::getHistoryString() { return QString(); }
