#pragma once

#include <QFrame>
#include <QMap>
#include <QPixmap>
#include <QWidget>

class QScrollArea;

// The icons of the kinds of history step, loaded once per kind.
class HistoryPixmapManager {
public:
  static HistoryPixmapManager *instance();
  QPixmap getHistoryPm(int type);
  // The resource name of the kind's icon (":Resources/history_....png").
  static QString iconPath(int type);

private:
  HistoryPixmapManager();
  QMap<int, QPixmap> m_pms;
};

// The rows of the undo history, 20 pixels each, oldest first. A click makes
// the clicked row the current step by undoing or redoing.
class HistoryField final : public QFrame {
  Q_OBJECT

public:
  static const int RowHeight = 20;

  HistoryField(QScrollArea *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  static int y2index(int y) { return y / RowHeight + 1; }
  static int index2y(int index) { return (index - 1) * RowHeight; }

  // minimumHeight < 0: the bottom of the visible part.
  void updateContentHeight(int minimumHeight = -1);
  void exposeCurrent();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QScrollArea *m_scrollArea;
};

// The history panel's content: follows the undo manager while shown.
class HistoryPane final : public QWidget {
  Q_OBJECT

public:
  HistoryPane(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  HistoryField *getField() const { return m_field; }
  QScrollArea *getScrollArea() const { return m_frameArea; }

public slots:
  void onHistoryChanged();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  HistoryField *m_field;
  QScrollArea *m_frameArea;
};
