#include "filmstrip.h"

// The strip's answers to the mouse and the keys: selecting, auto-panning,
// the context menu, dragging frames out and inbetweening from the band.

void FilmstripFrames::createSelectLevelMenu(QMenu *) {}
void FilmstripFrames::startDragDrop() {}
void FilmstripFrames::inbetween() {}
void FilmstripFrames::orientationToggled(bool) {}
void FilmstripFrames::comboBoxToggled(bool) {}
void FilmstripFrames::navigatorToggled(bool) {}
void FilmstripFrames::levelSelected(int) {}
void FilmstripFrames::timerEvent(QTimerEvent *) {}
void FilmstripFrames::mousePressEvent(QMouseEvent *) {}
void FilmstripFrames::mouseReleaseEvent(QMouseEvent *) {}
void FilmstripFrames::mouseDoubleClickEvent(QMouseEvent *) {}
void FilmstripFrames::mouseMoveEvent(QMouseEvent *) {}
void FilmstripFrames::wheelEvent(QWheelEvent *) {}
void FilmstripFrames::keyPressEvent(QKeyEvent *) {}
void FilmstripFrames::enterEvent(QEvent *) {}
void FilmstripFrames::contextMenuEvent(QContextMenuEvent *) {}
void FilmstripFrames::startAutoPanning() {}
void FilmstripFrames::stopAutoPanning() {}
