#include "flipbook.h"

#include "flipconsole.h"
#include "imageviewer.h"

FlipBook::FlipBook(QWidget *parent, QString viewerTitle, std::vector<int> flipConsoleButtonMask,
                   unsigned char flags, bool isColorModel)
    : QWidget(parent), m_viewerTitle(viewerTitle), m_flags(flags), m_isColorModel(isColorModel) {}
FlipBook::~FlipBook() = default;
void FlipBook::setLevel(const TFilePath &, TPalette *, int, int, int, int, TSoundTrack *, bool,
                        bool) {}
void FlipBook::setLevel(TXshSimpleLevel *) {}
void FlipBook::setLevel(TFx *, TXsheet *, TLevel *, TPalette *, int, int, int, int, TSoundTrack *) {}
void FlipBook::reset() {}
void FlipBook::clearCache() {}
TImageP FlipBook::getCurrentImage(int) { return TImageP(); }
void FlipBook::showFrame(int) {}
int FlipBook::getCurrentFrame() const { return 1; }
bool FlipBook::isSavable() const { return false; }
void FlipBook::setProgressBarStatus(const std::vector<unsigned char> *) {}
const std::vector<unsigned char> *FlipBook::getProgressBarStatus() const { return nullptr; }
void FlipBook::detachPreview() {}
void FlipBook::minimize(bool) {}
void FlipBook::zoomAndAdaptGeometry(bool) {}
void FlipBook::setTitle(const QString &title) { m_title = title; }
void FlipBook::onDrawFrame(int, const ImagePainter::VisualSettings &, QElapsedTimer *, qint64) {}
void FlipBook::onCloseButtonPressed() {}
void FlipBook::onButtonPressed(int) {}
void FlipBook::dragEnterEvent(QDragEnterEvent *) {}
void FlipBook::dropEvent(QDropEvent *) {}
