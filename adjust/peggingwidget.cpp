#include "peggingwidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {

QIcon rotated(const QPixmap &pixmap, double angle) {
  return QIcon(pixmap.transformed(QTransform().rotate(angle)));
}

QIcon blank() {
  QPixmap pixmap(30, 30);
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

}  // namespace

PeggingWidget::PeggingWidget(QWidget *parent) : QWidget(parent) {
  setObjectName("PeggingWidget");
  setFixedSize(94, 94);
  m_topPix      = QPixmap(":Resources/pegging_top_arrow.png");
  m_topRightPix = QPixmap(":Resources/pegging_topright_arrow.png");

  auto *grid = new QGridLayout(this);
  grid->setSpacing(1);
  grid->setContentsMargins(1, 1, 1, 1);
  m_buttonGroup = new QButtonGroup(this);
  m_buttonGroup->setExclusive(true);

  QPushButton **buttons[9] = {&m_00, &m_01, &m_02, &m_10, &m_11, &m_12, &m_20, &m_21, &m_22};
  void (PeggingWidget::*handlers[9])() = {&PeggingWidget::on00, &PeggingWidget::on01,
                                       &PeggingWidget::on02, &PeggingWidget::on10,
                                       &PeggingWidget::on11, &PeggingWidget::on12,
                                       &PeggingWidget::on20, &PeggingWidget::on21,
                                       &PeggingWidget::on22};
  for (int p = 0; p < 9; ++p) {
    createButton(buttons[p], PeggingPositions(p));
    grid->addWidget(*buttons[p], p / 3, p % 3);
    connect(*buttons[p], &QPushButton::released, this, handlers[p]);
  }
}

PeggingWidget::~PeggingWidget() = default;

void PeggingWidget::createButton(QPushButton **button, PeggingPositions position) {
  *button = new QPushButton(this);
  (*button)->setObjectName("PeggingButton");
  (*button)->setCheckable(true);
  (*button)->setFixedSize(30, 30);
  (*button)->setIconSize(QSize(30, 30));
  m_buttonGroup->addButton(*button);
  if (position == e11) {
    (*button)->setChecked(true);
    return;
  }
  // The growing arrows around the centre: away from it.
  const int dr = position / 3 - 1, dc = position % 3 - 1;
  const bool corner = dr != 0 && dc != 0;
  double angle;
  if (corner)
    angle = dr < 0 ? (dc < 0 ? -90 : 0) : (dc < 0 ? 180 : 90);
  else
    angle = dr < 0 ? 0 : dr > 0 ? 180 : dc < 0 ? -90 : 90;
  (*button)->setIcon(rotated(corner ? m_topRightPix : m_topPix, angle));
}

QPushButton *PeggingWidget::button(PeggingPositions position) const {
  const QPushButton *buttons[9] = {m_00, m_01, m_02, m_10, m_11, m_12, m_20, m_21, m_22};
  return position >= 0 && position < 9 ? const_cast<QPushButton *>(buttons[position]) : nullptr;
}

// Neighbours of the anchor point away from it while the canvas grows in that
// direction and toward it while the canvas is cut; the rest are blank.
void PeggingWidget::choose(PeggingPositions position) {
  m_pegging    = position;
  const int ar = position / 3, ac = position % 3;
  for (int p = 0; p < 9; ++p) {
    const int dr = p / 3 - ar, dc = p % 3 - ac;
    QPushButton *b = button(PeggingPositions(p));
    if ((dr == 0 && dc == 0) || qAbs(dr) > 1 || qAbs(dc) > 1) {
      b->setIcon(blank());
      continue;
    }
    const bool corner = dr != 0 && dc != 0;
    double grow;
    bool cut;
    if (corner) {
      grow = dr < 0 ? (dc < 0 ? -90 : 0) : (dc < 0 ? 180 : 90);
      cut  = m_cutLx || m_cutLy;
    } else if (dc == 0) {
      grow = dr < 0 ? 0 : 180;
      cut  = m_cutLy;
    } else {
      grow = dc < 0 ? -90 : 90;
      cut  = m_cutLx;
    }
    double angle = cut ? grow + 180 : grow;  // the reverse arrow, in -180..180
    if (angle > 180) angle -= 360;
    b->setIcon(rotated(corner ? m_topRightPix : m_topPix, angle));
  }
}

void PeggingWidget::on00() { choose(e00); }
void PeggingWidget::on01() { choose(e01); }
void PeggingWidget::on02() { choose(e02); }
void PeggingWidget::on10() { choose(e10); }
void PeggingWidget::on11() { choose(e11); }
void PeggingWidget::on12() { choose(e12); }
void PeggingWidget::on20() { choose(e20); }
void PeggingWidget::on21() { choose(e21); }
void PeggingWidget::on22() { choose(e22); }

void PeggingWidget::updateAnchor() {
  if (m_pegging >= 0 && m_pegging <= 8) choose(m_pegging);
}

void PeggingWidget::resetWidget() {
  m_11->setChecked(true);
  on11();
}

void PeggingWidget::paintEvent(QPaintEvent *) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
