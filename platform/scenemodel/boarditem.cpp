#include "boarditem.h"

BoardItem::BoardItem()
    : m_type(FreeText)
    , m_rect(0.1, 0.1, 0.8, 0.8)
    , m_maximumFontSize(300)
    , m_color(Qt::black)
    , m_imgARMode(Qt::KeepAspectRatio) {}
