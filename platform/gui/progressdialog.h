#pragma once

// A progress window for long jobs of the GUI thread: a label, a bar and a
// cancel button. Pressing the button only raises the cancel flag; the job
// reads it between steps (and processes events so the press arrives).

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace RkGui {

class ProgressDialog : public QDialog {
  Q_OBJECT

public:
  ProgressDialog(const QString &labelText, const QString &cancelText, int minimum, int maximum,
                 QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void setLabelText(const QString &text);
  QString labelText() const;
  void setCancelButtonText(const QString &text);

  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setRange(int minimum, int maximum);
  int minimum() const;
  int maximum() const;
  int value() const;

  bool wasCanceled() const { return m_canceled; }

public slots:
  void setValue(int value);
  // Raises the cancel flag, as the button does.
  void cancel();
  // Lowers the flag for a new run.
  void reset();

signals:
  void canceled();
  void valueChanged(int value);

private:
  QLabel *m_label;
  QProgressBar *m_bar;
  QPushButton *m_cancelButton;
  bool m_canceled = false;
};

}  // namespace RkGui
