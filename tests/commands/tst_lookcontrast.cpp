// What the user reads must stand out from what it is drawn on: the start-up
// messages on the splash picture, the tool icons on the tool bar. Read from
// the pixels as they are painted.

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "drawingtool.h"
#include "resources.h"
#include "splashpicture.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSplashScreen>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Relative luminance of an sRGB colour.
double luminance(const QColor &c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class LookContrastTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> m_owner;

private slots:
  void initTestCase() {
    initQuilboResources();
    m_owner.reset(new QWidget);
    CommandCatalogue::defineToolCommands(m_owner.get(), new QActionGroup(m_owner.get()));
  }
  void cleanupTestCase() { m_owner.reset(); }

  // The message as the splash screen paints it: its strokes reach 4.5:1
  // against the picture under them.
  void splashMessagesRead() {
    const QPixmap picture = SplashPicture::picture();
    QCOMPARE(picture.size(), QSize(344, 344));
    const QImage plain = picture.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(contrast(SplashPicture::messageColor(), plain.pixelColor(300, 335)) >= 4.5, true);

    QSplashScreen splash(picture);
    QFont font("Helvetica");
    font.setPixelSize(10);
    splash.setFont(font);
    splash.showMessage("\n\n\n\n\n\n\n\nLoading Translator...", Qt::AlignRight | Qt::AlignBottom,
                       SplashPicture::messageColor());
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), plain.size());
    double best = 1;
    int changed = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != plain.pixel(x, y)) {
          ++changed;
          best = std::max(best, contrast(shown.pixelColor(x, y), plain.pixelColor(x, y)));
        }
    QVERIFY2(changed > 20, "the message was not painted");
    QVERIFY2(best >= 4.5, qPrintable(QString("message contrast %1:1").arg(best, 0, 'f', 2)));
  }

  // Each tool icon, as the bar shows it when not current, has strokes of at
  // least 3:1 against the light bar (236 grey).
  void toolIconsRead() {
    QCOMPARE(int(DrawingTools::toolIds().size()), 29);
    const QColor bar(236, 236, 236);
    for (const std::string &toolId : DrawingTools::toolIds()) {
      const QString id = QString::fromStdString(toolId);
      QAction *action  = CommandManager::instance()->getAction(toolId.c_str());
      QVERIFY2(action, qPrintable(id));
      const QPixmap icon = action->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
      QVERIFY2(!icon.isNull(), qPrintable(id));
      QImage image(icon.size(), QImage::Format_RGB32);
      image.fill(bar);
      {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, icon);
      }
      QColor darkest = bar;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (luminance(image.pixelColor(x, y)) < luminance(darkest)) darkest = image.pixelColor(x, y);
      QVERIFY2(contrast(darkest, bar) >= 3.0,
               qPrintable(QString("%1: darkest %2, %3:1")
                              .arg(id)
                              .arg(darkest.name())
                              .arg(contrast(darkest, bar), 0, 'f', 2)));
    }
  }
};

QTEST_MAIN(LookContrastTest)
#include "tst_lookcontrast.moc"
