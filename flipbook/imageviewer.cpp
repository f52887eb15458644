#include "imageviewer.h"

ImageViewer::ImageViewer(QWidget *parent, FlipBook *flipbook, bool)
    : GLWidgetForHighDpi(parent), m_flipbook(flipbook) {}
ImageViewer::~ImageViewer() = default;
void ImageViewer::setImage(TImageP image, TImageP orgImage) {
  m_image    = image;
  m_orgImage = orgImage;
}
void ImageViewer::setViewAff(TAffine aff) { m_viewAff = aff; }
void ImageViewer::setVisual(const ImagePainter::VisualSettings &settings) {
  m_visualSettings = settings;
}
void ImageViewer::setCompareImage(TImageP image) { m_compareImage = image; }
void ImageViewer::showHistogram() {}
void ImageViewer::resetView() {}
void ImageViewer::fitView() {}
void ImageViewer::zoomIn() {}
void ImageViewer::zoomOut() {}
void ImageViewer::initializeGL() {}
void ImageViewer::resizeGL(int, int) {}
void ImageViewer::paintGL() {}
