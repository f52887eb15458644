#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;

// Names a moment in the past (a span before now, days or weeks before today,
// or a custom date) and writes it as a Subversion date revision.
class DateChooserWidget final : public QWidget {
  Q_OBJECT

public:
  explicit DateChooserWidget(QWidget *parent = 0);

  // "{yyyy-MM-dd hh:mm}" of the chosen moment, in local time.
  QString getRevisionString() const;
  // The same, counted from the given moment instead of the clock.
  QString getRevisionString(const QDateTime &now) const;

  void disableAllWidgets();

public slots:
  void onRadioButtonClicked();

private:
  int m_selectedRadioIndex = 0;

  QRadioButton *m_timeRadioButton;
  QRadioButton *m_dayRadioButton;
  QRadioButton *m_weekRadioButton;
  QRadioButton *m_dateRadioButton;

  QTimeEdit *m_timeEdit;
  QSpinBox *m_dayEdit;
  QSpinBox *m_weekEdit;
  QDateTimeEdit *m_dateTimeEdit;
};

// One row of a conflict list: a file name and two exclusive choices.
class DoubleRadioWidget final : public QWidget {
  Q_OBJECT

public:
  DoubleRadioWidget(const QString &button1Text, const QString &button2Text, const QString &text,
                    QWidget *parent = 0);

  // 0 first choice, 1 second choice, -1 none yet.
  int getValue() const;
  QString getText() const;

signals:
  void valueChanged();

private:
  QLabel *m_label;
  QRadioButton *m_firstButton;
  QRadioButton *m_secondButton;
};

// The files in conflict, one row each, every one to be resolved one way or the other.
class ConflictWidget final : public QWidget {
  Q_OBJECT

public:
  explicit ConflictWidget(QWidget *parent = 0);

  void setFiles(const QStringList &files);
  // The names of the rows whose choice is option (-1: rows without a choice).
  QStringList getFilesWithOption(int option) const;

  void setButton1Text(const QString &text) { m_button1Text = text; }
  void setButton2Text(const QString &text) { m_button2Text = text; }

signals:
  void allConflictSetted();

public slots:
  void onRadioValueChanged();

private:
  QVBoxLayout *m_mainLayout;
  QMap<DoubleRadioWidget *, int> m_radios;
  QString m_button1Text;
  QString m_button2Text;
};
