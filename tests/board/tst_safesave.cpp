// Names another user can plant in a shared folder redirect no save of the
// user's work: a link at the name files were once written aside under
// ("<file>.tmp"), or at the file itself, for each kind of file a user saves.
// The file the link points at keeps its bytes; the saved file is a plain file
// with the new content; a link at the target is replaced by it, one at any
// other name stays as it was.

#include "cellfixture.h"

#include "exportxsheetpdf.h"
#include "filefield.h"
#include "preproductionboard.h"

#include "palettefile.h"
#include "tiio.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "traster.h"
#include "tstroke.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <QtTest>

#include <memory>

namespace {

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A level of two frames of its type, saved the way the program saves it.
void saveLevel(const QString &file, int type, const TPaletteP &palette) {
  TXshLevelP handle(new TXshSimpleLevel(L"level"));
  TXshSimpleLevel &sl = *handle->getSimpleLevel();
  sl.setType(type);
  sl.setPalette(palette.getPointer());
  sl.setPath(TFilePath(file));
  for (int f = 1; f <= 2; ++f) {
    if (type == KVX_XSHLEVEL) {
      TRasterCM32P raster(8, 8);
      raster->clear();
      raster->pixels(3)[f] = TPixelCM32(1, 0, 0);
      TKravoImageP image(raster, raster->getBounds());
      image->setDpi(120, 120);
      image->setPalette(palette.getPointer());
      sl.setFrame(TFrameId(f), image);
    } else {
      TVectorImageP image(new TVectorImage);
      image->addStroke(new TStroke(std::vector<TThickPoint>{
          TThickPoint(f, 0, 1), TThickPoint(f, 5, 1), TThickPoint(f + 1, 10, 1)}));
      image->setPalette(palette.getPointer());
      sl.setFrame(TFrameId(f), image);
    }
  }
  sl.save();
}

}  // namespace

class SafeSaveTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;
  TPaletteP m_palette;

  // Saves the writer's document to file; false when the save said it failed.
  bool save(const QString &writer, const QString &file) {
    if (writer == "scene") {
      m_f.m_scene->save(TFilePath(file));
    } else if (writer == "board") {
      PreproductionBoard board;
      board.list()->addFile("a.zmr", m_dir.filePath("a.zmr"), -1);
      return board.doSave(TFilePath(file));
    } else if (writer == "wbn") {
      saveLevel(file, KVX_XSHLEVEL, m_palette);
    } else if (writer == "pli") {
      saveLevel(file, PLI_XSHLEVEL, m_palette);
    } else if (writer == "palette") {
      PaletteFile::save(TFilePath(file), m_palette.getPointer());
    } else if (writer == "pdf") {
      ExportXsheetPdfPopup popup;
      popup.show();
      popup.findChild<RkGui::FileField *>("SaveInField")->setPath(QFileInfo(file).path());
      popup.findChild<QLineEdit *>("FileNameField")->setText(QFileInfo(file).completeBaseName());
      QComboBox *area = popup.findChild<QComboBox *>("ExportAreaCombo");
      area->setCurrentIndex(area->findData(Area_Cells));
      popup.initTemplate();
      // "Overwrite" when a file (or a link) is there, then the success box.
      if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) RkGui::ScriptedAnswers::push(1);
      RkGui::ScriptedAnswers::push(1);
      popup.onExport();
      return popup.isHidden();
    }
    return true;
  }

  // Whether the file holds what the writer writes, read back where a reader
  // of ours exists.
  bool holdsNewContent(const QString &writer, const QString &file) {
    const QByteArray bytes = bytesOf(file);
    if (writer == "scene") return bytes.contains("<quilboScene");
    if (writer == "board") {
      PreproductionBoard board;
      return board.doLoad(TFilePath(file)) &&
             board.list()->paths() == QStringList{m_dir.filePath("a.zmr")};
    }
    if (writer == "wbn" || writer == "pli")
      return TLevelReaderP(TFilePath(file))->loadInfo()->getFrameCount() == 2;
    if (writer == "palette") {
      const TPaletteP read = PaletteFile::load(TFilePath(file));
      return read && read->getStyleCount() == m_palette->getStyleCount();
    }
    return bytes.startsWith("%PDF-");
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
    m_palette = new TPalette;
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() { m_f.newScene(); }

  void plantedLinksRedirectNoSave_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("atTarget");  // the link is the target, else at "<file>.tmp"
    const QStringList writers{"scene", "board", "wbn", "pli", "palette", "pdf"};
    const QStringList files{"shot.zmr", "act.zmrbrd", "ink.wbn", "line.pli", "colors.qsd",
                            "sheet.pdf"};
    for (int i = 0; i < writers.size(); ++i)
      for (bool atTarget : {false, true})
        QTest::newRow(qPrintable(writers[i] + (atTarget ? ", link at the target"
                                                        : ", link at the old name aside")))
            << writers[i] << files[i] << atTarget;
  }
  void plantedLinksRedirectNoSave() {
    QFETCH(QString, writer);
    QFETCH(QString, file);
    QFETCH(bool, atTarget);
    const QString folder = m_dir.filePath(writer + (atTarget ? "-target" : "-aside"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/" + file;
    // Another file of the user's, of the same kind: a save that reads the file
    // it replaces (a level's unchanged frames) reads it through a link at the
    // target, and must still never write to it.
    const QString victim = folder + "/victim." + QFileInfo(file).suffix();
    QVERIFY(save(writer, victim));
    const QByteArray victimBytes = bytesOf(victim);
    QVERIFY(!victimBytes.isEmpty());
    // A previous file stands where the link is not.
    if (!atTarget) QVERIFY(save(writer, target));
    const QString planted = atTarget ? target : target + ".tmp";
    QVERIFY(QFile::link(victim, planted));

    QVERIFY(save(writer, target));

    QCOMPARE(bytesOf(victim), victimBytes);
    QVERIFY(QFileInfo(victim).isFile() && !QFileInfo(victim).isSymLink());
    const QFileInfo saved(target);
    QVERIFY(saved.isFile() && !saved.isSymLink());
    QVERIFY(holdsNewContent(writer, target));
    if (!atTarget) QCOMPARE(QFileInfo(planted).symLinkTarget(), victim);
    // Nothing was left aside.
    const QString victimName = QRegularExpression::escape(QFileInfo(victim).fileName());
    const QRegularExpression aside(QString("^(%1|%2)\\.[A-Za-z]{6}\\.(old\\.)?tmp$")
                                       .arg(QRegularExpression::escape(file), victimName));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(aside), QStringList());
  }
};

QTEST_MAIN(SafeSaveTest)
#include "tst_safesave.moc"
