#include "infoviewer.h"

#include "kravoscene.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tfiletype.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "traster.h"
#include "tsoundtrack.h"
#include "tsoundtrackreader.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include <exception>

namespace {

// What the window tells of the file's kind, with its extension.
QString infoKindOf(const TFilePath &path, bool isSequence) {
  const QString ext     = QString::fromStdString(path.getUndottedType());
  const TFileType::Type type = TFileType::getInfo(path);
  QString kind;
  if (ext == "zmr")
    kind = InfoViewer::tr("Scene");
  else if (isSequence)
    kind = InfoViewer::tr("Image sequence");
  else if (type == TFileType::VECTOR_LEVEL || type == TFileType::VECTOR_IMAGE)
    kind = InfoViewer::tr("Vector level");
  else if (type == TFileType::CMAPPED_LEVEL || type == TFileType::CMAPPED_IMAGE)
    kind = InfoViewer::tr("Colour-mapped level");
  else if (type == TFileType::RASTER_LEVEL)
    kind = InfoViewer::tr("Raster level or movie");
  else if (type == TFileType::RASTER_IMAGE)
    kind = InfoViewer::tr("Picture");
  else if (type & TFileType::AUDIO)
    kind = InfoViewer::tr("Sound");
  else if (type & TFileType::PALETTE)
    kind = InfoViewer::tr("Palette");
  else if (ext.isEmpty())
    return InfoViewer::tr("File");
  else
    return InfoViewer::tr("%1 file").arg(ext.toUpper());
  return ext.isEmpty() ? kind : kind + " (" + ext + ")";
}

QString infoSizeText(qint64 bytes) {
  const QLocale locale;
  if (bytes < 1024) return InfoViewer::tr("%1 bytes").arg(locale.toString(bytes));
  return InfoViewer::tr("%1 (%2 bytes)")
      .arg(locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat))
      .arg(locale.toString(bytes));
}

QString infoDateText(const QDateTime &date) {
  return date.isValid() ? date.toString("yyyy-MM-dd hh:mm:ss") : QString();
}

QString infoDimensionText(int width, int height) {
  return InfoViewer::tr("%1 x %2 pixels").arg(width).arg(height);
}

// The size of a picture in a format Qt reads, from its header alone.
QSize infoPictureSize(const TFilePath &path) {
  QImageReader reader(path.getQString());
  return reader.canRead() ? reader.size() : QSize();
}

// The size of a level frame read through the level's own reader.
QSize infoFrameSize(const TLevelReaderP &reader, const TFrameId &fid) {
  if (!reader) return QSize();
  TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
  if (!frameReader) return QSize();
  const TImageP image = frameReader->load();
  if (TRasterImageP raster = image) {
    if (raster->getRaster()) return QSize(raster->getRaster()->getLx(), raster->getRaster()->getLy());
  } else if (TKravoImageP cmapped = image) {
    if (cmapped->getRaster())
      return QSize(cmapped->getRaster()->getLx(), cmapped->getRaster()->getLy());
  }
  return QSize();
}

}  // namespace

InfoViewer::InfoViewer(QWidget *parent) : QDialog(parent) {
  setObjectName("InfoViewer");
  setWindowTitle(tr("File Info"));
  setMinimumWidth(380);

  auto *layout = new QVBoxLayout(this);
  m_grid       = new QGridLayout();
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(4);
  m_grid->setColumnStretch(1, 1);
  layout->addLayout(m_grid);
  layout->addStretch(1);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName("InfoViewerClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
}

InfoViewer::~InfoViewer() {}

void InfoViewer::clearFacts() {
  while (QLayoutItem *item = m_grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_facts.clear();
}

void InfoViewer::addFact(const QString &caption, const QString &text) {
  if (text.isEmpty()) return;
  const int row = int(m_facts.size());
  auto *captionLabel = new QLabel(caption + ":", this);
  captionLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont bold = captionLabel->font();
  bold.setBold(true);
  captionLabel->setFont(bold);
  auto *textLabel = new QLabel(text, this);
  textLabel->setObjectName("InfoViewerText");
  textLabel->setWordWrap(true);
  textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_grid->addWidget(captionLabel, row, 0);
  m_grid->addWidget(textLabel, row, 1);
  m_facts.emplace_back(caption, textLabel);
}

QStringList InfoViewer::getCaptions() const {
  QStringList captions;
  for (const auto &fact : m_facts) captions.append(fact.first);
  return captions;
}

QString InfoViewer::getText(const QString &caption) const {
  for (const auto &fact : m_facts)
    if (fact.first == caption) return fact.second->text();
  return QString();
}

bool InfoViewer::setItem(TXshLevel *level, TPalette *palette, const TFilePath &path) {
  clearFacts();
  const QString name = path.withoutParentDir().getQString();
  setWindowTitle(name.isEmpty() ? tr("File Info") : tr("File Info: %1").arg(name));

  addFact(tr("Name"), name);
  addFact(tr("Folder"), path.getParentDir().getQString());

  const TFileStatus status(path);
  const bool exists = !path.isEmpty() && status.doesExist();

  // A sequence is named by its level name ("walk..png"): its frame files
  // are what exists on disk.
  std::vector<TFrameId> fids;
  TLevelReaderP reader;
  const TFileType::Type type = TFileType::getInfo(path);
  const bool isSequence      = !exists && !path.isEmpty() && path.isLevelName();
  const bool hasFrames       = (TFileType::isViewable(type) || isSequence) && !status.isDirectory();
  if (hasFrames) {
    try {
      reader = TLevelReaderP(path, 0);
      if (reader) {
        TLevelP info = reader->loadInfo();
        if (info)
          for (auto it = info->begin(); it != info->end(); ++it) fids.push_back(it->first);
      }
    } catch (const TException &) {
    } catch (const std::exception &) {
    }
  }

  if (!exists && !(isSequence && !fids.empty())) {
    addFact(tr("Status"), tr("The file does not exist."));
    return false;
  }

  if (status.isDirectory()) {
    addFact(tr("Type"), tr("Folder"));
  } else
    addFact(tr("Type"), infoKindOf(path, isSequence));

  // Size and dates: of the file, or over every frame file of a sequence.
  std::vector<QFileInfo> files;
  if (isSequence)
    for (const TFrameId &fid : fids) files.emplace_back(path.withFrame(fid).getQString());
  else
    files.emplace_back(path.getQString());
  qint64 bytes = 0;
  QDateTime created, modified;
  QString owner;
  bool readOnly = false;
  for (const QFileInfo &file : files) {
    if (!file.exists()) continue;
    // The owner's permission, not this process's: it may be an
    // administrator's that writes anything.
    if (!(file.permissions() & QFileDevice::WriteOwner)) readOnly = true;
    if (file.isFile()) bytes += file.size();
    const TFileStatus fileStatus{TFilePath(file.filePath())};
    const QDateTime c = fileStatus.getCreationTime();
    const QDateTime m = fileStatus.getLastModificationTime();
    if (c.isValid() && (!created.isValid() || c < created)) created = c;
    if (m.isValid() && (!modified.isValid() || m > modified)) modified = m;
    if (owner.isEmpty()) owner = file.owner();
  }
  if (!status.isDirectory()) addFact(tr("Size"), infoSizeText(bytes));
  addFact(tr("Created"), infoDateText(created));
  addFact(tr("Modified"), infoDateText(modified));
  addFact(tr("Owner"), owner);
  if (readOnly) addFact(tr("Access"), tr("Read only"));

  if (isSequence && !fids.empty()) {
    addFact(tr("Frames"), QString::number(fids.size()));
    addFact(tr("Frame Range"), QString("%1 - %2")
                                   .arg(fids.front().getNumber())
                                   .arg(fids.back().getNumber()));
  } else if (hasFrames && !fids.empty())
    addFact(tr("Frames"), QString::number(fids.size()));

  if (path.getUndottedType() == "zmr") {
    try {
      addFact(tr("Frames"), QString::number(KravoScene::loadFrameCount(path)));
    } catch (const TException &) {
    }
  }

  if (hasFrames) {
    // The header of the first frame is enough where Qt reads the format;
    // the level's reader decodes one frame otherwise.
    const TFilePath first = isSequence ? path.withFrame(fids.front()) : path;
    QSize size = infoPictureSize(first);
    if (!size.isValid() && !fids.empty()) {
      try {
        size = infoFrameSize(reader, fids.front());
      } catch (const TException &) {
      } catch (const std::exception &) {
      }
    }
    if (size.isValid() && !size.isEmpty())
      addFact(tr("Image Size"), infoDimensionText(size.width(), size.height()));
  }

  if (type & TFileType::AUDIO) {
    try {
      const TSoundTrackP track = TSoundTrackReader::load(path);
      if (track) {
        addFact(tr("Duration"), tr("%1 s").arg(track->getDuration(), 0, 'f', 2));
        addFact(tr("Sample Rate"), tr("%1 Hz").arg(track->getSampleRate()));
        addFact(tr("Channels"), QString::number(track->getChannelCount()));
        addFact(tr("Bits per Sample"), QString::number(track->getBitPerSample()));
      }
    } catch (const TException &) {
    }
  }

  if (level) {
    addFact(tr("Level"), QString::fromStdWString(level->getName()));
    if (TXshSimpleLevel *simple = level->getSimpleLevel()) {
      addFact(tr("Level Frames"), QString::number(simple->getFrameCount()));
      const TDimension res = simple->getResolution();
      if (res.lx > 0 && res.ly > 0) addFact(tr("Level Resolution"), infoDimensionText(res.lx, res.ly));
    }
  }
  if (palette) {
    addFact(tr("Palette"), QString::fromStdWString(palette->getPaletteName()));
    addFact(tr("Styles"), QString::number(palette->getStyleCount()));
    addFact(tr("Pages"), QString::number(palette->getPageCount()));
  }

  show();
  raise();
  activateWindow();
  return true;
}
