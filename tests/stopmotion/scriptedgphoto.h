#pragma once

// A camera that can shoot, behind the gphoto call seam: its settings are
// real libgphoto2 widget trees built from a table, its events come from a
// queue, and every release, trigger and write is recorded. Files it reports
// as added lie on the directory camera the test took, so download and
// deletion run through libgphoto2 itself.

#include "gphotocam.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cstdlib>
#include <cstring>

class ScriptedGPhoto : public GPhotoCalls {
public:
  struct Setting {
    QString section, name, label;
    CameraWidgetType type;
    QString value;
    QStringList choices;  // menus and radios
    float bottom = 0, top = 0, step = 0;
  };
  QList<Setting> settings;
  bool singleConfig = true;  // whether the camera answers for one setting alone
  QStringList calls;         // "set KEY=VALUE", "trigger", "setting ptp2 autofocus=off", "preview"
  QByteArray preview;        // the next live-view frame
  QList<QPair<CameraEventType, QByteArray>> events;  // FILE_ADDED: "folder|name"
  QStringList filesOnTrigger;                        // files the shutter adds, "folder|name"
  bool cannotTrigger = false;  // refuses as libgphoto2 does for a camera without the ability

  Setting *find(const QString &name) {
    for (Setting &s : settings)
      if (s.name == name) return &s;
    return nullptr;
  }
  void add(const QString &section, const QString &name, CameraWidgetType type,
           const QString &value, const QStringList &choices = {}, const QString &label = {}) {
    Setting s;
    s.section = section;
    s.name    = name;
    s.label   = label.isEmpty() ? name : label;
    s.type    = type;
    s.value   = value;
    s.choices = choices;
    settings << s;
  }

  static CameraWidget *widgetOf(const Setting &s) {
    CameraWidget *w = nullptr;
    gp_widget_new(s.type, s.label.toUtf8().constData(), &w);
    gp_widget_set_name(w, s.name.toUtf8().constData());
    switch (s.type) {
    case GP_WIDGET_RANGE: {
      gp_widget_set_range(w, s.bottom, s.top, s.step);
      const float v = s.value.toFloat();
      gp_widget_set_value(w, &v);
      break;
    }
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE: {
      const int v = s.value.toInt();
      gp_widget_set_value(w, &v);
      break;
    }
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU:
      for (const QString &c : s.choices) gp_widget_add_choice(w, c.toUtf8().constData());
      gp_widget_set_value(w, s.value.toUtf8().constData());
      break;
    case GP_WIDGET_TEXT:
      gp_widget_set_value(w, s.value.toUtf8().constData());
      break;
    default:
      break;
    }
    gp_widget_set_changed(w, 0);
    return w;
  }

  int getConfig(Camera *, CameraWidget **root, GPContext *) override {
    gp_widget_new(GP_WIDGET_WINDOW, "Camera and Driver Configuration", root);
    gp_widget_set_name(*root, "main");
    QStringList sections;
    for (const Setting &s : settings)
      if (!sections.contains(s.section)) sections << s.section;
    for (const QString &name : sections) {
      CameraWidget *section = nullptr;
      gp_widget_new(GP_WIDGET_SECTION, name.toUtf8().constData(), &section);
      gp_widget_set_name(section, name.toUtf8().constData());
      gp_widget_append(*root, section);
      for (const Setting &s : settings)
        if (s.section == name) gp_widget_append(section, widgetOf(s));
    }
    return GP_OK;
  }
  int getSingleConfig(Camera *, const char *key, CameraWidget **widget, GPContext *) override {
    Setting *s = find(QString::fromUtf8(key));
    if (!singleConfig) return GP_ERROR_NOT_SUPPORTED;
    if (!s) return GP_ERROR_BAD_PARAMETERS;
    *widget = widgetOf(*s);
    return GP_OK;
  }
  int setSingleConfig(Camera *, const char *key, CameraWidget *widget, GPContext *) override {
    Setting *s = find(QString::fromUtf8(key));
    if (!s) return GP_ERROR_BAD_PARAMETERS;
    switch (s->type) {
    case GP_WIDGET_RANGE: {
      float v = 0;
      gp_widget_get_value(widget, &v);
      s->value = QString::number(v, 'g', 6);
      break;
    }
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE: {
      int v = 0;
      gp_widget_get_value(widget, &v);
      s->value = QString::number(v);
      break;
    }
    default: {
      const char *v = nullptr;
      gp_widget_get_value(widget, &v);
      s->value = QString::fromUtf8(v);
    }
    }
    calls << "set " + s->name + "=" + s->value;
    if (s->name == "eosremoterelease" && s->value == "Release Full") shutterAddsFiles();
    return GP_OK;
  }
  int capturePreview(Camera *, CameraFile *file, GPContext *) override {
    calls << "preview";
    gp_file_clean(file);
    if (preview.isEmpty()) return GP_ERROR;
    return gp_file_append(file, preview.constData(), (unsigned long)preview.size());
  }
  int triggerCapture(Camera *, GPContext *context) override {
    calls << "trigger";
    if (cannotTrigger) {
      gp_context_error(context, "This camera can not trigger capture.");
      return GP_ERROR_NOT_SUPPORTED;
    }
    shutterAddsFiles();
    return GP_OK;
  }
  int settingSet(const char *id, const char *key, const char *value) override {
    calls << QString("setting %1 %2=%3").arg(id, key, value);
    return GP_OK;
  }
  void shutterAddsFiles() {
    for (const QString &f : filesOnTrigger)
      events << qMakePair(GP_EVENT_FILE_ADDED, f.toUtf8());
  }
  int waitForEvent(Camera *, int, CameraEventType *type, void **data, GPContext *) override {
    *data = nullptr;
    if (events.isEmpty()) {
      *type = GP_EVENT_TIMEOUT;
      return GP_OK;
    }
    const QPair<CameraEventType, QByteArray> e = events.takeFirst();
    *type                                      = e.first;
    if (e.first == GP_EVENT_FILE_ADDED || e.first == GP_EVENT_FOLDER_ADDED) {
      auto *path = static_cast<CameraFilePath *>(calloc(1, sizeof(CameraFilePath)));
      const QList<QByteArray> parts = e.second.split('|');
      std::strncpy(path->folder, parts.value(0).constData(), sizeof(path->folder) - 1);
      std::strncpy(path->name, parts.value(1).constData(), sizeof(path->name) - 1);
      *data = path;
    } else if (!e.second.isNull())
      *data = strdup(e.second.constData());
    return GP_OK;
  }
};
