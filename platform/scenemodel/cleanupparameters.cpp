#include "cleanupparameters.h"

CleanupParameters CleanupParameters::GlobalParameters;

CleanupParameters::CleanupParameters()
    : m_dirtyFlag(false)
    , m_autocenterType(AUTOCENTER_NONE)
    , m_pegSide(PEGS_BOTTOM)
    , m_rotate(0)
    , m_flipx(false)
    , m_flipy(false)
    , m_offx(0)
    , m_offy(0)
    , m_lineProcessingMode(lpGrey)
    , m_closestField(999)
    , m_autoAdjustMode(AUTO_ADJ_NONE)
    , m_sharpness(90)
    , m_transparencyCheckEnabled(false)
    , m_noAntialias(false)
    , m_postAntialias(false)
    , m_despeckling(2)
    , m_aaValue(70)
    , m_offx_lock(false)
    , m_offy_lock(false)
    , m_altBrightness(0)
    , m_altContrast(50)
    , m_lpNoneFormat("tif") {}

void CleanupParameters::assign(const CleanupParameters *src, bool clonePalette) {
  if (!src || src == this) return;
  *this = *src;
  if (clonePalette && src->m_cleanupPalette)
    m_cleanupPalette = TPaletteP(src->m_cleanupPalette->clone());
}
