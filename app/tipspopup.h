#pragma once

// The page of usage tips, in Markdown from the stuff folder, with the choice
// of showing it at start-up.

#include "dialogs.h"

class QCheckBox;
class QTextBrowser;

class TipsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  TipsPopup();
  ~TipsPopup() override;

  QTextBrowser *getBrowser() const { return m_tips; }
  QCheckBox *getShowAtStartCheckBox() const { return m_showAtStartCB; }

  // The page file for the interface language: "doc/<language>/tips.md" of
  // the stuff folder when it exists, else "doc/tips.md".
  static QString tipsFilePath();

protected slots:
  void onShowAtStartChanged(int state);

private:
  void loadTips();

  QTextBrowser *m_tips;
  QCheckBox *m_showAtStartCB;
};
