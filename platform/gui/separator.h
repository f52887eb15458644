#pragma once

// A thin line that divides the rows of a form, with an optional title at its
// start. Horizontal by default; a vertical one divides columns.

#include <QString>
#include <QWidget>

namespace RkGui {

class Separator : public QWidget {
  Q_OBJECT

public:
  explicit Separator(const QString &name = QString(), QWidget *parent = nullptr,
                     bool isHorizontal = true);

  QString name() const { return m_name; }
  void setName(const QString &name);
  bool isHorizontal() const { return m_isHorizontal; }
  void setOrientation(bool isHorizontal);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void updatePolicy();

  QString m_name;
  bool m_isHorizontal;
};

}  // namespace RkGui
