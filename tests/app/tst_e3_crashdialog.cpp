// The crash dialog: its texts and buttons, the ways out it refuses, and when
// the handler shows it at all.

#include "../desktopopencatcher.h"
#include "crashhandler.h"

#include "dialogs.h"
#include "kravofolder.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>

class CrashDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString crashDir() const { return m_dir.filePath("my #1 profiles/crashrpt"); }

  QStringList reportFiles() const { return QDir(crashDir()).entryList(QDir::Files); }

  QString takeReport() {
    const QStringList files = reportFiles();
    if (files.size() != 1) return QString();
    QFile file(QDir(crashDir()).filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QString text = QString::fromUtf8(file.readAll());
    file.remove();
    return text;
  }

  // Runs the handler with its real dialog, which look() reads from inside
  // the dialog's own event loop before "Close Application" is pressed.
  bool triggerWithDialog(const QString &reason, const std::function<void(CrashHandler *)> &look) {
    RkGui::ScriptedAnswers::setInteractive(true);
    QTimer answerer;
    answerer.setSingleShot(true);
    connect(&answerer, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<CrashHandler *>(QApplication::activeModalWidget());
      if (!dialog) return;
      look(dialog);
      dialog->findChild<QPushButton *>("closeApplicationButton")->click();
    });
    answerer.start(0);
    return CrashHandler::trigger(reason, true);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(crashDir()));
    qputenv("QUILBOPROFILES", m_dir.filePath("my #1 profiles").toLocal8Bit());
    QCOMPARE(KravoFolder::getCrashReportFolder().getQString(), crashDir());
  }

  void cleanup() {
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::resetInteractive();
    CrashHandler::attachParentWindow(nullptr);
    for (const QString &name : reportFiles()) QFile::remove(QDir(crashDir()).filePath(name));
  }

  void contents() {
    CrashHandler dialog(nullptr, TFilePath(crashDir() + "/Crash-1.log"), "the report\nline 2\n");
    QCOMPARE(dialog.windowTitle(), QString("Quilbo crashed!"));
    QCOMPARE(dialog.windowFlags(),
             Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    QLabel *label = dialog.findChild<QLabel *>("crashDescription");
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::RichText);
    const QStringList lines = label->text().split("<br>");
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QString("<b>Quilbo crashed unexpectedly.</b>"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QString("A crash report has been generated."));
    QVERIFY(lines[3].contains("'Open Issue Webpage'"));
    QCOMPARE(lines[4], QString("Click on the 'New issue' button and fill out the form."));
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6], QString("System Configuration and Problem Details:"));

    QTextEdit *report = dialog.findChild<QTextEdit *>("crashReportText");
    QVERIFY(report);
    QVERIFY(report->isReadOnly());
    QCOMPARE(report->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(report->styleSheet(), QString("background:white;\ncolor:black;\nborder:1 solid black;"));
    QCOMPARE(report->toPlainText(), QString("the report\nline 2\n"));

    QStringList buttons;
    QHBoxLayout *row = dialog.findChild<QHBoxLayout *>();
    QVERIFY(row);
    for (int i = 0; i < row->count(); ++i)
      if (auto *button = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
        buttons << button->text();
    QCOMPARE(buttons, QStringList({"Copy to Clipboard", "Open Issue Webpage",
                                   "Open Reports Folder", "Close Application"}));
  }

  void onlyCloseApplicationEndsIt() {
    CrashHandler dialog(nullptr, TFilePath(crashDir() + "/Crash-1.log"), "report");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    dialog.findChild<QPushButton *>("closeApplicationButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void buttons() {
    DesktopOpenCatcher catcher;
    CrashHandler dialog(nullptr, TFilePath(crashDir() + "/Crash-1.log"), "copied report\n");
    dialog.findChild<QPushButton *>("copyClipboardButton")->click();
    dialog.findChild<QPushButton *>("openWebpageButton")->click();
    dialog.findChild<QPushButton *>("openFolderButton")->click();

    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), QString("copied report\n"));
    QCOMPARE(catcher.urls().size(), 2);
    QCOMPARE(catcher.urls()[0].scheme(), QString("https"));
    QVERIFY(!catcher.urls()[0].host().isEmpty());
    // The folder, not the file, with the '#' and the blank kept in the path.
    QCOMPARE(catcher.urls()[1].toLocalFile(), crashDir());
    QVERIFY(!dialog.isVisible());
  }

  // A scripted answer stands in for the dialog; the report is written first
  // and is the text the dialog would show.
  void triggerOnGuiThread_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::newRow("Close Application") << 4 << true;
    QTest::newRow("closed otherwise") << 0 << false;
    QTest::newRow("no screen, no answer") << -1 << true;
  }

  void triggerOnGuiThread() {
    QFETCH(int, answer);
    QFETCH(bool, result);
    RkGui::ScriptedAnswers::setInteractive(false);
    if (answer >= 0) RkGui::ScriptedAnswers::push(answer);

    QCOMPARE(CrashHandler::trigger("test reason", true), result);
    const QString report = takeReport();
    QVERIFY(report.contains("\nCrash Reason: test reason\n"));
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 0);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList({report}));
  }

  // A worker thread can't own widgets: the report is written, nothing is shown
  // or asked, and the process may end.
  void triggerOnWorkerThread() {
    RkGui::ScriptedAnswers::setInteractive(true);
    RkGui::ScriptedAnswers::push(0);
    bool result     = false;
    QThread *worker = QThread::create([&result] { result = CrashHandler::trigger("worker", true); });
    worker->start();
    QVERIFY(worker->wait(240000));
    delete worker;
    QVERIFY(result);
    QVERIFY(takeReport().contains("\nCrash Reason: worker\n"));
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  // The attached window may be gone by the time of a crash; the dialog then
  // has no parent instead of a dangling one.
  void parentWindow_data() {
    QTest::addColumn<bool>("deleteWindow");
    QTest::newRow("attached window") << false;
    QTest::newRow("window gone") << true;
  }

  void parentWindow() {
    QFETCH(bool, deleteWindow);
    QWidget *window = new QWidget;
    CrashHandler::attachParentWindow(window);
    if (deleteWindow) {
      delete window;
      window = nullptr;
    }

    QWidget *parent = reinterpret_cast<QWidget *>(1);
    QString shownText;
    QVERIFY(triggerWithDialog("parent", [&](CrashHandler *dialog) {
      parent    = dialog->parentWidget();
      shownText = dialog->findChild<QTextEdit *>("crashReportText")->toPlainText();
    }));
    QCOMPARE(parent, window);
    QCOMPARE(shownText, takeReport());
    delete window;
  }

  // A plain file where the folder should be: nothing can be written, and the
  // dialog says so with the path instead of claiming a report was made. The
  // report itself stays in the dialog and goes to the clipboard.
  void reportThatCannotBeSaved() {
    const QString profiles = m_dir.filePath("blocked profiles");
    const QString blocker  = profiles + "/crashrpt";
    QVERIFY(QDir().mkpath(profiles));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    qputenv("QUILBOPROFILES", profiles.toLocal8Bit());

    QStringList description;
    QString shownText;
    QVERIFY(triggerWithDialog("unsaved", [&](CrashHandler *dialog) {
      description = dialog->findChild<QLabel *>("crashDescription")->text().split("<br>");
      shownText   = dialog->findChild<QTextEdit *>("crashReportText")->toPlainText();
      dialog->findChild<QPushButton *>("copyClipboardButton")->click();
    }));
    qputenv("QUILBOPROFILES", m_dir.filePath("my #1 profiles").toLocal8Bit());

    QVERIFY(QFileInfo(blocker).isFile());
    QVERIFY(!description.contains("A crash report has been generated."));
    const int at = description.indexOf("The crash report could not be saved.");
    QVERIFY2(at >= 0, qPrintable(description.join('\n')));
    const QString path = description.value(at + 1);
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(blocker) +
                                "/Crash-\\d{8}-\\d{6}\\.log$")
                 .match(path)
                 .hasMatch(),
             qPrintable(path));
    QVERIFY(shownText.contains("\nCrash Reason: unsaved\n"));
    QVERIFY(shownText.contains("\nCrash File: " + obfuscateUsername(path) + "\n"));
    QVERIFY(shownText.endsWith("==== End ====\n"));
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), shownText);
  }
};

QTEST_MAIN(CrashDialogTest)
#include "tst_e3_crashdialog.moc"
