#include "outputsettingspresets.h"

#include "filenamecheck.h"
#include "kravofolder.h"
#include "texception.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tstream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

const char *const kPresetSuffix = ".opreset";

QString presetTr(const char *text) {
  return QCoreApplication::translate("OutputSettingsPresets", text);
}

TFilePath presetFile(const QString &name) {
  const TFilePath dir = OutputSettingsPresets::folder();
  if (dir.isEmpty()) return TFilePath();
  return dir + TFilePath(name + kPresetSuffix);
}

// The folder part and the file part of an output path.
void splitOutputPath(const TFilePath &path, std::wstring &folder, std::wstring &file) {
  const std::wstring &s = path.getWideString();
  const size_t slash    = s.rfind(L'/');
  if (slash == std::wstring::npos) {
    folder.clear();
    file = s;
  } else {
    folder = s.substr(0, slash == 0 ? 1 : slash);
    file   = s.substr(slash + 1);
  }
}

// The extension of a file part: after its last dot, even when the dot comes
// first (".png" names no file yet, only its format).
std::wstring presetFileType(const std::wstring &file) {
  const size_t dot = file.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : file.substr(dot + 1);
}

TFilePath joinOutputPath(const std::wstring &folder, const std::wstring &name,
                         const std::wstring &type) {
  std::wstring file = name;
  if (!type.empty()) file += L"." + type;
  if (folder.empty()) return TFilePath(file);
  if (folder == L"/") return TFilePath(L"/" + file);
  return TFilePath(folder + L"/" + file);
}

// A format name as a preset may carry it: letters and digits only, so it can
// never turn into a path.
bool isPlainFormat(const std::string &ext) {
  static const QRegularExpression plain("^[a-z0-9]{1,8}$");
  return plain.match(QString::fromStdString(ext)).hasMatch();
}

bool isKnownQuality(int q) {
  return q >= TRenderSettings::HighResampleQuality &&
         q <= TRenderSettings::Bilinear_FilterResampleQuality;
}

}  // namespace

std::wstring outputPathName(const TFilePath &path) {
  std::wstring folder, file;
  splitOutputPath(path, folder, file);
  const size_t dot = file.rfind(L'.');
  std::wstring name = dot == std::wstring::npos ? file : file.substr(0, dot);
  // "shot..png", the level form, names "shot".
  while (!name.empty() && name.back() == L'.') name.pop_back();
  return name;
}

TFilePath outputPathWithFormat(const TFilePath &path, const std::string &ext) {
  std::wstring folder, file;
  splitOutputPath(path, folder, file);
  return joinOutputPath(folder, outputPathName(path), QString::fromStdString(ext).toStdWString());
}

TFilePath outputPathWithName(const TFilePath &path, const std::wstring &name) {
  std::wstring folder, file;
  splitOutputPath(path, folder, file);
  return joinOutputPath(folder, name, presetFileType(file));
}

TFilePath outputPathWithFolder(const TFilePath &path, const TFilePath &folder) {
  std::wstring oldFolder, file;
  splitOutputPath(path, oldFolder, file);
  return joinOutputPath(folder.getWideString(), outputPathName(path), presetFileType(file));
}

TFilePath outputPathFolder(const TFilePath &path) {
  std::wstring folder, file;
  splitOutputPath(path, folder, file);
  return TFilePath(folder);
}

std::string outputPathFormat(const TFilePath &path) {
  std::wstring folder, file;
  splitOutputPath(path, folder, file);
  return QString::fromStdWString(presetFileType(file)).toLower().toStdString();
}

TFilePath OutputSettingsPresets::folder() {
  const TFilePath profile = KravoFolder::getMyModuleDir();
  if (profile.isEmpty()) return TFilePath();
  return profile + TFilePath("outputpresets");
}

QStringList OutputSettingsPresets::names() {
  QStringList result;
  const TFilePath dir = folder();
  if (dir.isEmpty()) return result;
  const QFileInfoList files = QDir(dir.getQString())
                                  .entryInfoList({QString("*") + kPresetSuffix},
                                                 QDir::Files | QDir::Readable);
  for (const QFileInfo &info : files) {
    const QString name = info.fileName().chopped(int(qstrlen(kPresetSuffix)));
    if (isValidName(name)) result << name;
  }
  std::sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return result;
}

bool OutputSettingsPresets::exists(const QString &name) {
  if (!isValidName(name)) return false;
  const TFilePath fp = presetFile(name);
  return !fp.isEmpty() && QFileInfo(fp.getQString()).isFile();
}

bool OutputSettingsPresets::isValidName(const QString &name) {
  return !isSpaceString(name) && name.trimmed() == name && isValidFileName(name) &&
         !isReservedFileName(name) && name.size() <= 100;
}

bool OutputSettingsPresets::save(const QString &name, const TOutputProperties &op,
                                 QString *error) {
  if (!isValidName(name)) {
    if (error) *error = presetTr("\"%1\" is not a valid preset name.").arg(name);
    return false;
  }
  const TFilePath fp = presetFile(name);
  if (fp.isEmpty() || !QDir().mkpath(fp.getParentDir().getQString())) {
    if (error) *error = presetTr("The presets folder cannot be made.");
    return false;
  }
  const std::string ext = outputPathFormat(op.getPath());
  const TRenderSettings &rs = op.getRenderSettings();
  try {
    TOStream os(fp);
    os.openChild("outputPreset");
    os.child("format") << ext;
    os.openChild("formatProperties");
    // The group is read, not changed; getFileFormatProperties makes a
    // missing one, which is why it is not const.
    if (!ext.empty())
      const_cast<TOutputProperties &>(op).getFileFormatProperties(ext)->saveData(os);
    os.closeChild();
    os.child("frameTemplate") << op.formatTemplateFId().getZeroPadding()
                              << std::string(1, op.formatTemplateFId().getStartSeqInd());
    os.child("resampleQuality") << int(rs.m_quality);
    os.child("bpp") << rs.m_bpp;
    os.child("threadIndex") << op.getThreadIndex();
    os.child("maxTileSizeIndex") << op.getMaxTileSizeIndex();
    os.child("frameRate") << op.getFrameRate();
    os.child("multimedia") << op.getMultimediaRendering();
    os.closeChild();
    os.close();
  } catch (const TException &e) {
    if (error)
      *error = presetTr("The preset \"%1\" could not be saved: %2")
                   .arg(name, QString::fromStdWString(e.getMessage()));
    return false;
  }
  return true;
}

bool OutputSettingsPresets::apply(const QString &name, TOutputProperties &op, QString *error) {
  const TFilePath fp = isValidName(name) ? presetFile(name) : TFilePath();
  if (fp.isEmpty() || !QFileInfo(fp.getQString()).isFile()) {
    if (error) *error = presetTr("The preset \"%1\" does not exist.").arg(name);
    return false;
  }
  const QString unreadable = presetTr("The preset \"%1\" cannot be read.").arg(name);

  // Read into a copy: op changes only when the whole preset made sense.
  TOutputProperties result(op);
  TRenderSettings rs = result.getRenderSettings();
  std::string ext;
  std::unique_ptr<TPropertyGroup> props;
  try {
    TIStream is(fp);
    std::string tag;
    if (!is || !is.matchTag(tag) || tag != "outputPreset") throw TException("no preset");
    while (is.matchTag(tag)) {
      if (tag == "format") {
        is >> ext;
        ext = QString::fromStdString(ext).toLower().toStdString();
        if (!isPlainFormat(ext)) throw TException("bad format");
      } else if (tag == "formatProperties") {
        if (ext.empty()) throw TException("options before the format");
        // Values read only into the options the format has, of their kind.
        props.reset(Tiio::makeWriterProperties(ext));
        if (!props) props.reset(new TPropertyGroup());
        props->loadData(is);
      } else if (tag == "frameTemplate") {
        int padding = 4;
        std::string sep;
        is >> padding >> sep;
        if (padding < 0 || padding > 12 || (sep != "." && sep != "_"))
          throw TException("bad frame template");
        result.formatTemplateFId().setZeroPadding(padding);
        result.formatTemplateFId().setStartSeqInd(sep[0]);
      } else if (tag == "resampleQuality") {
        int q = 0;
        is >> q;
        if (!isKnownQuality(q)) throw TException("bad quality");
        rs.m_quality = TRenderSettings::ResampleQuality(q);
      } else if (tag == "bpp") {
        int bpp = 0;
        is >> bpp;
        if (bpp != 32 && bpp != 64 && bpp != 128) throw TException("bad bpp");
        rs.m_bpp = bpp;
      } else if (tag == "threadIndex") {
        int v = 0;
        is >> v;
        if (v < 0 || v > 2) throw TException("bad threads");
        result.setThreadIndex(v);
      } else if (tag == "maxTileSizeIndex") {
        int v = 0;
        is >> v;
        if (v < 0 || v > 3) throw TException("bad tile");
        result.setMaxTileSizeIndex(v);
      } else if (tag == "frameRate") {
        double fps = 0;
        is >> fps;
        if (!std::isfinite(fps) || fps <= 0 || fps > 1000) throw TException("bad rate");
        result.setFrameRate(fps);
      } else if (tag == "multimedia") {
        int v = 0;
        is >> v;
        if (v < 0 || v > 2) throw TException("bad multimedia");
        result.setMultimediaRendering(v);
      }
      // What a later version may add is passed over.
      is.closeChild();
    }
  } catch (const TException &) {
    if (error) *error = unreadable;
    return false;
  }
  if (ext.empty()) {
    if (error) *error = unreadable;
    return false;
  }
  result.setRenderSettings(rs);
  result.setPath(outputPathWithFormat(result.getPath(), ext));
  if (props) result.setFileFormatProperties(ext, props.release());
  op = result;
  return true;
}

bool OutputSettingsPresets::remove(const QString &name, QString *error) {
  const TFilePath fp = isValidName(name) ? presetFile(name) : TFilePath();
  if (fp.isEmpty() || !QFile::remove(fp.getQString())) {
    if (error) *error = presetTr("The preset \"%1\" could not be removed.").arg(name);
    return false;
  }
  return true;
}
