#pragma once

#include "pane.h"

#include <QString>
#include <QWidget>

// Draws one line of text in its middle, elided at the right when too long.
class CenteredTextWidget final : public QWidget {
  Q_OBJECT

public:
  explicit CenteredTextWidget(QWidget *parent = nullptr);

  void setText(const QString &text) { m_text = text; }
  QString getText() const { return m_text; }

  // Where paintEvent puts the text (x, baseline) and what it draws.
  QPoint textPosition(const QFontMetrics &metrics) const;
  QString elidedText(const QFontMetrics &metrics) const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_text;
};

// The room loader's stand-in for a pane whose type it does not know: shows a
// notice and keeps the view type it was given, so the room saves it back.
class MessagePanel final : public TPanel {
  Q_OBJECT

public:
  explicit MessagePanel(QWidget *parent = nullptr);

  // Shown at the next paint.
  void setMessage(const QString &text);
  QString getMessage() const;

  int getViewType() override { return m_viewType; }
  void setViewType(int viewType) override { m_viewType = viewType; }

private:
  CenteredTextWidget *m_messageBox;
  int m_viewType = -1;
};
