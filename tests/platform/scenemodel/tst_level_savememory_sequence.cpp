// Saving 300 frames of 1080p under a small budget, as a picture sequence: each frame is written to its file as it comes.
// Apart from the other kind, so that each stays well within a test's time
// in the sanitized tree.

#include "savememoryfixture.h"

class LevelSaveSequenceMemoryTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void saveFollowsTheBudget() {
    SaveMemoryFixture::saveLongLevelWithinTheBudget("png", m_dir.filePath("png"), "drawn..png");
  }
};

QTEST_GUILESS_MAIN(LevelSaveSequenceMemoryTest)
#include "tst_level_savememory_sequence.moc"
