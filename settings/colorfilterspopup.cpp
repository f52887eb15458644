#include "colorfilterspopup.h"

#include "settingslayout.h"
#include "tapp.h"

#include "colorfield.h"
#include "iconutils.h"

#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "tundo.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Acts on the scene current when it runs; the dialog that made it shows
// the result when it still exists.
class EditColorFilterUndo final : public TUndo {
  int m_id;
  TSceneProperties::ColorFilter m_filterBefore, m_filterAfter;
  QPointer<ColorFiltersPopup> m_popup;

  void set(const TSceneProperties::ColorFilter &filter) const {
    TSceneProperties *props = currentSceneProperties();
    if (!props) return;
    props->setColorFilter(filter, m_id);
    if (m_popup) m_popup->updateContents();
    TApp::instance()->getCurrentScene()->notifySceneChanged();
  }

public:
  EditColorFilterUndo(int id, const TPixel32 &color, const QString &name, ColorFiltersPopup *popup)
      : m_id(id), m_popup(popup) {
    if (TSceneProperties *props = currentSceneProperties()) m_filterBefore = props->getColorFilter(id);
    m_filterAfter.name  = name;
    m_filterAfter.color = color;
  }

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override { set(m_filterBefore); }
  void redo() const override { set(m_filterAfter); }
  QString getHistoryString() override {
    return QObject::tr("Edit Color Filter #%1").arg(QString::number(m_id));
  }
};

void addRecord(TUndo *undo) {
  undo->redo();
  TUndoManager::manager()->add(undo);
}

}  // namespace

ColorFiltersPopup::ColorFiltersPopup(QWidget *parent) : RkGui::Dialog(parent, false, true) {
  setObjectName("ColorFiltersPopup");
  setWindowTitle(tr("Color Filters Settings"));

  QGridLayout *grid = createSettingsGrid(10, 5, 10);
  TSceneProperties *props = currentSceneProperties();
  const QList<TSceneProperties::ColorFilter> filters =
      props ? props->getColorFilters() : QList<TSceneProperties::ColorFilter>();
  // Filter 0 is "no filter": nothing to edit.
  for (int id = 1; id < filters.size(); ++id) {
    FilterField f;
    f.colorField = new RkGui::ColorField(this, false, filters[id].color, 20);
    f.colorField->hideChannelsFields(true);
    f.colorField->setObjectName(QString("filterColor%1").arg(id));
    f.nameField = new QLineEdit(filters[id].name, this);
    f.nameField->setObjectName(QString("filterName%1").arg(id));
    f.clearBtn = new QPushButton(this);
    f.clearBtn->setObjectName(QString("filterClear%1").arg(id));
    f.clearBtn->setFixedSize(20, 20);
    f.clearBtn->setToolTip(tr("Clear"));
    f.clearBtn->setIcon(createQIcon("delete"));
    f.clearBtn->setFocusPolicy(Qt::NoFocus);
    f.clearBtn->setDisabled(filters[id].name.isEmpty());
    grid->addWidget(f.colorField, id - 1, 0);
    grid->addWidget(f.nameField, id - 1, 1);
    grid->addWidget(f.clearBtn, id - 1, 2);
    m_fields.insert(id, f);
    connect(f.colorField, &RkGui::ColorField::colorChanged, this,
            &ColorFiltersPopup::onColorChanged);
    connect(f.nameField, &QLineEdit::editingFinished, this, &ColorFiltersPopup::onNameChanged);
    connect(f.clearBtn, &QPushButton::clicked, this, &ColorFiltersPopup::onClearButtonClicked);
  }
  grid->setColumnStretch(1, 1);
  m_topLayout->setMargin(0);
  m_topLayout->addLayout(grid);
}

void ColorFiltersPopup::updateContents() {
  TSceneProperties *props = currentSceneProperties();
  if (!props) return;
  const QList<TSceneProperties::ColorFilter> filters = props->getColorFilters();
  for (int id = 1; id < filters.size(); ++id) {
    auto it = m_fields.find(id);
    if (it == m_fields.end()) continue;
    it->colorField->setColor(filters[id].color);
    it->nameField->setText(filters[id].name);
    it->clearBtn->setDisabled(filters[id].name.isEmpty());
  }
}

int ColorFiltersPopup::findId(QObject *sender) const {
  for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
    if (it->colorField == sender || it->nameField == sender || it->clearBtn == sender)
      return it.key();
  return 0;
}

void ColorFiltersPopup::onColorChanged(const TPixel32 &color, bool isDragging) {
  if (isDragging) return;
  const int id            = findId(sender());
  TSceneProperties *props = currentSceneProperties();
  if (id <= 0 || !props) return;
  const TSceneProperties::ColorFilter stored = props->getColorFilter(id);
  if (stored.color == color) return;
  QString name = stored.name;
  if (name.isEmpty()) {
    name = tr("Color Filter %1").arg(QString::number(id));
    m_fields[id].nameField->setText(name);
    m_fields[id].clearBtn->setEnabled(true);
  }
  addRecord(new EditColorFilterUndo(id, color, name, this));
}

void ColorFiltersPopup::onNameChanged() {
  const int id            = findId(sender());
  TSceneProperties *props = currentSceneProperties();
  if (id <= 0 || !props) return;
  const TSceneProperties::ColorFilter stored = props->getColorFilter(id);
  const QString text = m_fields[id].nameField->text();
  if (text == stored.name) return;
  // Only the clear button empties a filter.
  if (text.isEmpty()) {
    m_fields[id].nameField->setText(stored.name);
    return;
  }
  TPixel32 color = stored.color;
  if (stored.name.isEmpty()) {
    color = TPixel32::Red;
    m_fields[id].colorField->setColor(color);
    m_fields[id].clearBtn->setEnabled(true);
  }
  addRecord(new EditColorFilterUndo(id, color, text, this));
}

void ColorFiltersPopup::onClearButtonClicked() {
  const int id            = findId(sender());
  TSceneProperties *props = currentSceneProperties();
  if (id <= 0 || !props || props->getColorFilter(id).name.isEmpty()) return;
  m_fields[id].colorField->setColor(TPixel32::Black);
  m_fields[id].nameField->clear();
  m_fields[id].clearBtn->setEnabled(false);
  addRecord(new EditColorFilterUndo(id, TPixel32::Black, QString(), this));
}
