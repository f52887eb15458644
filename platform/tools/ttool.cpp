#include "ttool.h"

#include <utility>

TTool::Viewer::Viewer(QWidget *parent) : GLWidgetForHighDpi(parent) {}

TTool::Viewer::~Viewer() {}

TTool::TTool(std::string name) : m_name(std::move(name)) {}

TTool::~TTool() {}
