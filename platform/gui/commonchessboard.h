#pragma once

// The chessboard every transparent picture is shown over, in the two colours
// of the preferences; panels that draw it follow its changed signal.

#include "tpixel.h"

#include <QObject>

namespace RkGui {

class CommonChessboard final : public QObject {
  Q_OBJECT

public:
  static CommonChessboard *instance();

  TPixel32 color1() const { return m_color1; }
  TPixel32 color2() const { return m_color2; }

  // Re-reads the colours from the preferences; emits changed when they differ.
  void update();

signals:
  void changed();

private:
  CommonChessboard();

  TPixel32 m_color1, m_color2;
};

}  // namespace RkGui
