#include "vectorizerswatch.h"

#include "tapp.h"

#include "imagemanager.h"
#include "kravoscene.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include "tpalette.h"
#include "tstroke.h"
#include "tthread.h"

#include <QEvent>
#include <QHBoxLayout>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The position the preview follows: the current row and column.
void currentPosition(int &row, int &col) {
  row = TApp::instance()->getCurrentFrame()->getFrame();
  col = TApp::instance()->getCurrentColumn()->getColumnIndex();
}

// The drawing of the cell at the position, read without caching it; its
// level and frame when there is one.
TImageP imageAt(int row, int col, TXshSimpleLevel **level = nullptr, TFrameId *fid = nullptr) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh || col < 0 || row < 0) return TImageP();
  const TXshCell cell = xsh->getCell(row, col, true, true);
  TXshSimpleLevel *sl = cell.getSimpleLevel();
  if (!sl) return TImageP();
  if (level) *level = sl;
  if (fid) *fid = cell.getFrameId();
  TImageP image = sl->getFullsampledFrame(cell.getFrameId(), ImageManager::dontPutInCache);
  // Frames kept by the level may leave their palette to it.
  if (TKravoImageP ki = image)
    if (!ki->getPalette() && sl->getPalette()) {
      TKravoImageP withPalette(ki->clone());
      withPalette->setPalette(sl->getPalette());
      image = withPalette;
    }
  return image;
}

class VectorizationSwatchTask;

// Runs the previews one at a time and keeps the last result.
class VectorizationBuilder final : public TThread::Executor {
public:
  static VectorizationBuilder *instance() {
    static VectorizationBuilder builder;
    return &builder;
  }

  int m_row = -1, m_col = -1;
  bool m_done = false;
  TImageP m_image;
  // Bumped whenever the settings change: a task made before carries an
  // older number and its result is dropped, even for the same position.
  int m_generation = 0;
  QList<VectorizerSwatchArea *> m_listeners;
  TPaletteP m_substitutePalette;

  VectorizationBuilder() { setMaxActiveTasks(1); }

  void addListener(VectorizerSwatchArea *area) { m_listeners.append(area); }
  void removeListener(VectorizerSwatchArea *area) {
    m_listeners.removeOne(area);
    if (m_listeners.isEmpty()) {
      m_image = TImageP();
      m_done  = false;
      m_row = m_col = -1;
    }
  }

  bool update(TImageP &image);
  void invalidate() {
    m_done = false;
    m_row = m_col = -1;
    m_substitutePalette = TPaletteP();
    ++m_generation;
  }
  void notifyDone() {
    for (VectorizerSwatchArea *area : m_listeners) {
      area->rightSwatch()->image() = m_image;
      area->rightSwatch()->setDrawInProgress(false);
      area->rightSwatch()->update();
    }
  }
  void prepareSupstitutePaletteIfNeeded(int row, int col) {
    // Brush styles would be made plain here; this system's palettes have
    // none, so a colour-mapped drawing keeps its own palette.
    if (TKravoImageP(imageAt(row, col))) m_substitutePalette = TPaletteP();
  }
};

class VectorizationSwatchTask final : public TThread::Runnable {
  Q_OBJECT

public:
  int m_row, m_col, m_generation;
  TImageP m_image;
  std::unique_ptr<VectorizerConfiguration> m_config;
  TPaletteP m_substitutePalette;

  VectorizationSwatchTask(int row, int col, int generation, const TPaletteP &palette)
      : m_row(row), m_col(col), m_generation(generation), m_substitutePalette(palette) {
    connect(this, &VectorizationSwatchTask::myStarted, this, &VectorizationSwatchTask::onStarted,
            Qt::BlockingQueuedConnection);
    connect(this, &TThread::Runnable::finished, this, &VectorizationSwatchTask::onFinished);
  }

  bool isCurrent() const {
    const VectorizationBuilder *b = VectorizationBuilder::instance();
    return m_generation == b->m_generation && m_row == b->m_row && m_col == b->m_col;
  }

  void run() override {
    emit myStarted(TThread::RunnableP(this));
    if (!m_image || !m_config) return;
    TPalette *palette = nullptr;
    TPaletteP ownPalette;
    TPointD dpi, center;
    if (TKravoImageP ki = m_image) {
      palette = m_substitutePalette ? m_substitutePalette.getPointer() : ki->getPalette();
      ki->getDpi(dpi.x, dpi.y);
      if (ki->getRaster())
        center = TPointD(ki->getRaster()->getLx() * 0.5, ki->getRaster()->getLy() * 0.5);
    } else if (TRasterImageP ri = m_image) {
      ownPalette = new TPalette;
      palette    = ownPalette.getPointer();
      ri->getDpi(dpi.x, dpi.y);
      if (ri->getRaster())
        center = TPointD(ri->getRaster()->getLx() * 0.5, ri->getRaster()->getLy() * 0.5);
    }
    if (dpi.x == 0 || dpi.y == 0) dpi = TPointD(Stage::inch, Stage::inch);
    m_config->m_affine =
        TScale(Stage::inch / dpi.x, Stage::inch / dpi.y) * TTranslation(-center.x, -center.y);
    m_config->m_thickScale = Stage::inch / dpi.x;
    VectorizerCore core;
    TVectorImageP result = core.vectorize(m_image, *m_config, palette);
    if (result) {
      result->setPalette(palette);
      // Back to one unit per source pixel, as the left pane lays the raster.
      for (int s = 0; s < result->getStrokeCount(); ++s)
        result->getStroke(s)->transform(TScale(dpi.x / Stage::inch, dpi.y / Stage::inch));
      m_image = result;
    } else
      m_image = TImageP();
  }

signals:
  void myStarted(TThread::RunnableP task);

public:
  void onStarted(TThread::RunnableP) override {
    VectorizationBuilder *b = VectorizationBuilder::instance();
    if (b->m_done || !isCurrent()) return;
    TXshSimpleLevel *sl = nullptr;
    TFrameId fid;
    m_image          = imageAt(m_row, m_col, &sl, &fid);
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    const VectorizerParameters *params =
        scene && scene->getProperties() ? scene->getProperties()->getVectorizerParameters()
                                        : nullptr;
    if (!sl || !params) return;
    double t = 0;
    if (sl->getFrameCount() > 1)
      t = std::max(0.0, std::min(1.0, double(fid.getNumber() - 1) / (sl->getFrameCount() - 1)));
    if (params->m_isOutline)
      m_config.reset(new NewOutlineConfiguration(params->getOutlineConfiguration(t)));
    else
      m_config.reset(new CenterlineConfiguration(params->getCenterlineConfiguration(t)));
    for (VectorizerSwatchArea *area : b->m_listeners) emit area->computationStarted();
  }

  void onFinished(TThread::RunnableP) override {
    VectorizationBuilder *b = VectorizationBuilder::instance();
    if (!TVectorImageP(m_image) || !isCurrent()) return;
    b->m_done  = true;
    b->m_image = m_image;
    b->notifyDone();
  }
};

bool VectorizationBuilder::update(TImageP &image) {
  int row = 0, col = 0;
  currentPosition(row, col);
  image = m_image;
  if (row == m_row && col == m_col) return false;
  m_row = row, m_col = col;
  m_done = false;
  prepareSupstitutePaletteIfNeeded(row, col);
  addTask(new VectorizationSwatchTask(row, col, m_generation, m_substitutePalette));
  return true;
}

}  // namespace

// A stroke with width: discs of its thickness along it, so its ends are
// round and a stroke of no length is a dot.
void drawThickStroke(const TStroke *stroke) {
  const double length = stroke->getLength();
  const double radius = std::max(0.5, stroke->getMaxThickness());
  const int steps     = std::max(1, int(std::ceil(length / (radius * 0.5))));
  for (int k = 0; k <= steps; ++k) {
    const TThickPoint p = stroke->getThickPointAtLength(length * k / steps);
    const double r      = std::max(0.5, p.thick);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2d(p.x, p.y);
    for (int a = 0; a <= 24; ++a)
      glVertex2d(p.x + r * std::cos(a * M_PI / 12), p.y + r * std::sin(a * M_PI / 12));
    glEnd();
  }
}

//-----------------------------------------------------------------------------

VectorizerSwatchArea::VectorizerSwatchArea(QWidget *parent) : QFrame(parent) {
  setObjectName("vectorizerSwatchArea");
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_leftSwatch  = new Swatch(this);
  m_rightSwatch = new Swatch(this);
  m_leftSwatch->setObjectName("vectorizerSwatchLeft");
  m_rightSwatch->setObjectName("vectorizerSwatchRight");
  layout->addWidget(m_leftSwatch);
  layout->addWidget(m_rightSwatch);
  setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  setFocusPolicy(Qt::WheelFocus);
  setMinimumHeight(150);
}

VectorizerSwatchArea::~VectorizerSwatchArea() {
  VectorizationBuilder::instance()->m_listeners.removeAll(this);
}

void VectorizerSwatchArea::updateView(const TAffine &aff) {
  for (Swatch *s : {m_leftSwatch, m_rightSwatch})
    if (!(s->viewAff() == aff)) {
      s->setViewAff(aff);
      s->update();
    }
}

void VectorizerSwatchArea::resetView() {
  m_leftSwatch->resetView();
  m_rightSwatch->resetView();
}

void VectorizerSwatchArea::connectUpdates() {
  TApp *app = TApp::instance();
  connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
          &VectorizerSwatchArea::updateContents);
  connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
          &VectorizerSwatchArea::updateContents);
  connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, this,
          &VectorizerSwatchArea::invalidateContents);
  VectorizationBuilder::instance()->addListener(this);
}

void VectorizerSwatchArea::disconnectUpdates() {
  TApp *app = TApp::instance();
  disconnect(app->getCurrentFrame(), nullptr, this, nullptr);
  disconnect(app->getCurrentLevel(), nullptr, this, nullptr);
  VectorizationBuilder::instance()->removeListener(this);
}

void VectorizerSwatchArea::updateContents() {
  if (!isEnabled() || !isVisible()) return;
  int row = 0, col = 0;
  currentPosition(row, col);
  TImageP image = imageAt(row, col);
  if (image && !TVectorImageP(image)) {
    m_leftSwatch->image() = image;
    if (VectorizationBuilder::instance()->update(m_rightSwatch->image()))
      m_rightSwatch->setDrawInProgress(true);
  } else {
    m_leftSwatch->image()  = TImageP();
    m_rightSwatch->image() = TImageP();
  }
  m_leftSwatch->update();
  m_rightSwatch->update();
}

void VectorizerSwatchArea::invalidateContents() {
  VectorizationBuilder::instance()->invalidate();
  updateContents();
}

void VectorizerSwatchArea::enablePreview(bool enable) {
  setEnabled(enable);
  if (!isVisible()) return;
  if (enable) {
    connectUpdates();
    updateContents();
  } else
    disconnectUpdates();
}

void VectorizerSwatchArea::enableDrawCenterlines(bool enable) {
  m_rightSwatch->setDrawVectors(enable);
  m_rightSwatch->update();
}

void VectorizerSwatchArea::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  if (isEnabled()) {
    connectUpdates();
    updateContents();
  }
}

void VectorizerSwatchArea::hideEvent(QHideEvent *event) {
  m_leftSwatch->image()  = TImageP();
  m_rightSwatch->image() = TImageP();
  if (isEnabled()) disconnectUpdates();
  QFrame::hideEvent(event);
}

//-----------------------------------------------------------------------------

VectorizerSwatchArea::Swatch::Swatch(VectorizerSwatchArea *area) : PlaneViewer(area), m_area(area) {
  setBgColor(TPixel32::White, TPixel32::White);
}

void VectorizerSwatchArea::Swatch::setViewAff(const TAffine &aff) {
  const TAffine now = viewMatrix();
  if (now.a11 > 0 && aff.a11 > 0 && std::abs(aff.a11 - now.a11) > 1e-12)
    zoomView(aff.a11 / now.a11, TPointD(now.a13, now.a23));
  const TAffine zoomed = viewMatrix();
  panView(TPointD(aff.a13 - zoomed.a13, aff.a23 - zoomed.a23));
}

bool VectorizerSwatchArea::Swatch::event(QEvent *e) {
  const bool handled = PlaneViewer::event(e);
  if (e->type() == QEvent::Resize)
    m_area->updateView(m_area->leftSwatch()->viewAff());
  else if (e->type() == QEvent::Wheel || e->type() == QEvent::MouseMove)
    m_area->updateView(viewAff());
  return handled;
}

void VectorizerSwatchArea::Swatch::paintGL() {
  if (!isEnabled()) {
    glClearColor(0.6f, 0.6f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  glLineWidth(GLfloat(getDevPixRatio()));
  drawBackground();
  if (m_img) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    pushGLWorldCoordinates();
    if (TVectorImageP vi = m_img) {
      // Strokes as lines in their style's colour; outlines have no width.
      const TPalette *palette = vi->getPalette();
      for (int s = 0; s < vi->getStrokeCount(); ++s) {
        const TStroke *stroke = vi->getStroke(s);
        const TColorStyle *style = palette ? palette->getStyle(stroke->getStyle()) : nullptr;
        const TPixel32 c         = style ? style->getMainColor() : TPixel32::Black;
        glColor4ub(c.r, c.g, c.b, 255);
        if (stroke->getMaxThickness() > 0)
          drawThickStroke(stroke);
        else {
          glBegin(GL_LINE_STRIP);
          const int steps = std::max(2, stroke->getControlPointCount() * 4);
          for (int k = 0; k <= steps; ++k) {
            const TPointD p = stroke->getPoint(double(k) / steps);
            glVertex2d(p.x, p.y);
          }
          glEnd();
        }
      }
    } else if (TKravoImageP ki = m_img)
      draw(ki->getRaster(), ki->getPalette());
    else if (TRasterImageP ri = m_img)
      draw(ri->getRaster());
    if (m_drawVectors) drawVectors();
    popGLWorldCoordinates();
    glDisable(GL_BLEND);
  }
  if (m_drawInProgress) drawInProgress();
}

void VectorizerSwatchArea::Swatch::drawVectors() {
  TVectorImageP vi = m_img;
  if (!vi) return;
  glColor3d(1, 0, 0);
  glLineWidth(1);
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const TStroke *stroke = vi->getStroke(s);
    glBegin(GL_LINE_STRIP);
    const int steps = std::max(2, stroke->getControlPointCount() * 4);
    for (int k = 0; k <= steps; ++k) {
      const TPointD p = stroke->getPoint(double(k) / steps);
      glVertex2d(p.x, p.y);
    }
    glEnd();
  }
  glLineWidth(GLfloat(getDevPixRatio()));
}

void VectorizerSwatchArea::Swatch::drawInProgress() {
  const double w = getDevPixWidth(), h = getDevPixHeight();
  glColor3d(1, 0, 0);
  glLineWidth(GLfloat(3 * getDevPixRatio()));
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_LINE_STRIP);
  glVertex2d(0.5, 0.5);
  glVertex2d(w - 0.5, 0.5);
  glVertex2d(w - 0.5, h - 0.5);
  glVertex2d(0.5, h - 0.5);
  glVertex2d(0.5, 0.5);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLineWidth(GLfloat(getDevPixRatio()));
}

#include "vectorizerswatch.moc"
