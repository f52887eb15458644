#include "tasksviewer.h"

class TasksViewer::Imp {};

TasksViewer::TasksViewer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_imp(new Imp) {}
TasksViewer::~TasksViewer() { delete m_imp; }
