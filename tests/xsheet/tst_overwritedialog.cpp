// The overwrite question: the suffix it proposes, its remembered answers,
// and Cancel, which closing the window is too.

#include "cellfixture.h"

#include "overwritepopup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// Runs the check on the modal dialog once it is up.
void onOverwriteQuestion(std::function<void(QWidget *)> check) {
  QTimer::singleShot(0, [check]() {
    QWidget *dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    check(dialog);
  });
}

template <class T>
T *part(QWidget *dialog, const char *name) {
  T *widget = dialog->findChild<T *>(name);
  if (!widget) qFatal("no %s", name);
  return widget;
}

}  // namespace

class OverwriteDialogTest : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<QTemporaryDir> m_dir;

  TFilePath file(const QString &name) const { return TFilePath(m_dir->filePath(name)); }
  void touch(const QString &name) {
    QFile out(m_dir->filePath(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("x");
  }
  static QStringList asked() { return RkGui::ScriptedAnswers::askedTexts(); }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
  }
  void cleanup() {
    RkGui::ScriptedAnswers::resetInteractive();
    m_dir.reset();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void looksAsTheQuestionSays() {
    OverwriteDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Warning!"));
    QRadioButton *keep   = part<QRadioButton>(&dialog, "OverwriteKeep");
    QRadioButton *rename = part<QRadioButton>(&dialog, "OverwriteRename");
    QLineEdit *suffix    = part<QLineEdit>(&dialog, "OverwriteSuffix");
    QCOMPARE(keep->text(), QString("Keep existing file"));
    QCOMPARE(part<QRadioButton>(&dialog, "OverwriteOverwrite")->text(),
             QString("Overwrite the existing file with the new one"));
    QCOMPARE(rename->text(), QString("Rename the new file adding the suffix"));
    QVERIFY(keep->isChecked());
    QCOMPARE(suffix->text(), QString("_1"));
    QCOMPARE(suffix->width(), 25);
    QVERIFY(!suffix->isEnabled());
    rename->click();
    QVERIFY(suffix->isEnabled());
    keep->click();
    QVERIFY(!suffix->isEnabled());
    QCOMPARE(dialog.getChoice(), OverwriteDialog::KEEP_OLD);
    QVERIFY(!dialog.cancelPressed());
    QCOMPARE(dialog.addSuffix(TFilePath("/x/a..png")), TFilePath("/x/a_1..png"));
  }

  // The suffix offered is the first that makes the name free, for both forms.
  void suffixOfferedIsTheFirstFree_data() {
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<bool>("sceneForm");
    QTest::addColumn<QString>("suffix");
    const QStringList one{"a.png"}, two{"a.png", "a_1.png"}, three{"a.png", "a_1.png", "a_2.png"};
    for (bool scene : {false, true}) {
      const char *form = scene ? "scene" : "generic";
      QTest::newRow(qPrintable(QString("%1, a_1 free").arg(form))) << one << scene << "_1";
      QTest::newRow(qPrintable(QString("%1, a_1 taken").arg(form))) << two << scene << "_2";
      QTest::newRow(qPrintable(QString("%1, a_1 and a_2 taken").arg(form)))
          << three << scene << "_3";
    }
  }
  void suffixOfferedIsTheFirstFree() {
    QFETCH(QStringList, taken);
    QFETCH(bool, sceneForm);
    QFETCH(QString, suffix);
    for (const QString &name : taken) touch(name);
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    const TFilePath a = file("a.png");
    const TFilePath renamed = file("a" + suffix + ".png");
    if (sceneForm) {
      QCOMPARE(QString::fromStdWString(dialog.execute(f.m_scene, a, false)), "a" + suffix);
    } else {
      TFilePath path = a;
      QCOMPARE(dialog.execute(path, OverwriteDialog::DecodeFileExistsFunc(f.m_scene)),
               OverwriteDialog::RENAME);
      QCOMPARE(path, renamed);
    }
    QCOMPARE(QString::fromStdWString(dialog.getSuffix()), suffix);
    QCOMPARE(dialog.getChoice(), OverwriteDialog::RENAME);
    QVERIFY(!dialog.cancelPressed());
  }

  // The question asked names the path; a suffix the user typed that is free
  // is offered again at the next question.
  void aTypedFreeSuffixIsOfferedAgain() {
    touch("a.png");
    touch("b.png");
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::pushText("_v");
    QCOMPARE(dialog.execute(f.m_scene, file("a.png"), true), std::wstring(L"a_v"));
    QCOMPARE(asked(), QStringList{QString("File %1 already exists.\nWhat do you want to do?")
                                      .arg(file("a.png").getQString())});
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    QCOMPARE(dialog.execute(f.m_scene, file("b.png"), true), std::wstring(L"b_v"));
    QCOMPARE(dialog.getSuffix(), std::wstring(L"_v"));
  }

  // A level of the project is named in the question by where it is on disk,
  // not by the project's code for its folder.
  void theQuestionNamesTheRealPath() {
    f.m_scene->setScenePath(file("shot.zmr"));
    const TFilePath coded("$scenefolder/ball..png");
    const TFilePath real = file("ball..png");
    QCOMPARE(f.m_scene->decodeFilePath(coded), real);
    touch("ball.0001.png");
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::push(OverwriteDialog::KEEP_OLD);
    dialog.execute(f.m_scene, coded, false);
    QCOMPARE(asked(), QStringList{QString("File %1 already exists.\nWhat do you want to do?")
                                      .arg(real.getQString())});
  }

  // Closing the window applies nothing, whatever is checked: it is Cancel.
  void closingTheQuestionIsCancel_data() {
    QTest::addColumn<bool>("sceneForm");
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("scene form, window closed") << true << true;
    QTest::newRow("scene form, Cancel") << true << false;
    QTest::newRow("generic form, window closed") << false << true;
    QTest::newRow("generic form, Cancel") << false << false;
  }
  void closingTheQuestionIsCancel() {
    QFETCH(bool, sceneForm);
    QFETCH(bool, closeWindow);
    touch("a.png");
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::setInteractive(true);
    onOverwriteQuestion([closeWindow](QWidget *question) {
      part<QRadioButton>(question, "OverwriteOverwrite")->setChecked(true);
      if (closeWindow)
        question->close();
      else
        part<QPushButton>(question, "OverwriteCancel")->click();
    });
    if (sceneForm) {
      QCOMPARE(dialog.execute(f.m_scene, file("a.png"), false), std::wstring(L"a"));
      QCOMPARE(dialog.getChoice(), OverwriteDialog::KEEP_OLD);
    } else {
      TFilePath path = file("a.png");
      QCOMPARE(dialog.execute(path, OverwriteDialog::DecodeFileExistsFunc(f.m_scene)),
               OverwriteDialog::CANCELED);
      QCOMPARE(path, file("a.png"));
    }
    QVERIFY(dialog.cancelPressed());
  }

  // "Apply to All" answers the later conflicts of the batch silently, except
  // a rename whose suffixed name is taken too.
  void applyToAllAnswersTheLaterConflicts_data() {
    QTest::addColumn<bool>("sceneForm");
    QTest::newRow("generic") << false;
    QTest::newRow("scene") << true;
  }
  void applyToAllAnswersTheLaterConflicts() {
    QFETCH(bool, sceneForm);
    for (const char *name : {"a.png", "b.png", "c.png", "c_1.png"}) touch(name);
    OverwriteDialog::DecodeFileExistsFunc exists(f.m_scene);
    OverwriteDialog dialog;
    auto ask = [&](const QString &name, TFilePath *result) {
      TFilePath path = file(name);
      if (sceneForm) {
        const std::wstring newName = dialog.execute(f.m_scene, path, true);
        path = path.getParentDir() + TFilePath(newName + L".png");
        *result = path;
        return dialog.cancelPressed() ? OverwriteDialog::CANCELED : dialog.getChoice();
      }
      const OverwriteDialog::Resolution res =
          dialog.execute(path, exists, OverwriteDialog::ALL_RESOLUTIONS,
                         OverwriteDialog::APPLY_TO_ALL_FLAG);
      *result = path;
      return res;
    };
    TFilePath result;

    // Keep for all: silent, and nothing renamed.
    RkGui::ScriptedAnswers::push(OverwriteDialog::KEEP_OLD, true);
    QCOMPARE(ask("a.png", &result), OverwriteDialog::KEEP_OLD);
    QCOMPARE(ask("b.png", &result), OverwriteDialog::KEEP_OLD);
    QCOMPARE(result, file("b.png"));
    QCOMPARE(asked().size(), 1);

    // Rename for all: each name plus the suffix, silently while it is free.
    dialog.reset();
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME, true);
    QCOMPARE(ask("a.png", &result), OverwriteDialog::RENAME);
    QCOMPARE(result, file("a_1.png"));
    QCOMPARE(ask("b.png", &result), OverwriteDialog::RENAME);
    QCOMPARE(result, file("b_1.png"));
    QCOMPARE(asked().size(), 2);
    // c_1.png is taken: the question comes back and offers c_2.
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    QCOMPARE(ask("c.png", &result), OverwriteDialog::RENAME);
    QCOMPARE(result, file("c_2.png"));
    QCOMPARE(asked().size(), 3);
    QVERIFY(asked().last().contains(file("c_1.png").getQString()));
  }

  // Only the accepted choices are shown; a checked choice that is not
  // offered gives way to the first one that is.
  void onlyAcceptedChoicesAreOffered() {
    touch("a.png");
    OverwriteDialog::DecodeFileExistsFunc exists(f.m_scene);
    OverwriteDialog dialog;
    TFilePath path = file("a.png");
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    QCOMPARE(dialog.execute(path, exists), OverwriteDialog::OVERWRITE);

    RkGui::ScriptedAnswers::setInteractive(true);
    bool keepChecked = false, overwriteShown = true, renameShown = false, toAllShown = true;
    onOverwriteQuestion([&](QWidget *question) {
      keepChecked    = part<QRadioButton>(question, "OverwriteKeep")->isChecked();
      overwriteShown = part<QRadioButton>(question, "OverwriteOverwrite")->isVisible();
      renameShown    = part<QRadioButton>(question, "OverwriteRename")->isVisible();
      toAllShown     = part<QPushButton>(question, "OverwriteApplyToAll")->isVisible();
      part<QPushButton>(question, "OverwriteApply")->click();
    });
    QCOMPARE(dialog.execute(path, exists,
                            OverwriteDialog::Resolution(OverwriteDialog::KEEP_OLD |
                                                        OverwriteDialog::RENAME)),
             OverwriteDialog::KEEP_OLD);
    QVERIFY(keepChecked);
    QVERIFY(!overwriteShown);
    QVERIFY(renameShown);
    QVERIFY(!toAllShown);
    // A scripted answer the question does not offer counts as cancelled.
    RkGui::ScriptedAnswers::setInteractive(false);
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    QCOMPARE(dialog.execute(path, exists,
                            OverwriteDialog::Resolution(OverwriteDialog::KEEP_OLD |
                                                        OverwriteDialog::RENAME)),
             OverwriteDialog::CANCELED);
  }

  // A rename the scene form cannot do warns and asks the same question again.
  void sceneFormRenameRefusals_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty suffix") << ""
                                  << "The suffix field is empty. Please specify a suffix.";
    QTest::newRow("taken as well") << "_x" << "File %1 exists as well; please choose a different suffix.";
  }
  void sceneFormRenameRefusals() {
    QFETCH(QString, suffix);
    QFETCH(QString, warning);
    touch("a.png");
    touch("a_x.png");
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::pushText(suffix);
    RkGui::ScriptedAnswers::push(OverwriteDialog::KEEP_OLD);
    QCOMPARE(dialog.execute(f.m_scene, file("a.png"), false), std::wstring(L"a"));
    QCOMPARE(dialog.getChoice(), OverwriteDialog::KEEP_OLD);
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[1], warning.arg(file("a_x.png").getQString()));
    QCOMPARE(texts[2], texts[0]);
  }

  // Without a conflict the scene form asks nothing and changes nothing.
  void sceneFormWithoutConflict() {
    touch("a.png");
    OverwriteDialog dialog;
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    dialog.execute(f.m_scene, file("a.png"), false);
    QCOMPARE(dialog.getChoice(), OverwriteDialog::OVERWRITE);
    QCOMPARE(dialog.execute(f.m_scene, file("free_1.png"), false), std::wstring(L"free_1"));
    QCOMPARE(dialog.getChoice(), OverwriteDialog::OVERWRITE);
    QCOMPARE(asked().size(), 1);
  }
};

QTEST_MAIN(OverwriteDialogTest)
#include "tst_overwritedialog.moc"
