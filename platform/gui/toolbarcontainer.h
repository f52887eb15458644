#pragma once

// The frame around a panel's tool bar; style sheets give it its look.

#include <QFrame>

class ToolBarContainer : public QFrame {
  Q_OBJECT

public:
  explicit ToolBarContainer(QWidget *parent = nullptr);
};
