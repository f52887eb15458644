#pragma once

// The display checks of the viewers (transparency, black background, ink and
// paint checks...): one set for the whole program, with the colour index the
// ink and paint checks look at.
class KravoCheck {
public:
  enum Type {
    eTransparency = 0x1,
    eBlackBg      = 0x2,
    eInk          = 0x4,
    ePaint        = 0x8,
    eGap          = 0x10,
    eAutoclose    = 0x20,
    eInksOnly     = 0x40,
    eInk1         = 0x80
  };

  static KravoCheck *instance();

  int getChecks() const { return m_checks; }
  void setChecks(int checks) { m_checks = checks; }
  // Flips the bits of the mask.
  void toggle(int mask) { m_checks ^= mask; }

  int getColorIndex() const { return m_colorIndex; }
  void setColorIndex(int index) { m_colorIndex = index; }

private:
  KravoCheck() = default;

  int m_checks     = 0;
  int m_colorIndex = -1;
};
