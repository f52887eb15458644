#include "stopmotioncontroller.h"

#include "levelnamelineedit.h"
#include "stopmotion.h"

#include "filefield.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "viewfile.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

namespace testshots {

// The text of the first child node of the named child element; empty when
// either is missing.
QString childText(const QDomElement &element, const QString &name) {
  return element.firstChildElement(name).firstChild().nodeValue();
}

QString tooltipOf(const QDomElement &test) {
  if (test.isNull()) return QString();
  QString tooltip = childText(test, "CameraName");
  if (childText(test, "Webcam") == "yes")
    return tooltip + "\nWidth: " + childText(test, "CameraResolutionX") + "\nHeight: " +
           childText(test, "CameraResolutionY");
  const std::pair<const char *, const char *> settings[] = {
      {"\nAperture: ", "Aperture"},          {"\nShutter Speed: ", "ShutterSpeed"},
      {"\nISO: ", "ISO"},                    {"\nPicture Style: ", "PictureStyle"},
      {"\nImage Quality: ", "ImageQuality"}, {"\nImage Size: ", "ImageSize"},
      {"\nWhite Balance: ", "WhiteBalance"}};
  for (const auto &setting : settings)
    tooltip += QLatin1String(setting.first) + childText(test, setting.second);
  if (childText(test, "WhiteBalance") == "Color Temperature")
    tooltip += "\nColor Temperature: " + childText(test, "ColorTemperature");
  return tooltip;
}

}  // namespace testshots

void StopMotionController::onTakeTestButtonClicked() { m_stopMotion->takeTestShot(); }

void StopMotionController::onRefreshTests() {
  clearTests();
  m_testFullResListVector.clear();
  m_testImages.clear();
  m_testTooltips.clear();

  const QString levelName = m_levelNameEdit->text();
  if (levelName.isEmpty()) return;

  const TFilePath testsFolder  = StopMotion::testsFolder(m_saveInFileFld->getPath(), levelName);
  const TFilePath thumbsFolder = testsFolder + "Thumbs";
  const TFilePath testsXml     = StopMotion::testsXml(testsFolder, levelName);

  // The sidecar's test elements by name: looking each shot up in the
  // document's children would cost a pass over them per shot.
  QHash<QString, QDomElement> tests;
  if (TSystem::doesExistFileOrLevel(testsXml)) {
    QFile file(testsXml.getQString());
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
      qDebug() << "Failed to open file";
    else if (!document.setContent(&file))
      qDebug() << "failed to parse file";
    else
      for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
           e = e.nextSiblingElement())
        if (!tests.contains(e.tagName())) tests.insert(e.tagName(), e);
  }

  if (!QFileInfo(testsFolder.getQString()).isDir()) return;

  TFilePathSet files;
  try {
    TSystem::readDirectory(files, testsFolder, false, true, false);
  } catch (...) {
  }
  for (const TFilePath &file : files) {
    if (file.getUndottedType() != "jpg") continue;
    const TFilePath thumb = thumbsFolder + TFilePath(file.getWideName() + L".jpg");
    if (!TSystem::doesExistFileOrLevel(thumb)) continue;
    m_testImages.append(QPixmap(thumb.getQString()));
    m_testFullResListVector.append(file);

    // Only the last "+" ends the level name, which may hold "+" itself.
    const QString path   = file.getQString();
    const QString number = path.mid(path.lastIndexOf('+') + 1).chopped(4);
    m_testTooltips.append(testshots::tooltipOf(tests.value("Test_" + number)));
  }

  if (!m_testImages.isEmpty() && m_testImages.first().width() != 0)
    m_testsImagesPerRow = width() / m_testImages.first().width();
  reflowTestShots();
}

void StopMotionController::reflowTestShots() {
  clearTests();
  if (m_testImages.isEmpty() || !m_testsInsideLayout) return;

  const QSize size = m_testImages.first().size();
  QHBoxLayout *row = new QHBoxLayout();
  for (int i = 0; i < m_testImages.size(); ++i) {
    QPushButton *button = new QPushButton(this);
    button->setIcon(m_testImages[i]);
    button->setFixedHeight(size.height() + 20);
    button->setFixedWidth(size.width() + 20);
    button->setIconSize(size);
    button->setToolTip(m_testTooltips.value(i));
    const TFilePath path = m_testFullResListVector.value(i);
    connect(button, &QPushButton::clicked, this,
            [path] { viewFile(path, -1, -1, -1, -1, nullptr, nullptr, false, false); });
    row->addWidget(button);
    if (row->count() >= m_testsImagesPerRow) {
      m_testHBoxes.append(row);
      row = new QHBoxLayout();
    }
  }
  if (row->count() > 0)
    m_testHBoxes.append(row);
  else
    delete row;

  for (QHBoxLayout *each : m_testHBoxes)
    m_testsInsideLayout->insertLayout(m_testsInsideLayout->count() - 1, each);
}

void StopMotionController::clearTests() {
  for (QHBoxLayout *row : m_testHBoxes) {
    while (QLayoutItem *item = row->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    if (m_testsInsideLayout) m_testsInsideLayout->removeItem(row);
    delete row;
  }
  m_testHBoxes.clear();
}
