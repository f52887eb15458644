// The Export panel: its settings file, the clip list's drops and moves, and
// what the output path becomes.

#include "cellfixture.h"

#include "cliplistviewer.h"
#include "dialogs.h"
#include "exportpanel.h"
#include "filesizelimit.h"
#include "filefield.h"
#include "rendercontroller.h"

#include "rkitemselection.h"
#include "rkitemview.h"
#include "tiio.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QCheckBox>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

QStringList clipNames() {
  QStringList names;
  RenderController *c = RenderController::instance();
  for (int i = 0; i < c->getClipCount(); ++i) names << QString::fromStdWString(c->getClipPath(i).getWideName());
  return names;
}

}  // namespace

class ExportPanelTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

  QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
    // The panel keeps its settings file in the configuration folder.
    QVERIFY(QDir().mkpath(m_dir.filePath("config")));
    QVERIFY(TEnv::setArgPathValue("CONFIG", m_dir.filePath("config").toStdString()));
  }
  void cleanupTestCase() {
    TEnv::setArgPathValue("CONFIG", "");
    m_f.cleanupProgram();
  }
  void init() {
    m_f.newScene();
    QFile::remove(ExportPanel::settingsPath().getQString());
  }

  // The four choices come back in a new panel; a format the list does not
  // hold leaves it without a current entry.
  void settingsRoundTrip() {
    {
      ExportPanel panel;
      panel.findChild<RkGui::FileField *>("saveIn")->setPath(m_dir.path());
      auto *format = panel.findChild<QComboBox *>("fileFormat");
      QVERIFY(format->findText("mp4") >= 0);
      format->setCurrentText("mp4");
      panel.findChild<QCheckBox *>("useMarkers")->setChecked(false);
    }
    QVERIFY(QFile::exists(ExportPanel::settingsPath().getQString()));
    {
      ExportPanel panel;
      QCOMPARE(panel.findChild<RkGui::FileField *>("saveIn")->getPath(), m_dir.path());
      QCOMPARE(panel.findChild<QComboBox *>("fileFormat")->currentText(), QString("mp4"));
      QVERIFY(!panel.findChild<QCheckBox *>("useMarkers")->isChecked());
      QCOMPARE(RenderController::instance()->getMovieExt(), std::string("mp4"));
      QVERIFY(!RenderController::instance()->getUseMarkers());
    }
    QFile settings(ExportPanel::settingsPath().getQString());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QByteArray text = settings.readAll();
    settings.close();
    text.replace("mp4", "xyz");
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(text);
    settings.close();
    ExportPanel panel;
    QCOMPARE(panel.findChild<QComboBox *>("fileFormat")->currentIndex(), -1);
  }

  // A settings file that cannot be written (a full disk; here a file size
  // limit) is said, with the file and the system's reason; the old one stays.
  void failedSettingsWriteIsSaid() {
    { ExportPanel panel; }
    QFile settings(ExportPanel::settingsPath().getQString());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    RkGui::ScriptedAnswers::clear();
    {
      auto panel = std::make_unique<ExportPanel>();
      panel->findChild<QCheckBox *>("useMarkers")->toggle();
      FileSizeLimit limit(16);
      QVERIFY_EXCEPTION_THROWN(panel->saveExportSettings(), TException);
      panel.reset();  // saves again, and says why it failed
    }
    const QStringList said = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains(settings.fileName()) && said[0].contains(FileSizeLimit::reason()),
             qPrintable(said[0]));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), before);
    RkGui::ScriptedAnswers::clear();
  }

  // The settings go to the user's profile, never to the shared
  // configuration folder.
  void settingsInTheProfile() {
    { ExportPanel panel; }
    QVERIFY(QFile::exists(ExportPanel::settingsPath().getQString()));
    QCOMPARE(ExportPanel::settingsPath().getParentDir().getQString(),
             QDir(TEnv::getProfileDir()).absolutePath());
    QVERIFY(!QFile::exists(m_dir.filePath("config/exportsettings.txt")));
  }

  // An empty file name makes "untitled" inside the Save in folder.
  void emptyNameIsUntitled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "extras/untitled.mov";
    QTest::newRow("blanks") << "  " << "extras/untitled.mov";
    QTest::newRow("named") << "cut" << "extras/cut.mov";
  }
  void emptyNameIsUntitled() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    ExportPanel panel;
    panel.findChild<RkGui::FileField *>("saveIn")->setPath(file("extras"));
    auto *format = panel.findChild<QComboBox *>("fileFormat");
    QVERIFY(format->findText("mov") >= 0);
    format->setCurrentText("mov");
    panel.findChild<QLineEdit *>("fileName")->setText(name);
    QCOMPARE(panel.outputPath().getQString(), file(expected));
  }

  // Dragged files are taken only when every one is a scene.
  void dragsOfScenesOnly_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("scenes") << QStringList{"a.zmr", "b.zmr"} << true;
    QTest::newRow("a scene and an image") << QStringList{"a.zmr", "x.png"} << false;
  }
  void dragsOfScenesOnly() {
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    ExportPanel panel;
    QList<QUrl> urls;
    for (const QString &name : files) urls << QUrl::fromLocalFile(file(name));
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    panel.clipList()->dragEnterEvent(&enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (!accepted) return;
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    panel.clipList()->dragLeaveEvent(nullptr);
    panel.clipList()->dropEvent(&drop);
    QCOMPARE(clipNames(), (QStringList{"a", "b"}));
  }

  // Clips 0 and 1 of four moved past the last: 2, 3, 1, 0.
  void movingClipsReversesTheBlock() {
    ExportPanel panel;
    RenderController *c = RenderController::instance();
    c->resetClipList();
    for (const QString &name : {"c0", "c1", "c2", "c3"}) c->addClipPath(TFilePath(file(name + ".zmr")));
    RkItemSelection *selection = panel.clipList()->getPanel()->getSelection();
    QVERIFY(selection);
    selection->select(0, true);
    selection->select(1, true);
    panel.clipList()->moveSelectedClips(4);
    QCOMPARE(clipNames(), (QStringList{"c2", "c3", "c1", "c0"}));
  }
};

QTEST_MAIN(ExportPanelTest)
#include "tst_exportpanel.moc"
