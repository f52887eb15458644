// The tips dialog: which page it reads, what it shows without one, the
// start-up check box, links, and the command that toggles it.

#include "../desktopopencatcher.h"
#include "commandmanager.h"
#include "preferences.h"
#include "tenv.h"
#include "tipspopup.h"

#include <QCheckBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

class E4TipsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  DesktopOpenCatcher m_urls;

  QString docFolder() const { return m_dir.filePath("stuff/doc"); }

  void writePage(const QString &relativePath, const QByteArray &markdown) {
    const QString path = docFolder() + "/" + relativePath;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(markdown);
  }

  void setLanguage(const QString &language) {
    QVERIFY(Preferences::instance()->setValue(CurrentLanguageName, language, false));
    QCOMPARE(Preferences::instance()->getCurrentLanguage(), language);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(docFolder()));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
  }

  void init() {
    QDir(docFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(docFolder()));
    setLanguage("English");
    m_urls.clear();
  }

  void dialogSetUp() {
    TipsPopup popup;
    QCOMPARE(popup.objectName(), QString("TipsPopup"));
    QCOMPARE(popup.windowTitle(), QString("Quilbo Tips"));
    QVERIFY(!popup.isModal());
    QCOMPARE(popup.getShowAtStartCheckBox()->text(), QString("Show this at startup"));
    QVERIFY(popup.getBrowser()->openExternalLinks());
  }

  void withoutAPageTheDialogSaysSo() {
    TipsPopup popup;
    QCOMPARE(popup.getBrowser()->toPlainText(), QString("Nothing to see here. Keep movin'..."));
  }

  void pageOfTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("pages");  // relative path, first heading
    QTest::addColumn<QString>("shown");

    QTest::newRow("English uses the common page even with a folder of its own")
        << "English" << QStringList{"tips.md", "English/tips.md"} << "tips.md";
    QTest::newRow("translated page")
        << "Italiano" << QStringList{"tips.md", "Italiano/tips.md"} << "Italiano/tips.md";
    QTest::newRow("translated page without a common one")
        << "Italiano" << QStringList{"Italiano/tips.md"} << "Italiano/tips.md";
    QTest::newRow("no translation falls back")
        << "Italiano" << QStringList{"tips.md", "Italiano/x.md"} << "tips.md";
    QTest::newRow("another language's page is not taken")
        << "Italiano" << QStringList{"tips.md", "Deutsch/tips.md"} << "tips.md";
  }

  void pageOfTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, pages);
    QFETCH(QString, shown);

    for (const QString &page : pages) writePage(page, "# From " + page.toUtf8() + "\n\nTip.\n");
    setLanguage(language);
    TipsPopup popup;
    QCOMPARE(popup.getBrowser()->document()->firstBlock().text(), "From " + shown);
    QCOMPARE(QDir::cleanPath(TipsPopup::tipsFilePath()),
             QDir::cleanPath(docFolder() + "/" + shown));
  }

  void pageIsUtf8Markdown() {
    writePage("tips.md", "# Caf\xc3\xa9\n\n- **bold** item\n");
    TipsPopup popup;
    const QString html = popup.getBrowser()->toHtml();
    QCOMPARE(popup.getBrowser()->document()->firstBlock().text(), QString::fromUtf8("Caf\xc3\xa9"));
    QVERIFY(popup.getBrowser()->toPlainText().contains("bold item"));
    QVERIFY(html.contains("font-weight:600") || html.contains("font-weight:700"));
  }

  // A page that exists but cannot be read leaves the page empty.
  void unreadablePageLeavesItEmpty() {
    QVERIFY(QDir().mkpath(docFolder() + "/tips.md"));
    TipsPopup popup;
    QCOMPARE(popup.getBrowser()->toPlainText(), QString());
  }

  void checkBoxSetsTheStartUpPreference() {
    Preferences *prefs = Preferences::instance();
    QVERIFY(prefs->setValue(tipsPopupEnabled, true));
    TipsPopup popup;
    QCheckBox *box = popup.getShowAtStartCheckBox();
    QVERIFY(box->isChecked());

    box->setChecked(false);
    QVERIFY(!prefs->getBoolValue(tipsPopupEnabled));
    // Written at once: a fresh store reads it from the file.
    QVERIFY(!Preferences().getBoolValue(tipsPopupEnabled));
    box->setChecked(true);
    QVERIFY(prefs->getBoolValue(tipsPopupEnabled));
    QVERIFY(Preferences().getBoolValue(tipsPopupEnabled));

    QVERIFY(prefs->setValue(tipsPopupEnabled, false));
    TipsPopup unchecked;
    QVERIFY(!unchecked.getShowAtStartCheckBox()->isChecked());
  }

  void linksOpenInTheDesktopsBrowser() {
    writePage("tips.md", "Read [the manual](https://quilbo.org/manual/) first.\n");
    TipsPopup popup;
    popup.resize(600, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTextBrowser *browser = popup.getBrowser();

    const int at = browser->toPlainText().indexOf("manual");
    QVERIFY(at >= 0);
    QTextCursor cursor(browser->document());
    cursor.setPosition(at + 2);
    const QPoint point = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);

    QCOMPARE(m_urls.urls(), QList<QUrl>{QUrl("https://quilbo.org/manual/")});
    QCOMPARE(browser->source(), QUrl());
    QVERIFY(browser->toPlainText().contains("first."));
  }

  // The page the program ships reads as Markdown from the shipped stuff folder.
  void shippedPage() {
    const QString shipped = QFINDTESTDATA("../../stuff/doc/tips.md");
    QVERIFY(!shipped.isEmpty());
    const QString stuff = QFileInfo(shipped).absoluteDir().absoluteFilePath("..");
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", QDir::cleanPath(stuff).toStdString()));
    TipsPopup popup;
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QCOMPARE(popup.getBrowser()->document()->firstBlock().text(), QString("Quilbo Tips"));
    QVERIFY(popup.getBrowser()->toPlainText().contains("Show this at startup"));
  }

  // Built on first use, then hidden when visible and shown otherwise.
  void commandTogglesTheDialog() {
    QVERIFY(CommandManager::instance()->execute("MI_OpenTips"));
    TipsPopup *popup = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *p = qobject_cast<TipsPopup *>(w)) popup = p;
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    CommandManager::instance()->execute("MI_OpenTips");
    QVERIFY(!popup->isVisible());
    CommandManager::instance()->execute("MI_OpenTips");
    QVERIFY(popup->isVisible());
    int popups = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      popups += qobject_cast<TipsPopup *>(w) ? 1 : 0;
    QCOMPARE(popups, 1);
    popup->hide();
  }
};

QTEST_MAIN(E4TipsTest)
#include "tst_e4_tips.moc"
