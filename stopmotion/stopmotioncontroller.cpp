#include "stopmotioncontroller.h"

#include "cameracapturelevelcontrol.h"
#include "canon.h"
#include "colorfield.h"
#include "doublefield.h"
#include "filefield.h"
#include "framenumberlineedit.h"
#include "gphotocam.h"
#include "iconutils.h"
#include "intfield.h"
#include "intlineedit.h"
#include "levelnamelineedit.h"
#include "motionpathpanel.h"
#include "preferences.h"
#include "returnkeyguard.h"
#include "stopmotion.h"
#include "stopmotionlight.h"
#include "stopmotionpanelcontent.h"
#include "stopmotionpanels.h"
#include "stopmotionsaveinfolderpopup.h"
#include "stopmotionserial.h"
#include "tabbar.h"
#include "tapp.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "txsheethandle.h"
#include "webcam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCommonStyle>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TEnv::IntVar CamCapDoCalibration("CamCapDoCalibration", 0);

namespace {

class StopMotionPanels final : public StopMotionPanelContent {
public:
  QWidget *createStopMotionController(QWidget *parent) override {
    return new StopMotionController(parent);
  }
};

}  // namespace

void installStopMotionPanels() {
  static StopMotionPanels panels;
  StopMotionPanelContent::install(&panels);
}

namespace stopmotioncontrollerframe {

QScrollArea *makeChooserPageWithoutScrollBar(QWidget *page) {
  auto *area = new QScrollArea();
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

QToolButton *makeArrowButton(Qt::ArrowType arrow, const QString &toolTip) {
  auto *button = new QToolButton();
  button->setFixedSize(24, 24);
  button->setArrowType(arrow);
  button->setToolTip(toolTip);
  return button;
}

QPushButton *makeTextButton(const QString &text, const QString &styleSheet) {
  auto *button = new QPushButton(text);
  button->setFixedHeight(28);
  button->setStyleSheet(styleSheet);
  return button;
}

QSlider *makeHorizontalSlider(int minimum, int maximum, int tickInterval) {
  auto *slider = new QSlider(Qt::Horizontal);
  slider->setRange(minimum, maximum);
  slider->setTickInterval(tickInterval);
  return slider;
}

QLabel *makeRightLabel(const QString &text) {
  auto *label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

void addLabelAndWidget(QGridLayout *grid, int row, const QString &label, QWidget *widget) {
  grid->addWidget(makeRightLabel(label), row, 0, Qt::AlignRight);
  grid->addWidget(widget, row, 1, Qt::AlignLeft);
}

}  // namespace stopmotioncontrollerframe

StopMotionController::StopMotionController(QWidget *parent) : QWidget(parent) {
  using namespace stopmotioncontrollerframe;

  m_stopMotion = StopMotion::instance();

  auto wheelGuard = [this](QWidget *widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(this);
  };

  // Tab bar and pages.
  m_tabBar = new RkGui::TabBar(this);
  m_tabBar->setDrawBase(false);
  m_tabBar->setObjectName("StopMotionTabBar");
  m_tabBar->addSimpleTab(tr("Controls"));
  m_tabBar->addSimpleTab(tr("Settings"));
  m_tabBar->addSimpleTab(tr("Options"));
  m_tabBar->addSimpleTab(tr("Light"));
  m_tabBar->addSimpleTab(tr("Tests"));
  m_tabBar->addSimpleTab(tr("Paths"));
  // The motion-control page sits last in the stack; without a tab of its own
  // the serial port could not be chosen at all.
  m_tabBar->addSimpleTab(tr("Motion"));
  m_tabBarContainer    = new TabBarContainter(this);
  m_mainControlsPage   = new QFrame(this);
  m_cameraSettingsPage = new QFrame(this);
  m_optionsPage        = new QFrame(this);
  m_motionPage         = new QFrame(this);
  m_lightPage          = new QFrame(this);
  m_testsPage          = new QFrame(this);
  m_pathsPage          = new QFrame(this);

  m_saveInFolderPopup = new StopMotionSaveInFolderPopup(this);
  m_saveInFolderPopup->hide();

  // Controls page widgets.
  m_cameraListCombo = new QComboBox(this);
  auto *refreshCamListButton = makeTextButton(tr("Refresh"), "padding: 0 2;");
  m_resolutionLabel          = new QLabel(tr("Resolution: "), this);
  m_resolutionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_resolutionCombo = new QComboBox(this);
  m_resolutionCombo->setFixedWidth(fontMetrics().horizontalAdvance("0000 x 0000") + 40);
  m_cameraStatusLabel = new QLabel(tr("Camera Status"), this);

  m_previousLevelButton = makeArrowButton(Qt::LeftArrow, tr("Previous Level"));
  m_levelNameEdit       = new LevelNameLineEdit(this);
  m_levelNameEdit->setMaximumWidth(380);
  auto *nextLevelButton     = makeArrowButton(Qt::RightArrow, tr("Next Level"));
  auto *nextOpenLevelButton = makeTextButton(tr("Next New"), "padding: 0 2;");
  nextOpenLevelButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  // The save-in field stays hidden; the folder is chosen in its popup.
  auto *saveInButton = makeTextButton(tr("Save In..."), "padding: 0 2;");
  saveInButton->setObjectName("SaveInFolderButton");
  saveInButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);

  const bool withLetters = Preferences::instance()->isShowFrameNumberWithLettersEnabled();
  m_previousFrameButton  = makeArrowButton(Qt::LeftArrow, tr("Previous Frame"));
  m_frameNumberEdit      = new FrameNumberLineEdit(this, TFrameId(withLetters ? 10 : 1), true);
  m_frameNumberEdit->setObjectName("LargeSizedText");
  auto *nextFrameButton = makeArrowButton(Qt::RightArrow, tr("Next Frame"));
  auto *lastFrameButton = makeTextButton(tr("Last Frame"), "padding: 0 2;");
  lastFrameButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  m_frameInfoLabel = new QLabel("", this);
  m_frameInfoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  m_fileTypeCombo = new QComboBox(this);
  m_fileTypeCombo->addItems({"jpg", "png", "tga", "tif"});
  m_fileTypeCombo->setCurrentIndex(0);
  m_fileFormatOptionButton = makeTextButton(tr("Options"), "padding: 0 2;");

  m_saveInFileFld =
      new RkGui::FileField(this, m_saveInFolderPopup->getParentPath(), false, false, true);
  m_saveInFileFld->setMaximumWidth(380);

  m_captureFramesCombo = new QComboBox(this);
  m_captureFramesCombo->addItems({"1s", "2s", "3s", "4s", "5s", "6s", "7s", "8s"});
  m_captureFramesCombo->setCurrentIndex(m_stopMotion->m_captureNumberOfFrames - 1);

  m_previousXSheetFrameButton = makeArrowButton(Qt::LeftArrow, tr("Previous XSheet Frame"));
  m_xSheetFrameNumberEdit     = new RkGui::IntLineEdit(this, 1, 1, 2147483647, 0);
  m_xSheetFrameNumberEdit->setObjectName("LargeSizedText");
  auto *nextXSheetFrameButton     = makeArrowButton(Qt::RightArrow, tr("Next XSheet Frame"));
  m_setToCurrentXSheetFrameButton = new QPushButton(tr("Current Frame"), this);
  m_setToCurrentXSheetFrameButton->setFixedHeight(28);
  m_setToCurrentXSheetFrameButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  m_setToCurrentXSheetFrameButton->setStyleSheet("padding: 2px;");
  m_setToCurrentXSheetFrameButton->setToolTip(tr("Set to the Current Playhead Location"));

  // Bottom rows.
  m_onionOpacityFld = new RkGui::IntField(this, true, false);
  m_onionOpacityFld->setRange(0, 100);
  m_onionOpacityFld->setValue(100);
  m_onionOpacityFld->setEnabled(true);

  m_captureButton = new QPushButton(tr("Capture"), this);
  m_captureButton->setObjectName("LargeSizedText");
  m_captureButton->setFixedHeight(35);
  {
    QCommonStyle style;
    m_captureButton->setIcon(style.standardPixmap(QStyle::SP_DialogOkButton));
  }
  m_captureButton->setIconSize(QSize(20, 20));
  m_toggleLiveViewButton = new QPushButton(tr("Start Live View"));
  m_toggleLiveViewButton->setObjectName("LargeSizedText");
  m_toggleLiveViewButton->setFixedHeight(35);
  m_alwaysUseLiveViewImagesButton = new QPushButton();
  m_alwaysUseLiveViewImagesButton->setObjectName("LiveViewButton");
  m_alwaysUseLiveViewImagesButton->setFixedSize(35, 35);
  m_alwaysUseLiveViewImagesButton->setCheckable(true);
  m_alwaysUseLiveViewImagesButton->setIconSize(QSize(25, 25));
  m_alwaysUseLiveViewImagesButton->setIcon(createQIcon("live_view_images"));
  m_alwaysUseLiveViewImagesButton->setToolTip(tr("Show original live view images in timeline"));

  // Focus group of the DSLR frame.
  m_manualFocusSlider = makeHorizontalSlider(0, 255, 5);
  m_focusNear3Button = new QPushButton("<<<");
  m_focusNear2Button = new QPushButton("<<");
  m_focusNearButton  = new QPushButton("<");
  m_focusFarButton   = new QPushButton(">");
  m_focusFar2Button  = new QPushButton(">>");
  m_focusFar3Button  = new QPushButton(">>>");
  for (QPushButton *button : {m_focusNear3Button, m_focusNear2Button, m_focusNearButton,
                              m_focusFarButton, m_focusFar2Button, m_focusFar3Button})
    button->setFixedSize(32, 28);
  m_zoomButton = new QPushButton(tr("Check"));
  m_zoomButton->setCheckable(true);
  m_zoomButton->setFixedHeight(28);
  m_zoomButton->setMaximumWidth(100);
  m_zoomButton->setStyleSheet("padding: 5 2;");
  m_zoomButton->setToolTip(tr("Zoom in to check focus"));
  m_pickZoomButton = new QPushButton(tr("Pick"));
  m_pickZoomButton->setCheckable(true);
  m_pickZoomButton->setFixedHeight(28);
  m_pickZoomButton->setMaximumWidth(100);
  m_pickZoomButton->setStyleSheet("padding: 5 2;");
  m_pickZoomButton->setToolTip(tr("Set focus check location"));
  m_settingsTakeTestButton = new QPushButton(tr("Test Shot"));
  m_settingsTakeTestButton->setFixedHeight(25);

  // Controls page.
  {
    auto *layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);

    auto *cameraGrid = new QGridLayout();
    cameraGrid->setContentsMargins(0, 0, 0, 0);
    cameraGrid->setSpacing(3);
    cameraGrid->addWidget(makeRightLabel(tr("Camera:")), 0, 0, Qt::AlignRight);
    cameraGrid->addWidget(m_cameraListCombo, 0, 1);
    cameraGrid->addWidget(refreshCamListButton, 0, 2, Qt::AlignLeft);
    cameraGrid->addWidget(m_resolutionLabel, 1, 0, Qt::AlignRight);
    cameraGrid->addWidget(m_resolutionCombo, 1, 1, 1, 2, Qt::AlignLeft);
    cameraGrid->addWidget(m_cameraStatusLabel, 2, 1, 1, 2, Qt::AlignLeft);
    cameraGrid->setColumnStretch(2, 30);
    layout->addLayout(cameraGrid);

    auto *fileFrame = new QGroupBox(tr("File"), this);
    fileFrame->setObjectName("CleanupSettingsFrame");
    auto *fileLayout = new QVBoxLayout();
    fileLayout->setContentsMargins(8, 8, 8, 8);
    fileLayout->setSpacing(5);
    {
      auto *grid = new QGridLayout();
      grid->setContentsMargins(0, 0, 0, 0);
      grid->setHorizontalSpacing(3);
      grid->setVerticalSpacing(5);
      grid->addWidget(makeRightLabel(tr("Name:")), 0, 0, Qt::AlignRight);
      auto *nameRow = new QHBoxLayout();
      nameRow->setContentsMargins(0, 0, 0, 0);
      nameRow->setSpacing(2);
      nameRow->addWidget(m_previousLevelButton);
      nameRow->addWidget(m_levelNameEdit, 1);
      nameRow->addWidget(nextLevelButton);
      nameRow->addWidget(nextOpenLevelButton);
      nameRow->addWidget(saveInButton);
      grid->addLayout(nameRow, 0, 1);

      grid->addWidget(makeRightLabel(tr("Frame:")), 1, 0, Qt::AlignRight);
      auto *frameRow = new QHBoxLayout();
      frameRow->setContentsMargins(0, 0, 0, 0);
      frameRow->setSpacing(2);
      frameRow->addWidget(m_previousFrameButton);
      frameRow->addWidget(m_frameNumberEdit, 1);
      frameRow->addWidget(nextFrameButton);
      frameRow->addWidget(lastFrameButton);
      frameRow->addWidget(m_frameInfoLabel, 1, Qt::AlignRight | Qt::AlignVCenter);
      grid->addLayout(frameRow, 1, 1);
      grid->setColumnStretch(1, 1);
      fileLayout->addLayout(grid);

      auto *typeRow = new QHBoxLayout();
      typeRow->setSpacing(3);
      typeRow->addWidget(m_fileTypeCombo, 1);
      typeRow->addWidget(m_fileFormatOptionButton);
      fileLayout->addLayout(typeRow);
      m_fileTypeCombo->hide();
      m_fileFormatOptionButton->hide();

      auto *saveInRow = new QHBoxLayout();
      saveInRow->setSpacing(3);
      saveInRow->addWidget(m_saveInFileFld);
      fileLayout->addLayout(saveInRow);
      m_saveInFileFld->hide();
    }
    fileFrame->setLayout(fileLayout);
    layout->addWidget(fileFrame);

    auto *sceneGrid = new QGridLayout();
    sceneGrid->setContentsMargins(8, 8, 8, 8);
    sceneGrid->setHorizontalSpacing(3);
    sceneGrid->setVerticalSpacing(5);
    addLabelAndWidget(sceneGrid, 0, tr("Expose as: "), m_captureFramesCombo);
    sceneGrid->addWidget(makeRightLabel(tr("Scene Frame:")), 1, 0, Qt::AlignRight);
    auto *xsheetRow = new QHBoxLayout();
    xsheetRow->setContentsMargins(0, 0, 0, 0);
    xsheetRow->setSpacing(2);
    xsheetRow->addWidget(m_previousXSheetFrameButton);
    xsheetRow->addWidget(m_xSheetFrameNumberEdit);
    xsheetRow->addWidget(nextXSheetFrameButton);
    xsheetRow->addWidget(m_setToCurrentXSheetFrameButton);
    xsheetRow->addStretch();
    sceneGrid->addLayout(xsheetRow, 1, 1);
    sceneGrid->setColumnStretch(1, 1);
    layout->addLayout(sceneGrid);

    layout->addStretch();
    layout->addSpacing(5);
    layout->addStretch();
    m_mainControlsPage->setLayout(layout);
  }

  // Settings page.
  m_noCameraFrame = new QFrame();
  {
    auto *row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(new QLabel(tr("Select a camera to change settings.")));
    row->addStretch();
    m_noCameraFrame->setLayout(row);
  }

  m_dslrFrame = new QFrame();
  {
    m_cameraSettingsLabel = new QLabel(tr("Camera Model"));
    m_cameraModeLabel     = new QLabel(tr("Camera Mode"));
    m_shutterSpeedLabel   = new QLabel("");
    m_apertureLabel       = new QLabel("");
    m_isoLabel            = new QLabel("");
    m_kelvinValueLabel    = new QLabel(tr("Temperature: "));
    m_liveViewCompensationLabel = new QLabel(tr("Live View Offset: 0"));
    m_shutterSpeedSlider        = makeHorizontalSlider(0, 10, 1);
    m_apertureSlider            = makeHorizontalSlider(0, 10, 1);
    m_isoSlider                 = makeHorizontalSlider(0, 10, 1);
    m_kelvinSlider              = makeHorizontalSlider(0, 10, 1);
    m_liveViewCompensationSlider = makeHorizontalSlider(-15, 12, 1);
    for (QSlider *slider : {m_shutterSpeedSlider, m_apertureSlider, m_isoSlider, m_kelvinSlider,
                            m_liveViewCompensationSlider})
      slider->setFixedWidth(260);
    m_whiteBalanceCombo = new QComboBox();
    m_pictureStyleCombo = new QComboBox();
    m_imageQualityCombo = new QComboBox();
    m_imageSizeCombo    = new QComboBox();
    m_exposureCombo     = new QComboBox();
    m_exposureCombo->setFixedWidth(fontMetrics().horizontalAdvance("000000") + 25);

    auto *layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    auto centred = [grid](int row, QWidget *widget) {
      grid->addWidget(widget, row, 0, 1, 2, Qt::AlignCenter);
    };
    auto blank = [grid](int row) { grid->addWidget(new QLabel(" "), row, 0, 1, 2); };
    centred(0, m_cameraSettingsLabel);
    centred(1, m_cameraModeLabel);
    blank(2);
    centred(3, m_shutterSpeedLabel);
    centred(4, m_shutterSpeedSlider);
    centred(5, m_apertureLabel);
    centred(6, m_apertureSlider);
    centred(7, m_isoLabel);
    centred(8, m_isoSlider);
    blank(9);
    addLabelAndWidget(grid, 10, tr("White Balance: "), m_whiteBalanceCombo);
    centred(11, m_kelvinValueLabel);
    centred(12, m_kelvinSlider);
    blank(13);
    addLabelAndWidget(grid, 14, tr("Picture Style: "), m_pictureStyleCombo);
    addLabelAndWidget(grid, 15, tr("Image Quality: "), m_imageQualityCombo);
    addLabelAndWidget(grid, 16, tr("Image Size: "), m_imageSizeCombo);
    addLabelAndWidget(grid, 17, tr("Exposure: "), m_exposureCombo);
    blank(18);
    centred(19, m_liveViewCompensationLabel);
    centred(20, m_liveViewCompensationSlider);
    blank(21);
    blank(22);
    grid->setColumnStretch(1, 30);
    layout->addLayout(grid);

    auto *focusTestBox    = new QGroupBox(tr("Manual Focus"));
    auto *focusBoxLayout  = new QVBoxLayout();
    focusBoxLayout->setContentsMargins(3, 3, 3, 3);
    focusBoxLayout->setSpacing(0);
    focusBoxLayout->addSpacing(2);
    m_focusAndZoomLayout = new QHBoxLayout();
    m_focusAndZoomLayout->setContentsMargins(0, 0, 0, 0);
    m_focusAndZoomLayout->setSpacing(0);
    m_focusAndZoomLayout->addWidget(m_manualFocusSlider);
    m_focusAndZoomLayout->addWidget(m_focusNear3Button);
    m_focusAndZoomLayout->addWidget(m_focusNear2Button);
    m_focusAndZoomLayout->addWidget(m_focusNearButton);
    m_focusAndZoomLayout->addWidget(m_zoomButton);
    m_focusAndZoomLayout->addWidget(m_pickZoomButton);
    m_focusAndZoomLayout->addWidget(m_focusFarButton);
    m_focusAndZoomLayout->addWidget(m_focusFar2Button);
    m_focusAndZoomLayout->addWidget(m_focusFar3Button);
    focusBoxLayout->addLayout(m_focusAndZoomLayout);
    focusBoxLayout->addWidget(m_settingsTakeTestButton);
    focusBoxLayout->addSpacing(2);
    focusTestBox->setLayout(focusBoxLayout);
    layout->addWidget(focusTestBox);
    layout->addStretch();
    m_dslrFrame->setLayout(layout);
  }

  m_webcamFrame = new QFrame();
  {
    m_webcamFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);

    m_webcamLabel    = new QLabel("insert webcam name here");
    auto *nameRow    = new QHBoxLayout();
    nameRow->addStretch();
    nameRow->addWidget(m_webcamLabel);
    nameRow->addStretch();
    layout->addLayout(nameRow);
    layout->addSpacing(10);

    m_webcamAutoFocusGB = new QGroupBox(tr("Manual Focus"));
    m_webcamAutoFocusGB->setCheckable(true);
    m_webcamFocusSlider = makeHorizontalSlider(0, 255, 5);
    auto *focusRow = new QHBoxLayout();
    focusRow->addWidget(new QLabel(tr("Focus: ")));
    focusRow->addWidget(m_webcamFocusSlider, 1);
    m_webcamAutoFocusGB->setLayout(focusRow);
    layout->addWidget(m_webcamAutoFocusGB);
    layout->addSpacing(5);

    m_webcamExposureSlider   = makeHorizontalSlider(-13, -1, 1);
    m_webcamBrightnessSlider = makeHorizontalSlider(0, 255, 1);
    m_webcamContrastSlider   = makeHorizontalSlider(0, 255, 1);
    m_webcamGainSlider       = makeHorizontalSlider(0, 255, 1);
    m_webcamSaturationSlider = makeHorizontalSlider(0, 255, 1);
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    const QList<QPair<QString, QSlider *>> rows = {
        {tr("Exposure: "), m_webcamExposureSlider},
        {tr("Brightness: "), m_webcamBrightnessSlider},
        {tr("Contrast: "), m_webcamContrastSlider},
        {tr("Gain: "), m_webcamGainSlider},
        {tr("Saturation: "), m_webcamSaturationSlider}};
    for (int row = 0; row < rows.size(); ++row) {
      grid->addWidget(makeRightLabel(rows[row].first), row, 0, Qt::AlignRight);
      grid->addWidget(rows[row].second, row, 1);
    }

    auto *imageFrame = new QGroupBox(tr("Image adjust"));
    imageFrame->setObjectName("CleanupSettingsFrame");
    m_colorTypeCombo = new QComboBox();
    m_colorTypeCombo->addItems({tr("Color"), tr("Grayscale"), tr("Black & White")});
    m_colorTypeCombo->setCurrentIndex(0);
    m_camCapLevelControl = new CameraCaptureLevelControl(this);
    auto *imageGrid      = new QGridLayout();
    imageGrid->setContentsMargins(8, 8, 8, 8);
    imageGrid->setHorizontalSpacing(3);
    imageGrid->setVerticalSpacing(5);
    addLabelAndWidget(imageGrid, 0, tr("Color type:"), m_colorTypeCombo);
    imageGrid->addWidget(m_camCapLevelControl, 1, 0, 1, 3);
    imageGrid->setColumnStretch(2, 1);
    imageFrame->setLayout(imageGrid);
    grid->addWidget(imageFrame, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    m_webcamFrame->setLayout(layout);
  }

  m_commonFrame        = new QFrame();
  QAction *readmeAction = nullptr;
  {
    m_commonFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);

    m_calibrationUI.groupBox = new QGroupBox(tr("Calibration"));
    m_calibrationUI.groupBox->setCheckable(true);
    m_calibrationUI.groupBox->setChecked(CamCapDoCalibration != 0);
    m_calibrationUI.groupBox->setToolTip(tr("Use Camera Calibration.") + "\n" +
                                         tr("Right-click for more information."));
    m_calibrationUI.groupBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    readmeAction = new QAction(tr("Open Readme.txt for Camera calibration..."),
                                     m_calibrationUI.groupBox);
    m_calibrationUI.groupBox->addAction(readmeAction);
    m_calibrationUI.newBtn    = new QPushButton(tr("Start calibration"));
    m_calibrationUI.loadBtn   = new QPushButton(tr("Load"));
    m_calibrationUI.exportBtn = new QPushButton(tr("Export"));
    m_calibrationUI.exportBtn->setEnabled(false);
    m_calibrationUI.capBtn    = new QPushButton(tr("Capture"));
    m_calibrationUI.label     = new QLabel();
    m_calibrationUI.cancelBtn = new QPushButton(tr("Cancel"));

    auto *grid = new QGridLayout();
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(5);
    grid->addWidget(m_calibrationUI.newBtn, 0, 0);
    grid->addWidget(m_calibrationUI.loadBtn, 0, 1);
    grid->addWidget(m_calibrationUI.exportBtn, 0, 2);
    auto *captureRow = new QHBoxLayout();
    captureRow->setContentsMargins(0, 0, 0, 0);
    captureRow->setSpacing(5);
    captureRow->addWidget(m_calibrationUI.capBtn, 1);
    captureRow->addWidget(m_calibrationUI.label);
    captureRow->addWidget(m_calibrationUI.cancelBtn, 1);
    grid->addLayout(captureRow, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    m_calibrationUI.groupBox->setLayout(grid);
    m_calibrationUI.capBtn->hide();
    m_calibrationUI.label->hide();
    m_calibrationUI.cancelBtn->hide();

    layout->addWidget(m_calibrationUI.groupBox);
    layout->addStretch();
    m_commonFrame->setLayout(layout);
  }

  {
    auto *layout = new QVBoxLayout();
    layout->addWidget(m_noCameraFrame);
    layout->addWidget(m_dslrFrame);
    layout->addWidget(m_webcamFrame);
    layout->addWidget(m_commonFrame);
    layout->addStretch();
    m_cameraSettingsPage->setLayout(layout);
    m_dslrFrame->hide();
    m_webcamFrame->hide();
  }

  // Options page.
  {
    auto *layout = new QVBoxLayout();

    auto *dslrBox = new QGroupBox(tr("DSLR Options"));
    {
      auto *grid = new QGridLayout();
      grid->setColumnStretch(1, 30);
      dslrBox->setLayout(grid);
      dslrBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    }
    auto *webcamBox = new QGroupBox(tr("Webcam Options"));
    m_directShowCB  = new QCheckBox(tr("Use Direct Show Webcam Drivers"));
    m_useMjpgCB     = new QCheckBox(tr("Use MJPG with Webcam"));
    {
      auto *grid = new QGridLayout();
      grid->addWidget(m_directShowCB, 0, 0, 1, 2);
      grid->addWidget(m_useMjpgCB, 1, 0, 1, 2);
      grid->setColumnStretch(1, 30);
      webcamBox->setLayout(grid);
      webcamBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    }
    layout->addWidget(dslrBox);
    layout->addWidget(webcamBox);
    dslrBox->hide();
    webcamBox->hide();

    m_timerCB = new QGroupBox(tr("Use Time Lapse"));
    m_timerCB->setCheckable(true);
    m_timerCB->setChecked(false);
    m_timerCB->setObjectName("CleanupSettingsFrame");
    m_timerIntervalFld = new RkGui::DoubleField(this, false, 1);
    m_timerIntervalFld->setRange(0.0, 60.0);
    m_timerIntervalFld->setValue(0.0);
    {
      auto *grid = new QGridLayout();
      grid->setContentsMargins(8, 8, 8, 8);
      grid->setHorizontalSpacing(3);
      grid->setVerticalSpacing(5);
      grid->addWidget(makeRightLabel(tr("Interval(sec):")), 1, 0, Qt::AlignRight);
      grid->addWidget(m_timerIntervalFld, 1, 1);
      grid->setColumnStretch(1, 1);
      m_timerCB->setLayout(grid);
    }
    layout->addWidget(m_timerCB);

    m_placeOnXSheetCB = new QCheckBox(tr("Place on XSheet"));
    m_placeOnXSheetCB->setToolTip(tr("Place the frame in the Scene"));
    m_drawBeneathCB  = new QCheckBox(tr("Show Camera Below Other Levels"));
    m_useNumpadCB    = new QCheckBox(tr("Use Numpad Shortcuts When Active"));
    m_useNumpadCB->setToolTip(
        tr("Requires restarting camera when toggled\n"
           "NP 1 = Previous Frame\n"
           "NP 2 = Next Frame\n"
           "NP 3 = Jump To Camera\n"
           "NP 5 = Toggle Live View\n"
           "NP 6 = Short Play\n"
           "NP 8 = Loop\n"
           "NP 0 = Play\n"
           "Period = Use Live View Images\n"
           "Plus = Raise Opacity\n"
           "Minus = Lower Opacity\n"
           "Enter = Capture\n"
           "BackSpace = Remove Frame\n"
           "Multiply = Toggle Zoom\n"
           "Divide = Focus Check"));
    m_liveViewOnAllFramesCB = new QCheckBox(tr("Show Live View on All Frames"));
    m_playSound             = new QCheckBox(tr("Play Sound on Capture"));
    m_playSound->setToolTip(tr("Make a click sound on each capture"));
    {
      auto *grid = new QGridLayout();
      grid->addWidget(m_placeOnXSheetCB, 0, 0, 1, 2);
      grid->addWidget(m_drawBeneathCB, 1, 0, 1, 2);
      grid->addWidget(m_useNumpadCB, 2, 0, 1, 2);
      grid->addWidget(m_liveViewOnAllFramesCB, 3, 0, 1, 2);
      grid->addWidget(m_playSound, 4, 0, 1, 2);
      grid->setColumnStretch(1, 30);
      layout->addLayout(grid, 1);
    }
    m_placeOnXSheetCB->hide();
    m_drawBeneathCB->hide();
    m_liveViewOnAllFramesCB->hide();

    m_postCaptureReviewFld = new RkGui::DoubleField(this, false, 1);
    m_postCaptureReviewFld->setRange(0.0, 10.0);
    m_postCaptureReviewFld->setValue(0.0);
    m_subsamplingFld = new RkGui::IntField(this, true, true);
    m_subsamplingFld->setRange(1, 30);
    m_subsamplingFld->setEnabled(false);
    {
      auto *grid = new QGridLayout();
      grid->setSpacing(3);
      grid->setContentsMargins(5, 5, 5, 5);
      addLabelAndWidget(grid, 0, tr("Capture Review Time: "), m_postCaptureReviewFld);
      grid->addWidget(m_subsamplingFld, 1, 1, Qt::AlignLeft);
      grid->setColumnStretch(1, 30);
      grid->setRowStretch(2, 30);
      layout->addLayout(grid, 1);
    }
    m_subsamplingFld->hide();
    layout->addStretch();
    m_optionsPage->setLayout(layout);
  }

  // Light page.
  {
    auto *layout = new QVBoxLayout();
    m_blackScreenForCapture = new QCheckBox(tr("Blackout all Screens"));
    auto *blackGrid         = new QGridLayout();
    blackGrid->addWidget(m_blackScreenForCapture, 0, 0);
    blackGrid->setColumnStretch(1, 30);
    layout->addLayout(blackGrid);

    QGroupBox **boxes[3]          = {&m_screen1Box, &m_screen2Box, &m_screen3Box};
    QCheckBox **showScenes[3]     = {&m_showScene1, &m_showScene2, &m_showScene3};
    RkGui::ColorField **fields[3] = {&m_screen1ColorFld, &m_screen2ColorFld,
                                     &m_screen3ColorFld};
    const QString titles[3]       = {tr("Screen 1"), tr("Screen 2"), tr("Screen 3")};
    for (int i = 0; i < 3; ++i) {
      auto *box = new QGroupBox(titles[i]);
      box->setCheckable(true);
      box->setChecked(false);
      box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
      auto *showScene = new QCheckBox(tr("Use current frame as overlay."));
      showScene->setToolTip(tr("Use the current scene frame as an overlay."));
      auto *field = new RkGui::ColorField(this, false, TPixel32(0, 0, 0, 255), 40, true, 60);
      auto *grid  = new QGridLayout();
      grid->addWidget(showScene, 0, 0, 1, 2, Qt::AlignLeft);
      grid->addWidget(field, 1, 0, 1, 2, Qt::AlignLeft);
      grid->setColumnStretch(1, 30);
      box->setLayout(grid);
      layout->addWidget(box);
      *boxes[i]      = box;
      *showScenes[i] = showScene;
      *fields[i]     = field;
    }

    m_testLightsButton = new QPushButton(tr("Test"));
    m_testLightsButton->setMaximumWidth(150);
    m_testLightsButton->setFixedHeight(28);
    m_testLightsButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_testLightsButton->setStyleSheet("padding: 2px;");
    auto *testRow = new QHBoxLayout();
    testRow->addWidget(m_testLightsButton);
    layout->addLayout(testRow);
    layout->addStretch();
    m_lightPage->setLayout(layout);

    m_lightTestTimer = new QTimer(this);
    m_lightTestTimer->setSingleShot(true);

    const int screenCount = m_stopMotion->m_light->m_screenCount;
    if (screenCount < 3) m_screen3Box->hide();
    if (screenCount < 2) m_screen2Box->hide();
  }

  // Motion page.
  {
    auto *layout    = new QVBoxLayout();
    auto *motionBox = new QGroupBox(tr("Motion Control"));
    motionBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    m_controlDeviceCombo = new QComboBox();
    m_controlDeviceCombo->addItems(m_stopMotion->m_serial->getAvailableSerialPorts());
    auto *grid = new QGridLayout();
    addLabelAndWidget(grid, 0, tr("Port: "), m_controlDeviceCombo);
    grid->setColumnStretch(1, 30);
    motionBox->setLayout(grid);
    layout->addWidget(motionBox);
    layout->addStretch();
    m_motionPage->setLayout(layout);
  }

  // Tests page.
  {
    m_testsPage->setContentsMargins(0, 0, 0, 0);
    m_testsPage->setStyleSheet("padding:0; margin:0;");
    m_testsOutsideLayout = new QVBoxLayout();
    m_testsOutsideLayout->setContentsMargins(0, 0, 0, 0);
    m_testsOutsideLayout->setSpacing(0);

    m_takeTestButton = new QPushButton(tr("Test Shot"));
    m_takeTestButton->setFixedHeight(25);
    auto *buttonLayout = new QVBoxLayout();
    buttonLayout->setContentsMargins(0, 5, 0, 5);
    buttonLayout->setSpacing(0);
    buttonLayout->addWidget(m_takeTestButton);
    m_testsOutsideLayout->addLayout(buttonLayout);

    auto *testShotsArea = new QScrollArea();
    testShotsArea->setContentsMargins(0, 0, 0, 0);
    testShotsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    testShotsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    testShotsArea->setWidgetResizable(true);
    auto *testShotsFrame = new QFrame();
    testShotsFrame->setContentsMargins(0, 0, 0, 0);
    testShotsFrame->setStyleSheet("padding:0; margin:0;");
    m_testsInsideLayout = new QVBoxLayout();
    m_testsInsideLayout->setContentsMargins(0, 0, 0, 0);
    m_testsInsideLayout->setSpacing(5);
    m_testsInsideLayout->addStretch();
    testShotsFrame->setLayout(m_testsInsideLayout);
    testShotsArea->setWidget(testShotsFrame);
    m_testsOutsideLayout->addWidget(testShotsArea, 500);
    m_testsOutsideLayout->addStretch();
    m_testsPage->setLayout(m_testsOutsideLayout);
  }

  // Paths page.
  {
    m_pathsPage->setContentsMargins(0, 0, 0, 0);
    m_pathsPage->setStyleSheet("padding:0; margin:0;");
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new MotionPathPanel(this));
    m_pathsPage->setLayout(layout);
  }

  // The stack, in the order of the tabs; the motion page last.
  m_stackedChooser = new QStackedWidget(this);
  m_stackedChooser->setFocusPolicy(Qt::NoFocus);
  {
    QScrollArea *mainArea     = makeChooserPageWithoutScrollBar(m_mainControlsPage);
    QScrollArea *settingsArea = makeChooserPageWithoutScrollBar(m_cameraSettingsPage);
    QScrollArea *optionsArea  = makeChooserPageWithoutScrollBar(m_optionsPage);
    QScrollArea *lightArea    = makeChooserPageWithoutScrollBar(m_lightPage);
    QScrollArea *testsArea    = makeChooserPageWithoutScrollBar(m_testsPage);
    QScrollArea *pathsArea    = makeChooserPageWithoutScrollBar(m_pathsPage);
    QScrollArea *motionArea   = makeChooserPageWithoutScrollBar(m_motionPage);
    for (QScrollArea *area : {mainArea, settingsArea, optionsArea, lightArea, motionArea})
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QScrollArea *area :
         {mainArea, settingsArea, optionsArea, lightArea, testsArea, pathsArea, motionArea})
      m_stackedChooser->addWidget(area);
  }

  // Opacity and button rows, and the panel's layout.
  auto *opacityFrame = new QFrame(this);
  opacityFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
  {
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(tr("Opacity:")));
    row->addWidget(m_onionOpacityFld, 1);
    opacityFrame->setLayout(row);
  }
  auto *controlButtonFrame = new QFrame(this);
  {
    auto *row = new QHBoxLayout();
    row->addWidget(m_captureButton);
    row->addWidget(m_toggleLiveViewButton);
    row->addWidget(m_alwaysUseLiveViewImagesButton);
    controlButtonFrame->setLayout(row);
  }
  {
    auto *tabBarLayout = new QHBoxLayout();
    tabBarLayout->setContentsMargins(0, 0, 0, 0);
    tabBarLayout->addSpacing(4);
    tabBarLayout->addWidget(m_tabBar);
    tabBarLayout->addStretch();
    m_tabBarContainer->setLayout(tabBarLayout);

    auto *mainLayout = new QVBoxLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(m_tabBarContainer);
    mainLayout->addWidget(m_stackedChooser, 1);
    mainLayout->addWidget(opacityFrame);
    mainLayout->addWidget(controlButtonFrame);
    setLayout(mainLayout);
    m_tabBarContainer->layout()->update();
  }

  // Every slider and combo box in the panel, those inside its fields and
  // helpers included, is guarded: no wheel over the panel changes a setting.
  for (QSlider *slider : findChildren<QSlider *>()) wheelGuard(slider);
  for (QComboBox *combo : findChildren<QComboBox *>()) wheelGuard(combo);

  // Connections: made in order while each one succeeds.
  bool ret = true;
  auto link = [&ret](const QObject *sender, const char *signal, const QObject *receiver,
                     const char *method) {
    ret = ret && connect(sender, signal, receiver, method);
  };
  TApp *app = TApp::instance();
  link(app->getCurrentScene(), SIGNAL(sceneSwitched()), this, SLOT(onSceneSwitched()));
  link(app->getCurrentXsheet(), SIGNAL(xsheetSwitched()), this, SLOT(update()));
  link(m_tabBar, SIGNAL(currentChanged(int)), this, SLOT(setPage(int)));
  link(refreshCamListButton, SIGNAL(clicked()), this, SLOT(refreshCameraListCalled()));
  link(m_cameraListCombo, SIGNAL(activated(int)), this, SLOT(onCameraListComboActivated(int)));
  link(m_resolutionCombo, SIGNAL(textActivated(const QString &)), this,
       SLOT(onResolutionComboActivated(const QString &)));
  link(m_fileFormatOptionButton, SIGNAL(clicked()), this,
       SLOT(onFileFormatOptionButtonPressed()));
  link(m_levelNameEdit, SIGNAL(levelNameEdited()), this, SLOT(onLevelNameEdited()));
  link(nextLevelButton, SIGNAL(clicked()), this, SLOT(onNextName()));
  link(m_previousLevelButton, SIGNAL(clicked()), this, SLOT(onPreviousName()));
  link(nextOpenLevelButton, SIGNAL(clicked()), this, SLOT(onNextNewLevel()));
  link(saveInButton, SIGNAL(clicked()), this, SLOT(openSaveInFolderPopup()));
  link(nextFrameButton, SIGNAL(clicked()), this, SLOT(onNextFrame()));
  link(lastFrameButton, SIGNAL(clicked()), this, SLOT(onLastFrame()));
  link(m_previousFrameButton, SIGNAL(clicked()), this, SLOT(onPreviousFrame()));
  link(nextXSheetFrameButton, SIGNAL(clicked()), this, SLOT(onNextXSheetFrame()));
  link(m_previousXSheetFrameButton, SIGNAL(clicked()), this, SLOT(onPreviousXSheetFrame()));
  link(m_setToCurrentXSheetFrameButton, SIGNAL(clicked()), this,
       SLOT(setToCurrentXSheetFrame()));
  link(m_captureFramesCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(onCaptureFramesChanged(int)));
  link(m_onionOpacityFld, SIGNAL(valueEditedByHand()), this, SLOT(onOnionOpacityFldEdited()));
  link(m_onionOpacityFld, SIGNAL(valueChanged(bool)), this,
       SLOT(onOnionOpacitySliderChanged(bool)));
  link(m_captureButton, SIGNAL(clicked(bool)), this, SLOT(onCaptureButtonClicked(bool)));
  link(m_saveInFileFld, SIGNAL(pathChanged()), this, SLOT(onSaveInPathEdited()));
  link(m_fileTypeCombo, SIGNAL(activated(int)), this, SLOT(onFileTypeActivated()));
  link(m_frameNumberEdit, SIGNAL(editingFinished()), this, SLOT(onFrameNumberChanged()));
  link(m_xSheetFrameNumberEdit, SIGNAL(editingFinished()), this,
       SLOT(onXSheetFrameNumberChanged()));
  link(m_toggleLiveViewButton, SIGNAL(clicked()), this, SLOT(onLiveViewToggleClicked()));
  link(m_alwaysUseLiveViewImagesButton, SIGNAL(clicked()), this,
       SLOT(onAlwaysUseLiveViewImagesButtonClicked()));
  link(m_liveViewOnAllFramesCB, SIGNAL(stateChanged(int)), this,
       SLOT(onLiveViewOnAllFramesChanged(int)));
  link(m_playSound, SIGNAL(toggled(bool)), this, SLOT(onPlaySoundToggled(bool)));
  link(m_placeOnXSheetCB, SIGNAL(stateChanged(int)), this, SLOT(onPlaceOnXSheetChanged(int)));
  link(m_directShowCB, SIGNAL(stateChanged(int)), this, SLOT(onUseDirectShowChanged(int)));
  link(m_useMjpgCB, SIGNAL(stateChanged(int)), this, SLOT(onUseMjpgChanged(int)));
  link(m_useNumpadCB, SIGNAL(stateChanged(int)), this, SLOT(onUseNumpadChanged(int)));
  link(m_drawBeneathCB, SIGNAL(stateChanged(int)), this, SLOT(onDrawBeneathChanged(int)));
  link(m_postCaptureReviewFld, SIGNAL(valueEditedByHand()), this,
       SLOT(onCaptureReviewFldEdited()));
  link(m_postCaptureReviewFld, SIGNAL(valueChanged(bool)), this,
       SLOT(onCaptureReviewSliderChanged(bool)));
  link(m_subsamplingFld, SIGNAL(valueEditedByHand()), this, SLOT(onSubsamplingFldEdited()));
  link(m_subsamplingFld, SIGNAL(valueChanged(bool)), this,
       SLOT(onSubsamplingSliderChanged(bool)));
  link(m_zoomButton, SIGNAL(clicked()), this, SLOT(onZoomPressed()));
  link(m_pickZoomButton, SIGNAL(clicked()), this, SLOT(onPickZoomPressed()));
  link(m_focusNearButton, SIGNAL(clicked()), this, SLOT(onFocusNear()));
  link(m_focusFarButton, SIGNAL(clicked()), this, SLOT(onFocusFar()));
  link(m_focusNear2Button, SIGNAL(clicked()), this, SLOT(onFocusNear2()));
  link(m_focusFar2Button, SIGNAL(clicked()), this, SLOT(onFocusFar2()));
  link(m_focusNear3Button, SIGNAL(clicked()), this, SLOT(onFocusNear3()));
  link(m_focusFar3Button, SIGNAL(clicked()), this, SLOT(onFocusFar3()));
  link(m_apertureSlider, SIGNAL(valueChanged(int)), this, SLOT(onApertureChanged(int)));
  link(m_shutterSpeedSlider, SIGNAL(valueChanged(int)), this, SLOT(onShutterSpeedChanged(int)));
  link(m_isoSlider, SIGNAL(valueChanged(int)), this, SLOT(onIsoChanged(int)));
  link(m_liveViewCompensationSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onLiveViewCompensationChanged(int)));
  link(m_exposureCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onExposureChanged(int)));
  link(m_whiteBalanceCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(onWhiteBalanceChanged(int)));
  link(m_kelvinSlider, SIGNAL(valueChanged(int)), this, SLOT(onColorTemperatureChanged(int)));
  link(m_imageQualityCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(onImageQualityChanged(int)));
  link(m_imageSizeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onImageSizeChanged(int)));
  link(m_pictureStyleCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(onPictureStyleChanged(int)));
  link(m_settingsTakeTestButton, SIGNAL(clicked()), this, SLOT(onTakeTestButtonClicked()));
  link(m_manualFocusSlider, SIGNAL(valueChanged(int)), this, SLOT(onManualFocusChanged(int)));
  link(m_webcamFocusSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamFocusSliderChanged(int)));
  link(m_webcamAutoFocusGB, SIGNAL(toggled(bool)), this, SLOT(onWebcamAutofocusToggled(bool)));
  link(m_webcamExposureSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamExposureSliderChanged(int)));
  link(m_webcamBrightnessSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamBrightnessSliderChanged(int)));
  link(m_webcamContrastSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamContrastSliderChanged(int)));
  link(m_webcamGainSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamGainSliderChanged(int)));
  link(m_webcamSaturationSlider, SIGNAL(valueChanged(int)), this,
       SLOT(onWebcamSaturationSliderChanged(int)));
  link(m_colorTypeCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(onColorTypeComboChanged(int)));
  link(readmeAction, SIGNAL(triggered()), this, SLOT(onCalibReadme()));
  link(m_calibrationUI.groupBox, SIGNAL(toggled(bool)), this,
       SLOT(onCalibrationSwitchToggled(bool)));
  link(m_calibrationUI.capBtn, SIGNAL(clicked()), this, SLOT(onCalibCapBtnClicked()));
  link(m_calibrationUI.newBtn, SIGNAL(clicked()), this, SLOT(onCalibNewBtnClicked()));
  link(m_calibrationUI.cancelBtn, SIGNAL(clicked()), this, SLOT(resetCalibSettingsFromFile()));
  link(m_calibrationUI.loadBtn, SIGNAL(clicked()), this, SLOT(onCalibLoadBtnClicked()));
  link(m_calibrationUI.exportBtn, SIGNAL(clicked()), this, SLOT(onCalibExportBtnClicked()));
  link(m_screen1ColorFld, SIGNAL(colorChanged(const TPixel32 &, bool)), this,
       SLOT(setScreen1Color(const TPixel32 &, bool)));
  link(m_screen2ColorFld, SIGNAL(colorChanged(const TPixel32 &, bool)), this,
       SLOT(setScreen2Color(const TPixel32 &, bool)));
  link(m_screen3ColorFld, SIGNAL(colorChanged(const TPixel32 &, bool)), this,
       SLOT(setScreen3Color(const TPixel32 &, bool)));
  link(m_screen1Box, SIGNAL(toggled(bool)), this, SLOT(onScreen1OverlayToggled(bool)));
  link(m_screen2Box, SIGNAL(toggled(bool)), this, SLOT(onScreen2OverlayToggled(bool)));
  link(m_screen3Box, SIGNAL(toggled(bool)), this, SLOT(onScreen3OverlayToggled(bool)));
  link(m_showScene1, SIGNAL(toggled(bool)), this, SLOT(onShowScene1Toggled(bool)));
  link(m_showScene2, SIGNAL(toggled(bool)), this, SLOT(onShowScene2Toggled(bool)));
  link(m_showScene3, SIGNAL(toggled(bool)), this, SLOT(onShowScene3Toggled(bool)));
  link(m_lightTestTimer, SIGNAL(timeout()), this, SLOT(onTestLightsTimeout()));
  link(m_testLightsButton, SIGNAL(clicked()), this, SLOT(onTestLightsPressed()));
  link(m_blackScreenForCapture, SIGNAL(stateChanged(int)), this,
       SLOT(onBlackScreenForCaptureChanged(int)));
  link(m_controlDeviceCombo, SIGNAL(currentIndexChanged(int)), this,
       SLOT(serialPortChanged(int)));
  link(m_timerCB, SIGNAL(toggled(bool)), this, SLOT(onIntervalTimerCBToggled(bool)));
  link(m_timerIntervalFld, SIGNAL(valueChanged(bool)), this,
       SLOT(onIntervalSliderValueChanged(bool)));
  link(m_takeTestButton, SIGNAL(clicked()), this, SLOT(onTakeTestButtonClicked()));

  // The engine.
  StopMotion *sm = m_stopMotion;
  link(sm, SIGNAL(captureNumberOfFramesChanged(int)), this,
       SLOT(onCaptureNumberOfFramesChanged(int)));
  link(sm, SIGNAL(alwaysUseLiveViewImagesToggled(bool)), this,
       SLOT(onAlwaysUseLiveViewImagesToggled(bool)));
  link(sm, SIGNAL(filePathChanged(QString)), this, SLOT(onFilePathChanged(QString)));
  link(sm, SIGNAL(levelNameChanged(QString)), this, SLOT(onLevelNameChanged(QString)));
  link(sm, SIGNAL(fileTypeChanged(QString)), this, SLOT(onFileTypeChanged(QString)));
  link(sm, SIGNAL(frameInfoTextChanged(QString)), this, SLOT(onFrameInfoTextChanged(QString)));
  link(sm, SIGNAL(xSheetFrameNumberChanged(int)), this, SLOT(onXSheetFrameNumberChanged(int)));
  link(sm, SIGNAL(frameNumberChanged(int)), this, SLOT(onFrameNumberChanged(int)));
  link(sm, SIGNAL(opacityChanged(int)), this, SLOT(onOpacityChanged(int)));
  link(sm, SIGNAL(subsamplingChanged(int)), this, SLOT(onSubsamplingChanged(int)));
  link(sm, SIGNAL(liveViewOnAllFramesSignal(bool)), this,
       SLOT(onLiveViewOnAllFramesSignal(bool)));
  link(sm, SIGNAL(placeOnXSheetSignal(bool)), this, SLOT(onPlaceOnXSheetSignal(bool)));
  link(sm, SIGNAL(useNumpadSignal(bool)), this, SLOT(onUseNumpadSignal(bool)));
  link(sm, SIGNAL(drawBeneathLevelsSignal(bool)), this, SLOT(onDrawBeneathSignal(bool)));
  link(sm, SIGNAL(reviewTimeChangedSignal(int)), this, SLOT(onReviewTimeChangedSignal(int)));
  link(sm, SIGNAL(playCaptureSignal(bool)), this, SLOT(onPlayCaptureSignal(bool)));
  link(sm, SIGNAL(newDimensions()), this, SLOT(updateDimensions()));
  link(sm, SIGNAL(updateCameraList(QString)), this, SLOT(refreshCameraList(QString)));
  link(sm, SIGNAL(liveViewChanged(bool)), this, SLOT(onLiveViewChanged(bool)));
  link(sm, SIGNAL(newCameraSelected(int)), this, SLOT(onNewCameraSelected(int)));
  link(sm, SIGNAL(cameraChanged(QString)), this, SLOT(refreshCameraList(QString)));
  link(sm, SIGNAL(optionsChanged()), this, SLOT(refreshOptionsLists()));
  link(sm, SIGNAL(changeCameraIndex(int)), this, SLOT(onCameraIndexChanged(int)));
  link(sm, SIGNAL(updateStopMotionControls()), this, SLOT(onUpdateStopMotionControls()));
  link(sm, SIGNAL(captureStarted()), this, SLOT(onCaptureStarted()));
  link(sm, SIGNAL(captureComplete()), this, SLOT(onCaptureComplete()));
  link(sm, SIGNAL(webcamResolutionsChanged()), this, SLOT(onWebcamResolutionsChanged()));
  link(sm, SIGNAL(newWebcamResolutionSelected(int)), this,
       SLOT(onNewWebcamResolutionSelected(int)));
  link(sm, SIGNAL(intervalAmountChanged(int)), this, SLOT(onIntervalAmountChanged(int)));
  link(sm, SIGNAL(intervalToggled(bool)), this, SLOT(onIntervalToggled(bool)));
  link(sm, SIGNAL(intervalStarted()), this, SLOT(onIntervalStarted()));
  link(sm, SIGNAL(intervalStopped()), this, SLOT(onIntervalStopped()));
  link(sm, SIGNAL(updateTestShots()), this, SLOT(onRefreshTests()));
  link(sm, SIGNAL(calibrationImageCaptured()), this, SLOT(onCalibImageCaptured()));
  link(sm->m_intervalTimer, SIGNAL(timeout()), this, SLOT(onIntervalCaptureTimerTimeout()));
  link(sm->m_countdownTimer, SIGNAL(timeout()), this, SLOT(onIntervalCountDownTimeout()));

  // The camera back-ends and the screen lights.
  Webcam *webcam = sm->m_webcam;
  Canon *canon   = sm->m_canon;
  GPhotoCam *gp  = sm->m_gphotocam;
  link(webcam, SIGNAL(useDirectShowSignal(bool)), this, SLOT(onUseDirectShowSignal(bool)));
  link(webcam, SIGNAL(useMjpgSignal(bool)), this, SLOT(onUseMjpgSignal(bool)));
  link(webcam, SIGNAL(updateHistogram(cv::Mat)), this, SLOT(onUpdateHistogramCalled(cv::Mat)));
  for (QObject *dslr : std::initializer_list<QObject *>{canon, gp}) {
    link(dslr, SIGNAL(apertureChangedSignal(QString)), this,
         SLOT(onApertureChangedSignal(QString)));
    link(dslr, SIGNAL(isoChangedSignal(QString)), this, SLOT(onIsoChangedSignal(QString)));
    link(dslr, SIGNAL(shutterSpeedChangedSignal(QString)), this,
         SLOT(onShutterSpeedChangedSignal(QString)));
    link(dslr, SIGNAL(exposureChangedSignal(QString)), this,
         SLOT(onExposureChangedSignal(QString)));
    link(dslr, SIGNAL(whiteBalanceChangedSignal(QString)), this,
         SLOT(onWhiteBalanceChangedSignal(QString)));
    link(dslr, SIGNAL(imageQualityChangedSignal(QString)), this,
         SLOT(onImageQualityChangedSignal(QString)));
    if (dslr == gp)
      link(dslr, SIGNAL(imageSizeChangedSignal(QString)), this,
           SLOT(onImageSizeChangedSignal(QString)));
    link(dslr, SIGNAL(pictureStyleChangedSignal(QString)), this,
         SLOT(onPictureStyleChangedSignal(QString)));
    link(dslr, SIGNAL(colorTemperatureChangedSignal(QString)), this,
         SLOT(onColorTemperatureChangedSignal(QString)));
    link(dslr, SIGNAL(liveViewOffsetChangedSignal(int)), this,
         SLOT(onLiveViewCompensationChangedSignal(int)));
  }
  link(canon, SIGNAL(apertureOptionsChanged()), this, SLOT(refreshApertureList()));
  link(canon, SIGNAL(shutterSpeedOptionsChanged()), this, SLOT(refreshShutterSpeedList()));
  link(canon, SIGNAL(isoOptionsChanged()), this, SLOT(refreshIsoList()));
  link(canon, SIGNAL(exposureOptionsChanged()), this, SLOT(refreshExposureList()));
  link(canon, SIGNAL(whiteBalanceOptionsChanged()), this, SLOT(refreshWhiteBalanceList()));
  link(canon, SIGNAL(imageQualityOptionsChanged()), this, SLOT(refreshImageQualityList()));
  link(canon, SIGNAL(pictureStyleOptionsChanged()), this, SLOT(refreshPictureStyleList()));
  link(canon, SIGNAL(modeChanged()), this, SLOT(refreshMode()));
  link(gp, SIGNAL(modeChanged()), this, SLOT(refreshMode()));
  link(gp, SIGNAL(modeChanged()), this, SLOT(refreshOptionsLists()));
  link(gp, SIGNAL(batteryChanged()), this, SLOT(refreshMode()));
  for (QObject *dslr : std::initializer_list<QObject *>{canon, gp}) {
    link(dslr, SIGNAL(focusCheckToggled(bool)), this, SLOT(onFocusCheckToggled(bool)));
    link(dslr, SIGNAL(pickFocusCheckToggled(bool)), this, SLOT(onPickFocusCheckToggled(bool)));
  }
  StopMotionLight *light = sm->m_light;
  link(light, SIGNAL(showSceneOn1Changed(bool)), this, SLOT(onShowSceneOn1Changed(bool)));
  link(light, SIGNAL(showSceneOn2Changed(bool)), this, SLOT(onShowSceneOn2Changed(bool)));
  link(light, SIGNAL(showSceneOn3Changed(bool)), this, SLOT(onShowSceneOn3Changed(bool)));
  link(light, SIGNAL(screen1ColorChanged(TPixel32)), this, SLOT(onScreen1ColorChanged(TPixel32)));
  link(light, SIGNAL(screen2ColorChanged(TPixel32)), this, SLOT(onScreen2ColorChanged(TPixel32)));
  link(light, SIGNAL(screen3ColorChanged(TPixel32)), this, SLOT(onScreen3ColorChanged(TPixel32)));
  link(light, SIGNAL(screen1OverlayChanged(bool)), this, SLOT(onScreen1OverlayChanged(bool)));
  link(light, SIGNAL(screen2OverlayChanged(bool)), this, SLOT(onScreen2OverlayChanged(bool)));
  link(light, SIGNAL(screen3OverlayChanged(bool)), this, SLOT(onScreen3OverlayChanged(bool)));
  link(light, SIGNAL(blackCaptureSignal(bool)), this, SLOT(onBlackCaptureSignal(bool)));
  if (!ret) qWarning("StopMotionController: a connection failed; the later ones were skipped");

  // The engine's state into the widgets.
  m_placeOnXSheetCB->setChecked(sm->m_placeOnXSheet);
  // Shown rounded, as the echo shows it: truncating turned a stored 127 into 49.
  onOpacityChanged(sm->m_opacity);
  m_directShowCB->setChecked(webcam->m_useDirectShow);
  m_useMjpgCB->setChecked(webcam->m_useMjpg);
  m_useNumpadCB->setChecked(sm->m_useNumpadShortcuts);
  m_drawBeneathCB->setChecked(sm->m_drawBeneathLevels);
  m_liveViewOnAllFramesCB->setChecked(sm->m_alwaysLiveView);
  m_playSound->setChecked(sm->m_playCaptureSound);
  m_blackScreenForCapture->setChecked(light->m_blackCapture);
  {
    const QSignalBlocker b1(m_screen1Box), b2(m_screen2Box), b3(m_screen3Box);
    m_screen1Box->setChecked(light->m_useScreen1Overlay);
    m_screen2Box->setChecked(light->m_useScreen2Overlay);
    m_screen3Box->setChecked(light->m_useScreen3Overlay);
  }
  // "Test" waits for a screen to light, or for blackout.
  updateLightsEnabled();
  m_postCaptureReviewFld->setValue(sm->m_reviewTimeDSec / 10.0);
  m_timerIntervalFld->setValue(sm->m_intervalDSec / 10.0);

  refreshCameraList(QString());
  onSceneSwitched();
  sm->setToNextNewLevel();
  m_saveInFileFld->setPath(sm->m_filePath);
  sm->m_calibration.isEnabled = m_calibrationUI.groupBox->isChecked();
  m_directShowCB->hide();

  for (QWidget *widget : findChildren<QWidget *>())
    if (RkGui::isTextEntry(widget)) widget->installEventFilter(this);
}

StopMotionController::~StopMotionController() = default;

// Scrolling a page must never change a camera setting.
bool StopMotionController::eventFilter(QObject *object, QEvent *event) {
  const bool keyEvent =
      event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (keyEvent && object->isWidgetType() && RkGui::isTextEntry(static_cast<QWidget *>(object))) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The field commits its text and the key goes no further: Return over
      // the rest of the panel (or its numpad shortcut) is Capture. Fields
      // leave Return unaccepted, which would send it on to the panel.
      if (event->type() != QEvent::ShortcutOverride) object->event(event);
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::Wheel &&
      (qobject_cast<QSlider *>(object) || qobject_cast<QComboBox *>(object)))
    return true;
  return QWidget::eventFilter(object, event);
}

void StopMotionController::keyPressEvent(QKeyEvent *event) {
  const int key          = event->key();
  const bool focusCheck  = m_stopMotion->isPickLiveViewZoom() || m_stopMotion->isZooming();
  if (focusCheck) {
    int dx = 0, dy = 0;
    bool arrow = true;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_4:
      dx = -10;
      break;
    case Qt::Key_Right:
    case Qt::Key_6:
      dx = 10;
      break;
    case Qt::Key_Up:
    case Qt::Key_8:
      dy = 10;
      break;
    case Qt::Key_Down:
    case Qt::Key_2:
      dy = -10;
      break;
    default:
      arrow = false;
    }
    if (arrow) {
      if (m_stopMotion->isLiveViewZoomReadyToPick()) {
        m_stopMotion->adjustLiveViewZoomPickPoint(dx, dy);
        if (m_stopMotion->isZooming()) m_stopMotion->setZoomPoint();
      }
      m_stopMotion->calculateZoomPoint();
      event->accept();
      return;
    }
  }
  if (m_stopMotion->isPickLiveViewZoom() &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    m_stopMotion->toggleZoomPicking();
    return;
  }

  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  switch (key) {
  case Qt::Key_Left:
  case Qt::Key_Up:
    frameHandle->prevFrame();
    break;
  case Qt::Key_Right:
  case Qt::Key_Down:
    frameHandle->nextFrame(TFrameId(0, QString()));
    break;
  case Qt::Key_Home:
    frameHandle->firstFrame();
    break;
  case Qt::Key_End:
    frameHandle->lastFrame();
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    m_captureButton->animateClick(100);
    break;
  default:
    event->ignore();
    return;
  }
  event->accept();
}

void StopMotionController::resizeEvent(QResizeEvent *event) {
  if (!m_testImages.isEmpty()) {
    const int perRow = event->size().width() / (m_testImages.first().width() + 30);
    if (perRow != m_testsImagesPerRow) {
      m_testsImagesPerRow = perRow;
      reflowTestShots();
    }
  }
  QWidget::resizeEvent(event);
}

void StopMotionController::showEvent(QShowEvent *event) {
  const CameraType type = m_stopMotion->m_currentCameraType;
  bool dslrOpen         = false;
  if (type == CanonDSLR) {
    m_stopMotion->m_canon->initializeCanonSDK();
    dslrOpen = m_stopMotion->m_canon->m_sessionOpen;
  } else if (type == GPhoto)
    dslrOpen = m_stopMotion->m_gphotocam->m_sessionOpen;

  // A webcam's resolution controls stay as they are.
  showSettingsFrames(dslrOpen, !dslrOpen && type == Web);
  onRefreshTests();
  QWidget::showEvent(event);
  // The popup's own check box asks for it whenever the capture panel opens.
  if (!event->spontaneous() && StopMotionSaveInFolderPopup::showOnLaunch())
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !m_saveInFolderPopup->isVisible()) openSaveInFolderPopup();
    });
}

// A time lapse must not go on capturing into a panel nobody sees; live view
// may.
void StopMotionController::hideEvent(QHideEvent *event) {
  if (m_timerCB->isChecked() && m_captureButton->isChecked()) {
    m_captureButton->setChecked(false);
    onCaptureButtonClicked(false);
  }
  QWidget::hideEvent(event);
}

void StopMotionController::showSettingsFrames(bool dslr, bool webcam) {
  m_dslrFrame->setVisible(dslr);
  m_alwaysUseLiveViewImagesButton->setVisible(dslr);
  m_webcamFrame->setVisible(webcam);
  m_commonFrame->setVisible(dslr || webcam);
  m_noCameraFrame->setVisible(!dslr && !webcam);
  if (!webcam) {
    m_resolutionCombo->hide();
    m_resolutionLabel->hide();
  }
}

void StopMotionController::setPage(int index) {
  if (index > 0 && m_tabBar->tabText(1) != tr("Settings")) ++index;
  m_stackedChooser->setCurrentIndex(index);
}

void StopMotionController::updateDimensions() { m_stopMotion->refreshFrameInfo(); }

void StopMotionController::onSceneSwitched() { onRefreshTests(); }

void StopMotionController::onCalibrationSwitchToggled(bool on) {
  CamCapDoCalibration                       = on ? 1 : 0;
  m_stopMotion->m_calibration.isEnabled = on;
  resetCalibSettingsFromFile();
}
