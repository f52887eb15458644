#pragma once

// The output settings page (and, built with isPreview, the preview
// settings page) of the current scene: where and how it renders. Every edit
// changes the scene's output (or preview) properties through an undo record
// and marks the scene modified; the page follows scene switches and undo.

#include <QFrame>

class TOutputProperties;

class OutputSettingsPopup : public QFrame {
  Q_OBJECT

public:
  OutputSettingsPopup(QWidget *parent = nullptr, bool isPreview = false);
  ~OutputSettingsPopup() override;

  bool isPreview() const;
  // The properties the page edits: the current scene's output or preview
  // properties; null without a scene.
  TOutputProperties *getProperties() const;

public slots:
  // Reloads every field from the current scene.
  void updateField();

private:
  class Imp;
  Imp *m_imp;
};

class PreviewSettingsPopup final : public OutputSettingsPopup {
  Q_OBJECT

public:
  explicit PreviewSettingsPopup(QWidget *parent = nullptr) : OutputSettingsPopup(parent, true) {}
};
