#include "movieframeloader.h"

#include "ffmpegprocess.h"
#include "tiio.h"
#include "traster.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class MovieFrameLoaderTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "Debian's ffmpeg is needed");
    QVERIFY(m_dir.isValid());
    initImageIo();
  }
  void cleanup() { FfmpegProcess::setFolder(QString()); }

  // While the decoder is held back, the viewer's call comes back without the
  // frame; once it is let go, frameReady() comes and the frame is there.
  void heldDecoderDoesNotHoldThePaint() {
    const QString movie = path("held.mp4");
    QProcess maker;
    maker.start(QStandardPaths::findExecutable("ffmpeg"),
                {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=64x32:r=6",
                 "-frames:v", "6", "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
    QVERIFY(maker.waitForFinished(60000) && maker.exitCode() == 0);

    // ffmpeg starts decoding only once the gate file is there.
    QVERIFY(QDir().mkpath(path("held")));
    const QString gate = path("held/gate");
    QFile script(path("held/ffmpeg"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\nexec '%2' \"$@\"\n")
                     .arg(gate, QStandardPaths::findExecutable("ffmpeg"))
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(QStandardPaths::findExecutable("ffprobe"), path("held/ffprobe")));
    FfmpegProcess::setFolder(path("held"));

    TXshSimpleLevelP level(new TXshSimpleLevel(L"held"));
    level->setType(OVL_XSHLEVEL);
    level->setPath(TFilePath(movie));
    level->load();
    QCOMPARE(level->getFrameCount(), 6);
    QVERIFY(MovieFrameLoader::readsLevel(level.getPointer()));

    MovieFrameLoader *loader = MovieFrameLoader::instance();
    QSignalSpy ready(loader, &MovieFrameLoader::frameReady);
    QVERIFY(!loader->frame(level.getPointer(), TFrameId(3)));
    QCOMPARE(ready.count(), 0);

    QFile open(gate);
    QVERIFY(open.open(QIODevice::WriteOnly));
    open.close();
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() > 0, 120000);
    TRasterImageP image;
    QTRY_VERIFY_WITH_TIMEOUT((image = loader->frame(level.getPointer(), TFrameId(3))), 120000);
    QCOMPARE(image->getRaster()->getSize(), TDimension(64, 32));
  }
};

QTEST_MAIN(MovieFrameLoaderTest)
#include "tst_movieframeloader.moc"
