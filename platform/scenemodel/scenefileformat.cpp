#include "scenefileformat.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfxport.h"
#include "txsheet.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>
#include <vector>

namespace SceneFileFormat {

const char *const rootTag = "quilboScene";

namespace {

const char hexDigits[] = "0123456789ABCDEF";

int hexValue(ushort c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isXmlChar(const QString &s, int i, int &length) {
  const ushort u = s[i].unicode();
  length         = 1;
  if (QChar::isHighSurrogate(u)) {
    if (i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
      length = 2;
      return true;
    }
    return false;
  }
  if (QChar::isLowSurrogate(u)) return false;
  if (u < 0x20) return u == '\t' || u == '\n' || u == '\r';
  return u != 0xFFFE && u != 0xFFFF;
}

bool isPlainLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void appendPercent(std::string &out, unsigned char c) {
  out += '%';
  out += hexDigits[c >> 4];
  out += hexDigits[c & 15];
}

// Percent-decodes s[begin, end) into bytes; false on a broken escape.
bool percentDecode(const QStringRef &s, int begin, int end, QByteArray &bytes) {
  for (int i = begin; i < end; ++i) {
    const ushort c = s.at(i).unicode();
    if (c == '%') {
      if (i + 2 >= end) return false;
      const int hi = hexValue(s.at(i + 1).unicode()), lo = hexValue(s.at(i + 2).unicode());
      if (hi < 0 || lo < 0) return false;
      bytes += char(hi * 16 + lo);
      i += 2;
    } else if (c < 0x80 && isPlainLetter((unsigned char)c))
      bytes += char(c);
    else
      return false;
  }
  return true;
}

}  // namespace

QString escape(const QString &s) {
  int length;
  bool plain = true;
  for (int i = 0; i < s.size() && plain; i += length)
    plain = s[i] != QLatin1Char('\\') && isXmlChar(s, i, length);
  if (plain) return s;

  QString out;
  out.reserve(s.size() + 8);
  for (int i = 0; i < s.size(); i += length) {
    if (s[i] == QLatin1Char('\\')) {
      out += QLatin1String("\\\\");
      length = 1;
    } else if (isXmlChar(s, i, length))
      out += s.midRef(i, length);
    else {
      const ushort u = s[i].unicode();
      out += QLatin1String("\\u");
      for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(hexDigits[(u >> shift) & 15]);
    }
  }
  return out;
}

QString unescape(const QString &s) {
  if (!s.contains(QLatin1Char('\\'))) return s;
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] != QLatin1Char('\\') || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const QChar next = s[i + 1];
    if (next == QLatin1Char('\\')) {
      out += next;
      ++i;
    } else if (next == QLatin1Char('u') && i + 5 < s.size()) {
      int value = 0;
      bool ok   = true;
      for (int k = 2; k < 6 && ok; ++k) {
        const int h = hexValue(s[i + k].unicode());
        ok          = h >= 0;
        value       = value * 16 + h;
      }
      if (ok) {
        out += QChar(ushort(value));
        i += 5;
      } else
        out += s[i];
    } else
      out += s[i];
  }
  return out;
}

void appendFrameId(std::string &out, const TFrameId &fid) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof(buf), fid.getNumber());
  out.append(buf, res.ptr);
  const QString letter = fid.getLetter();
  if (!letter.isEmpty()) {
    const QByteArray bytes = letter.toUtf8();
    for (char ch : bytes) {
      const unsigned char c = (unsigned char)ch;
      if (isPlainLetter(c))
        out += char(c);
      else
        appendPercent(out, c);
    }
  }
  if (fid.getZeroPadding() != 4 || fid.getStartSeqInd() != '.') {
    out += '~';
    const auto pad = std::to_chars(buf, buf + sizeof(buf), fid.getZeroPadding());
    out.append(buf, pad.ptr);
    const unsigned char sep = (unsigned char)fid.getStartSeqInd();
    if (sep == '.' || sep == '_' || sep == '-' || isPlainLetter(sep))
      out += char(sep);
    else
      appendPercent(out, sep);
  }
}

bool parseFrameId(const QStringRef &token, TFrameId &fid) {
  const int n = token.size();
  int i       = 0;
  bool negative = false;
  if (i < n && token.at(i) == QLatin1Char('-')) {
    negative = true;
    ++i;
  }
  const int digitsBegin = i;
  qint64 number         = 0;
  while (i < n && token.at(i).unicode() >= '0' && token.at(i).unicode() <= '9') {
    number = number * 10 + (token.at(i).unicode() - '0');
    if (number > 1000000000) return false;
    ++i;
  }
  if (i == digitsBegin) return false;
  if (negative) number = -number;

  int letterEnd = i;
  while (letterEnd < n && token.at(letterEnd) != QLatin1Char('~')) ++letterEnd;
  QByteArray letter;
  if (!percentDecode(token, i, letterEnd, letter)) return false;

  int padding = 4;
  char sep    = '.';
  if (letterEnd < n) {
    int k = letterEnd + 1;
    const int padBegin = k;
    padding            = 0;
    while (k < n && token.at(k).unicode() >= '0' && token.at(k).unicode() <= '9') {
      padding = padding * 10 + (token.at(k).unicode() - '0');
      if (padding > 64) return false;
      ++k;
    }
    if (k == padBegin || k >= n) return false;
    QByteArray sepBytes;
    const ushort c = token.at(k).unicode();
    if (c == '%') {
      if (!percentDecode(token, k, n, sepBytes) || sepBytes.size() != 1) return false;
    } else if (k + 1 == n && (c == '.' || c == '_' || c == '-' || (c < 0x80 && isPlainLetter((unsigned char)c))))
      sepBytes += char(c);
    else
      return false;
    sep = sepBytes[0];
  }
  fid = TFrameId(int(number), letter.isEmpty() ? QString() : QString::fromUtf8(letter), padding,
                 sep);
  return true;
}

bool parseFrameId(const QString &token, TFrameId &fid) {
  return parseFrameId(QStringRef(&token), fid);
}

bool parseObjectId(const QStringRef &text, TStageObjectId &id) {
  if (text == QLatin1String("None")) {
    id = TStageObjectId::NoneId;
    return true;
  }
  if (text == QLatin1String("Table")) {
    id = TStageObjectId::TableId;
    return true;
  }
  static const struct {
    const char *prefix;
    TStageObjectId (*make)(int);
  } kinds[] = {{"Camera", &TStageObjectId::CameraId},
               {"Peg", &TStageObjectId::PegbarId},
               {"Col", &TStageObjectId::ColumnId}};
  for (const auto &kind : kinds) {
    const QLatin1String prefix(kind.prefix);
    if (!text.startsWith(prefix)) continue;
    const QStringRef digits = text.mid(prefix.size());
    bool ok;
    const int number = digits.toInt(&ok);
    // Digits only: no sign, no blanks.
    if (!ok || number < 1 || number > maxObjectIndex || digits.startsWith(QLatin1Char('+')) ||
        digits.startsWith(QLatin1Char('0')) || digits.contains(QLatin1Char(' ')))
      return false;
    id = kind.make(number - 1);
    return true;
  }
  return false;
}

qint64 longestFxWalk(TXsheet *xsh) {
  FxDag *dag     = xsh->getFxDag();
  TFx *xsheetFx  = dag->getXsheetFx();
  const TFxSet *terminals = dag->getTerminalFxs();
  std::map<const TFx *, qint64> walks;  // 0 while the fx's inputs are being walked
  // The inputs a walk follows from the fx: the xsheet node's are its terminal fxs.
  auto inputs = [&](TFx *fx) {
    std::vector<TFx *> list;
    if (fx == xsheetFx)
      for (int i = 0; i < terminals->getFxCount(); ++i) list.push_back(terminals->getFx(i));
    else
      for (int p = 0; p < fx->getInputPortCount(); ++p)
        if (TFx *input = fx->getInputPort(p)->getFx()) list.push_back(input);
    return list;
  };
  // Iterative, inputs first: the graphs are deep as well as wide.
  auto walk = [&](TFx *start) {
    std::vector<std::pair<TFx *, bool>> stack{{start, false}};
    while (!stack.empty()) {
      const auto [fx, expanded] = stack.back();
      stack.pop_back();
      if (!expanded) {
        if (walks.count(fx)) continue;
        walks[fx] = 0;
        stack.push_back({fx, true});
        for (TFx *input : inputs(fx))
          if (!walks.count(input)) stack.push_back({input, false});
        continue;
      }
      qint64 length = 1;
      for (TFx *input : inputs(fx)) length = std::min(maxFxWalk + 1, length + walks[input]);
      walks[fx] = length;
    }
    return walks[start];
  };
  qint64 longest = walk(xsheetFx);
  for (int i = 0; i < dag->getOutputFxCount(); ++i)
    longest = std::max(longest, walk(dag->getOutputFx(i)));
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i)
    longest = std::max(longest, walk(dag->getInternalFxs()->getFx(i)));
  return longest;
}

}  // namespace SceneFileFormat
