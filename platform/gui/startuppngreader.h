#pragma once

// Qt asks every picture-format plug-in whether it reads a PNG file before it
// uses its own PNG reader, which loads all of them (and libtiff, libwebp,
// libmng, lcms and more) at the first PNG read: the style's standard icons,
// while the first window is built. This plug-in claims PNG files while the
// program starts and reads them with Qt's own reader, so the others load only
// when a picture is first read after that. The program imports it
// (Q_IMPORT_PLUGIN(StartupPngReaderPlugin)) and ends its turn once its window
// shows; from then on every read goes the usual way.

#include <QImageIOPlugin>

class StartupPngReaderPlugin final : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE
                    "startuppngreader.json")

public:
  Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
  QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override;

  // Whether PNG reads still come here (true until finish()).
  static bool isActive();
  // Hands PNG reads back to Qt for good.
  static void finish();
};
