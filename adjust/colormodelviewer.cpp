#include "colormodelviewer.h"

#include "colormodelbehaviorpopup.h"
#include "imageviewer.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "flipconsole.h"
#include "icongenerator.h"
#include "resourcedrop.h"
#include "tstyleselection.h"
#include "tselectionhandle.h"

#include "pane.h"
#include "tpanels.h"

#include "tapp.h"
#include "toolhandle.h"
#include "ttool.h"

#include "kravoscene.h"
#include "palettecmd.h"
#include "palettecontroller.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "tproperty.h"
#include "tsystem.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>


namespace {

TPaletteHandle *paletteHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

TXshLevel *currentLevel() { return TApp::instance()->getCurrentLevel()->getLevel(); }

TXshSimpleLevel *currentSimpleLevel() {
  TXshLevel *level = currentLevel();
  return level ? level->getSimpleLevel() : nullptr;
}

std::vector<int> hiddenGadgets() {
  return {FlipConsole::eRed,          FlipConsole::eGreen,        FlipConsole::eBlue,
          FlipConsole::eMatte,        FlipConsole::eGRed,         FlipConsole::eGGreen,
          FlipConsole::eGBlue,        FlipConsole::eRate,         FlipConsole::eSound,
          FlipConsole::eSaveImg,      FlipConsole::eHisto,        FlipConsole::eCompare,
          FlipConsole::eCustomize,    FlipConsole::eSave,         FlipConsole::eFilledRaster,
          FlipConsole::eDefineLoadBox, FlipConsole::eUseLoadBox,  FlipConsole::eDefineSubCamera,
          FlipConsole::eLocator,      FlipConsole::eZoomIn,       FlipConsole::eZoomOut,
          FlipConsole::eFlipHorizontal, FlipConsole::eFlipVertical, FlipConsole::eResetView};
}

class ColorModelViewerFactory final : public TPanelFactory {
public:
  ColorModelViewerFactory() : TPanelFactory("ColorModel") {}
  void initialize(TPanel *) override {}
  TPanel *createPanel(QWidget *parent) override {
    auto *panel = new FlipbookBasePanel(parent);
    panel->setObjectName(getPanelType());
    panel->setWindowTitle(QObject::tr("Color Model"));
    panel->setWidget(new ColorModelViewer(panel));
    TApp *app = TApp::instance();
    panel->getTitleBar()->showTitleBar(app->getShowTitleBars());
    QObject::connect(app, &TApp::showTitleBars, panel->getTitleBar(),
                     &TPanelTitleBar::showTitleBar);
    return panel;
  }
} colorModelViewerFactory;

}  // namespace

ColorModelViewer::ColorModelViewer(QWidget *parent)
    : FlipBook(parent, tr("Color Model"), hiddenGadgets(), eDontKeepFilesOpened, true) {
  setObjectName("colormodel");
  m_imageViewer->setCursor(Qt::CrossCursor);
  // Closing the panel keeps the model shown and the viewer out of the pool.
  if (parent && parent->metaObject()->indexOfSignal("closeButtonPressed()") >= 0)
    disconnect(parent, SIGNAL(closeButtonPressed()), this, SLOT(onCloseButtonPressed()));
  connect(this, &ColorModelViewer::refImageNotFound, this, &ColorModelViewer::onRefImageNotFound,
          Qt::QueuedConnection);
  m_imageViewer->setMouseTracking(true);
}

ColorModelViewer::~ColorModelViewer() = default;

void ColorModelViewer::connectHandles(bool on) {
  TPaletteHandle *ph   = paletteHandle();
  ToolHandle *tools    = TApp::instance()->getCurrentTool();
  TXshLevelHandle *lh  = TApp::instance()->getCurrentLevel();
  if (on) {
    connect(ph, &TPaletteHandle::paletteSwitched, this, &ColorModelViewer::showCurrentImage);
    connect(ph, &TPaletteHandle::paletteChanged, this, &ColorModelViewer::showCurrentImage);
    connect(ph, &TPaletteHandle::colorStyleChanged, this, &ColorModelViewer::showCurrentImage);
    connect(tools, &ToolHandle::toolSwitched, this, &ColorModelViewer::changePickType);
    connect(tools, &ToolHandle::toolChanged, this, &ColorModelViewer::changePickType);
    connect(lh, &TXshLevelHandle::xshLevelViewChanged, this, &ColorModelViewer::updateViewer);
  } else {
    disconnect(ph, &TPaletteHandle::paletteSwitched, this, &ColorModelViewer::showCurrentImage);
    disconnect(ph, &TPaletteHandle::paletteChanged, this, &ColorModelViewer::showCurrentImage);
    disconnect(ph, &TPaletteHandle::colorStyleChanged, this, &ColorModelViewer::showCurrentImage);
    disconnect(tools, &ToolHandle::toolSwitched, this, &ColorModelViewer::changePickType);
    disconnect(tools, &ToolHandle::toolChanged, this, &ColorModelViewer::changePickType);
    disconnect(lh, &TXshLevelHandle::xshLevelViewChanged, this, &ColorModelViewer::updateViewer);
  }
}

void ColorModelViewer::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  connectHandles(true);
  changePickType();
  showCurrentImage();
}

void ColorModelViewer::hideEvent(QHideEvent *event) {
  connectHandles(false);
  QWidget::hideEvent(event);
}

void ColorModelViewer::updateViewer() { m_imageViewer->repaint(); }

void ColorModelViewer::changePickType() {
  TTool *tool           = TApp::instance()->getCurrentTool()->getTool();
  TPropertyGroup *props = tool ? tool->getProperties(0) : nullptr;
  if (tool && tool->getName() == "T_StylePicker" && props) {
    auto *organize = dynamic_cast<TBoolProperty *>(props->getProperty("Organize Palette"));
    if (organize && organize->getValue()) return;
  }
  TProperty *mode = props ? props->getProperty("Mode:") : nullptr;
  const std::string value = mode ? mode->getValueAsString() : std::string();
  m_mode = value == "Lines" ? 1 : value == "Areas" ? 0 : 2;
}

void ColorModelViewer::showCurrentImage() {
  TPalette *palette = paletteHandle()->getPalette();
  TXshLevel *level  = currentLevel();
  if (!palette || !level) {
    resetImageViewer();
    return;
  }
  if (palette->getRefImgPath() == level->getPath()) {
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl) {
      resetImageViewer();
      return;
    }
    if (m_currentRefImgPath != level->getPath()) {
      reloadCurrentFrame();
      return;
    }
    const TImageP shown = m_imageViewer->getImage();
    if (!shown) {
      resetImageViewer();
      return;
    }
    // The model follows the palette's present colours.
    TImageP clone = shown->cloneImage();
    clone->setPalette(palette);
    m_imageViewer->setImage(clone);
    return;
  }
  resetImageViewer();
  KravoScene *scene  = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath fp = scene ? scene->decodeFilePath(palette->getRefImgPath())
                             : palette->getRefImgPath();
  if (!fp.isEmpty() && TSystem::doesExistFileOrLevel(fp))
    FlipBook::setLevel(fp, palette, -1, -1, 1, 1, nullptr, false, false);
  else if (!palette->getRefImgPath().isEmpty())
    emit refImageNotFound();
}

void ColorModelViewer::emptyFlipbook() {
  m_levels.clear();
  m_levelNames.clear();
  m_framesCount = 1;
  if (m_palette) m_palette->release();
  m_palette = nullptr;
  m_lr      = TLevelReaderP();
  m_loadbox = TRect(0, 0, -1, -1);
  m_dim     = TDimension(0, 0);
  m_loadboxes.clear();
  m_flipConsole->enableProgressBar(false);
  m_flipConsole->setProgressBarStatus(nullptr);
  m_flipConsole->setFrameRange(1, 1, 1, -1);
}

void ColorModelViewer::showLevelFrame(TXshSimpleLevel *sl, const TFrameId &fid,
                                      const TImageP &image) {
  emptyFlipbook();
  m_title1 = m_viewerTitle + " :: " +
             sl->getPath().withoutParentDir().withFrame(fid, TFrameId::USE_CURRENT_FORMAT).getQString();
  m_title = " :: <Use Current Frame>";
  m_imageViewer->setImage(image);
}

void ColorModelViewer::reloadCurrentFrame() {
  TXshSimpleLevel *sl = currentSimpleLevel();
  TPalette *palette   = paletteHandle()->getPalette();
  if (!sl || !palette || palette->getRefLevelFids().size() != 1) return;
  const TFrameId fid  = palette->getRefLevelFids().front();
  const TImageP image = sl->getFrame(fid, true);
  if (!image) return;
  TImageP clone = image->cloneImage();
  palette->setRefImg(TImageP());
  palette->setRefImgPath(sl->getPath());
  m_currentRefImgPath = sl->getPath();
  clone->setPalette(palette);
  showLevelFrame(sl, fid, clone);
}

void ColorModelViewer::loadCurrentFrame() {
  TXshSimpleLevel *sl = currentSimpleLevel();
  if (!sl) return;
  TFrameHandle *frame = TApp::instance()->getCurrentFrame();
  TFrameId fid;
  if (frame->getFrameType() == TFrameHandle::LevelFrame) {
    fid = frame->getFid();
  } else if (frame->getFrameType() == TFrameHandle::SceneFrame) {
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    TXshColumn *column =
        xsh ? xsh->getColumn(TApp::instance()->getCurrentColumn()->getColumnIndex()) : nullptr;
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    if (!cells) return;
    fid = cells->getCell(frame->getFrame(), true, true).getFrameId();
  }
  const TImageP image = sl->getFrame(fid, true);
  TPalette *palette   = paletteHandle()->getPalette();
  if (!image || !palette) return;
  TImageP clone = image->cloneImage();
  // The model is part of the palette's file: the change is an edit of it.
  PaletteCmd::useLevelFrameAsReference(paletteHandle(), sl->getPath(), fid);
  palette->setRefImg(TImageP());
  m_currentRefImgPath = sl->getPath();
  clone->setPalette(palette);
  showLevelFrame(sl, fid, clone);
}

void ColorModelViewer::resetImageViewer() {
  clearCache();
  m_levels.clear();
  m_title.clear();
  m_imageViewer->setImage(getCurrentImage(0));
  m_currentRefImgPath = TFilePath();
  if (m_palette) m_palette->release();
  m_palette = nullptr;
}

void ColorModelViewer::removeColorModel() {
  PaletteCmd::removeReferenceImage(paletteHandle());
  resetImageViewer();
  m_currentRefImgPath = TFilePath();
}

void ColorModelViewer::onRefImageNotFound() {
  RkGui::info(tr("It is not possible to retrieve the color model set for the current level."));
}

void ColorModelViewer::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) pick(event->pos() * devicePixelRatioF());
}

void ColorModelViewer::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) pick(event->pos() * devicePixelRatioF());
}

void ColorModelViewer::pick(const QPoint &p) {
  const TImageP image = m_imageViewer->getImage();
  TPaletteHandle *ph  = paletteHandle();
  TPalette *palette   = ph->getPalette();
  if (!image || !palette) return;
  const double dpr = m_imageViewer->devicePixelRatioF();
  const int w = int(m_imageViewer->width() * dpr), h = int(m_imageViewer->height() * dpr);
  if (!QRect(0, 0, w, h).contains(p)) return;

  const StylePicker picker(this, image, palette);
  const QPoint m = m_imageViewer->mapFrom(this, p);
  const TPointD pos(m.x() - w / 2, h / 2 - m.y());
  const TAffine aff = m_imageViewer->getViewAff();
  const TPointD q   = aff.inv() * pos;
  const int styleIndex = picker.pickStyleId(TPointD(q.x - 0.5, q.y - 0.5), 1.0, aff.det(), m_mode);
  if (styleIndex < 0) return;
  if (m_mode == 1) {
    if (styleIndex == 0) return;
    if (image->getType() == TImage::KRAVO_RASTER && picker.pickTone(q) == 255) return;
  }
  if (!palette->getStylePage(styleIndex)) return;

  if (auto *selection = dynamic_cast<TStyleSelection *>(
          TApp::instance()->getCurrentSelection()->getSelection()))
    selection->selectNone();

  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (tool && tool->getName() == "T_StylePicker" && tool->getProperties(0)) {
    auto *organize =
        dynamic_cast<TBoolProperty *>(tool->getProperties(0)->getProperty("Organize Palette"));
    if (organize && organize->getValue())
      PaletteCmd::organizePaletteStyle(
          ph, styleIndex,
          TColorStyle::PickedPosition(picker.getRasterPoint(q),
                                      m_flipConsole->getCurrentFrame() - 1));
  }
  ph->setStyleIndex(styleIndex, false);
}

void ColorModelViewer::repickFromColorModel() {
  const TImageP image = m_imageViewer->getImage();
  if (!image) return;
  PaletteCmd::pickColorByUsingPickedPosition(paletteHandle(), image,
                                             m_flipConsole->getCurrentFrame() - 1);
}

QMenu *ColorModelViewer::createContextMenu() {
  TPalette *palette = paletteHandle()->getPalette();
  if (!currentSimpleLevel() || !palette) return nullptr;
  auto *menu = new QMenu(this);
  if (QAction *load = CommandManager::instance()->getAction("MI_LoadColorModel"))
    menu->addAction(load);
  menu->addAction(tr("Use Current Frame"), this, &ColorModelViewer::loadCurrentFrame);
  const TImageP image = m_imageViewer->getImage();
  if (image) {
    menu->addAction(tr("Remove Color Model"), this, &ColorModelViewer::removeColorModel);
    if (image->getType() == TImage::RASTER && palette->hasPickedPosStyle()) {
      menu->addSeparator();
      menu->addAction(tr("Update Colors by Using Picked Positions"), this,
                      &ColorModelViewer::repickFromColorModel);
    }
    menu->addSeparator();
    CommandManager *commands = CommandManager::instance();
    menu->addAction(tr("Reset View") + "\t " + commands->getShortcutFromId("T_ViewReset"),
                    m_imageViewer, &ImageViewer::resetView);
    menu->addAction(tr("Fit to Window") + "\t" + commands->getShortcutFromId("T_ZoomFit"),
                    m_imageViewer, &ImageViewer::fitView);
  }
  return menu;
}

void ColorModelViewer::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = createContextMenu();
  if (!menu) return;
  menu->exec(event->globalPos());
  delete menu;
}

void ColorModelViewer::dragEnterEvent(QDragEnterEvent *event) {
  if (!paletteHandle()->getPalette() || !event->mimeData()->hasUrls()) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!acceptResourceDrop(urls)) return;
  for (const QUrl &url : urls) {
    const std::string type = TFilePath(url.toLocalFile()).getUndottedType();
    if (type == "scr" || type == "qsd") return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void ColorModelViewer::dropEvent(QDropEvent *event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl &url : event->mimeData()->urls()) {
    const TFilePath fp(url.toLocalFile());
    loadImage(fp);
    FlipBook::setLevel(fp, nullptr, -1, -1, 1, 1, nullptr, false, false);
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void ColorModelViewer::loadImage(const TFilePath &fp) {
  if (fp.isEmpty()) return;
  TPaletteHandle *ph = paletteHandle();
  TPalette *palette  = ph->getPalette();
  if (!palette || palette->isCleanupPalette()) {
    RkGui::error(tr("Cannot load Color Model in current palette."));
    return;
  }
  PaletteCmd::ColorModelLoadingConfiguration config;
  if (!palette->isLocked()) {
    ColorModelBehaviorPopup popup({fp}, nullptr);
    if (popup.exec() != QDialog::Accepted) return;
    popup.getLoadingConfiguration(config);
  }
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  QString failure;
  if (PaletteCmd::loadReferenceImage(ph, config, fp, scene, std::vector<int>(), &failure) != 0) {
    RkGui::error(tr("Couldn't load the color model %1").arg(fp.getQString()) + "\n" + failure);
    return;
  }
  if (config.behavior != PaletteCmd::ReplaceColorModelPlt)
    if (TXshSimpleLevel *sl = currentSimpleLevel())
      for (const TFrameId &fid : sl->getFids())
        IconGenerator::instance()->invalidate(sl, fid, false);
}
