#include "filmstrip.h"

#include "filmstripselection.h"
#include "icongenerator.h"

#include <QScrollArea>

// The strip of frame icons: geometry, painting, scrolling and following the
// current level, frame and viewer.

FilmstripFrames::FilmstripFrames(QScrollArea *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_scrollArea(parent)
    , m_selection(new TFilmstripSelection())
    , m_iconSize(IconGenerator::instance()->getIconSize().lx,
                 IconGenerator::instance()->getIconSize().ly) {}

FilmstripFrames::~FilmstripFrames() { delete m_selection; }

TXshSimpleLevel *FilmstripFrames::getLevel() const { return nullptr; }
int FilmstripFrames::y2index(int) const { return 0; }
int FilmstripFrames::x2index(int) const { return 0; }
int FilmstripFrames::index2y(int) const { return 0; }
int FilmstripFrames::index2x(int) const { return 0; }
TFrameId FilmstripFrames::index2fid(int) const { return TFrameId(); }
int FilmstripFrames::fid2index(const TFrameId &) const { return -1; }
int FilmstripFrames::getFramesHeight() const { return 0; }
int FilmstripFrames::getFramesWidth() const { return 0; }
int FilmstripFrames::getOneFrameHeight() { return m_iconSize.height() + 26; }
int FilmstripFrames::getOneFrameWidth() { return m_iconSize.width() + 16; }
void FilmstripFrames::updateContentHeight(int) {}
void FilmstripFrames::updateContentWidth(int) {}
void FilmstripFrames::showFrame(int) {}
void FilmstripFrames::scroll(int) {}
void FilmstripFrames::setOrientation(bool isVertical) { m_isVertical = isVertical; }
TFrameId FilmstripFrames::getCurrentFrameId() { return TFrameId(); }
void FilmstripFrames::select(int, SelectionMode) {}
void FilmstripFrames::execNavigatorPan(const QPoint &) {}
void FilmstripFrames::onLevelChanged() {}
void FilmstripFrames::onLevelSwitched(TXshLevel *) {}
void FilmstripFrames::onFrameSwitched() {}
void FilmstripFrames::getViewer() {}
void FilmstripFrames::disconnectViewer() {}
void FilmstripFrames::paintEvent(QPaintEvent *) {}
void FilmstripFrames::showEvent(QShowEvent *) {}
void FilmstripFrames::hideEvent(QHideEvent *) {}
void FilmstripFrames::drawFrameIcon(QPainter &, const QRect &, int, const TFrameId &, int) {}
