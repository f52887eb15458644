#include "cellmarkspopup.h"

#include "settingslayout.h"
#include "tapp.h"

#include "colorfield.h"

#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "tundo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Acts on the scene current when it runs.
class EditCellMarkUndo final : public TUndo {
  int m_id;
  TSceneProperties::CellMark m_markBefore, m_markAfter;

  void set(const TSceneProperties::CellMark &mark) const {
    TSceneProperties *props = currentSceneProperties();
    if (!props) return;
    props->setCellMark(mark, m_id);
    TApp::instance()->getCurrentScene()->notifySceneChanged();
  }

public:
  explicit EditCellMarkUndo(int id) : m_id(id) {
    if (TSceneProperties *props = currentSceneProperties()) m_markBefore = props->getCellMark(id);
    m_markAfter = m_markBefore;
  }
  EditCellMarkUndo(int id, const TPixel32 &color) : EditCellMarkUndo(id) {
    m_markAfter.color = color;
  }
  EditCellMarkUndo(int id, const QString &name) : EditCellMarkUndo(id) { m_markAfter.name = name; }

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override { set(m_markBefore); }
  void redo() const override { set(m_markAfter); }
  QString getHistoryString() override {
    return QObject::tr("Edit Cell Mark #%1").arg(QString::number(m_id));
  }
};

}  // namespace

CellMarksPopup::CellMarksPopup(QWidget *parent) : RkGui::Dialog(parent, false, true) {
  setObjectName("CellMarksPopup");
  setWindowTitle(tr("Cell Marks Settings"));

  QGridLayout *grid = createSettingsGrid(10, 5, 10);
  TSceneProperties *props = currentSceneProperties();
  const QList<TSceneProperties::CellMark> marks =
      props ? props->getCellMarks() : QList<TSceneProperties::CellMark>();
  for (int i = 0; i < marks.size(); ++i) {
    QLabel *label = createSettingsLabel(QString("%1:").arg(i), this);
    auto *colorField = new RkGui::ColorField(this, false, marks[i].color, 20);
    colorField->hideChannelsFields(true);
    colorField->setObjectName(QString("markColor%1").arg(i));
    auto *nameField = new QLineEdit(marks[i].name, this);
    nameField->setObjectName(QString("markName%1").arg(i));
    grid->addWidget(label, i, 0);
    grid->addWidget(colorField, i, 1);
    grid->addWidget(nameField, i, 2);
    m_fields.append({i, colorField, nameField});
    connect(colorField, &RkGui::ColorField::colorChanged, this, &CellMarksPopup::onColorChanged);
    connect(nameField, &QLineEdit::editingFinished, this, &CellMarksPopup::onNameChanged);
  }
  grid->setColumnStretch(2, 1);
  m_topLayout->setMargin(0);
  m_topLayout->addLayout(grid);
}

void CellMarksPopup::update() {
  TSceneProperties *props = currentSceneProperties();
  if (!props) return;
  const QList<TSceneProperties::CellMark> marks = props->getCellMarks();
  for (int i = 0; i < marks.size() && i < m_fields.size(); ++i) {
    m_fields[i].colorField->setColor(marks[i].color);
    m_fields[i].nameField->setText(marks[i].name);
  }
}

void CellMarksPopup::onColorChanged(const TPixel32 &color, bool isDragging) {
  if (isDragging) return;
  int id = -1;
  for (const MarkerField &f : m_fields)
    if (f.colorField == sender()) id = f.id;
  TSceneProperties *props = currentSceneProperties();
  if (id < 0 || !props || props->getCellMark(id).color == color) return;
  auto *undo = new EditCellMarkUndo(id, color);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

void CellMarksPopup::onNameChanged() {
  const MarkerField *field = nullptr;
  for (const MarkerField &f : m_fields)
    if (f.nameField == sender()) field = &f;
  TSceneProperties *props = currentSceneProperties();
  if (!field || field->id < 0 || !props) return;
  const QString stored = props->getCellMark(field->id).name;
  const QString text   = field->nameField->text();
  if (text == stored) return;
  // A mark can't be nameless.
  if (text.isEmpty()) {
    field->nameField->setText(stored);
    return;
  }
  auto *undo = new EditCellMarkUndo(field->id, text);
  undo->redo();
  TUndoManager::manager()->add(undo);
}
