#include "pane.h"

#include "safearea.h"
#include "viewersettings.h"

#include "iconutils.h"
#include "kravofolder.h"
#include "saveloadqsettings.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidgetAction>


namespace {

// An icon at its natural size on a transparent background; an icon that
// cannot be read gives a blank 16 by 16 picture so its button stays usable.
QImage svgToImage(const QString &path) {
  QImage image;
  if (!path.isEmpty() && QFile::exists(path)) {
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
      QSvgRenderer renderer(path);
      if (renderer.isValid()) {
        QSize size = renderer.defaultSize();
        if (size.isEmpty()) size = QSize(16, 16);
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
      }
    } else
      image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (image.isNull()) {
    image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  return image;
}

// The picture of an icon file as svgToImage draws it, drawn once per file
// (the same title-bar icons sit on many panels) and again if the file
// changes. A rewrite can keep the file's size and modification time, so the
// cache compares the file's bytes: icon files are a few kilobytes. GUI thread
// only.
QImage paneIconImage(const QString &path) {
  static QHash<QString, QPair<QByteArray, QImage>> cache;
  QByteArray content;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) content = file.readAll();
  auto found = cache.constFind(path);
  if (found != cache.constEnd() && found->first == content) return found->second;
  const QImage image = svgToImage(path);
  cache.insert(path, qMakePair(content, image));
  return image;
}

// The image centred on a canvas of size (its own size when size is invalid)
// filled with background.
QImage compositeImage(const QImage &image, QSize size, const QColor &background) {
  if (!size.isValid()) size = image.size();
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(background.isValid() ? background : QColor(Qt::transparent));
  QPainter p(&canvas);
  p.drawImage((size.width() - image.width()) / 2, (size.height() - image.height()) / 2, image);
  return canvas;
}

QImage closeIconImage() {
  QString path = ThemeManager::getInstance()->getIconPath("pane_close");
  if (!path.isEmpty()) return paneIconImage(path);
  // No themed icon: a plain cross of the same size.
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
  return image;
}

QPoint roundedPos(QMouseEvent *event) { return event->localPos().toPoint(); }

// The settings file the floating panels share.
QString popupsPath() {
  TFilePath dir = KravoFolder::getMyModuleDir();
  return dir.isEmpty() ? QString() : (dir + TFilePath("popups.ini")).getQString();
}

}  // namespace

//-----------------------------------------------------------------------------
// TPanelTitleBarButton

TPanelTitleBarButton::TPanelTitleBarButton(QWidget *parent, const QString &standardPixmapName)
    : QWidget(parent),
      m_standardPixmapName(standardPixmapName),
      m_image(paneIconImage(standardPixmapName)) {
  // The looks are drawn on first paint: most panels are never shown at start.
  qreal ratio = m_image.devicePixelRatio();
  setFixedSize(qRound(m_image.width() / ratio), qRound(m_image.height() / ratio));
}

QColor TPanelTitleBarButton::pressedBackground() const {
  if (m_standardPixmapName.contains("freeze", Qt::CaseInsensitive)) return m_freezeColor;
  if (m_standardPixmapName.contains("preview", Qt::CaseInsensitive)) return m_previewColor;
  return m_pressedColor;
}

void TPanelTitleBarButton::updatePixmaps() const {
  if (m_pixmapsValid) return;
  m_pixmapsValid = true;
  m_onPixmap     = QPixmap::fromImage(compositeImage(m_image, QSize(), pressedBackground()));
  m_offPixmap    = QPixmap::fromImage(
      adjustImageOpacity(m_image, ThemeManager::getInstance()->getOffOpacity()));
  m_overPixmap = QPixmap::fromImage(compositeImage(m_image, QSize(), m_overColor));
}

const QPixmap &TPanelTitleBarButton::onPixmap() const {
  updatePixmaps();
  return m_onPixmap;
}
const QPixmap &TPanelTitleBarButton::offPixmap() const {
  updatePixmaps();
  return m_offPixmap;
}
const QPixmap &TPanelTitleBarButton::overPixmap() const {
  updatePixmaps();
  return m_overPixmap;
}

void TPanelTitleBarButton::changeColor(QColor &member, const QColor &color) {
  if (color == member) return;
  member         = color;
  m_pixmapsValid = false;
  update();
}

void TPanelTitleBarButton::setOverColor(const QColor &color) { changeColor(m_overColor, color); }
void TPanelTitleBarButton::setPressedColor(const QColor &color) {
  changeColor(m_pressedColor, color);
}
void TPanelTitleBarButton::setFreezeColor(const QColor &color) {
  changeColor(m_freezeColor, color);
}
void TPanelTitleBarButton::setPreviewColor(const QColor &color) {
  changeColor(m_previewColor, color);
}

void TPanelTitleBarButton::setButtonSet(TPanelTitleBarButtonSet *buttonSet, int id) {
  m_buttonSet = buttonSet;
  m_id        = id;
  if (buttonSet) buttonSet->add(this);
}

void TPanelTitleBarButton::setPressed(bool pressed) {
  if (pressed == m_pressed) return;
  m_pressed = pressed;
  update();
}

void TPanelTitleBarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_pressed ? onPixmap() : m_rollover ? overPixmap() : offPixmap());
}

void TPanelTitleBarButton::enterEvent(QEvent *) {
  if (m_rollover) return;
  m_rollover = true;
  if (!m_pressed) update();
}

void TPanelTitleBarButton::leaveEvent(QEvent *) {
  if (!m_rollover) return;
  m_rollover = false;
  if (!m_pressed) update();
}

void TPanelTitleBarButton::togglePressed() {
  if (m_buttonSet) {
    if (!m_pressed) m_buttonSet->select(this);
    return;
  }
  m_pressed = !m_pressed;
  emit toggled(m_pressed);
  update();
}

void TPanelTitleBarButton::mousePressEvent(QMouseEvent *) { togglePressed(); }

void TPanelTitleBarButton::mouseMoveEvent(QMouseEvent *) {}

//-----------------------------------------------------------------------------
// TPanelTitleBarButtonSet

void TPanelTitleBarButtonSet::add(TPanelTitleBarButton *button) { m_buttons.append(button); }

void TPanelTitleBarButtonSet::select(TPanelTitleBarButton *button) {
  for (TPanelTitleBarButton *b : m_buttons) b->setPressed(b == button);
  emit selected(button->getId());
}

//-----------------------------------------------------------------------------
// TPanelTitleBarButtonForSafeArea

TPanelTitleBarButtonForSafeArea::TPanelTitleBarButtonForSafeArea(QWidget *parent,
                                                                 const QString &standardPixmapName)
    : TPanelTitleBarButton(parent, standardPixmapName) {}

QString TPanelTitleBarButtonForSafeArea::getSafeAreaFilePath() { return ::getSafeAreaFilePath(); }

void TPanelTitleBarButtonForSafeArea::getSafeAreaNameList(QList<QString> &nameList) {
  ::getSafeAreaNameList(nameList);
}

QMenu *TPanelTitleBarButtonForSafeArea::createSafeAreaMenu() {
  QMenu *menu = new QMenu(this);
  QList<QString> names;
  getSafeAreaNameList(names);
  QString current = QString::fromStdString(EnvSafeAreaName.getValue());
  for (const QString &name : names) {
    QAction *action = menu->addAction(name);
    action->setData(name);
    if (name == current) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    connect(action, &QAction::triggered, this, &TPanelTitleBarButtonForSafeArea::onSetSafeArea);
  }
  return menu;
}

void TPanelTitleBarButtonForSafeArea::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::RightButton) {
    togglePressed();
    return;
  }
  QMenu *menu = createSafeAreaMenu();
  menu->exec(event->globalPos());
  delete menu;
}

void TPanelTitleBarButtonForSafeArea::onSetSafeArea() {
  QAction *action = qobject_cast<QAction *>(sender());
  if (!action) return;
  QString name = action->data().toString();
  if (name == QString::fromStdString(EnvSafeAreaName.getValue())) return;
  EnvSafeAreaName = name.toStdString();
  TApp::instance()->getCurrentScene()->notifySceneChanged(false);
}

//-----------------------------------------------------------------------------
// TPanelTitleBarButtonForPreview

TPanelTitleBarButtonForPreview::TPanelTitleBarButtonForPreview(QWidget *parent,
                                                               const QString &standardPixmapName)
    : TPanelTitleBarButton(parent, standardPixmapName) {}

QMenu *TPanelTitleBarButtonForPreview::createPreviewMenu() {
  QMenu *menu         = new QMenu(this);
  QActionGroup *group = new QActionGroup(menu);
  group->setExclusive(true);
  const QString texts[] = {tr("Current frame"), tr("All preview range frames"),
                           tr("Selected cells - Auto play")};
  for (int i = 0; i < 3; ++i) {
    QAction *action = menu->addAction(texts[i]);
    action->setData(i);
    action->setCheckable(true);
    action->setChecked(i == ViewerPreviewBehavior);
    group->addAction(action);
    connect(action, &QAction::triggered, this,
            &TPanelTitleBarButtonForPreview::onSetPreviewBehavior);
  }
  return menu;
}

void TPanelTitleBarButtonForPreview::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::RightButton) {
    togglePressed();
    return;
  }
  QMenu *menu = createPreviewMenu();
  menu->exec(event->globalPos());
  delete menu;
}

void TPanelTitleBarButtonForPreview::onSetPreviewBehavior() {
  QAction *action = qobject_cast<QAction *>(sender());
  if (!action) return;
  int behavior = action->data().toInt();
  if (behavior == ViewerPreviewBehavior) return;
  ViewerPreviewBehavior = behavior;
  TApp::instance()->getCurrentScene()->notifySceneChanged(false);
}

//-----------------------------------------------------------------------------
// TPanelTitleBarButtonForCameraView

TPanelTitleBarButtonForCameraView::TPanelTitleBarButtonForCameraView(
    QWidget *parent, const QString &standardPixmapName)
    : TPanelTitleBarButton(parent, standardPixmapName) {
  m_menu = new QMenu(this);
  m_menu->setObjectName("CameraViewMenu");
  QWidget *row        = new QWidget(m_menu);
  QHBoxLayout *layout = new QHBoxLayout(row);
  layout->addWidget(new QLabel(tr("Opacity: "), row));
  QSlider *slider = new QSlider(Qt::Horizontal, row);
  slider->setObjectName("CameraViewOpacitySlider");
  slider->setRange(20, 100);
  slider->setValue(CameraViewTransparency);
  layout->addWidget(slider);
  QWidgetAction *action = new QWidgetAction(m_menu);
  action->setDefaultWidget(row);
  m_menu->addAction(action);
  connect(slider, &QSlider::valueChanged, this, [this](int value) {
    CameraViewTransparency = value;
    emit updateViewer();
  });
}

void TPanelTitleBarButtonForCameraView::mousePressEvent(QMouseEvent *event) {
  m_menu->exec(event->globalPos() + QPoint(-20, 10));
}

//-----------------------------------------------------------------------------
// TPanelTitleBarButtonForGrids

TPanelTitleBarButtonForGrids::TPanelTitleBarButtonForGrids(QWidget *parent,
                                                           const QString &standardPixmapName)
    : TPanelTitleBarButton(parent, standardPixmapName) {
  m_menu = new QMenu(this);
  m_menu->setObjectName("GridsMenu");
  QWidget *box        = new QWidget(m_menu);
  QVBoxLayout *layout = new QVBoxLayout(box);
  struct Guide {
    QString text;
    TEnv::IntVar *var;
    const char *objectName;
  };
  const Guide guides[] = {
      {tr("Rule of Thirds"), &ShowRuleOfThirds, "RuleOfThirdsCheckBox"},
      {tr("Golden Ratio"), &ShowGoldenRatio, "GoldenRatioCheckBox"},
      {tr("Field Guide"), &ShowFieldGuide, "FieldGuideCheckBox"},
      {tr("Scene Overlay"), &ShowSceneOverlay, "SceneOverlayCheckBox"},
  };
  for (const Guide &guide : guides) {
    QCheckBox *check = new QCheckBox(guide.text, box);
    check->setObjectName(guide.objectName);
    check->setChecked(*guide.var != 0);
    layout->addWidget(check);
    TEnv::IntVar *var = guide.var;
    connect(check, &QCheckBox::stateChanged, this, [this, var](int state) {
      *var = state > Qt::Unchecked ? 1 : 0;
      emit updateViewer();
    });
  }
  QWidgetAction *action = new QWidgetAction(m_menu);
  action->setDefaultWidget(box);
  m_menu->addAction(action);
}

void TPanelTitleBarButtonForGrids::mousePressEvent(QMouseEvent *event) {
  m_menu->exec(event->globalPos() + QPoint(-100, 12));
}

//-----------------------------------------------------------------------------
// TPanelTitleBar

TPanelTitleBar::TPanelTitleBar(QWidget *parent, TDockWidget::Orientation) : QFrame(parent) {
  setAttribute(Qt::WA_MouseTracking);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  generateCloseButtonPixmaps();
}

QSize TPanelTitleBar::minimumSizeHint() const { return QSize(20, 18); }

void TPanelTitleBar::add(const QPoint &pos, QWidget *widget) {
  m_buttons.append(qMakePair(pos, widget));
}

void TPanelTitleBar::setOverColor(const QColor &color) {
  if (color == m_overColor) return;
  m_overColor = color;
  generateCloseButtonPixmaps();
  update();
}

void TPanelTitleBar::generateCloseButtonPixmaps() {
  ++m_closeButtonGenerations;
  double offOpacity = ThemeManager::getInstance()->getOffOpacity();
  QImage image      = compositeImage(closeIconImage(), QSize(20, 18), Qt::transparent);
  m_closeButtonPixmap     = QPixmap::fromImage(adjustImageOpacity(image, offOpacity));
  m_closeButtonOverPixmap = QPixmap::fromImage(compositeImage(image, QSize(), m_overColor));
}

void TPanelTitleBar::showTitleBar(bool on) { setVisible(on); }

bool TPanelTitleBar::isPanelFloating() const {
  TDockWidget *dock = qobject_cast<TDockWidget *>(panel());
  return dock && dock->isFloating();
}

bool TPanelTitleBar::isActive() const {
  if (isPanelFloating()) return window() == QApplication::activeWindow();
  TPanel *pane = qobject_cast<TPanel *>(panel());
  return pane && pane->widgetInThisPanelIsFocused();
}

void TPanelTitleBar::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  for (const QPair<QPoint, QWidget *> &button : m_buttons) {
    QPoint pos = button.first;
    if (pos.x() < 0) pos.setX(pos.x() + width());
    button.second->move(pos);
  }
}

void TPanelTitleBar::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  TDockWidget *dock = qobject_cast<TDockWidget *>(panel());
  if (!dock) return;
  if (dock->getOrientation()) {
    QString title = p.fontMetrics().elidedText(dock->windowTitle(), Qt::ElideRight, width() - 50);
    p.setBrush(Qt::NoBrush);
    p.setPen(isActive() ? m_activeTitleColor : m_titleColor);
    p.drawText(QPoint(8, 13), title);
  }
  if (dock->isFloating())
    p.drawPixmap(QPoint(width() - 20, 0),
                 m_closeButtonHighlighted ? m_closeButtonOverPixmap : m_closeButtonPixmap);
}

void TPanelTitleBar::leaveEvent(QEvent *) {
  if (!isPanelFloating()) return;
  m_closeButtonHighlighted = false;
  update();
}

void TPanelTitleBar::mouseMoveEvent(QMouseEvent *event) {
  if (isPanelFloating()) {
    QPoint pos               = roundedPos(event);
    m_closeButtonHighlighted = pos.x() >= width() - 19 && pos.x() <= width() - 2 &&
                               pos.y() >= 1 && pos.y() <= 18;
  }
  update();
  event->ignore();
}

void TPanelTitleBar::mousePressEvent(QMouseEvent *event) {
  QPoint pos = roundedPos(event);
  if (isPanelFloating() && pos.x() >= width() - 21 && pos.x() <= width() - 2 && pos.y() >= 1 &&
      pos.y() <= 18) {
    event->accept();
    panel()->hide();
    m_closeButtonHighlighted = false;
    emit closeButtonPressed();
    return;
  }
  // The docking engine drags or undocks the panel by its title bar.
  event->ignore();
}

void TPanelTitleBar::mouseDoubleClickEvent(QMouseEvent *event) {
  emit doubleClick(event);
  event->ignore();
}

//-----------------------------------------------------------------------------
// TPanel

TPanel::TPanel(QWidget *parent, Qt::WindowFlags flags, TDockWidget::Orientation orientation)
    : TDockWidget(parent, flags) {
  m_panelTitleBar = new TPanelTitleBar(this, orientation);
  setTitleBarWidget(m_panelTitleBar);
  connect(m_panelTitleBar, &TPanelTitleBar::doubleClick, this, &TPanel::doubleClick);
  connect(m_panelTitleBar, &TPanelTitleBar::closeButtonPressed, this,
          &TPanel::onCloseButtonPressed);
  setOrientation(orientation != TDockWidget::horizontal);
  setCursor(Qt::ArrowCursor);
}

TPanel::~TPanel() {
  if (isFloating()) saveFloatingPanelState();
}

QString TPanel::popupsIniPath() { return popupsPath(); }

void TPanel::saveFloatingPanelState() {
  QString path = popupsPath();
  if (path.isEmpty() || m_panelType.empty()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup("Panels");
  settings.beginGroup(QString::fromStdString(m_panelType));
  settings.setValue("geometry", geometry());
  if (SaveLoadQSettings *content = dynamic_cast<SaveLoadQSettings *>(widget()))
    content->save(settings, true);
  settings.endGroup();
  settings.endGroup();
}

void TPanel::restoreFloatingPanelState() {
  QString path = popupsPath();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  QSettings settings(path, QSettings::IniFormat);
  // A damaged file reads as far as it can; what it lacks leaves the panel as placed.
  settings.beginGroup("Panels");
  QString type = QString::fromStdString(m_panelType);
  if (!settings.childGroups().contains(type, Qt::CaseSensitive)) return;
  settings.beginGroup(type);
  QVariant value = settings.value("geometry");
  QRect geometry = value.canConvert<QRect>() ? value.toRect() : QRect();
  if (SaveLoadQSettings *content = dynamic_cast<SaveLoadQSettings *>(widget()))
    content->load(settings);
  QScreen *screen = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || !geometry.isValid()) return;
  if (!geometry.intersected(screen->availableGeometry()).isEmpty()) setGeometry(geometry);
}

bool TPanel::widgetInThisPanelIsFocused() {
  QWidget *content = widget();
  return content && content->hasFocus();
}

void TPanel::widgetFocusOnEnter() {
  if (QWidget *content = widget()) content->setFocus(Qt::OtherFocusReason);
}

void TPanel::widgetClearFocusOnLeave() {
  if (QWidget *content = widget()) content->clearFocus();
}

void TPanel::onCloseButtonPressed() {
  emit closeButtonPressed();
  if (QLayout *layout = parentLayout()) layout->removeWidget(this);
}

void TPanel::enterEvent(QEvent *event) {
  event->accept();
  if (!QApplication::activeWindow()) return;
  // Typing in a field is never cut short by the mouse crossing a panel.
  QWidget *focus = QApplication::focusWidget();
  if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)) return;
  widgetFocusOnEnter();
  if (!qobject_cast<QDialog *>(QApplication::activeWindow()) && isActivatableOnEnter())
    activateWindow();
}

void TPanel::leaveEvent(QEvent *) {
  if (qobject_cast<QLineEdit *>(QApplication::focusWidget())) return;
  widgetClearFocusOnLeave();
}

void TPanel::paintEvent(QPaintEvent *event) {
  TDockWidget::paintEvent(event);
  if (QWidget *content = widget()) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(m_bgcolor.isValid() ? QBrush(m_bgcolor) : QBrush(Qt::NoBrush));
    p.drawRect(content->geometry().adjusted(0, 0, -1, -1));
  }
  if (isFloating() && m_panelTitleBar->isHidden()) m_panelTitleBar->showTitleBar(true);
}

void TPanel::zoomContentsAndFitGeometry(bool forward) {
  if (!isFloating()) return;
  QRect rect = geometry();
  QScreen *screen = nullptr;
  for (const QPoint &corner :
       {rect.topLeft(), rect.topRight(), rect.center(), rect.bottomLeft(), rect.bottomRight()}) {
    screen = QGuiApplication::screenAt(corner);
    if (screen) break;
  }
  if (!screen) return;

  int w = rect.width(), h = rect.height();
  QSize newSize = forward ? QSize(w * 6 / 5, h * 6 / 5) : QSize(w * 5 / 6, h * 5 / 6);
  QRect newRect(rect.topLeft(), newSize);
  QRect area = screen->availableGeometry();
  if (!area.contains(newRect)) {
    if (newRect.width() > area.width()) newRect.setWidth(area.width());
    if (newRect.right() > area.right())
      newRect.moveRight(area.right());
    else if (newRect.left() < area.left())
      newRect.moveLeft(area.left());
    if (newRect.height() > area.height()) newRect.setHeight(area.height());
    if (newRect.bottom() > area.bottom())
      newRect.moveBottom(area.bottom());
    else if (newRect.top() < area.top())
      newRect.moveTop(area.top());
  }
  setGeometry(newRect);
}

//-----------------------------------------------------------------------------
// TPanelFactory

namespace {
TPanelFactory::CustomPanelCreator customPanelCreator = nullptr;
}

QMap<QString, TPanelFactory *> &TPanelFactory::tableInstance() {
  static QMap<QString, TPanelFactory *> *table = new QMap<QString, TPanelFactory *>();
  return *table;
}

TPanelFactory::TPanelFactory(const QString &panelType) : m_panelType(panelType) {
  tableInstance()[panelType] = this;
}

TPanelFactory::~TPanelFactory() { tableInstance().remove(m_panelType); }

QStringList TPanelFactory::registeredTypes() { return tableInstance().keys(); }

void TPanelFactory::setCustomPanelCreator(CustomPanelCreator creator) {
  customPanelCreator = creator;
}

TPanel *TPanelFactory::createPanel(QWidget *parent) {
  TPanel *panel = new TPanel(parent, Qt::WindowFlags(), TDockWidget::vertical);
  panel->setObjectName(m_panelType);
  panel->setWindowTitle(m_panelType);
  initialize(panel);
  return panel;
}

TPanel *TPanelFactory::createPanel(QWidget *parent, QString panelType) {
  auto it = tableInstance().constFind(panelType);
  if (it != tableInstance().constEnd()) {
    TPanel *panel = it.value()->createPanel(parent);
    if (panel) panel->setPanelType(panelType.toStdString());
    return panel;
  }
  if (panelType.startsWith("Custom_") && customPanelCreator) {
    if (TPanel *panel = customPanelCreator(panelType.mid(7), parent)) {
      TApp *app = TApp::instance();
      panel->getTitleBar()->showTitleBar(app->getShowTitleBars());
      connect(app, &TApp::showTitleBars, panel->getTitleBar(), &TPanelTitleBar::showTitleBar);
      return panel;
    }
  }
  TPanel *panel = new TPanel(parent, Qt::WindowFlags(), TDockWidget::vertical);
  panel->setPanelType(panelType.toStdString());
  return panel;
}
