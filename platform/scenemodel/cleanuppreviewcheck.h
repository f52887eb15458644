#pragma once

#include <QObject>
#include <QPointer>

// Whether the viewers show the cleanup preview. The switch is a checkable command that the
// catalogue hands over once; from then on its check state is the setting.
// The command arrives as a QObject, its "checked" property read and written,
// so this library needs no widgets.
class CleanupPreviewCheck final : public QObject {
  Q_OBJECT

public:
  static CleanupPreviewCheck *instance();

  void setToggle(QObject *toggle);
  QObject *getToggle() const { return m_toggle; }

  bool isEnabled() const;
  void setIsEnabled(bool on);

private:
  CleanupPreviewCheck() = default;

  QPointer<QObject> m_toggle;
  // The setting while no command is handed over.
  bool m_enabled = false;
};
