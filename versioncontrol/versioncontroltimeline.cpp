#include "versioncontroltimeline.h"

#include "kravoscene.h"
#include "tfilepath.h"
#include "tfiletype.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

const int IconSide = 60;

// Working-copy paths as the client takes them literally, never as name@peg-revision.
QString target(const QString &path) { return VersionControlThread::pathArgument(path); }

QStringList targets(const QStringList &paths) {
  QStringList result;
  for (const QString &path : paths) result.append(target(path));
  return result;
}

QWidget *applicationMainWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(widget)) return widget;
  return nullptr;
}

QLabel *makeCaption(const QString &text, QWidget *parent) {
  QLabel *caption = new QLabel(text, parent);
  caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  caption->setFixedHeight(20);
  caption->setAlignment(Qt::AlignCenter);
  caption->setStyleSheet("border: 1px solid rgb(150,150,150);");
  return caption;
}

// Days from the entry's date to today; 0 days gives the minutes since its time
// of day instead. Dates without a time part count as 0 minutes.
int ageOf(const QString &date, bool &inDays) {
  const QDate day = QDate::fromString(date.left(10), "yyyy-MM-dd");
  const qint64 days = day.isValid() ? day.daysTo(QDate::currentDate()) : 0;
  inDays = days != 0;
  if (inDays) return int(days);
  const int t = date.indexOf('T');
  const QTime from = t < 0 ? QTime() : QTime::fromString(date.mid(t + 1, 5), "hh:mm");
  const QTime now =
      QTime::fromString(QDateTime::currentDateTimeUtc().time().toString("hh:mm"), "hh:mm");
  if (!from.isValid() || !now.isValid()) return 0;
  return from.secsTo(now) / 60;
}

QPixmap svgPicture(const QString &path) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return QPixmap();
  const QSize size = renderer.defaultSize().scaled(IconSide, IconSide, Qt::KeepAspectRatio);
  if (size.isEmpty()) return QPixmap();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

TimelineWidget::TimelineWidget(QWidget *parent) : QWidget(parent) {
  m_listWidget = new QListWidget(this);
  m_listWidget->setObjectName("timelineList");
  m_listWidget->setFlow(QListView::TopToBottom);
  m_listWidget->setViewMode(QListView::ListMode);
  m_listWidget->setMovement(QListView::Static);
  m_listWidget->setWrapping(false);
  m_listWidget->setAlternatingRowColors(true);
  m_listWidget->setIconSize(QSize(IconSide, IconSide));
  m_listWidget->setMinimumSize(400, 300);

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeCaption(tr("Recent Version"), this));
  layout->addWidget(m_listWidget);
  layout->addWidget(makeCaption(tr("Older Version"), this));
}

int TimelineWidget::getCurrentIndex() const { return m_listWidget->currentRow(); }

SVNTimeline::SVNTimeline(QWidget *parent, const QString &workingDir, const QString &fileName,
                         const QStringList &auxFiles)
    : RkGui::Dialog(applicationMainWindow(), true, false)
    , m_tempDir(QDir::tempPath() + "/quilbo-timeline-XXXXXX")
    , m_auxFiles(auxFiles)
    , m_workingDir(workingDir)
    , m_fileName(fileName) {
  setObjectName("svnTimeline");
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Version Control: Timeline ") + fileName);

  m_waitingLabel = new QLabel(this);
  m_waitingLabel->setObjectName("waitingLabel");
  QMovie *waiting = new QMovie(":Resources/waiting.gif", QByteArray(), m_waitingLabel);
  waiting->setCacheMode(QMovie::CacheAll);
  m_waitingLabel->setMovie(waiting);
  waiting->start();

  m_textLabel = new QLabel(tr("Getting file history..."), this);
  m_textLabel->setObjectName("textLabel");
  m_textLabel->setTextFormat(Qt::PlainText);

  m_timelineWidget = new TimelineWidget(this);
  m_timelineWidget->setObjectName("timelineWidget");
  m_timelineWidget->setStyleSheet("QListWidget:item { margin: 5px; }");
  m_timelineWidget->hide();
  connect(m_timelineWidget->getListWidget(), &QListWidget::itemSelectionChanged, this,
          &SVNTimeline::onSelectionChanged);

  m_sceneContentsCheckBox = new QCheckBox(tr("Get Scene Contents"), this);
  m_sceneContentsCheckBox->setObjectName("sceneContentsCheckBox");
  m_sceneContentsCheckBox->setChecked(false);
  m_sceneContentsCheckBox->setVisible(isScene());
  connect(m_sceneContentsCheckBox, &QCheckBox::toggled, this,
          &SVNTimeline::onSceneContentsToggled);

  QHBoxLayout *waitingRow = new QHBoxLayout();
  waitingRow->addStretch();
  waitingRow->addWidget(m_waitingLabel);
  waitingRow->addWidget(m_textLabel);
  waitingRow->addStretch();

  QHBoxLayout *checkBoxRow = new QHBoxLayout();
  checkBoxRow->addStretch();
  checkBoxRow->addWidget(m_sceneContentsCheckBox);
  checkBoxRow->addStretch();

  QVBoxLayout *mainLayout = new QVBoxLayout();
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->addLayout(waitingRow);
  mainLayout->addWidget(m_timelineWidget);
  mainLayout->addSpacing(5);
  mainLayout->addLayout(checkBoxRow);
  m_topLayout->addLayout(mainLayout);

  m_updateButton = new QPushButton(tr("Get Last Revision"), this);
  m_updateButton->setObjectName("updateButton");
  m_updateToRevisionButton = new QPushButton(tr("Get Selected Revision"), this);
  m_updateToRevisionButton->setObjectName("updateToRevisionButton");
  m_updateToRevisionButton->setEnabled(false);
  m_closeButton = new QPushButton(tr("Close"), this);
  m_closeButton->setObjectName("closeButton");
  addButtonBarWidget(m_updateButton, m_updateToRevisionButton, m_closeButton);

  connect(m_updateButton, &QPushButton::clicked, this, &SVNTimeline::onUpdateButtonClicked);
  connect(m_updateToRevisionButton, &QPushButton::clicked, this,
          &SVNTimeline::onUpdateToRevisionButtonClicked);
  connect(m_closeButton, &QPushButton::clicked, this, &SVNTimeline::close);

  connect(&m_thread, &VersionControlThread::error, this, &SVNTimeline::onError);
  connect(&m_thread, &VersionControlThread::statusRetrieved, this,
          &SVNTimeline::onStatusRetrieved);

  requestLog();
}

SVNTimeline::~SVNTimeline() {
  removeTempFiles();
  if (m_tempDir.isValid()) {
    const QString iconFolder =
        KravoScene::getIconPath(TFilePath(m_tempDir.filePath("x.zmr"))).getParentDir().getQString();
    QDir().rmdir(iconFolder);
  }
  // m_thread goes next and kills a running export; m_tempDir then removes the rest.
}

bool SVNTimeline::isScene() const { return m_fileName.endsWith(".zmr", Qt::CaseSensitive); }

void SVNTimeline::sendCommand(const QStringList &args,
                              void (SVNTimeline::*handler)(const QString &)) {
  disconnect(m_doneConnection);
  m_doneConnection  = connect(&m_thread, &VersionControlThread::done, this, handler);
  m_commandInFlight = true;
  m_thread.executeCommand(m_workingDir, "svn", args, true);
}

void SVNTimeline::sendCommand(const QStringList &args, void (SVNTimeline::*handler)()) {
  disconnect(m_doneConnection);
  m_doneConnection  = connect(&m_thread, &VersionControlThread::done, this, handler);
  m_commandInFlight = true;
  m_thread.executeCommand(m_workingDir, "svn", args, true);
}

void SVNTimeline::requestLog() {
  sendCommand({"log", "--xml", "--", target(m_fileName)}, &SVNTimeline::onLogDone);
}

void SVNTimeline::runWhenIdle(std::function<void()> request) {
  if (m_commandInFlight)
    m_waitingRequest = std::move(request);
  else
    request();
}

bool SVNTimeline::replyArrived() {
  m_commandInFlight = false;
  if (!m_waitingRequest) return false;
  std::function<void()> request = std::move(m_waitingRequest);
  m_waitingRequest              = nullptr;
  request();
  return true;
}

void SVNTimeline::showHistory(bool visible) { m_timelineWidget->setVisible(visible); }

void SVNTimeline::onLogDone(const QString &xml) {
  if (replyArrived()) return;
  m_waitingLabel->hide();
  m_textLabel->hide();

  QListWidget *list = m_timelineWidget->getListWidget();
  list->clear();
  m_listWidgetitems.clear();
  removeTempFiles();
  m_currentExportIndex = m_currentAuxExportIndex = 0;

  m_log = SVNLogReader(xml).getLog();
  if (m_log.isEmpty()) return;

  const TFilePath localPath(QDir(m_workingDir).filePath(m_fileName));
  const QString type = QString::fromStdString(localPath.getType());
  const bool hasPalette = localPath.getDots() == ".." || type == "wbn" || type == "pli";
  TFilePathSet levelFiles;
  if (hasPalette) TXshSimpleLevel::getFiles(localPath, levelFiles);
  const bool hasSceneIcon =
      isScene() && QFileInfo::exists(KravoScene::getIconPath(localPath).getQString());

  QPixmap placeholder(IconSide, IconSide);
  placeholder.fill(Qt::lightGray);

  for (int i = 0; i < m_log.size(); i++) {
    const SVNLog &entry = m_log.at(i);
    bool inDays         = false;
    const int age       = ageOf(entry.m_date, inDays);
    const QDate day     = QDate::fromString(entry.m_date.left(10), "yyyy-MM-dd");
    const QString text  = "\n" + tr("Date") + ": " + day.toString("MM-dd-yyyy") + " ( " +
                         QString::number(age) + (inDays ? " days ago )" : " minutes ago )") +
                         "\n" + tr("Author") + ": " + entry.m_author + "\n" + tr("Comment") +
                         ": " + entry.m_msg;
    // The tooltip is rich text: what the repository says is shown, never interpreted.
    const QString toolTip = "<b>" + tr("Revision") + "</b>: " + entry.m_revision.toHtmlEscaped() +
                            "<br><b>" + tr("Author") + "</b>: " + entry.m_author.toHtmlEscaped() +
                            "<br><b>" + tr("Date") + "</b>: " + entry.m_date.toHtmlEscaped() +
                            "<br><b>" + tr("Comment") + "</b>: " + entry.m_msg.toHtmlEscaped();

    QListWidgetItem *item = new QListWidgetItem(QIcon(placeholder), text, list);
    item->setToolTip(toolTip);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    const QString mainTemp = m_tempDir.filePath("svn_temp_img_" + QString::number(i) + "." + type);
    m_tempFiles.append(mainTemp);

    if (hasPalette) {
      for (const TFilePath &file : levelFiles)
        if (file.getType() == "qsd") {
          m_auxTempFiles.append(m_tempDir.filePath("svn_temp_img_" + QString::number(i) + ".qsd"));
          break;
        }
    } else if (hasSceneIcon) {
      // Where the scene model looks for the icon of the exported scene of this row.
      const TFilePath icon = KravoScene::getIconPath(TFilePath(mainTemp));
      QDir().mkpath(icon.getParentDir().getQString());
      m_auxTempFiles.append(icon.getQString());
    }
    m_listWidgetitems.append(item);
  }

  setMinimumSize(430, 450);
  list->update();
  showHistory(true);
  exportToTemporaryFile(m_currentExportIndex, false);
}

void SVNTimeline::exportToTemporaryFile(int index, bool isAuxFile) {
  const QStringList &records = isAuxFile ? m_auxTempFiles : m_tempFiles;
  if (!m_tempDir.isValid() || index < 0 || index >= records.size() || index >= m_log.size())
    return;
  const QString revision = m_log.at(index).m_revision;
  const QString type     = QString::fromStdString(TFilePath(m_fileName).getType());
  const QString shortName =
      type.isEmpty() ? m_fileName : m_fileName.left(m_fileName.size() - type.size() - 1);

  QString source;
  if (!isAuxFile)
    source = m_fileName;
  else if (isScene())
    source = QDir(m_workingDir)
                 .relativeFilePath(KravoScene::getIconPath(
                                       TFilePath(QDir(m_workingDir).filePath(m_fileName)))
                                       .getQString());
  else
    source = shortName + "." + QFileInfo(records.at(index)).completeSuffix();

  // The final "@" is always read as the peg revision, whatever the name holds.
  const QStringList args = {"export", "--force", "--", source + "@" + revision, records.at(index)};
  if (isAuxFile)
    sendCommand(args, &SVNTimeline::onExportAuxDone);
  else
    sendCommand(args, &SVNTimeline::onExportDone);
}

void SVNTimeline::onExportDone() {
  if (replyArrived()) return;
  const int k = m_currentExportIndex;
  if (k < 0 || k >= m_listWidgetitems.size()) {
    m_currentExportIndex++;
    return;
  }
  QListWidgetItem *item = m_listWidgetitems.at(k);
  if (m_auxTempFiles.isEmpty()) item->setIcon(createIcon(m_tempFiles.at(k)));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);

  m_currentExportIndex = k + 1;
  if (m_currentExportIndex < m_listWidgetitems.size())
    exportToTemporaryFile(m_currentExportIndex, false);
  else if (!m_auxTempFiles.isEmpty())
    exportToTemporaryFile(m_currentAuxExportIndex, true);
}

void SVNTimeline::onExportAuxDone() {
  if (replyArrived()) return;
  const int k = m_currentAuxExportIndex;
  if (k < 0 || k >= m_listWidgetitems.size()) {
    m_currentAuxExportIndex++;
    return;
  }
  m_listWidgetitems.at(k)->setIcon(createIcon(m_tempFiles.at(k)));
  m_currentAuxExportIndex = k + 1;
  if (m_currentAuxExportIndex < m_listWidgetitems.size())
    exportToTemporaryFile(m_currentAuxExportIndex, true);
}

QIcon SVNTimeline::createIcon(const QString &fileName) {
  QPixmap pixmap = QPixmap::fromImage(QImage(fileName));
  if (pixmap.isNull()) {
    const TFilePath path(fileName);
    const QString type         = QString::fromStdString(path.getType()).toLower();
    const TFileType::Type info = TFileType::getInfo(path);
    if (type == "zmr" || type == "tab")
      pixmap = QPixmap::fromImage(QImage(KravoScene::getIconPath(path).getQString()));
    else if (type == "pli")
      ;  // drawn by the icon generator, not available here
    else if (type == "qsd")
      pixmap = QPixmap(":Resources/paletteicon.svg");
    else if (type == "kvx")
      pixmap = QPixmap(":Resources/kvxicon.png");
    else if (type == "kvu")
      pixmap = QPixmap(":Resources/kvuicon.png");
    else if (info & TFileType::AUDIO)
      pixmap = svgPicture(":Resources/audio.svg");
    else if (type == "scr")
      pixmap = QPixmap(":Resources/savescreen.png");
    else if (type == "psd")
      pixmap = svgPicture(":Resources/psd.svg");
    else if (TFileType::isViewable(info) || type == "wbn")
      ;  // a frame picture that loads directly was taken above
    else if (type == "mpath")
      pixmap = svgPicture(":Resources/motionpath_fileicon.svg");
    else if (type == "curve")
      pixmap = svgPicture(":Resources/curve.svg");
    else if (type == "cln")
      pixmap = svgPicture(":Resources/cleanup.svg");
    else if (type == "zmrbat")
      pixmap = svgPicture(":Resources/tasklist.svg");
    else if (type == "zmrbrd")
      pixmap = svgPicture(":Resources/prodboard.svg");
    else if (type == "js")
      pixmap = QPixmap(":Resources/scripticon.png");
    else
      pixmap = svgPicture(":Resources/unknown.svg");
  }
  if (pixmap.isNull()) return QIcon();

  const QSize side(IconSide, IconSide);
  if (pixmap.size() != side)
    pixmap = pixmap.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (pixmap.size() != side) {
    QPixmap square(side);
    square.fill(Qt::white);
    QPainter painter(&square);
    painter.drawPixmap(0, int((IconSide - pixmap.height()) * 0.5), pixmap);
    painter.end();
    pixmap = square;
  }
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

void SVNTimeline::onUpdateButtonClicked() {
  m_updateButton->hide();
  m_updateToRevisionButton->hide();
  m_sceneContentsCheckBox->hide();
  showHistory(false);
  m_waitingLabel->show();
  m_textLabel->setText(m_sceneResources.isEmpty()
                           ? tr("Getting the status for %1...").arg(m_fileName)
                           : tr("Getting repository status..."));
  m_textLabel->show();

  runWhenIdle([this]() {
    disconnect(m_doneConnection);
    // The runner marks the entries itself.
    const QStringList files = QStringList(m_fileName) + m_sceneResources + m_auxFiles;
    m_commandInFlight = true;
    m_thread.getSVNStatus(m_workingDir, files, true, false, false);
  });
}

void SVNTimeline::onStatusRetrieved(const QString &xml) {
  if (replyArrived()) return;
  const QList<SVNStatus> status = SVNStatusReader(xml).getStatus();
  auto outOfDate = [](const SVNStatus &entry) {
    return entry.m_item == "none" || entry.m_item == "missing" || entry.m_repoStatus == "modified";
  };

  if (status.isEmpty() || !outOfDate(status.first())) {
    m_updateButton->show();
    m_updateToRevisionButton->show();
    showHistory(true);
    m_sceneContentsCheckBox->setVisible(isScene());
    m_waitingLabel->hide();
    m_textLabel->hide();
    return;
  }

  m_textLabel->setText(m_sceneResources.isEmpty()
                           ? tr("Getting %1...").arg(m_fileName)
                           : tr("Getting %1 items...").arg(m_sceneResources.size() + 1));
  m_sceneContentsCheckBox->hide();

  QStringList args = {"update", "--", target(m_fileName)};
  for (int i = 1; i < status.size(); i++)
    if (outOfDate(status.at(i))) args.append(target(status.at(i).m_path));
  sendCommand(args, &SVNTimeline::onUpdateDone);
}

void SVNTimeline::onUpdateToRevisionButtonClicked() {
  const int row = m_timelineWidget->getCurrentIndex();
  if (row < 0 || row >= m_log.size()) return;
  const QString revision = m_log.at(row).m_revision;

  m_updateButton->hide();
  m_updateToRevisionButton->hide();
  showHistory(false);
  m_sceneContentsCheckBox->hide();
  m_waitingLabel->show();
  m_textLabel->setText(m_sceneResources.isEmpty()
                           ? tr("Getting %1 to revision %2...").arg(m_fileName, revision)
                           : tr("Getting %1 items to revision %2...")
                                 .arg(m_sceneResources.size() + 1)
                                 .arg(revision));
  m_textLabel->show();

  // Options go before "--" so that no file name is ever read as one.
  const QStringList args = QStringList({"update", "-r" + revision, "--", target(m_fileName)}) +
                           targets(m_auxFiles) + targets(m_sceneResources);
  runWhenIdle([this, args]() { sendCommand(args, &SVNTimeline::onUpdateDone); });
}

void SVNTimeline::onUpdateDone() {
  if (replyArrived()) return;
  m_log.clear();
  m_timelineWidget->getListWidget()->clear();
  m_listWidgetitems.clear();
  removeTempFiles();
  m_currentExportIndex = m_currentAuxExportIndex = 0;

  emit commandDone(QStringList(m_fileName) + m_sceneResources + m_auxFiles);

  m_updateButton->show();
  m_updateToRevisionButton->show();
  m_updateToRevisionButton->setEnabled(false);
  m_sceneContentsCheckBox->setVisible(isScene());
  requestLog();
}

void SVNTimeline::onError(const QString &text) {
  m_commandInFlight = false;
  m_waitingRequest  = nullptr;
  disconnect(m_doneConnection);
  m_waitingLabel->hide();
  m_sceneContentsCheckBox->hide();
  m_textLabel->setText(text);
  m_textLabel->show();
  showHistory(false);
  m_closeButton->setEnabled(true);
}

void SVNTimeline::onSelectionChanged() {
  m_updateToRevisionButton->setEnabled(
      !m_timelineWidget->getListWidget()->selectedItems().isEmpty());
}

void SVNTimeline::onSceneContentsToggled(bool checked) {
  if (checked)
    m_sceneResources.append(VersionControl::instance()->getSceneContents(m_workingDir, m_fileName));
  else
    m_sceneResources.clear();
}

void SVNTimeline::removeTempFiles() {
  for (const QString &file : m_tempFiles) QFile::remove(file);
  for (const QString &file : m_auxTempFiles) QFile::remove(file);
  m_tempFiles.clear();
  m_auxTempFiles.clear();
}
