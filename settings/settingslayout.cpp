#include "settingslayout.h"

#include "tapp.h"

#include "kravoscene.h"
#include "tscenehandle.h"

#include <QGridLayout>
#include <QLabel>

QGridLayout *createSettingsGrid(int margin, int horizontalSpacing, int verticalSpacing) {
  QGridLayout *grid = new QGridLayout();
  grid->setContentsMargins(margin, margin, margin, margin);
  grid->setHorizontalSpacing(horizontalSpacing);
  grid->setVerticalSpacing(verticalSpacing);
  return grid;
}

QLabel *createSettingsLabel(const QString &text, QWidget *parent) {
  QLabel *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

TSceneProperties *currentSceneProperties() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getProperties() : nullptr;
}
