// Saving 300 frames of 1080p under a small budget as a picture sequence:
// each frame is written to its file as it comes. JPEG pictures, quick to
// encode, keep the test well within its time in the sanitized tree.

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
    SaveMemoryFixture::saveLongLevelWithinTheBudget("jpg", m_dir.filePath("jpg"), "drawn..jpg");
  }
};

QTEST_GUILESS_MAIN(LevelSaveSequenceMemoryTest)
#include "tst_level_savememory_sequence.moc"
