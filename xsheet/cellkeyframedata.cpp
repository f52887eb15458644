#include "cellkeyframedata.h"

#include "celldata.h"
#include "keyframedata.h"

TCellKeyframeData::TCellKeyframeData(TCellData *cellData, TKeyframeData *keyframeData)
    : m_cellData(cellData), m_keyframeData(keyframeData) {}

TCellKeyframeData::TCellKeyframeData(const TCellKeyframeData *src)
    : m_cellData(src->m_cellData ? src->m_cellData->clone() : nullptr)
    , m_keyframeData(src->m_keyframeData ? src->m_keyframeData->clone() : nullptr) {}

TCellKeyframeData::~TCellKeyframeData() {}

TCellKeyframeData *TCellKeyframeData::clone() const { return new TCellKeyframeData(this); }

void TCellKeyframeData::setCellData(TCellData *data) { m_cellData.reset(data); }

void TCellKeyframeData::setKeyframeData(TKeyframeData *data) { m_keyframeData.reset(data); }
