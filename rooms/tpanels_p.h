#pragma once

// Helpers shared by the files of the panel catalogue.

#include <QString>

class QWidget;
class TPanel;

namespace PanelsPrivate {

// The content of a subsystem that is not built yet: an empty widget named
// after the panel type, made the panel's content.
QWidget *placeholderContent(TPanel *panel, const QString &panelType);

}  // namespace PanelsPrivate
