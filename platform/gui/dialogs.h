#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace RkGui {

enum MsgType { INFORMATION, WARNING, CRITICAL, QUESTION };

// Every modal question of the program goes through here, so tests answer it
// and read what was asked. An answer queued with push() is taken by the next
// question, which is then not shown. With nothing queued, a question on a
// platform without a screen (offscreen, minimal: tests) is not shown either:
// it counts as closed (0) and logs a warning, so no test ever waits for a
// person. In a real session the box is modal as usual.
//
// One-button messages (error, warning, info) never take a queued answer: their
// only answer is the button. They are recorded and, without a screen, not shown.
class ScriptedAnswers {
public:
  struct Answer {
    int button = 0;  // 1-based; 0 closes the box
    QString text;    // getText's answer
    bool checked = false;
    bool hasChecked = false;  // whether the check box state is scripted
  };

  // The button the next question answers; 0 closes it.
  static void push(int button);
  // The button and the state of the check box of createMsgandCheckbox.
  static void push(int button, bool checked);
  // The text the next getText answers (confirmed).
  static void pushText(const QString &text);
  // The next getText is cancelled.
  static void pushTextCancelled();

  static int pendingCount();
  // Every modal text put to the user, oldest first: questions, the labels of
  // getText and the texts of error, warning and info.
  static QStringList askedTexts();
  // The texts of MsgBoxInPopup and MsgBoxAbove.
  static QStringList popupTexts();
  // For each of popupTexts, the window the message was put above (null for
  // none, or when that window is gone).
  static QList<QPointer<QWidget>> popupWindows();
  // Drops the queued answers and the recorded texts.
  static void clear();

  // Whether boxes without a queued answer are shown. False by default on a
  // platform without a screen; tests may force either way.
  static bool isInteractive();
  static void setInteractive(bool interactive);
  static void resetInteractive();

  // For the dialogs of the program: records the text asked and takes the
  // queued answer into *answer (true), else false. A question that gets false
  // is shown when isInteractive(), else counts as closed.
  static bool take(const QString &askedText, Answer *answer);
  // Records a text shown without a question (one-button messages).
  static void record(const QString &shownText);
  static void recordPopup(const QString &text, QWidget *window = nullptr);
};

// The dialog base: a main area with label/field rows (m_topLayout) and an
// optional button bar at the bottom. A non-empty name remembers the dialog's
// geometry across runs.
class Dialog : public QDialog {
  Q_OBJECT

public:
  explicit Dialog(QWidget *parent = nullptr, bool hasButton = false, bool hasFixedSize = true,
                  const QString &name = QString());
  ~Dialog() override;

  // Rows are added to the innermost open layout: a vertical layout begun
  // with beginVLayout holds label/field rows; a horizontal one holds widgets side by side.
  void beginVLayout();
  void endVLayout();
  void beginHLayout();
  void endHLayout();

  // A widget alone in its row (isRight: in the field column).
  void addWidget(QWidget *widget, bool isRight = true);
  void addWidget(const QString &labelName, QWidget *widget);
  void addWidget(QLabel *label, QWidget *widget);
  void addWidgets(QWidget *firstW, QWidget *secondW);
  void addWidgets(const QString &labelName, QWidget *firstW, QWidget *secondW);
  void addLayout(QLayout *layout, bool isRight = true);
  void addLayout(const QString &labelName, QLayout *layout);
  void addWidgetLayout(QWidget *widget, QLayout *layout);
  void addLayouts(const QString &labelName, QLayout *firstL, QLayout *secondL);
  void addSpacing(int spacing);
  void addSeparator(const QString &name = QString());

  void setAlignment(Qt::Alignment alignment);
  void setTopMargin(int margin);
  void setTopSpacing(int spacing);
  void setLabelWidth(int width);
  int getLabelWidth() const { return m_labelWidth; }
  void setLayoutInsetSpacing(int spacing);
  int getLayoutInsetSpacing() const;

  void addButtonBarWidget(QWidget *widget);
  void addButtonBarWidget(QWidget *first, QWidget *second);
  void addButtonBarWidget(QWidget *first, QWidget *second, QWidget *third);
  void addButtonBarWidget(QWidget *first, QWidget *second, QWidget *third, QWidget *fourth);
  void removeButtonBarWidget(QWidget *widget);
  void clearButtonBar();

  QString getName() const { return m_name; }
  QHBoxLayout *buttonLayout() const { return m_buttonLayout; }
  QVBoxLayout *topLayout() const { return m_topLayout; }

signals:
  void dialogClosed();

protected:
  void hideEvent(QHideEvent *event) override;
  void showEvent(QShowEvent *event) override;

  QVBoxLayout *m_mainLayout = nullptr;
  QFrame *m_mainFrame       = nullptr;
  QVBoxLayout *m_topLayout  = nullptr;
  QFrame *m_buttonFrame     = nullptr;
  QHBoxLayout *m_buttonLayout = nullptr;
  bool m_hasButton;
  QString m_name;

private:
  QBoxLayout *currentLayout() const;
  QGridLayout *currentGrid();
  void addRow(QWidget *label, QWidget *field, QLayout *fieldLayout, bool spanBoth);

  // The layouts opened by beginVLayout/beginHLayout, innermost last.
  QList<QBoxLayout *> m_openLayouts;
  QGridLayout *m_grid = nullptr;
  int m_labelWidth    = 100;
  bool m_geometryRestored = false;
};

// A message box built by createMsgBox: exec() asks through the scripted-answer
// seam and returns the 1-based button, 0 when closed.
class MessageBoxDialog : public Dialog {
  Q_OBJECT

public:
  MessageBoxDialog(MsgType type, const QString &text, const QStringList &buttons,
                   int defaultButtonIndex, QWidget *parent = nullptr);

  QString text() const { return m_text; }
  int exec() override;

protected:
  // The state of extra controls when a scripted answer is taken.
  virtual void applyScripted(const ScriptedAnswers::Answer &answer) {}

  QString m_text;
};

class MessageAndCheckboxDialog final : public MessageBoxDialog {
  Q_OBJECT

public:
  MessageAndCheckboxDialog(MsgType type, const QString &text, const QString &checkboxText,
                           const QStringList &buttons, int defaultButtonIndex,
                           Qt::CheckState defaultCheckBoxState, QWidget *parent = nullptr);

  // The check box state when the dialog closed (Qt::CheckState as int).
  int getChecked() const { return m_checked; }

protected:
  void applyScripted(const ScriptedAnswers::Answer &answer) override;

private:
  QCheckBox *m_checkBox;
  int m_checked;
};

// Modal questions: the 1-based button pressed, 0 when the box is closed
// without one. The default button index is 0-based into the buttons.
int MsgBox(const QString &text, const QString &button1, const QString &button2,
           int defaultButtonIndex = 0, QWidget *parent = nullptr);
int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, int defaultButtonIndex = 0, QWidget *parent = nullptr);
int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, const QString &button4, int defaultButtonIndex = 0,
           QWidget *parent = nullptr);
int MsgBox(const QString &text, const QStringList &buttons, int defaultButtonIndex = 0,
           QWidget *parent = nullptr);
int MsgBox(MsgType type, const QString &text, const QStringList &buttons,
           int defaultButtonIndex = 0, QWidget *parent = nullptr);
// A one-button ("OK") box of the type.
int MsgBox(MsgType type, const QString &text);

// A box the caller runs (exec) and deletes.
Dialog *createMsgBox(MsgType type, const QString &text, const QStringList &buttons,
                     int defaultButtonIndex, QWidget *parent = nullptr);
MessageAndCheckboxDialog *createMsgandCheckbox(MsgType type, const QString &text,
                                               const QString &checkboxText,
                                               const QStringList &buttons, int defaultButtonIndex,
                                               Qt::CheckState defaultCheckBoxState = Qt::Unchecked,
                                               QWidget *parent = nullptr);

// A choice among radio buttons with OK and Cancel: the 1-based choice, 0 when cancelled.
int RadioButtonMsgBox(MsgType type, const QString &labelText, const QList<QString> &choices,
                      QWidget *parent = nullptr);

// A message that does not block: it closes by itself after a few seconds.
void MsgBoxInPopup(MsgType type, const QString &text);
// A message that does not block, a dialog of window (so kept above it, and
// gone with it) that stays until its button closes it: for what the user must
// read about a window just opened.
void MsgBoxAbove(QWidget *window, MsgType type, const QString &text);

void error(const QString &text);
void warning(const QString &text);
void info(const QString &text);

// One line of text; empty (and *ok false) when cancelled.
QString getText(const QString &title, const QString &labelText, const QString &text = QString(),
                bool *ok = nullptr);

// The translated name of a modifier key text: "Ctrl", "Alt", "Ctrl+Alt"...
QString trModKey(const QString &key);

}  // namespace RkGui
