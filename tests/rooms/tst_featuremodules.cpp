// The features that are modules when their module cannot load: the panel
// says why, the user is told once, and nothing else breaks.

#include "commandmanager.h"
#include "dialogs.h"
#include "exrcodec.h"
#include "exrimagereader.h"
#include "exrimagewriter.h"
#include "featuremodules.h"
#include "pane.h"
#include "stopmotionmodule.h"
#include "stopmotionpanelcontent.h"
#include "tsounddeviceexception.h"
#include "tsoundoutputdevice.h"
#include "texception.h"
#include "timage.h"
#include "traster.h"
#include "vectorizercore.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(FeatureModules::Module)

class FeatureModulesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // The message the stop-motion panel shows instead of the controller; empty
  // when none.
  static QString panelMessage(QWidget *room) {
    TPanel *panel = TPanelFactory::createPanel(room, "StopMotionController");
    if (!panel || !panel->widget()) return QString();
    auto *label = panel->widget()->findChild<QLabel *>("StopMotionModuleError");
    return label ? label->text() : QString();
  }

  static TVectorImageP traceSomething() {
    TRaster32P raster(8, 8);
    raster->fill(TPixel32::Black);
    return VectorizerCore().vectorize(TRasterImageP(TRasterP(raster)), CenterlineConfiguration(),
                                      nullptr);
  }

  // Where the module's feature is opened: its panel or its first use. Returns
  // what that place says of the module; the feature must be missing.
  QString openFeature(FeatureModules::Module module, QWidget *room) const {
    if (module == FeatureModules::StopMotion) {
      const QString message = panelMessage(room);
      if (StopMotionPanelContent::isInstalled()) return QString();
      return message;
    }
    if (module == FeatureModules::Vectorizer) {
      // Tracing a drawing: no picture, rather than an empty one.
      if (traceSomething() || VectorizerCore::hasEngine()) return QString();
      return FeatureModules::errorString(module);
    }
    if (module == FeatureModules::Exr) {
      // Reading and writing an EXR picture: both fail, naming the file, and
      // nothing is written.
      const TFilePath file(m_dir.filePath("never-written.exr"));
      QString readError, writeError;
      try {
        ExrImageReader::decode(QByteArray("v/1\x01", 4), 2.2, file);
      } catch (const TImageException &e) {
        readError = QString::fromStdWString(e.getMessage());
      }
      TRaster32P raster(2, 2);
      raster->fill(TPixel32::Red);
      try {
        ExrImageWriter(file).save(TRasterImageP(TRasterP(raster)));
      } catch (const TImageException &e) {
        writeError = QString::fromStdWString(e.getMessage());
      }
      if (ExrCodec::installed() || QFileInfo::exists(file.getQString())) return QString();
      if (!readError.contains("EXR module is not available") ||
          !writeError.contains("EXR module is not available"))
        return QString();
      return FeatureModules::errorString(module);
    }
    // Playing a sound: no device, so the caller goes on silently.
    TSoundOutputDevice device;
    const TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1), 80);
    if (TSoundOutputDevice::installed()) return QString();
    try {
      device.play(track, 0, 79);
      return QString();
    } catch (const TSoundDeviceException &e) {
      if (e.getType() != TSoundDeviceException::NoDevice || device.isPlaying()) return QString();
    }
    return FeatureModules::errorString(module);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // This test program holds no feature of a module: they are only reachable
    // as modules.
    QVERIFY(!StopMotionPanelContent::isInstalled());
    QVERIFY(!TSoundOutputDevice::hasOutput());
    QVERIFY(!VectorizerCore::hasEngine());
    QVERIFY(!ExrCodec::installed());
    // Before anything can load the tracing engine, a drawing traced gives no
    // picture, and says so.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no tracing engine"));
    QVERIFY(!traceSomething());
    FeatureModules::install();
  }

  void defaultPathIsBesideTheProgram_data() {
    QTest::addColumn<FeatureModules::Module>("module");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("stop motion") << FeatureModules::StopMotion << "quilbo-stopmotion.so"
                                 << QByteArray("QUILBO_STOPMOTION_MODULE");
    QTest::newRow("sound") << FeatureModules::Sound << "quilbo-sound.so"
                           << QByteArray("QUILBO_SOUND_MODULE");
    QTest::newRow("vectorizer") << FeatureModules::Vectorizer << "quilbo-vectorizer.so"
                                << QByteArray("QUILBO_VECTORIZER_MODULE");
    QTest::newRow("exr") << FeatureModules::Exr << "quilbo-exr.so"
                         << QByteArray("QUILBO_EXR_MODULE");
  }
  void defaultPathIsBesideTheProgram() {
    QFETCH(FeatureModules::Module, module);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, variable);
    qunsetenv(variable.constData());
    QCOMPARE(QFileInfo(FeatureModules::path(module)).absoluteFilePath(),
             QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName));
    qputenv(variable.constData(), m_dir.filePath("elsewhere.so").toUtf8());
    QCOMPARE(FeatureModules::path(module), m_dir.filePath("elsewhere.so"));
    FeatureModules::setPath(module, m_dir.filePath("set.so"));
    QCOMPARE(FeatureModules::path(module), m_dir.filePath("set.so"));
    FeatureModules::setPath(module, QString());
    qunsetenv(variable.constData());
    QCOMPARE(StopMotionModule::path(), FeatureModules::path(FeatureModules::StopMotion));
  }

  // A missing file, a file that is no library and a library that is no
  // module: each place the feature is opened says why; the user is told once
  // in all, per module.
  void unusableModuleIsReportedOnceAndTheFeatureSaysWhy_data() {
    QTest::addColumn<FeatureModules::Module>("module");
    QTest::addColumn<QString>("unavailable");
    QTest::addColumn<QString>("notTheModule");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("stop motion") << FeatureModules::StopMotion << "Stop motion is not available"
                                 << "is not a stop-motion module"
                                 << QStringList{"MI_StopMotionCapture",
                                                "MI_StopMotionToggleLiveView"};
    QTest::newRow("sound") << FeatureModules::Sound << "Sound is not available"
                           << "is not a sound module"
                           << QStringList{"MI_AudioRecording", "MI_LipSyncPopup",
                                          "MI_SoundTrack"};
    QTest::newRow("vectorizer") << FeatureModules::Vectorizer
                                << "Conversion to vectors is not available"
                                << "is not a vectorizer module" << QStringList();
    QTest::newRow("exr") << FeatureModules::Exr << "EXR pictures cannot be read or written"
                         << "is not an EXR module" << QStringList();
  }
  void unusableModuleIsReportedOnceAndTheFeatureSaysWhy() {
    QFETCH(FeatureModules::Module, module);
    QFETCH(QString, unavailable);
    QFETCH(QString, notTheModule);
    QFETCH(QStringList, commands);
    RkGui::ScriptedAnswers::clear();
    QWidget room;

    FeatureModules::setPath(module, m_dir.filePath("missing/" + FeatureModules::path(module).section('/', -1)));
    QVERIFY(!FeatureModules::load(module));
    QVERIFY(FeatureModules::errorString(module).contains("missing"));
    QString message = openFeature(module, &room);
    QVERIFY2(message.contains(unavailable), qPrintable(message));
    QVERIFY(message.contains("missing"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().first(), message);

    const QString notALibrary = m_dir.filePath("text.so");
    if (!QFileInfo::exists(notALibrary)) {
      QFile file(notALibrary);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a shared library\n");
    }
    FeatureModules::setPath(module, notALibrary);
    message = openFeature(module, &room);
    QVERIFY2(message.contains(unavailable), qPrintable(message));
    QVERIFY(message != RkGui::ScriptedAnswers::askedTexts().first());

    // A real library of the system without the module's entry point.
    const QString other = m_dir.filePath("other.so");
    if (!QFileInfo::exists(other)) QVERIFY(QFile::copy("/lib/x86_64-linux-gnu/libz.so.1", other));
    FeatureModules::setPath(module, other);
    message = openFeature(module, &room);
    QVERIFY2(message.contains(notTheModule), qPrintable(message));

    // The commands try the module too and run nothing.
    for (const QString &id : commands) {
      MenuItemHandler *handler =
          CommandManager::instance()->getMenuItemHandler(id.toLatin1().constData());
      QVERIFY2(handler, qPrintable(id));
      handler->execute();
    }
    QVERIFY(!StopMotionPanelContent::isInstalled());
    QVERIFY(!TSoundOutputDevice::hasOutput());
    QVERIFY(!VectorizerCore::hasEngine());
    QVERIFY(!ExrCodec::installed());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
  }
};

QTEST_MAIN(FeatureModulesTest)
#include "tst_featuremodules.moc"
