// Saving 300 frames of 1080p under a small budget as a level kept in one
// file: each frame is encoded as it comes, the file written once. Apart
// from the picture sequence, so that each stays well within a test's time.

#include "savememoryfixture.h"

class LevelSaveOneFileMemoryTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void saveFollowsTheBudget() {
    SaveMemoryFixture::saveLongLevelWithinTheBudget("wbn", m_dir.filePath("wbn"), "drawn.wbn");
  }
};

QTEST_GUILESS_MAIN(LevelSaveOneFileMemoryTest)
#include "tst_level_savememory_onefile.moc"
