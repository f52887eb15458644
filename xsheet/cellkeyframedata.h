#pragma once

#include "rkmimedata.h"

#include <memory>

class TCellData;
class TKeyframeData;

// Cells and the keyframes inside them on the clipboard together; either part
// may be missing. Owns both parts.
class TCellKeyframeData final : public RkMimeData {
  Q_OBJECT

public:
  explicit TCellKeyframeData(TCellData *cellData = nullptr, TKeyframeData *keyframeData = nullptr);
  explicit TCellKeyframeData(const TCellKeyframeData *src);
  ~TCellKeyframeData() override;

  TCellKeyframeData *clone() const override;

  TCellData *getCellData() const { return m_cellData.get(); }
  void setCellData(TCellData *data);
  TKeyframeData *getKeyframeData() const { return m_keyframeData.get(); }
  void setKeyframeData(TKeyframeData *data);

private:
  std::unique_ptr<TCellData> m_cellData;
  std::unique_ptr<TKeyframeData> m_keyframeData;
};
