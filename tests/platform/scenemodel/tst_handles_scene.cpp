#include "kravoscene.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txshlevel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A cast member that tells when the last reference to it goes, which happens
// when the scene holding it is deleted.
class ProbeLevel final : public TXshLevel {
  bool *m_alive;

public:
  explicit ProbeLevel(bool *alive) : TXshLevel(L"probe"), m_alive(alive) { *m_alive = true; }
  ~ProbeLevel() override { *m_alive = false; }
};

KravoScene *sceneWithProbe(bool *alive) {
  auto *scene = new KravoScene();
  scene->getLevelSet()->insertLevel(new ProbeLevel(alive));
  return scene;
}

}  // namespace

class HandleSceneTest : public QObject {
  Q_OBJECT

private slots:
  void setSceneSwitchesAndDeletesTheOldScene() {
    bool firstAlive = false, secondAlive = false;
    TSceneHandle handle;
    QSignalSpy switched(&handle, &TSceneHandle::sceneSwitched);
    KravoScene *first = sceneWithProbe(&firstAlive);
    handle.setScene(first);
    QCOMPARE(handle.getScene(), first);
    QCOMPARE(switched.count(), 1);

    // Listeners still find the old scene alive while the switch is announced.
    bool oldAliveDuringSwitch = false;
    connect(&handle, &TSceneHandle::sceneSwitched, this,
            [&]() { oldAliveDuringSwitch = firstAlive; });
    KravoScene *second = sceneWithProbe(&secondAlive);
    handle.setScene(second);
    QCOMPARE(handle.getScene(), second);
    QCOMPARE(switched.count(), 2);
    QVERIFY(oldAliveDuringSwitch);
    QVERIFY(!firstAlive);
    QVERIFY(secondAlive);
  }

  void sameSceneChangesNothing() {
    bool alive = false;
    TSceneHandle handle;
    KravoScene *scene = sceneWithProbe(&alive);
    handle.setScene(scene);
    QSignalSpy switched(&handle, &TSceneHandle::sceneSwitched);
    handle.setScene(scene);
    QCOMPARE(switched.count(), 0);
    QVERIFY(alive);
  }

  void noSceneDeletesWithoutSwitching() {
    bool alive = false;
    TSceneHandle handle;
    handle.setScene(sceneWithProbe(&alive));
    QSignalSpy switched(&handle, &TSceneHandle::sceneSwitched);
    handle.setScene(nullptr);
    QVERIFY(!handle.getScene());
    QVERIFY(!alive);
    QCOMPARE(switched.count(), 0);
  }

  void handleDeletesItsScene() {
    bool alive = false;
    {
      TSceneHandle handle;
      handle.setScene(sceneWithProbe(&alive));
    }
    QVERIFY(!alive);
  }
};

QTEST_GUILESS_MAIN(HandleSceneTest)
#include "tst_handles_scene.moc"
