// The Load Level dialog as a user sees it on a real display: a level of the
// project's drawings folder selected, both option panels open, grabbed from
// the screen into loadlevelpopup.png beside the test program. Every label,
// field and button is on the dialog and wide enough for its text.

#include "popupfixture.h"

#include "loadlevelpopup.h"

#include "framenumberlineedit.h"

#include "lineedit.h"

#include "tiio.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

class LoadLevelPopupScreenTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

  TFilePath drawings() const { return m_fixture.projectFolder(TProject::Drawings); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    initImageIo();
    for (int frame = 1; frame <= 12; ++frame) {
      QImage image(64, 48, QImage::Format_ARGB32);
      image.fill(QColor(20 * frame % 256, 120, 200));
      QVERIFY(image.save(drawings().getQString() +
                         QString("/walk.%1.png").arg(frame, 4, 10, QChar('0'))));
    }
    PopupFixture::touch(drawings().getQString() + "/background.png");
  }
  void cleanupTestCase() { m_fixture.tearDown(); }

  void bothPanelsOpen() {
    m_fixture.m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.m_window));
    LoadLevelPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.raise();
    popup.activateWindow();

    auto *browser = static_cast<FileBrowser *>(popup.getBrowser());
    browser->setFolder(drawings(), true, true);
    browser->selectItems({drawings() + TFilePath("walk..png")});
    for (QPushButton *toggle : popup.findChildren<QPushButton *>("menuToggleButton"))
      toggle->setChecked(true);
    auto *inc = popup.findChild<QComboBox *>("LoadLevelInc");
    inc->setCurrentIndex(2);
    QCOMPARE(popup.findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->text(),
             QString("walk..png"));
    QCOMPARE(popup.findChild<FrameNumberLineEdit *>("LoadLevelToFrame")->getValue(),
             TFrameId(12));
    QCOMPARE(popup.findChild<QLineEdit *>("LoadLevelPosTo")->text(), QString("12"));
    QCOMPARE(popup.findChild<QLineEdit *>("LoadLevelName")->text(), QString("walk"));
    QTest::qWait(200);

    // Every visible widget of the panels lies inside the dialog, and texts fit.
    // The content of a scroll area (the browser's item panel) is clipped by
    // its viewport and may be larger: the scroll area itself is checked.
    auto scrolled = [](QWidget *widget) {
      for (QWidget *w = widget; w && w->parentWidget(); w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()->parentWidget()))
          if (area->viewport() == w->parentWidget()) return true;
      return false;
    };
    const QRect inside = popup.rect();
    for (QWidget *widget : popup.findChildren<QWidget *>()) {
      if (!widget->isVisible() || widget->isWindow() || scrolled(widget)) continue;
      const QRect area(widget->mapTo(&popup, QPoint(0, 0)), widget->size());
      QVERIFY2(inside.contains(area), qPrintable(widget->objectName() + " " +
                                                 widget->metaObject()->className()));
    }
    for (QLabel *label : popup.findChildren<QLabel *>())
      if (label->isVisible())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    // Buttons that show a text (the browser's Back and Forward show their icon only).
    auto iconOnly = [](QAbstractButton *button) {
      auto *tool = qobject_cast<QToolButton *>(button);
      return tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
    };
    for (QAbstractButton *button : popup.findChildren<QAbstractButton *>())
      if (button->isVisible() && !button->text().isEmpty() && !iconOnly(button))
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                 qPrintable(button->text()));
    for (QComboBox *combo : popup.findChildren<QComboBox *>())
      if (combo->isVisible())
        QVERIFY2(combo->width() >= combo->fontMetrics().horizontalAdvance(combo->currentText()),
                 qPrintable(combo->currentText()));

    const QImage shot =
        popup.screen()->grabWindow(popup.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/loadlevelpopup.png"));
    QCOMPARE(shot.size(), popup.size() * popup.devicePixelRatioF());
    popup.hide();
    m_fixture.m_window->hide();
  }
};

QTEST_MAIN(LoadLevelPopupScreenTest)
#include "tst_gl_loadlevelpopup.moc"
