#include "validatedchoicedialog.h"

#include <QButtonGroup>

namespace RkGui {

ValidatedChoiceDialog::ValidatedChoiceDialog(QWidget *parent, Options opts)
    : QDialog(parent), m_buttonGroup(new QButtonGroup(this)), m_options(opts) {
  setModal(true);
  m_buttonGroup->setExclusive(true);
}

ValidatedChoiceDialog::~ValidatedChoiceDialog() {}

}  // namespace RkGui
