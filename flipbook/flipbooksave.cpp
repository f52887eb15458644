// Saving the frames a flipbook plays: read and written on a worker thread into
// a hidden folder beside the target, moved into place only when complete.

#include "flipbook.h"

#include "dialogs.h"
#include "genericfilepopups.h"
#include "moviewriter.h"
#include "progressdialog.h"
#include "replacingfile.h"
#include "texception.h"
#include "tiio.h"
#include "tpalette.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One frame to write: its image when the flipbook holds it in memory,
// otherwise the file and frame to read it from.
struct SaveItem {
  TImageP m_image;
  TFilePath m_source;
  TFrameId m_fid;
};

}  // namespace

void FlipBook::cancelSave() {
  if (m_saveCancel) *m_saveCancel = true;
}

void FlipBook::waitForSave() {
  if (m_saveThread.joinable()) m_saveThread.join();
}

bool FlipBook::saveImages(const TFilePath &requested) {
  if (isSaving()) {
    RkGui::warning(tr("Already saving!"));
    return false;
  }
  if (!isSavable()) {
    RkGui::warning(tr("No frame to save!"));
    return false;
  }
  TFilePath path = requested;
  const std::string ext = path.getType();
  const bool isSequence = bool(TImageWriterP(TFilePath("probe." + ext)));
  if (ext.empty() || (!isSequence && !TLevelWriterP(path))) {
    RkGui::warning(tr("It is not possible to save the images in %1.").arg(path.getQString()));
    return false;
  }
  if (isSequence && !path.isLevelName() && m_framesCount > 1)
    path = path.getParentDir() + TFilePath(path.getName() + ".." + ext);

  const QString folder = path.getParentDir().getQString();
  if (!QDir().mkpath(folder)) {
    RkGui::warning(tr("It is not possible to create folder : %1").arg(folder));
    return false;
  }

  std::vector<SaveItem> items;
  for (int frame = 1; frame <= m_framesCount; ++frame) {
    FrameRef ref;
    if (!locateFrame(frame, ref)) continue;
    const Level &level = m_levels[ref.m_levelIndex];
    SaveItem item;
    item.m_fid = ref.m_fid;
    if (m_xl || (m_previewLevel && level.m_level.getPointer() == m_previewLevel.getPointer()) ||
        level.m_level->frame(ref.m_fid))
      item.m_image = getCurrentImage(frame);
    else
      item.m_source = level.m_fp;
    items.push_back(item);
  }

  auto cancel  = std::make_shared<std::atomic<bool>>(false);
  m_saveCancel = cancel;
  TPalette *palette = m_palette;
  if (palette) palette->addRef();
  const int shrink  = m_shrink;

  m_saveThread = std::thread([this, items, cancel, palette, shrink, path, folder]() {
    QString message;
    bool ok = true;
    {
      QTemporaryDir staging(folder + "/.saving-XXXXXX");
      try {
        if (!staging.isValid()) throw QString(tr("It is not possible to write in %1").arg(folder));
        const TFilePath stagedPath =
            TFilePath(staging.path()) + TFilePath(path.withoutParentDir().getQString());
        TLevelWriterP writer(stagedPath);
        if (!writer) throw QString(tr("It is not possible to save the images in %1.")
                                       .arg(path.getQString()));
        writer->setFrameRate(24);
        std::map<TFilePath, TLevelReaderP> readers;
        for (int i = 0; i < int(items.size()) && ok; ++i) {
          if (*cancel) {
            ok = false;
            break;
          }
          TImageP image = items[i].m_image;
          if (!image && !items[i].m_source.isEmpty()) {
            TLevelReaderP &lr = readers[items[i].m_source];
            if (!lr) {
              lr = TLevelReaderP(items[i].m_source);
              if (lr) lr->loadInfo();
            }
            if (lr)
              if (auto reader = lr->getFrameReader(items[i].m_fid))
                image = toDisplayImage(reader->load(), palette, shrink);
          }
          if (!image) continue;
          const TFrameId fid = path.isLevelName() ? TFrameId(i + 1) : TFrameId(TFrameId::NO_FRAME);
          auto frameWriter   = writer->getFrameWriter(fid);
          if (!frameWriter) throw QString(tr("It is not possible to save the images in %1.")
                                              .arg(path.getQString()));
          frameWriter->save(image);
          QMetaObject::invokeMethod(this, "saveProgress", Qt::QueuedConnection, Q_ARG(int, i + 1),
                                    Q_ARG(int, int(items.size())));
        }
        // A movie is complete, and in place, only once closed.
        if (ok && !*cancel)
          if (auto *movie = dynamic_cast<MovieLevelWriter *>(writer.getPointer())) {
            try {
              movie->close();
            } catch (const TException &e) {
              throw QString::fromStdWString(e.getMessage());
            }
          }
        writer = TLevelWriterP();  // closes single-file formats
        if (ok && !*cancel) {
          // Every frame is written: only now do the files replace the old
          // ones, as one set that a failed rename puts back whole.
          const QDir staged(staging.path());
          ReplacingSet files;
          for (const QString &name : staged.entryList(QDir::Files)) {
            const QString target = folder + "/" + name;
            try {
              files.replace(TFilePath(target), TFilePath(staged.filePath(name)));
            } catch (const TSystemException &e) {
              throw QString(tr("It is not possible to write %1").arg(target) + "\n" +
                            QString::fromStdWString(e.getReason()));
            }
          }
          files.keep();
        } else {
          ok = false;
        }
      } catch (const QString &text) {
        ok      = false;
        message = text;
      } catch (...) {
        ok      = false;
        message = tr("It is not possible to save the images in %1.").arg(path.getQString());
      }
    }
    if (palette) palette->release();
    QMetaObject::invokeMethod(this, "onSaveFinished", Qt::QueuedConnection, Q_ARG(bool, ok),
                              Q_ARG(QString, message));
  });
  return true;
}

void FlipBook::onSaveFinished(bool ok, const QString &message) {
  waitForSave();
  m_saveCancel.reset();
  if (!ok && !message.isEmpty()) RkGui::warning(message);
  emit imagesSaved(ok, message);
}

void FlipBook::askAndSaveImages() {
  if (isSaving()) {
    RkGui::warning(tr("Already saving!"));
    return;
  }
  if (!isSavable()) {
    RkGui::warning(tr("No frame to save!"));
    return;
  }
  static GenericSaveFilePopup *popup = nullptr;
  if (!popup) {
    popup = new GenericSaveFilePopup(tr("Save Images"));
    QStringList formats;
    Tiio::Writer::getSupportedFormats(formats, true);
    TLevelWriter::getSupportedFormats(formats, true);
    formats.removeDuplicates();
    popup->setFilterTypes(formats);
  }
  const TFilePath path = popup->getPath();
  if (path.isEmpty() || !saveImages(path)) return;

  auto *progress = new RkGui::ProgressDialog(tr("Saving images..."), tr("Cancel"), 0,
                                             m_framesCount, this);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setWindowTitle(tr("Save Images"));
  connect(this, &FlipBook::saveProgress, progress,
          [progress](int done, int) { progress->setValue(done); });
  connect(progress, &RkGui::ProgressDialog::canceled, this, &FlipBook::cancelSave);
  connect(this, &FlipBook::imagesSaved, progress, &QWidget::close);
  progress->show();
}
