#include "navtageditorpopup.h"

#include "lineedit.h"
#include "tapp.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>

namespace {

struct NavTagNamedColor {
  const char *name;
  Qt::GlobalColor color;
};

const NavTagNamedColor navTagNamedColors[] = {
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Magenta"), Qt::magenta},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Red"), Qt::red},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Green"), Qt::green},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Blue"), Qt::blue},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Yellow"), Qt::yellow},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Cyan"), Qt::cyan},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "White"), Qt::white},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Magenta"), Qt::darkMagenta},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Red"), Qt::darkRed},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Green"), Qt::darkGreen},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Blue"), Qt::darkBlue},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Yellow"), Qt::darkYellow},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Cyan"), Qt::darkCyan},
    {QT_TRANSLATE_NOOP("NavTagEditorPopup", "Dark Gray"), Qt::darkGray},
};

}  // namespace

const QList<QColor> &NavTagEditorPopup::tagColors() {
  static const QList<QColor> colors = [] {
    QList<QColor> list;
    for (const NavTagNamedColor &c : navTagNamedColors) list << QColor(c.color);
    return list;
  }();
  return colors;
}

NavTagEditorPopup::NavTagEditorPopup(int frame, QString label, QColor color)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Edit Tag")
    , m_label(label)
    , m_color(color) {
  setWindowTitle(tr("Edit Tag"));

  m_labelFld = new RkGui::LineEdit(m_label, this);
  m_labelFld->setObjectName("labelField");
  m_labelFld->setMaximumHeight(20);
  addWidget(tr("Frame %1 Label:").arg(frame + 1), m_labelFld);

  m_colorCB = new QComboBox(this);
  m_colorCB->setObjectName("colorList");
  const QList<QColor> &colors = tagColors();
  for (int i = 0; i < colors.size(); ++i) {
    QPixmap square(12, 12);
    square.fill(colors[i]);
    m_colorCB->addItem(QIcon(square), tr(navTagNamedColors[i].name), i);
  }
  addWidget(tr("Color:"), m_colorCB);

  // A colour outside the list leaves the list on its first item while the
  // tag keeps its own colour until the user picks one.
  int current = colors.indexOf(color);
  m_colorCB->setCurrentIndex(current < 0 ? 0 : current);

  connect(m_labelFld, &QLineEdit::editingFinished, this, &NavTagEditorPopup::onLabelChanged);
  connect(m_colorCB, QOverload<int>::of(&QComboBox::activated), this, &NavTagEditorPopup::onColorChanged);

  QPushButton *okBtn = new QPushButton(tr("Ok"), this);
  okBtn->setObjectName("okButton");
  okBtn->setDefault(true);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("cancelButton");
  connect(okBtn, &QPushButton::clicked, this, &NavTagEditorPopup::accept);
  connect(cancelBtn, &QPushButton::clicked, this, &NavTagEditorPopup::reject);
  addButtonBarWidget(okBtn, cancelBtn);
}

void NavTagEditorPopup::onLabelChanged() {}

void NavTagEditorPopup::onColorChanged(int index) {
  const QList<QColor> &colors = tagColors();
  m_color = (index >= 0 && index < colors.size()) ? colors[index] : QColor(Qt::magenta);
}

int NavTagEditorPopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    if (answer.button != 1) {
      setResult(Rejected);
      return Rejected;
    }
    if (!answer.text.isNull()) m_labelFld->setText(answer.text);
    accept();
    return Accepted;
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    setResult(Rejected);
    return Rejected;
  }
  return RkGui::Dialog::exec();
}

void NavTagEditorPopup::accept() {
  m_label = m_labelFld->text();
  QDialog::accept();
}
