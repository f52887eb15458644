#include "filmstrip.h"

#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

// The level strip panel: the level chooser above the scrolling strip.

Filmstrip::Filmstrip(QWidget *parent, Qt::WindowFlags) : QWidget(parent) {
  auto *area = new QScrollArea(this);
  m_frames   = new FilmstripFrames(area);
  area->setWidget(m_frames);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
}

Filmstrip::~Filmstrip() = default;

void Filmstrip::save(QSettings &, bool) const {}
void Filmstrip::load(QSettings &) {}

InbetweenDialog::InbetweenDialog(QWidget *parent) : RkGui::Dialog(parent) {}
