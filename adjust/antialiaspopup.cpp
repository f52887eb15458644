#include "antialiaspopup.h"

#include "intfield.h"
#include "menuitemhandlers.h"

#include "tropantialias.h"

#include <QObject>

namespace {

OpenPopupCommandHandler<AntialiasPopup> openAntialiasPopup("MI_Antialias");

bool smoothable(const TRasterP &ras) { return TRaster32P(ras) || TRasterCM32P(ras); }

}  // namespace

void Antialias::onChange(const TRasterP &ras, int threshold, int softness) {
  if (!ras) return;
  const TRasterP copy = ras->clone();
  copy->lock();
  ras->lock();
  TRop::antialias(copy, ras, threshold, softness);
  ras->unlock();
  copy->unlock();
}

AntialiasPopup::AntialiasPopup() : RasterAdjustPopup("Antialias", tr("Apply Antialias")) {
  m_thresholdField = new RkGui::IntField(this);
  m_thresholdField->setObjectName("Threshold");
  m_thresholdField->setRange(0, 255);
  m_thresholdField->setValue(40);
  m_softnessField = new RkGui::IntField(this);
  m_softnessField->setObjectName("Softness");
  m_softnessField->setRange(0, 100);
  m_softnessField->setValue(70);
  addParameter(tr("Threshold:"), m_thresholdField);
  addParameter(tr("Softness:"), m_softnessField);
  for (RkGui::IntField *field : {m_thresholdField, m_softnessField})
    connect(field, &RkGui::IntField::valueChanged, this, &AntialiasPopup::onValuesChanged);
}

AntialiasPopup::~AntialiasPopup() = default;

// Smoothing a whole frame per slider step would stall the drag.
void AntialiasPopup::onValuesChanged(bool dragging) {
  if (!dragging) updatePreview();
}

bool AntialiasPopup::accepts(const TRasterP &raster) const { return smoothable(raster); }

void AntialiasPopup::process(const TRasterP &in, const TRasterP &out) const {
  if (in.getPointer() == out.getPointer()) {
    Antialias::onChange(out, m_thresholdField->getValue(), m_softnessField->getValue());
    return;
  }
  in->lock();
  out->lock();
  TRop::antialias(in, out, m_thresholdField->getValue(), m_softnessField->getValue());
  out->unlock();
  in->unlock();
}

TUndo *AntialiasPopup::createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                                  const TRasterP &rasterCopy) const {
  return new TRasterAntialiasUndo(m_thresholdField->getValue(), m_softnessField->getValue(),
                                  level, fid, rasterCopy);
}

TRasterAntialiasUndo::TRasterAntialiasUndo(int threshold, int softness, TXshSimpleLevel *level,
                                           const TFrameId &fid, const TRasterP &rasterCopy)
    : RasterAdjustUndo("AntialiasUndo_", level, fid, rasterCopy)
    , m_threshold(threshold)
    , m_softness(softness) {}

QString TRasterAntialiasUndo::getHistoryString() { return QObject::tr("Apply Antialias"); }

void TRasterAntialiasUndo::process(const TRasterP &raster) const {
  Antialias::onChange(raster, m_threshold, m_softness);
}

bool TRasterAntialiasUndo::accepts(const TRasterP &raster) const { return smoothable(raster); }
