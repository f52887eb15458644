#include "formatsettingspopups.h"

#include "propertywidgets.h"
#include "tfiletype.h"
#include "tproperty.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <limits>
#include <map>

namespace {

// Frame numbers go up to nine digits in file names; more padding than that
// adds nothing but zeros.
const int FormatPopupMaxPadding = 9;
// Both sections share one label width, so their fields line up.
const int FormatPopupLabelWidth = 90;

bool formatPopupIsSequenceFormat(const std::string &format) {
  const TFileType::Type type = TFileType::getInfoFromExtension(format);
  return TFileType::isViewable(type) && !TFileType::isLevel(type);
}

bool formatPopupIsEditable(TProperty *p) {
  return dynamic_cast<TEnumProperty *>(p) || dynamic_cast<TBoolProperty *>(p) ||
         dynamic_cast<TStringProperty *>(p) || dynamic_cast<TIntProperty *>(p) ||
         dynamic_cast<TDoubleProperty *>(p);
}

bool formatPopupHasFields(TPropertyGroup *props) {
  if (!props) return false;
  for (int i = 0; i < props->getPropertyCount(); ++i)
    if (formatPopupIsEditable(props->getProperty(i))) return true;
  return false;
}

}  // namespace

class FormatSettingsPopup::Imp {
public:
  std::string m_format;
  TPropertyGroup *m_props = nullptr;
  TFrameId *m_tmplFId     = nullptr;
  TFilePath m_levelPath;

  QWidget *m_propertyBox = nullptr;
  std::map<std::string, RkGui::PropertyWidget *> m_widgets;

  QComboBox *m_paddingBox   = nullptr;
  QComboBox *m_separatorBox = nullptr;
  QLabel *m_example         = nullptr;
};

FormatSettingsPopup::FormatSettingsPopup(QWidget *parent, const std::string &format,
                                         TPropertyGroup *props, TFrameId *tmplFId, bool forInput)
    : RkGui::Dialog(parent, true, false), m_imp(new Imp) {
  // forInput is taken for the callers' sake: a format's group holds what
  // its files are written with, and reading a file takes no options of its
  // own, so input and output show the same fields.
  Q_UNUSED(forInput);
  setObjectName("FormatSettingsPopup");
  m_imp->m_format = format;

  setFormatProperties(props);

  // A movie keeps all its frames in one file: its name has no frame number.
  if (tmplFId && formatPopupIsSequenceFormat(format)) {
    m_imp->m_tmplFId = tmplFId;
    addSeparator(tr("Frame Number"));

    auto *frameBox  = new QWidget(this);
    auto *grid      = new QGridLayout(frameBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, FormatPopupLabelWidth);

    auto *padding = m_imp->m_paddingBox = new QComboBox(frameBox);
    padding->setObjectName("paddingBox");
    for (int i = 0; i <= FormatPopupMaxPadding; ++i) padding->addItem(QString::number(i), i);
    // A padding read from a scene beyond the list stays selectable.
    const int currentPadding = tmplFId->getZeroPadding();
    if (padding->findData(currentPadding) < 0)
      padding->addItem(QString::number(currentPadding), currentPadding);
    padding->setCurrentIndex(padding->findData(currentPadding));

    auto *separator = m_imp->m_separatorBox = new QComboBox(frameBox);
    separator->setObjectName("separatorBox");
    separator->addItem(".", int('.'));
    separator->addItem("_", int('_'));
    // File names write any other separator as '.', but the template keeps
    // it until the user picks one.
    const int currentSeparator = (unsigned char)tmplFId->getStartSeqInd();
    separator->setCurrentIndex(currentSeparator == '_' ? 1 : 0);

    m_imp->m_example = new QLabel(frameBox);
    m_imp->m_example->setObjectName("frameExample");

    grid->addWidget(new QLabel(tr("Padding:"), frameBox), 0, 0, Qt::AlignRight);
    grid->addWidget(padding, 0, 1);
    grid->addWidget(new QLabel(tr("Separator:"), frameBox), 1, 0, Qt::AlignRight);
    grid->addWidget(separator, 1, 1);
    grid->addWidget(new QLabel(tr("Example:"), frameBox), 2, 0, Qt::AlignRight);
    grid->addWidget(m_imp->m_example, 2, 1);
    m_topLayout->addWidget(frameBox);

    connect(padding, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
      m_imp->m_tmplFId->setZeroPadding(m_imp->m_paddingBox->currentData().toInt());
      updateFrameExample();
    });
    connect(separator, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
      m_imp->m_tmplFId->setStartSeqInd(char(m_imp->m_separatorBox->currentData().toInt()));
      updateFrameExample();
    });
    updateFrameExample();
  }
  m_topLayout->addStretch(1);

  auto *closeButton = new QPushButton(tr("Close"), this);
  closeButton->setObjectName("closeButton");
  closeButton->setDefault(true);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  addButtonBarWidget(closeButton);

  updateTitle();
}

FormatSettingsPopup::~FormatSettingsPopup() { delete m_imp; }

void FormatSettingsPopup::setLevelPath(const TFilePath &path) {
  m_imp->m_levelPath = path;
  updateTitle();
  updateFrameExample();
}

void FormatSettingsPopup::setFormatProperties(TPropertyGroup *props) {
  if (m_imp->m_propertyBox && props == m_imp->m_props) {
    for (auto &entry : m_imp->m_widgets) entry.second->onPropertyChanged();
    return;
  }
  // Another group: its fields are built anew, none may point into the old one.
  m_imp->m_props = props;
  m_imp->m_widgets.clear();
  auto *box = new QWidget(this);
  if (QWidget *old = m_imp->m_propertyBox) {
    m_topLayout->insertWidget(m_topLayout->indexOf(old), box);
    delete old;
  } else {
    m_topLayout->addWidget(box);
  }
  m_imp->m_propertyBox = box;

  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, FormatPopupLabelWidth);
  const int count = props ? props->getPropertyCount() : 0;
  int row         = 0;
  for (int i = 0; i < count; ++i) {
    TProperty *p = props->getProperty(i);
    QWidget *field = nullptr;
    RkGui::PropertyWidget *bound = nullptr;
    bool labelled                = true;
    if (auto *enumProp = dynamic_cast<TEnumProperty *>(p)) {
      auto *combo = new RkGui::PropertyComboBox(box, p);
      {
        // Filling makes the first entry current: that must not reach the property.
        QSignalBlocker blocker(combo);
        const TEnumProperty::Range &values = enumProp->getRange();
        const TEnumProperty::Items &items  = enumProp->getItems();
        for (size_t j = 0; j < values.size(); ++j) {
          const QString value = QString::fromStdWString(values[j]);
          const QString shown = j < items.size() && !items[j].UIName.isEmpty() ? items[j].UIName
                                                                               : value;
          combo->addItem(shown, value);
        }
      }
      field = combo, bound = combo;
    } else if (dynamic_cast<TBoolProperty *>(p)) {
      auto *check = new RkGui::PropertyCheckBox(p->getQStringName(), box, p);
      field = check, bound = check, labelled = false;
    } else if (dynamic_cast<TStringProperty *>(p)) {
      auto *edit = new RkGui::PropertyLineEdit(box, p);
      field = edit, bound = edit;
    } else if (auto *intProp = dynamic_cast<TIntProperty *>(p)) {
      auto *intField = new RkGui::PropertyIntField(box, p);
      const TIntProperty::Range range = intProp->getRange();
      intField->setRange(range.first, intProp->isMaxRangeLimited()
                                          ? range.second
                                          : (std::numeric_limits<int>::max)());
      field = intField, bound = intField;
    } else if (auto *doubleProp = dynamic_cast<TDoubleProperty *>(p)) {
      auto *doubleField = new RkGui::PropertyDoubleField(box, p);
      const TDoubleProperty::Range range = doubleProp->getRange();
      doubleField->setRange(range.first, doubleProp->isMaxRangeLimited()
                                             ? range.second
                                             : (std::numeric_limits<double>::max)());
      field = doubleField, bound = doubleField;
    } else {
      continue;  // kinds a format never offers (pairs, pointers, styles)
    }
    field->setObjectName(QString::fromStdString(p->getName()));
    bound->onPropertyChanged();
    m_imp->m_widgets[p->getName()] = bound;
    if (labelled)
      grid->addWidget(new QLabel(p->getQStringName() + ":", box), row, 0, Qt::AlignRight);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
    ++row;
  }
  box->setVisible(row > 0);
}

void FormatSettingsPopup::updateTitle() {
  QString format = QString::fromStdString(m_imp->m_format);
  if (!format.isEmpty()) format[0] = format[0].toUpper();
  if (m_imp->m_levelPath.isEmpty())
    setWindowTitle(tr("%1 Options").arg(format));
  else
    setWindowTitle(tr("%1 Options - %2")
                       .arg(format, QString::fromStdWString(m_imp->m_levelPath.getWideName())));
}

void FormatSettingsPopup::updateFrameExample() {
  if (!m_imp->m_example || !m_imp->m_tmplFId) return;
  std::wstring name = m_imp->m_levelPath.isEmpty() ? std::wstring(L"name")
                                                   : m_imp->m_levelPath.getWideName();
  // Written the way the output writers name their frames.
  const TFilePath sample(name + L"." + QString::fromStdString(m_imp->m_format).toStdWString());
  const TFrameId fid(1, QString(), m_imp->m_tmplFId->getZeroPadding(),
                     m_imp->m_tmplFId->getStartSeqInd());
  m_imp->m_example->setText(sample.withFrame(fid).getQString());
}

bool openFormatSettingsPopup(QWidget *parent, const std::string &format, TPropertyGroup *props,
                             TFrameId *tmplFId, bool forInput, const TFilePath &levelPath) {
  const bool hasTemplate = tmplFId && formatPopupIsSequenceFormat(format);
  if (!formatPopupHasFields(props) && !hasTemplate) return false;
  auto *popup = new FormatSettingsPopup(parent, format, props, tmplFId, forInput);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setModal(true);
  if (!levelPath.isEmpty()) popup->setLevelPath(levelPath);
  popup->exec();
  return true;
}
