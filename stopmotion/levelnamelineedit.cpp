#include "levelnamelineedit.h"

LevelNameLineEdit::LevelNameLineEdit(QWidget *parent) : RkGui::LineEdit(parent) {}
