#include "framelist.h"

QString indexes2string(std::set<TFrameId> fids) {
  if (fids.empty()) return QString();
  QString text;
  bool first = true;
  int runStart = 0, last = 0;
  auto closeRun = [&]() {
    if (last != runStart) text += "-" + QString::number(last);
  };
  for (const TFrameId &fid : fids) {
    const int n = fid.getNumber();
    if (first) {
      text     = QString::number(n);
      runStart = last = n;
      first           = false;
      continue;
    }
    if (n == last + 1) {
      last = n;
      continue;
    }
    closeRun();
    text += ", " + QString::number(n);
    runStart = last = n;
  }
  closeRun();
  return text;
}
