#include "dialogs.h"
#include "returnkeyguard.h"

#include "tenv.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <functional>

namespace RkGui {

namespace {

struct SeamState {
  QMutex mutex;
  std::deque<ScriptedAnswers::Answer> answers;
  QStringList asked;
  QStringList popups;
  QList<QPointer<QWidget>> popupWindows;
  int forcedInteractive = -1;  // -1: decided by the platform
};

SeamState &seam() {
  static SeamState state;
  return state;
}

bool platformHasScreen() {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString tr(const char *text) { return QCoreApplication::translate("RkGui", text); }

QString titleOf(MsgType type) {
  const QString app = QString::fromStdString(TEnv::getApplicationName());
  switch (type) {
  case WARNING:
    return app + " - " + tr("Warning");
  case CRITICAL:
    return app + " - " + tr("Error");
  case QUESTION:
    return app + " - " + tr("Question");
  default:
    return app;
  }
}

QStyle::StandardPixmap iconOf(MsgType type) {
  switch (type) {
  case WARNING:
    return QStyle::SP_MessageBoxWarning;
  case CRITICAL:
    return QStyle::SP_MessageBoxCritical;
  case QUESTION:
    return QStyle::SP_MessageBoxQuestion;
  default:
    return QStyle::SP_MessageBoxInformation;
  }
}

// The icon and the text, side by side, in the dialog's main area.
void addMessage(Dialog *dialog, MsgType type, const QString &text) {
  QHBoxLayout *row = new QHBoxLayout();
  QLabel *icon     = new QLabel(dialog);
  const int size   = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(dialog->style()->standardIcon(iconOf(type)).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop);
  QLabel *label = new QLabel(text, dialog);
  label->setObjectName("MsgBoxText");
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(text.size() > 80);
  row->addWidget(icon);
  row->addWidget(label, 1);
  dialog->addLayout(row, false);
}

// The shared question path: a scripted answer, or closed without a screen, or
// the box run modally.
int ask(const QString &text, const std::function<Dialog *()> &build) {
  ScriptedAnswers::Answer answer;
  if (ScriptedAnswers::take(text, &answer)) return answer.button;
  if (!ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as closed):" << text;
    return 0;
  }
  Dialog *dialog = build();
  const int ret  = dialog->Dialog::exec();
  delete dialog;
  return ret;
}

void oneButtonMessage(MsgType type, const QString &text) {
  ScriptedAnswers::record(text);
  if (!ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Message (not shown):" << text;
    return;
  }
  MessageBoxDialog dialog(type, text, {tr("OK")}, 0);
  dialog.Dialog::exec();
}

}  // namespace

// ScriptedAnswers

void ScriptedAnswers::push(int button) {
  Answer a;
  a.button = button;
  QMutexLocker lock(&seam().mutex);
  seam().answers.push_back(a);
}

void ScriptedAnswers::push(int button, bool checked) {
  Answer a;
  a.button     = button;
  a.checked    = checked;
  a.hasChecked = true;
  QMutexLocker lock(&seam().mutex);
  seam().answers.push_back(a);
}

void ScriptedAnswers::pushText(const QString &text) {
  Answer a;
  a.button = 1;
  a.text   = text;
  QMutexLocker lock(&seam().mutex);
  seam().answers.push_back(a);
}

void ScriptedAnswers::pushTextCancelled() { push(0); }

int ScriptedAnswers::pendingCount() {
  QMutexLocker lock(&seam().mutex);
  return int(seam().answers.size());
}

QStringList ScriptedAnswers::askedTexts() {
  QMutexLocker lock(&seam().mutex);
  return seam().asked;
}

QStringList ScriptedAnswers::popupTexts() {
  QMutexLocker lock(&seam().mutex);
  return seam().popups;
}

QList<QPointer<QWidget>> ScriptedAnswers::popupWindows() {
  QMutexLocker lock(&seam().mutex);
  return seam().popupWindows;
}

void ScriptedAnswers::clear() {
  QMutexLocker lock(&seam().mutex);
  seam().answers.clear();
  seam().asked.clear();
  seam().popups.clear();
  seam().popupWindows.clear();
}

bool ScriptedAnswers::isInteractive() {
  int forced;
  {
    QMutexLocker lock(&seam().mutex);
    forced = seam().forcedInteractive;
  }
  // Widgets need a QApplication, whatever a test forced.
  if (forced >= 0)
    return forced == 1 && qobject_cast<QApplication *>(QCoreApplication::instance());
  return platformHasScreen();
}

void ScriptedAnswers::setInteractive(bool interactive) {
  QMutexLocker lock(&seam().mutex);
  seam().forcedInteractive = interactive ? 1 : 0;
}

void ScriptedAnswers::resetInteractive() {
  QMutexLocker lock(&seam().mutex);
  seam().forcedInteractive = -1;
}

bool ScriptedAnswers::take(const QString &askedText, Answer *answer) {
  QMutexLocker lock(&seam().mutex);
  seam().asked.append(askedText);
  if (seam().answers.empty()) return false;
  if (answer) *answer = seam().answers.front();
  seam().answers.pop_front();
  return true;
}

void ScriptedAnswers::record(const QString &shownText) {
  QMutexLocker lock(&seam().mutex);
  seam().asked.append(shownText);
}

void ScriptedAnswers::recordPopup(const QString &text, QWidget *window) {
  QMutexLocker lock(&seam().mutex);
  seam().popups.append(text);
  seam().popupWindows.append(QPointer<QWidget>(window));
}

// Dialog

Dialog::Dialog(QWidget *parent, bool hasButton, bool hasFixedSize, const QString &name)
    : QDialog(parent), m_hasButton(hasButton), m_name(name) {
  installReturnKeyGuard();
  if (!name.isEmpty()) setObjectName(name);
  m_mainLayout = new QVBoxLayout(this);
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
  m_mainLayout->setSpacing(0);

  m_mainFrame = new QFrame(this);
  m_mainFrame->setObjectName("dialogMainFrame");
  m_topLayout = new QVBoxLayout(m_mainFrame);
  m_topLayout->setContentsMargins(12, 12, 12, 12);
  m_topLayout->setSpacing(6);
  m_mainLayout->addWidget(m_mainFrame, 1);

  if (hasButton) {
    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName("dialogButtonFrame");
    m_buttonLayout = new QHBoxLayout(m_buttonFrame);
    m_buttonLayout->setContentsMargins(12, 6, 12, 12);
    m_buttonLayout->setSpacing(6);
    m_buttonLayout->addStretch(1);
    m_mainLayout->addWidget(m_buttonFrame, 0);
  }
  if (hasFixedSize) m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);
}

Dialog::~Dialog() {
  // Deleting a dialog ends no edit: the field that has the focus gives it up
  // silently now, or the hiding in ~QDialog would make it finish its editing
  // into the parts of the subclass already destroyed.
  QWidget *focus = QApplication::focusWidget();
  if (focus && isAncestorOf(focus)) {
    const QSignalBlocker silent(focus);
    focus->clearFocus();
  }
}

QBoxLayout *Dialog::currentLayout() const {
  return m_openLayouts.isEmpty() ? m_topLayout : m_openLayouts.last();
}

void Dialog::beginVLayout() {
  QVBoxLayout *layout = new QVBoxLayout();
  layout->setSpacing(m_topLayout->spacing());
  layout->setContentsMargins(0, 0, 0, 0);
  currentLayout()->addLayout(layout);
  m_openLayouts.append(layout);
}

void Dialog::endVLayout() {
  if (!m_openLayouts.isEmpty() && m_openLayouts.last()->direction() == QBoxLayout::TopToBottom)
    m_openLayouts.removeLast();
}

void Dialog::beginHLayout() {
  QHBoxLayout *layout = new QHBoxLayout();
  layout->setSpacing(m_topLayout->spacing());
  layout->setContentsMargins(0, 0, 0, 0);
  currentLayout()->addLayout(layout);
  m_openLayouts.append(layout);
}

void Dialog::endHLayout() {
  if (!m_openLayouts.isEmpty() && m_openLayouts.last()->direction() == QBoxLayout::LeftToRight)
    m_openLayouts.removeLast();
}

// A row of the label column and the field column; inside a horizontal layout
// the parts go side by side instead.
void Dialog::addRow(QWidget *label, QWidget *field, QLayout *fieldLayout, bool spanBoth) {
  QBoxLayout *target = currentLayout();
  if (target->direction() == QBoxLayout::LeftToRight) {
    if (label) target->addWidget(label);
    if (field) target->addWidget(field);
    if (fieldLayout) target->addLayout(fieldLayout);
    return;
  }
  QHBoxLayout *row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(target->spacing() >= 0 ? target->spacing() : 6);
  if (label) {
    label->setFixedWidth(m_labelWidth);
    if (QLabel *l = qobject_cast<QLabel *>(label))
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
  } else if (!spanBoth) {
    row->addSpacing(m_labelWidth + row->spacing());
  }
  if (field) row->addWidget(field, 1);
  if (fieldLayout) row->addLayout(fieldLayout, 1);
  target->addLayout(row);
}

void Dialog::addWidget(QWidget *widget, bool isRight) { addRow(nullptr, widget, nullptr, !isRight); }

void Dialog::addWidget(const QString &labelName, QWidget *widget) {
  addRow(new QLabel(labelName, this), widget, nullptr, false);
}

void Dialog::addWidget(QLabel *label, QWidget *widget) { addRow(label, widget, nullptr, false); }

void Dialog::addWidgets(QWidget *firstW, QWidget *secondW) {
  QHBoxLayout *pair = new QHBoxLayout();
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addWidget(firstW);
  pair->addWidget(secondW);
  addRow(nullptr, nullptr, pair, false);
}

void Dialog::addWidgets(const QString &labelName, QWidget *firstW, QWidget *secondW) {
  QHBoxLayout *pair = new QHBoxLayout();
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addWidget(firstW);
  pair->addWidget(secondW);
  addRow(new QLabel(labelName, this), nullptr, pair, false);
}

void Dialog::addLayout(QLayout *layout, bool isRight) { addRow(nullptr, nullptr, layout, !isRight); }

void Dialog::addLayout(const QString &labelName, QLayout *layout) {
  addRow(new QLabel(labelName, this), nullptr, layout, false);
}

void Dialog::addWidgetLayout(QWidget *widget, QLayout *layout) {
  QHBoxLayout *pair = new QHBoxLayout();
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addWidget(widget);
  pair->addLayout(layout);
  addRow(nullptr, nullptr, pair, false);
}

void Dialog::addLayouts(const QString &labelName, QLayout *firstL, QLayout *secondL) {
  QHBoxLayout *pair = new QHBoxLayout();
  pair->setContentsMargins(0, 0, 0, 0);
  pair->addLayout(firstL);
  pair->addLayout(secondL);
  addRow(new QLabel(labelName, this), nullptr, pair, false);
}

void Dialog::addSpacing(int spacing) { currentLayout()->addSpacing(spacing); }

void Dialog::addSeparator(const QString &name) {
  QFrame *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  if (name.isEmpty()) {
    currentLayout()->addWidget(line);
    return;
  }
  QHBoxLayout *row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(name, this));
  row->addWidget(line, 1);
  currentLayout()->addLayout(row);
}

void Dialog::setAlignment(Qt::Alignment alignment) { m_topLayout->setAlignment(alignment); }

void Dialog::setTopMargin(int margin) { m_topLayout->setContentsMargins(margin, margin, margin, margin); }

void Dialog::setTopSpacing(int spacing) { m_topLayout->setSpacing(spacing); }

void Dialog::setLabelWidth(int width) { m_labelWidth = width; }

void Dialog::setLayoutInsetSpacing(int spacing) { currentLayout()->setSpacing(spacing); }

int Dialog::getLayoutInsetSpacing() const { return currentLayout()->spacing(); }

void Dialog::addButtonBarWidget(QWidget *widget) {
  if (!m_buttonLayout) return;
  m_buttonLayout->addWidget(widget);
}

void Dialog::addButtonBarWidget(QWidget *first, QWidget *second) {
  addButtonBarWidget(first);
  addButtonBarWidget(second);
}

void Dialog::addButtonBarWidget(QWidget *first, QWidget *second, QWidget *third) {
  addButtonBarWidget(first, second);
  addButtonBarWidget(third);
}

void Dialog::addButtonBarWidget(QWidget *first, QWidget *second, QWidget *third,
                                QWidget *fourth) {
  addButtonBarWidget(first, second, third);
  addButtonBarWidget(fourth);
}

void Dialog::removeButtonBarWidget(QWidget *widget) {
  if (m_buttonLayout) m_buttonLayout->removeWidget(widget);
}

void Dialog::clearButtonBar() {
  if (!m_buttonLayout) return;
  while (QLayoutItem *item = m_buttonLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_buttonLayout->addStretch(1);
}

void Dialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (m_name.isEmpty() || m_geometryRestored) return;
  m_geometryRestored = true;
  TEnv::StringVar stored("DialogGeometry" + m_name.toStdString(), "");
  const std::string value = stored;
  if (!value.empty())
    restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(value)));
}

void Dialog::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  if (!m_name.isEmpty()) {
    TEnv::StringVar stored("DialogGeometry" + m_name.toStdString(), "");
    stored = saveGeometry().toBase64().toStdString();
  }
  emit dialogClosed();
}

// MessageBoxDialog

MessageBoxDialog::MessageBoxDialog(MsgType type, const QString &text, const QStringList &buttons,
                                   int defaultButtonIndex, QWidget *parent)
    : Dialog(parent, true, true), m_text(text) {
  setWindowTitle(titleOf(type));
  setModal(true);
  addMessage(this, type, text);
  for (int i = 0; i < buttons.size(); ++i) {
    QPushButton *button = new QPushButton(buttons[i], this);
    button->setObjectName(QString("MsgBoxButton%1").arg(i + 1));
    button->setDefault(i == defaultButtonIndex);
    button->setAutoDefault(i == defaultButtonIndex);
    connect(button, &QPushButton::clicked, this, [this, i]() { done(i + 1); });
    addButtonBarWidget(button);
  }
}

int MessageBoxDialog::exec() {
  ScriptedAnswers::Answer answer;
  if (ScriptedAnswers::take(m_text, &answer)) {
    applyScripted(answer);
    setResult(answer.button);
    return answer.button;
  }
  if (!ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as closed):" << m_text;
    setResult(0);
    return 0;
  }
  return Dialog::exec();
}

MessageAndCheckboxDialog::MessageAndCheckboxDialog(MsgType type, const QString &text,
                                                   const QString &checkboxText,
                                                   const QStringList &buttons,
                                                   int defaultButtonIndex,
                                                   Qt::CheckState defaultCheckBoxState,
                                                   QWidget *parent)
    : MessageBoxDialog(type, text, buttons, defaultButtonIndex, parent)
    , m_checked(int(defaultCheckBoxState)) {
  m_checkBox = new QCheckBox(checkboxText, this);
  m_checkBox->setObjectName("MsgBoxCheckBox");
  m_checkBox->setCheckState(defaultCheckBoxState);
  addWidget(m_checkBox, false);
  connect(m_checkBox, &QCheckBox::stateChanged, this, [this](int state) { m_checked = state; });
}

void MessageAndCheckboxDialog::applyScripted(const ScriptedAnswers::Answer &answer) {
  if (answer.hasChecked) m_checkBox->setCheckState(answer.checked ? Qt::Checked : Qt::Unchecked);
}

// The message functions

int MsgBox(const QString &text, const QString &button1, const QString &button2,
           int defaultButtonIndex, QWidget *parent) {
  return MsgBox(QUESTION, text, QStringList{button1, button2}, defaultButtonIndex, parent);
}

int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, int defaultButtonIndex, QWidget *parent) {
  return MsgBox(QUESTION, text, QStringList{button1, button2, button3}, defaultButtonIndex,
                parent);
}

int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, const QString &button4, int defaultButtonIndex,
           QWidget *parent) {
  return MsgBox(QUESTION, text, QStringList{button1, button2, button3, button4},
                defaultButtonIndex, parent);
}

int MsgBox(const QString &text, const QStringList &buttons, int defaultButtonIndex,
           QWidget *parent) {
  return MsgBox(QUESTION, text, buttons, defaultButtonIndex, parent);
}

int MsgBox(MsgType type, const QString &text, const QStringList &buttons, int defaultButtonIndex,
           QWidget *parent) {
  return ask(text, [&]() -> Dialog * {
    return new MessageBoxDialog(type, text, buttons, defaultButtonIndex, parent);
  });
}

int MsgBox(MsgType type, const QString &text) {
  return MsgBox(type, text, QStringList{tr("OK")}, 0, nullptr);
}

Dialog *createMsgBox(MsgType type, const QString &text, const QStringList &buttons,
                     int defaultButtonIndex, QWidget *parent) {
  return new MessageBoxDialog(type, text, buttons, defaultButtonIndex, parent);
}

MessageAndCheckboxDialog *createMsgandCheckbox(MsgType type, const QString &text,
                                               const QString &checkboxText,
                                               const QStringList &buttons, int defaultButtonIndex,
                                               Qt::CheckState defaultCheckBoxState,
                                               QWidget *parent) {
  return new MessageAndCheckboxDialog(type, text, checkboxText, buttons, defaultButtonIndex,
                                      defaultCheckBoxState, parent);
}

int RadioButtonMsgBox(MsgType type, const QString &labelText, const QList<QString> &choices,
                      QWidget *parent) {
  return ask(labelText, [&]() -> Dialog * {
    Dialog *dialog = new Dialog(parent, true, true);
    dialog->setWindowTitle(titleOf(type));
    addMessage(dialog, type, labelText);
    QButtonGroup *group = new QButtonGroup(dialog);
    for (int i = 0; i < choices.size(); ++i) {
      QRadioButton *radio = new QRadioButton(choices[i], dialog);
      radio->setChecked(i == 0);
      group->addButton(radio, i + 1);
      dialog->addWidget(radio, false);
    }
    QPushButton *ok     = new QPushButton(tr("OK"), dialog);
    QPushButton *cancel = new QPushButton(tr("Cancel"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog,
                     [dialog, group]() { dialog->done(qMax(0, group->checkedId())); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->addButtonBarWidget(ok, cancel);
    return dialog;
  });
}

void MsgBoxInPopup(MsgType type, const QString &text) {
  ScriptedAnswers::recordPopup(text);
  if (!ScriptedAnswers::isInteractive()) return;
  MessageBoxDialog *popup = new MessageBoxDialog(type, text, {tr("OK")}, 0);
  popup->setModal(false);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(popup, &QDialog::finished, popup, &QObject::deleteLater);
  popup->show();
  QTimer::singleShot(6000, popup, &QWidget::close);
}

void MsgBoxAbove(QWidget *window, MsgType type, const QString &text) {
  ScriptedAnswers::recordPopup(text, window);
  if (!ScriptedAnswers::isInteractive()) return;
  MessageBoxDialog *popup = new MessageBoxDialog(type, text, {tr("OK")}, 0, window);
  popup->setObjectName("MsgBoxAbove");
  popup->setModal(false);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(popup, &QDialog::finished, popup, &QObject::deleteLater);
  popup->show();
  popup->raise();
  popup->activateWindow();
}

void error(const QString &text) { oneButtonMessage(CRITICAL, text); }

void warning(const QString &text) { oneButtonMessage(WARNING, text); }

void info(const QString &text) { oneButtonMessage(INFORMATION, text); }

QString getText(const QString &title, const QString &labelText, const QString &text, bool *ok) {
  if (ok) *ok = false;
  ScriptedAnswers::Answer answer;
  if (ScriptedAnswers::take(labelText, &answer)) {
    if (answer.button == 0) return QString();
    if (ok) *ok = true;
    return answer.text;
  }
  if (!ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered text request (counted as cancelled):" << labelText;
    return QString();
  }
  Dialog dialog(nullptr, true, true);
  dialog.setWindowTitle(title);
  QLineEdit *field = new QLineEdit(text, &dialog);
  field->setObjectName("GetTextField");
  field->setMinimumWidth(250);
  dialog.addWidget(new QLabel(labelText, &dialog), false);
  dialog.addWidget(field, false);
  QPushButton *okButton = new QPushButton(tr("OK"), &dialog);
  QPushButton *cancel   = new QPushButton(tr("Cancel"), &dialog);
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.addButtonBarWidget(okButton, cancel);
  if (dialog.Dialog::exec() != QDialog::Accepted) return QString();
  if (ok) *ok = true;
  return field->text();
}

QString trModKey(const QString &key) {
  // Each part of a combination is translated on its own ("Ctrl+Alt").
  const QStringList parts = key.split('+');
  QStringList translated;
  for (const QString &part : parts)
    translated << QCoreApplication::translate("QShortcut", part.toUtf8().constData());
  return translated.join('+');
}

}  // namespace RkGui
