#include "tasksviewer.h"

class BatchServersViewer::Imp {};

BatchServersViewer::BatchServersViewer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_imp(new Imp) {}
BatchServersViewer::~BatchServersViewer() { delete m_imp; }
