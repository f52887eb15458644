#include "separationsettings.h"

#include "tenv.h"
#include "tfilepath.h"

#include <QColor>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const char *const kGroup = "SeparateColorsParameters";

QString colorName(const TPixel32 &c) { return QColor(c.r, c.g, c.b).name(); }

// Any text that names no colour gives black; alpha is never kept.
TPixel32 colorFromName(const QString &name) {
  QColor color;
  color.setNamedColor(name);
  if (!color.isValid()) return TPixel32::Black;
  return TPixel32(color.red(), color.green(), color.blue(), TPixel32::maxChannelValue);
}

template <class Settings>
auto colorField(Settings &s, int index) -> decltype(&s.params.paperColor) {
  decltype(&s.params.paperColor) fields[5] = {&s.params.paperColor, &s.params.mainColor,
                                              &s.params.sub1Color, &s.params.sub2Color,
                                              &s.params.sub3Color};
  return fields[index];
}

const char *const kColorKeys[5]  = {"PaperColor", "MainColor", "SubColor1", "SubColor2",
                                    "SubColor3"};
const char *const kOutKeys[4]    = {"OutMain", "OutSub1", "OutSub2", "OutSub3"};
const char *const kSuffixKeys[4] = {"MainSuffix", "Sub1Suffix", "Sub2Suffix", "Sub3Suffix"};

// The settings variables, made on first use.
struct PersistentVariables {
  TEnv::StringVar colors[5] = {
      {"SeparateColorsPopup_PaperColor", "#FFFFFF"}, {"SeparateColorsPopup_MainColor", "#000000"},
      {"SeparateColorsPopup_SubColor1", "#FF0000"},  {"SeparateColorsPopup_SubColor2", "#0000FF"},
      {"SeparateColorsPopup_SubColor3", "#00FF00"}};
  TEnv::DoubleVar subAdjust{"SeparateColorsPopup_SubAdjust", 3};
  TEnv::DoubleVar borderSmooth{"SeparateColorsPopup_BorderSmooth", 0.1};
  TEnv::IntVar outs[4] = {{"SeparateColorsPopup_OutMain", 1},
                          {"SeparateColorsPopup_OutSub1", 1},
                          {"SeparateColorsPopup_OutSub2", 1},
                          {"SeparateColorsPopup_OutSub3", 0}};
  TEnv::StringVar suffixes[4] = {{"SeparateColorsPopup_MainSuffix", "_m"},
                                 {"SeparateColorsPopup_Sub1Suffix", "_s1"},
                                 {"SeparateColorsPopup_Sub2Suffix", "_s2"},
                                 {"SeparateColorsPopup_Sub3Suffix", "_s3"}};
  TEnv::IntVar doMatte{"SeparateColorsPopup_DoMatte", 1};
  // The key ends with a blank; files of earlier runs keep it so.
  TEnv::DoubleVar matteThreshold{"SeparateColorsPopup_MatteThreshold ", 0};
  TEnv::IntVar matteRadius{"SeparateColorsPopup_MatteRadius", 0};
  TEnv::StringVar fileFormat{"SeparateColorsPopup_FileFormat", "png"};

  static PersistentVariables &instance() {
    static PersistentVariables variables;
    return variables;
  }
};

}  // namespace

QString SeparationSettingsIO::groupName() { return kGroup; }

bool SeparationSettingsIO::isValidSuffix(const QString &suffix) {
  return !suffix.contains('/') && !suffix.contains('\\') && !suffix.contains("..") &&
         !suffix.contains(QChar(0));
}

bool SeparationSettingsIO::save(const TFilePath &fp, const SeparationSettings &s,
                                QString *error) {
  QSettings file(fp.getQString(), QSettings::IniFormat);
  file.beginGroup(kGroup);
  for (int i = 0; i < 5; ++i)
    file.setValue(kColorKeys[i], colorName(*colorField(s, i)));
  file.setValue("SubAdjust", s.params.subAdjust);
  file.setValue("BorderSmooth", s.params.borderSmooth);
  for (int i = 0; i < 4; ++i) file.setValue(kOutKeys[i], s.outputs[i] ? 1 : 0);
  for (int i = 0; i < 4; ++i) file.setValue(kSuffixKeys[i], s.suffixes[i]);
  file.setValue("doMatte", s.params.doMatte ? 1 : 0);
  file.setValue("MatteThreshold", s.params.matteThreshold);
  file.setValue("MatteRadius", s.params.matteRadius);
  file.setValue("FileFormat", s.fileFormat);
  file.setValue("SaveIn", s.saveIn);
  file.setValue("FrameFrom", s.frameFrom);
  file.setValue("FrameTo", s.frameTo);
  file.endGroup();
  // QSettings writes aside and renames over the file, so a failed write keeps
  // the previous one.
  file.sync();
  if (file.status() == QSettings::NoError) return true;
  if (error)
    *error = QObject::tr("Failed to save %1: the file cannot be written.")
                 .arg(QFileInfo(fp.getQString()).fileName());
  return false;
}

bool SeparationSettingsIO::load(const TFilePath &fp, SeparationSettings &s,
                                const LoadOptions &options, QString *error,
                                QStringList *refusedKeys) {
  QSettings file(fp.getQString(), QSettings::IniFormat);
  if (file.status() != QSettings::NoError || !file.childGroups().contains(kGroup)) {
    if (error)
      *error = QObject::tr("Failed to load %1.").arg(QFileInfo(fp.getQString()).fileName());
    return false;
  }
  file.beginGroup(kGroup);
  const QStringList keys = file.childKeys();
  auto has               = [&keys](const char *key) { return keys.contains(key); };

  for (int i = 0; i < 5; ++i)
    if (has(kColorKeys[i])) *colorField(s, i) = colorFromName(file.value(kColorKeys[i]).toString());
  if (has("SubAdjust")) s.params.subAdjust = file.value("SubAdjust").toDouble();
  if (has("BorderSmooth")) s.params.borderSmooth = file.value("BorderSmooth").toDouble();
  for (int i = 0; i < 4; ++i)
    if (has(kOutKeys[i])) s.outputs[i] = file.value(kOutKeys[i]).toInt() != 0;
  for (int i = 0; i < 4; ++i) {
    if (!has(kSuffixKeys[i])) continue;
    const QString suffix = file.value(kSuffixKeys[i]).toString();
    if (isValidSuffix(suffix))
      s.suffixes[i] = suffix;
    else if (refusedKeys)
      refusedKeys->append(kSuffixKeys[i]);
  }
  if (has("doMatte")) s.params.doMatte = file.value("doMatte").toInt() != 0;
  if (has("MatteThreshold")) s.params.matteThreshold = file.value("MatteThreshold").toDouble();
  if (has("MatteRadius")) s.params.matteRadius = file.value("MatteRadius").toInt();
  if (has("FileFormat")) {
    const QString format = file.value("FileFormat").toString();
    if (options.formats.contains(format)) s.fileFormat = format;
  }
  if (options.loadAll) {
    if (has("SaveIn")) s.saveIn = file.value("SaveIn").toString();
    auto frame = [&](const char *key, bool enabled, QString &field) {
      if (!enabled || !has(key) || options.frameCount < 1) return;
      const int value = std::max(1, std::min(file.value(key).toInt(), options.frameCount));
      field           = QString::number(value);
    };
    frame("FrameFrom", options.frameFromEnabled, s.frameFrom);
    frame("FrameTo", options.frameToEnabled, s.frameTo);
  }
  file.endGroup();
  return true;
}

SeparationSettings SeparationSettingsIO::loadPersistent(const QStringList &formats) {
  PersistentVariables &v = PersistentVariables::instance();
  SeparationSettings s;
  for (int i = 0; i < 5; ++i)
    *colorField(s, i) = colorFromName(QString::fromStdString(std::string(v.colors[i])));
  s.params.subAdjust    = v.subAdjust;
  s.params.borderSmooth = v.borderSmooth;
  for (int i = 0; i < 4; ++i) s.outputs[i] = int(v.outs[i]) != 0;
  for (int i = 0; i < 4; ++i) {
    const QString suffix = QString::fromStdString(std::string(v.suffixes[i]));
    if (isValidSuffix(suffix)) s.suffixes[i] = suffix;
  }
  s.params.doMatte        = int(v.doMatte) == 1;
  s.params.matteThreshold = v.matteThreshold;
  s.params.matteRadius    = v.matteRadius;
  const QString format    = QString::fromStdString(std::string(v.fileFormat));
  if (formats.contains(format)) s.fileFormat = format;
  return s;
}

void SeparationSettingsIO::savePersistent(const SeparationSettings &settings) {
  PersistentVariables &v = PersistentVariables::instance();
  const SeparationSettings &s = settings;
  for (int i = 0; i < 5; ++i) v.colors[i] = colorName(*colorField(s, i)).toStdString();
  v.subAdjust    = s.params.subAdjust;
  v.borderSmooth = s.params.borderSmooth;
  for (int i = 0; i < 4; ++i) v.outs[i] = s.outputs[i] ? 1 : 0;
  for (int i = 0; i < 4; ++i) v.suffixes[i] = s.suffixes[i].toStdString();
  v.doMatte        = s.params.doMatte ? 1 : 0;
  v.matteThreshold = s.params.matteThreshold;
  v.matteRadius    = s.params.matteRadius;
  v.fileFormat     = s.fileFormat.toStdString();
}
