#include "filefield.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace RkGui {

FileField::BrowserPopupController *FileField::m_browserPopupController = nullptr;

FileField::FileField(QWidget *parent, QString path, bool readOnly, bool doNotBrowseInitialPath,
                     bool codePath)
    : QWidget(parent)
    , m_field(new QLineEdit(path, this))
    , m_fileBrowseButton(new QPushButton(tr("..."), this))
    , m_lastPath(path)
    , m_browseInitialPath(!doNotBrowseInitialPath)
    , m_codePath(codePath) {
  m_field->setObjectName("FileFieldPath");
  m_field->setReadOnly(readOnly);
  m_fileBrowseButton->setObjectName("FileFieldBrowseButton");
  m_fileBrowseButton->setFocusPolicy(Qt::NoFocus);

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_field, 1);
  layout->addWidget(m_fileBrowseButton);

  connect(m_fileBrowseButton, &QPushButton::clicked, this, &FileField::browseDirectory);
  connect(m_field, &QLineEdit::editingFinished, this, &FileField::onEditingFinished);
}

FileField::~FileField() {}

QString FileField::getPath() const { return m_field->text(); }

void FileField::setPath(const QString &path) {
  m_field->setText(path);
  m_lastPath = path;
}

void FileField::setBrowserPopupController(BrowserPopupController *controller) {
  m_browserPopupController = controller;
}

FileField::BrowserPopupController *FileField::getBrowserPopupController() {
  return m_browserPopupController;
}

void FileField::browseDirectory() {
  if (!m_browserPopupController) return;

  const bool directoryOnly = m_fileMode == QFileDialog::Directory;
  m_browserPopupController->openPopup(m_filters, directoryOnly,
                                      m_browseInitialPath ? getPath() : QString(), this);
  if (!m_browserPopupController->isExecute()) return;

  const QString path = m_browserPopupController->getPath(m_codePath);
  if (path.isEmpty() || path == getPath()) return;
  setPath(path);
  emit pathChanged();
}

void FileField::onEditingFinished() {
  if (m_field->text() == m_lastPath) return;
  m_lastPath = m_field->text();
  emit pathChanged();
}

}  // namespace RkGui
