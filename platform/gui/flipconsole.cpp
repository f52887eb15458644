#include "flipconsole.h"

FlipConsole *FlipConsole::m_currentConsole = nullptr;
bool FlipConsole::m_isLinkedPlaying        = false;

FlipConsole::FlipConsole(QWidget *parent) : QWidget(parent) {}

FlipConsole::~FlipConsole() {
  if (m_currentConsole == this) m_currentConsole = nullptr;
}

void FlipConsole::pressButton(EGadget button) {
  m_calls << QString("press %1").arg(int(button));
  emit buttonPressed(button);
}

void FlipConsole::toggleLinked() { m_isLinkedPlaying = !m_isLinkedPlaying; }

void FlipConsole::triggerInbetweenFlip() { m_calls << QString("inbetween flip"); }

void FlipConsole::setStopAt(int frame) {
  m_stopAt = frame;
  m_calls << QString("stop at %1").arg(frame);
}
