#include "startuppngreader.h"

#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace {

std::atomic<bool> startupPngActive{true};
// Set while Qt's own reader is being chosen for a read of ours, which asks
// the plug-in that claims "png" (this one) first.
thread_local bool choosingQtReader = false;

// Qt's own PNG reader on the device, never an image plug-in.
class StartupPngHandler final : public QImageIOHandler {
  mutable QImageReader m_reader;

  template <typename F>
  auto withQtReader(F f) const {
    const bool outer = choosingQtReader;
    choosingQtReader = true;
    auto result      = f();
    choosingQtReader = outer;
    return result;
  }

public:
  explicit StartupPngHandler(QIODevice *device) {
    setDevice(device);
    setFormat("png");
    m_reader.setDevice(device);
    m_reader.setFormat("png");
    m_reader.setAutoDetectImageFormat(false);
  }

  // Qt asks while it holds its plug-ins' lock, which a reader made here would
  // wait for: the signature is looked at directly.
  bool canRead() const override {
    return device() && device()->peek(8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
  }
  bool read(QImage *image) override {
    return withQtReader([this, image] { return m_reader.read(image); });
  }
  bool supportsOption(ImageOption option) const override {
    return option == Size || option == ImageFormat || option == ScaledSize ||
           option == Description || option == Gamma;
  }
  QVariant option(ImageOption option) const override {
    if (option == Size) return withQtReader([this] { return QVariant(m_reader.size()); });
    if (option == ImageFormat)
      return withQtReader([this] { return QVariant(int(m_reader.imageFormat())); });
    if (option == Description)
      return withQtReader([this] {
        // In the form QImageReader takes apart: "key: text" pairs between blank lines.
        QStringList pairs;
        for (const QString &key : m_reader.textKeys())
          pairs << key + QStringLiteral(": ") + m_reader.text(key);
        return QVariant(pairs.join(QStringLiteral("\n\n")));
      });
    if (option == ScaledSize) return m_reader.scaledSize();
    if (option == Gamma) return m_reader.gamma();
    return QVariant();
  }
  void setOption(ImageOption option, const QVariant &value) override {
    if (option == ScaledSize) m_reader.setScaledSize(value.toSize());
    if (option == Gamma) m_reader.setGamma(value.toFloat());
  }
};

}  // namespace

QImageIOPlugin::Capabilities StartupPngReaderPlugin::capabilities(QIODevice *device,
                                                                  const QByteArray &format) const {
  if (!isActive() || choosingQtReader || format != "png") return {};
  if (!device || !device->isReadable()) return {};
  return CanRead;
}

QImageIOHandler *StartupPngReaderPlugin::create(QIODevice *device,
                                                const QByteArray &format) const {
  return new StartupPngHandler(device);
}

bool StartupPngReaderPlugin::isActive() { return startupPngActive.load(); }

void StartupPngReaderPlugin::finish() { startupPngActive = false; }

// The plug-in is linked into the program (QT_STATICPLUGIN, set for this file).
#include "moc_startuppngreader.cpp"
